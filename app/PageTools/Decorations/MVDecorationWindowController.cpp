/*
 * Carries an editing session for a page decoration from the controls to the document.
 * showEditWindowDocumentUpdateItem drives it: hooks of the derived window load m_editItem into the
 * controls, the sheet runs, and afterModalRun decides on the commit. The load methods turn stored
 * values into control states, and their counterparts turn them back, so each pair has to agree on
 * its mapping. previewImage draws the edited item without adding it, while processTaggedObject
 * adds it through manager() or puts it in place of all existing decorations as one undo step.
 */
#include "MVDecorationWindowController.h"

#include "MVDecorationPreviewColumn.h"

#include "PageTools/Pages/MVCustomPageRangeViewController.h"

#include "Controls/Skinned/MVComboBox.h"
#include "Controls/Skinned/MVImage.h"
#include "Shell/DVExtensions.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProgressWidget.h"
#include "decoration/GXPDFBackground.h"
#include "decoration/GXPDFDecorationManager.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "progress/GXPDFProgress.h"

#include "controls/ImageNamed.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QIcon iconNamed(const QString &name)
{
    return QIcon(QPixmap::fromImage(cocoa::imageNamed(name)));
}

// The integer a field holds: its leading number, 0 for none.
long leadingInteger(const QString &text)
{
    // Surrounding blanks are cut, then an optional sign and the digits are taken: " 12 pt" gives
    // 12 and "-7" gives -7. A lone sign, plain words or a number too large for long fail to
    // convert and give 0.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const long value = t.left(end).toLong(&ok);
    return ok ? value : 0;
}

// Swaps the decorations of the manager with recording closed and records
// the swap back as the one step.
void swapDecorations(const std::shared_ptr<GXPDFDecorationManager> &manager,
                     const QList<std::shared_ptr<GXPDFTagged>> &out, const QList<std::shared_ptr<GXPDFTagged>> &in)
{
    // Recording is closed so that the single removals and additions do not become undo steps of
    // their own.
    manager->closeUndoRedo();
    for (const auto &d : out)
        manager->removeTagged(d);
    for (const auto &d : in)
        manager->addTagged(d);
    manager->openUndoRedo();
    // The lists change places in the registered call, so running it puts back what was taken out
    // and registers the opposite swap in turn. The weak pointer keeps the undo stack from holding
    // the manager alive; once it is gone the step does nothing.
    if (cocoa::UndoManager *um = manager->undoManager()) {
        std::weak_ptr<GXPDFDecorationManager> weak = manager;
        um->registerUndo([weak, out, in] {
            if (auto m = weak.lock())
                swapDecorations(m, in, out);
        }, manager.get());
    }
}

} // namespace

// The progress widget belongs to the current document window and stays null when there is none,
// which is why its uses test for it.
MVDecorationWindowController::MVDecorationWindowController()
{
    m_progressObject = GXPDFProgress::create();
    if (auto *current = MVDocumentController::share()->currentDocumentWindowController())
        m_progressWidget = current->progressWidget();
}

// The progress handler captures this, so no registration may outlive the window.
MVDecorationWindowController::~MVDecorationWindowController()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

// The combo lists Top, Center and Bottom, stored as kinds 3, 1 and 4. An index of -1, meaning no
// selection, falls to Center.
long MVDecorationWindowController::indexToPosKindV(long index)
{
    switch (index) {
    case 0: return 3;
    case 2: return 4;
    default: return 1;
    }
}

// Reverse of indexToPosKindV. Kind 1 and unknown kinds show as Center.
long MVDecorationWindowController::posKindToIndexV(long kind)
{
    switch (kind) {
    case 3: return 0;
    case 4: return 2;
    default: return 1;
    }
}

// Horizontal kinds equal the combo index, Left 0, Center 1 and Right 2; anything outside that
// becomes Center.
long MVDecorationWindowController::indexToPosKindH(long index) { return index >= 0 && index <= 2 ? index : 1; }

long MVDecorationWindowController::posKindToIndexH(long kind) { return kind >= 0 && kind <= 2 ? kind : 1; }

// Gives the text a number field should hold. With a range of -180 to 180, "200" becomes "180" and
// "12x" becomes "12".
QString MVDecorationWindowController::numberFieldText(const QString &text, long min, long max, int limitLen,
                                                      const QString &fallback)
{
    // A lone minus is left standing where negative numbers are allowed, or the user could never
    // begin to type one.
    if (min < 0 && text == QLatin1String("-"))
        return text;
    const long value = leadingInteger(text);
    // Zero and text without a number cannot be told apart here, so both give the fallback, even
    // when 0 lies inside the range.
    if (value == 0)
        return fallback;
    if (value < min)
        return QString::number(min);
    if (value > max)
        return QString::number(max);
    // The length limit cuts digits from the end and applies only to values already in range: 123
    // with a limit of 2 gives "12".
    return QString::number(value).left(limitLen);
}

// Turns a page range row into zero-based indexes. For 5 pages, the even row gives 1 and 3, which
// are pages 2 and 4, and the odd row gives 0, 2 and 4. An unknown row, or -1 for none checked,
// gives an empty list.
QList<long> MVDecorationWindowController::pageIndexesOfRow(int row, long pageCount, const QList<qint64> &customNumbers)
{
    QList<long> indexes;
    switch (row) {
    case RangeAll:
        for (long i = 0; i < pageCount; ++i)
            indexes << i;
        break;
    case RangeEven:
        for (long i = 1; i < pageCount; i += 2)
            indexes << i;
        break;
    case RangeOdd:
        for (long i = 0; i < pageCount; i += 2)
            indexes << i;
        break;
    case RangeCustom:
        // Custom numbers count from 1. Those outside the document are dropped, while order and
        // repeats are kept: 2, 9, 2 in a document of 5 pages gives 1, 1.
        for (qint64 n : customNumbers)
            if (n >= 1 && n <= pageCount)
                indexes << long(n - 1);
        break;
    default: break;
    }
    return indexes;
}

// Creates the widgets that the load and store methods use, so it has to run before any of them.
// The settings lie on two stacked pages, of which one shows at a time.
void MVDecorationWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    // The preview and its page number; the button that goes back sits left
    // with "<", whichever it is.
    const MVDecorationPreviewColumn column =
        MVDecorationPreviewColumn::build(body, layout, previewSize(), pageUpStep() < 0);
    m_imgPreview = column.preview;
    m_btnPageDown = column.pageDown;
    m_edtPreviewPageNum = column.pageNumber;
    m_countPageNum = column.pageCount;
    m_btnPageUp = column.pageUp;
    m_settingView = column.settings;
    QVBoxLayout *right = column.right;

    // First page: the source, then rotation and opacity.
    m_settingFirstPage = new QWidget(m_settingView);
    auto *first = new QVBoxLayout(m_settingFirstPage);
    first->setContentsMargins(0, 0, 0, 0);
    // The derived window puts its source rows in here, above the rotation and opacity rows that
    // follow.
    buildSourcePage(m_settingFirstPage, first);

    first->addWidget(new QLabel(getLocalizedString(QStringLiteral("Rotation:")), m_settingFirstPage));
    auto *rotation = new QHBoxLayout;
    m_radioRotationType = new QButtonGroup(m_settingFirstPage);
    // The order matters: the loop uses the array position as button id, and rotationFromControls
    // computes the angle from that id. The degree sign is outside Latin-1 literals' plain ASCII
    // part, so the text is read as UTF-8.
    const char *const rotations[] = {"-45°", "0°", "45°"};
    for (int column = 0; column < 3; ++column)
        addRadioRow(m_radioRotationType, column, QString::fromUtf8(rotations[column]), rotation, m_settingFirstPage);
    addRadioRow(m_radioRotationType, 3, getLocalizedString(QStringLiteral("Custom")), rotation, m_settingFirstPage);
    m_edtCustomRotate = new QLineEdit(m_settingFirstPage);
    m_edtCustomRotate->setObjectName(QStringLiteral("edtCustomRotate"));
    m_edtCustomRotate->setFixedWidth(52);
    m_rotationStepper = new QSpinBox(m_settingFirstPage);
    m_rotationStepper->setObjectName(QStringLiteral("rotationStepper"));
    m_rotationStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The narrow width leaves room for little but the arrows; the number is shown and typed in the
    // field beside it. The other steppers of the window are built the same way.
    m_rotationStepper->setFixedWidth(20);
    m_rotationStepper->setRange(-180, 180);
    rotation->addWidget(m_edtCustomRotate);
    rotation->addWidget(m_rotationStepper);
    rotation->addStretch();
    first->addLayout(rotation);

    auto *opacity = new QHBoxLayout;
    opacity->addWidget(new QLabel(getLocalizedString(QStringLiteral("Opacity:")), m_settingFirstPage));
    m_sliderOpacity = new QSlider(Qt::Horizontal, m_settingFirstPage);
    m_sliderOpacity->setObjectName(QStringLiteral("sliderOpacity"));
    m_sliderOpacity->setRange(0, 100);
    m_edtOpacityValue = new QLineEdit(m_settingFirstPage);
    m_edtOpacityValue->setObjectName(QStringLiteral("edtOpacityValue"));
    m_edtOpacityValue->setFixedWidth(44);
    m_opacityStepper = new QSpinBox(m_settingFirstPage);
    m_opacityStepper->setFixedWidth(20);
    m_opacityStepper->setRange(0, 100);
    opacity->addWidget(m_sliderOpacity, 1);
    opacity->addWidget(m_edtOpacityValue);
    opacity->addWidget(new QLabel(QStringLiteral("%"), m_settingFirstPage));
    opacity->addWidget(m_opacityStepper);
    first->addLayout(opacity);
    first->addStretch();
    m_settingView->addWidget(m_settingFirstPage);

    // Second page: placement, scale, page range, visibility.
    m_settingSecondPage = new QWidget(m_settingView);
    auto *second = new QVBoxLayout(m_settingSecondPage);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(new QLabel(getLocalizedString(QStringLiteral("Position:")), m_settingSecondPage));
    // Fills one set of combo, field and stepper through references to the member pointers, once
    // for the vertical and once for the horizontal placement.
    const auto placementRow = [this, second](const char *label, QComboBox *&combo, QLineEdit *&field,
                                             QDoubleSpinBox *&stepper, const QStringList &items, const char *name) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(getLocalizedString(QString::fromLatin1(label)), m_settingSecondPage));
        combo = new MVComboBox(m_settingSecondPage);
        combo->setObjectName(QString::fromLatin1(name));
        for (const QString &item : items)
            combo->addItem(getLocalizedString(item));
        field = new QLineEdit(m_settingSecondPage);
        field->setFixedWidth(60);
        stepper = new QDoubleSpinBox(m_settingSecondPage);
        stepper->setFixedWidth(20);
        stepper->setRange(0, 1.8446744073709552e19);
        stepper->setSingleStep(1);
        row->addWidget(combo);
        row->addWidget(new QLabel(getLocalizedString(QStringLiteral("Offset:")), m_settingSecondPage));
        row->addWidget(field);
        row->addWidget(stepper);
        row->addStretch();
        second->addLayout(row);
    };
    // The order of the items is part of the data: indexToPosKindV and indexToPosKindH translate
    // the position in the list, so moving an entry would change what gets stored.
    placementRow("Vertical:", m_cmbVDType, m_edtVDValue, m_stepperVDValue,
                 {QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")}, "cmbVDType");
    placementRow("Horizontal:", m_cmbHDType, m_edtHDValue, m_stepperHDValue,
                 {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}, "cmbHDType");
    m_edtVDValue->setObjectName(QStringLiteral("edtVDValue"));
    m_edtHDValue->setObjectName(QStringLiteral("edtHDValue"));

    auto *scale = new QHBoxLayout;
    m_chkScaleToTarget = new QCheckBox(getLocalizedString(QStringLiteral("Scale relative to target page")),
                                       m_settingSecondPage);
    m_chkScaleToTarget->setObjectName(QStringLiteral("chkScaleToTarget"));
    m_edtScaleToTarget = new QLineEdit(m_settingSecondPage);
    m_edtScaleToTarget->setObjectName(QStringLiteral("edtScaleToTarget"));
    m_edtScaleToTarget->setFixedWidth(52);
    m_scaleStepper = new QSpinBox(m_settingSecondPage);
    m_scaleStepper->setFixedWidth(20);
    // The stepper counts in percent, so its range stands for factors from 0.01 to 16.
    m_scaleStepper->setRange(1, 1600);
    scale->addWidget(m_chkScaleToTarget);
    scale->addWidget(m_edtScaleToTarget);
    scale->addWidget(new QLabel(QStringLiteral("%"), m_settingSecondPage));
    scale->addWidget(m_scaleStepper);
    scale->addStretch();
    second->addLayout(scale);

    second->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Range:")), m_settingSecondPage));
    m_radioPageRangeType = new QButtonGroup(m_settingSecondPage);
    // The row constants become the button ids that pageIndexesOfRow switches on. The label
    // pointers are passed along to be filled, and initAdvanceUI colours those labels later.
    m_customPageRangeViewController = addPageRows(m_radioPageRangeType,
                                                  {{RangeAll, "All pages", &m_labelRangeAll},
                                                   {RangeEven, "Even pages", &m_labelRangeEven},
                                                   {RangeOdd, "Odd pages", &m_labelRangeOdd},
                                                   {RangeCustom, "Custom pages", &m_labelRangeCustom}},
                                                  second, m_settingSecondPage);
    // The lookup goes by object name, so renaming that widget would leave this pointer null.
    m_customPageRangeView = m_settingSecondPage->findChild<QWidget *>(QStringLiteral("customPageRangeView"));
    m_chkShowOnPrint = new QCheckBox(getLocalizedString(QStringLiteral("Show when printing")), m_settingSecondPage);
    m_chkShowOnPrint->setObjectName(QStringLiteral("chkShowOnPrint"));
    m_chkShowOnScreen =
        new QCheckBox(getLocalizedString(QStringLiteral("Show when displaying on screen")), m_settingSecondPage);
    m_chkShowOnScreen->setObjectName(QStringLiteral("chkShowOnScreen"));
    second->addWidget(m_chkShowOnPrint);
    second->addWidget(m_chkShowOnScreen);
    // Rows added by a derived window go in before the stretch and therefore sit right below the
    // two tick boxes.
    buildShowPageExtras(m_settingSecondPage, second);
    second->addStretch();
    m_settingView->addWidget(m_settingSecondPage);
    m_settingView->setCurrentWidget(m_settingFirstPage);

    auto *switchRow = new QHBoxLayout;
    m_settingButton = new QToolButton(body);
    m_settingButton->setObjectName(QStringLiteral("settingButton"));
    m_settingButton->setIcon(iconNamed(QStringLiteral("Options-Up-button_more_normal")));
    m_settingButton->setIconSize(QSize(90, 22));
    m_settingButton->setAutoRaise(true);
    switchRow->addStretch();
    switchRow->addWidget(m_settingButton);
    right->addLayout(switchRow);

    connect(m_settingButton, &QToolButton::clicked, this, [this] { clickSettingButton(m_settingButton); });
    // Both arrows work from pageUpStep(): with -1, Up on page 3 goes to 2 and Down goes to 4. They
    // only write the number field and check no bounds, so the derived window has to watch the
    // field, redraw and disable the arrows at the ends.
    connect(m_btnPageUp, &QPushButton::clicked, this, [this] {
        m_edtPreviewPageNum->setText(QString::number(previewPageNumber() + pageUpStep()));
    });
    connect(m_btnPageDown, &QPushButton::clicked, this, [this] {
        m_edtPreviewPageNum->setText(QString::number(previewPageNumber() - pageUpStep()));
    });
    body->setMinimumWidth(820);
}

// Flips between the two settings pages. The icon tells what the next click does, so it is chosen
// from the page that was showing before the switch.
void MVDecorationWindowController::clickSettingButton(QObject *)
{
    const bool firstShows = m_settingView->currentWidget() == m_settingFirstPage;
    m_settingView->setCurrentWidget(firstShows ? m_settingSecondPage : m_settingFirstPage);
    m_settingButton->setIcon(iconNamed(firstShows ? QStringLiteral("Options-Up-button_back_normal")
                                                  : QStringLiteral("Options-Up-button_more_normal")));
    m_settingButton->setProperty("alternateImage", firstShows ? QStringLiteral("Options-Up-button_back_down")
                                                              : QStringLiteral("Options-Up-button_more_down"));
}

// Runs a whole session and returns the sheet's code. The code tells how the sheet ended, not
// whether the commit worked, since afterModalRun reports nothing back.
int MVDecorationWindowController::showEditWindowDocumentUpdateItem(long mode, MVDocument *document,
                                                                   const std::shared_ptr<GXPDFBackground> &updateItem)
{
    // The returned window is not used here; the call comes first because the steps below need the
    // controls to exist.
    window();
    // Without a document no sheet is shown, and 0 is also not the code that leads to a commit.
    if (!document)
        return 0;
    m_editDocument = document;
    m_taggedEditType = mode;
    m_updateItem = updateItem;
    setSheetTitle(titleFor(updateItem != nullptr));
    // The three hooks run in a fixed order, because the two UI steps read the item that
    // initTaggedObject sets up. The flag marks changes to controls as loading rather than editing,
    // and is cleared before afterOpening so that this hook can work normally.
    m_loading = true;
    initTaggedObject();
    initUIWithElement();
    initAdvanceUI();
    m_loading = false;
    afterOpening();
    previewImage();
    const int code = runSheet(nullptr);
    afterModalRun(code);
    return code;
}

// Angles of -45, 0 and 45 select their preset; any other, such as 30, selects Custom. The field
// shows the stored angle as it is, while the stepper is clamped to its own range.
void MVDecorationWindowController::loadRotation()
{
    const long rotation = m_editItem ? m_editItem->rotation() : 0;
    const int column = rotation == 0 ? 1 : rotation == -45 ? 0 : rotation == 45 ? 2 : 3;
    m_radioRotationType->button(column)->setChecked(true);
    m_edtCustomRotate->setText(QString::number(rotation));
    m_rotationStepper->setValue(int(std::clamp(rotation, -180L, 180L)));
    m_edtCustomRotate->setEnabled(column == 3);
    m_rotationStepper->setEnabled(column == 3);
}

// Reverse of loadRotation. A preset ignores the text field; Custom, or no checked button, reads
// the field, where unreadable text counts as 0.
int MVDecorationWindowController::rotationFromControls() const
{
    const int column = m_radioRotationType->checkedId();
    if (column >= 0 && column <= 2)
        return column * 45 - 45;
    return int(leadingInteger(m_edtCustomRotate->text()));
}

void MVDecorationWindowController::loadOpacity()
{
    // The small addition guards against truncation: 0.29 * 100 comes out just below 29 in floating
    // point and would be cut to 28.
    const int percent = m_editItem ? int(m_editItem->opacity() * 100 + 1e-9) : 100;
    m_sliderOpacity->setValue(percent);
    m_edtOpacityValue->setText(QString::number(percent));
    m_opacityStepper->setValue(percent);
}

// With realOffsets the fields show fractions, such as 12.5; without it they show the truncated 12.
// The steppers are given the full value either way.
void MVDecorationWindowController::loadPlacement(bool realOffsets)
{
    const GXPDFAlignmentInfo info = m_editItem ? m_editItem->aligment() : GXPDFAlignmentInfo{};
    m_cmbVDType->setCurrentIndex(int(posKindToIndexV(info.verticalKind)));
    m_cmbHDType->setCurrentIndex(int(posKindToIndexH(info.horizontalKind)));
    const auto shown = [realOffsets](double v) {
        return realOffsets ? QString::number(v) : QString::number(qint64(std::trunc(v)));
    };
    m_edtVDValue->setText(shown(info.verticalDistance));
    m_edtHDValue->setText(shown(info.horizontalDistance));
    m_stepperVDValue->setValue(info.verticalDistance);
    m_stepperHDValue->setValue(info.horizontalDistance);
}

// Starts from the item's current alignment, so an axis that is not asked for keeps its kind and
// distance. A distance that cannot be read as a number is stored as 0.
void MVDecorationWindowController::storePlacement(bool vertical, bool horizontal)
{
    if (!m_editItem)
        return;
    GXPDFAlignmentInfo info = m_editItem->aligment();
    if (vertical) {
        info.verticalKind = indexToPosKindV(m_cmbVDType->currentIndex());
        info.verticalDistance = m_edtVDValue->text().toDouble();
    }
    if (horizontal) {
        info.horizontalKind = indexToPosKindH(m_cmbHDType->currentIndex());
        info.horizontalDistance = m_edtHDValue->text().toDouble();
    }
    m_editItem->setAligment(info);
}

// A scale of 0 means the decoration is not scaled to the target page, so the box is unticked and
// the field disabled. A scale of 0.125 shows as 12.5 with realValue and as 12 without it.
void MVDecorationWindowController::loadScale(bool realValue)
{
    const double scale = m_editItem ? m_editItem->scale() : 0;
    m_chkScaleToTarget->setChecked(scale != 0);
    m_edtScaleToTarget->setText(realValue ? QString::number(scale * 100) : QString::number(qint64(scale * 100 + 1e-9)));
    m_scaleStepper->setValue(int(scale * 100 + 1e-9));
    m_edtScaleToTarget->setEnabled(scale != 0);
    m_scaleStepper->setEnabled(scale != 0);
}

// Takes zero-based indexes, while the range editor counts from 1: indexes 0 and 4 are entered as
// pages 1 and 5. The editor is cleared before the new numbers go in.
void MVDecorationWindowController::setPageRangeCustom(const QList<long> &indexes)
{
    m_radioPageRangeType->button(RangeCustom)->setChecked(true);
    QList<qint64> numbers;
    for (long i : indexes)
        numbers << qint64(i + 1);
    m_customPageRangeViewController->clean();
    m_customPageRangeViewController->setCustomPageArray(numbers);
}

// The range editor is asked only when its row is selected. Without a document the count is 0 and
// the list comes out empty for any row.
QList<long> MVDecorationWindowController::pagesOfControls() const
{
    const long count = m_editDocument ? m_editDocument->pageCount() : 0;
    const int row = m_radioPageRangeType->checkedId();
    return pageIndexesOfRow(row, count,
                            row == RangeCustom ? m_customPageRangeViewController->customPageArray() : QList<qint64>());
}

void MVDecorationWindowController::enableRangeEditor()
{
    m_customPageRangeViewController->setEnabled(m_radioPageRangeType->checkedId() == RangeCustom);
}

void MVDecorationWindowController::setLabelGrey(QLabel *label) { setLabelColour(label, DVExtensions::grayColor104()); }

// Sets the defaults of the second settings page. The page count goes to the range editor here, so
// a derived window should call this before it enters a stored range.
void MVDecorationWindowController::initAdvanceUI()
{
    const long count = m_editDocument ? m_editDocument->pageCount() : 0;
    m_customPageRangeViewController->setNumberOfPages(count);
    m_radioPageRangeType->button(RangeAll)->setChecked(true);
    m_radioPageRangeType->button(RangeEven)->setEnabled(count > 1);
    m_chkShowOnPrint->setChecked(m_editItem && m_editItem->isShowOnPrint());
    m_chkShowOnScreen->setChecked(m_editItem && m_editItem->isShowOnScreen());
    for (QLabel *label : {m_labelRangeAll, m_labelRangeEven, m_labelRangeOdd, m_labelRangeCustom})
        setLabelGrey(label);
}

// Counts from 1, so callers subtract 1 for an index. An empty or unreadable field gives 0, which
// is no page number.
long MVDecorationWindowController::previewPageNumber() const { return leadingInteger(m_edtPreviewPageNum->text()); }

// Draws the page with the edited item and the decorations from previewList(), without adding the
// item to the document. When the page or the manager is lacking, the picture is cleared so that no
// old page stays on view.
void MVDecorationWindowController::previewImage()
{
    if (!m_editDocument || !m_editItem)
        return;
    auto pages = m_editDocument->pageManager();
    auto page = pages ? pages->pageAtIndex(previewPageNumber() - 1) : nullptr;
    GXPDFDecorationManager *mgr = manager();
    if (!page || !mgr) {
        m_imgPreview->setImage({});
        return;
    }
    const QRectF shown = page->showRect();
    const QSize box = previewSize();
    // The smaller ratio keeps the whole page inside the box: a page of 600 by 800 in a box of 300
    // by 300 gives 0.375 and a picture of 225 by 300. An empty page rectangle gets 1.0, which
    // avoids dividing by zero.
    const double fit = shown.width() > 0 && shown.height() > 0
                           ? std::min(box.width() / shown.width(), box.height() / shown.height())
                           : 1.0;
    const QRectF target(0, 0, std::floor(shown.width() * fit), std::floor(shown.height() * fit));
    // The display matrix already turns the page by its own rotation.
    const QTransform matrix = page->displayMatrixRotate(target, 0);
    // A list of pointers to a derived type does not convert to a list of base pointers, so the
    // entries are copied one at a time.
    QList<std::shared_ptr<GXPDFTagged>> list;
    for (const auto &d : previewList())
        list << d;
    m_imgPreview->setImage(mgr->previewTagged(page, matrix, m_editItem, list));
    m_imgPreview->update();
}

void MVDecorationWindowController::progressValue(double value)
{
    if (m_progressWidget)
        m_progressWidget->setProgressValue(value);
}

// Fills the bar when the manager reports its commit, whatever progress value came last. The
// background callback below does the same.
void MVDecorationWindowController::pdfWatermarkManagerCommittedWithDocument(GXPDFWatermarkManager *, GXPDFObject *)
{
    progressValue(100);
}

void MVDecorationWindowController::pdfBackgroundManagerCommittedWithDocument(GXPDFBackgroundManager *, GXPDFObject *)
{
    progressValue(100);
}

// Works as all or nothing: either the new decoration stands alone and one undo step is recorded,
// or the old ones are put back and nothing is recorded.
bool MVDecorationWindowController::replaceAllWith(GXPDFDecorationManager *manager,
                                                  const std::shared_ptr<GXPDFTagged> &added)
{
    if (!manager || !added)
        return false;
    // Taking a shared pointer from the plain one requires that the manager is already owned by a
    // shared pointer.
    auto held = std::static_pointer_cast<GXPDFDecorationManager>(manager->shared_from_this());
    // The list is taken before anything is removed, because removals would shift the indexes while
    // the loop still counts.
    QList<std::shared_ptr<GXPDFTagged>> old;
    for (long i = 0; i < manager->count(); ++i)
        if (auto d = manager->taggedAtIndex(i))
            old << d;
    manager->closeUndoRedo();
    QList<std::shared_ptr<GXPDFTagged>> removed;
    // Only decorations that really came out are remembered, so neither the rollback nor an undo
    // adds one that is still there.
    for (const auto &d : old)
        if (manager->removeTagged(d))
            removed << d;
    const bool put = manager->addTagged(added) != nullptr;
    if (!put) {
        // The old decorations go back as they were; nothing was recorded.
        for (const auto &d : removed)
            manager->addTagged(d);
        // Recording must be reopened on this path too, or later edits to the manager would go
        // unrecorded.
        manager->openUndoRedo();
        return false;
    }
    manager->openUndoRedo();
    if (cocoa::UndoManager *um = manager->undoManager()) {
        std::weak_ptr<GXPDFDecorationManager> weak = held;
        // Undo takes out this one decoration and brings back the removed ones; swapDecorations
        // then registers the way forward again.
        const QList<std::shared_ptr<GXPDFTagged>> in{added};
        um->beginUndoGrouping();
        um->registerUndo([weak, in, removed] {
            if (auto m = weak.lock())
                swapDecorations(m, in, removed);
        }, manager);
        um->endUndoGrouping();
    }
    return true;
}

// Commits the edited item and shows progress meanwhile. Without a manager or an item it returns
// false before touching anything and shows no message.
bool MVDecorationWindowController::processTaggedObject(bool replace)
{
    GXPDFDecorationManager *mgr = manager();
    if (!mgr || !m_editItem)
        return false;
    mgr->setProgress(m_progressObject);
    // The cast names the base through which the delegate is registered; the removal below has to
    // use the same one for the pointers to match.
    mgr->addDelegate(static_cast<GXPDFWatermarkDelegate *>(this));
    auto &center = cocoa::NotificationCenter::defaultCenter();
    std::weak_ptr<GXPDFProgress> weak = m_progressObject;
    // Tied to this window's own progress object, so other operations do not move the bar. The weak
    // pointer keeps the handler from holding that object alive.
    center.addObserver(this, GXPDFProgressValueNotification, [this, weak](const cocoa::Notification &) {
        if (auto p = weak.lock())
            progressValue(p->progressValue());
    }, m_progressObject.get());
    if (m_progressWidget) {
        m_progressWidget->setLabel(getLocalizedString(replace ? QStringLiteral("Update...") : QStringLiteral("Add...")));
        m_progressWidget->showAsModalSheet();
        m_progressWidget->setIsRunning(true);
    }
    // The result is known when the call returns, so the observer, the delegate and the progress
    // object can be detached right after it.
    const bool put = replace ? replaceAllWith(mgr, m_editItem) : mgr->addTagged(m_editItem) != nullptr;
    center.removeObserver(this, GXPDFProgressValueNotification, m_progressObject.get());
    QPointer<MVProgressWidget> widget(m_progressWidget);
    auto held = std::static_pointer_cast<GXPDFDecorationManager>(mgr->shared_from_this());
    auto *delegate = static_cast<GXPDFWatermarkDelegate *>(this);
    mgr->removeDelegate(delegate);
    mgr->setProgress(nullptr);
    // Hiding waits for the next turn of the event loop. By then the document window may have taken
    // its widget away, so a guarded pointer is captured and this is not used.
    QTimer::singleShot(0, [widget] {
        if (widget) {
            widget->setIsRunning(false);
            widget->hide();
        }
    });
    // By the time the message shows after a failed replacement, replaceAllWith has already put the
    // old decorations back.
    if (!put)
        MVMessageBox::showMessageBoxOkMessage(QString(), getLocalizedString(failureMessage()));
    return put;
}

#include "moc_MVDecorationWindowController.cpp"
