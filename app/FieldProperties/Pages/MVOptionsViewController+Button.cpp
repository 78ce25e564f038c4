// The button sub-page of the Options page and its icon placement window:
// the arrangement of caption and icon, the highlight mode, the caption and
// icon of each state, and how the icon is scaled and placed.

#include "MVOptionsViewController.h"

#include "FieldProperties/Icons/MVIconView.h"
#include "FieldProperties/Icons/MVSelectIcomWindowController.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// The model's highlight mode with down and rollover states.
constexpr qint64 kHighlightPush = 1;
// Longest side of the icon preview in pixels. The label that shows it is made 4 larger each way,
// 68 by 68, to leave room for its frame.
constexpr int kPreviewSize = 64;

// One pop-up entry: tag is the number the field's model uses, title the untranslated text that is
// looked up when the pop-up is built.
struct ButtonItem {
    int tag;
    const char *title;
};
// Two of these tags steer the page: 0 rules out icons and 1 rules out the caption. The others
// allow both.
constexpr ButtonItem kLayouts[] = {{0, "Label only"},
                             {1, "Icon only"},
                             {2, "Icon top, label bottom"},
                             {3, "Label top, icon bottom"},
                             {4, "Icon left, label right"},
                             {5, "Label left, icon right"},
                             {6, "Label over icon"}};
// Listed in display order, which is not tag order, so a row index must not be used as a mode. The
// first entry is also the fallback of selectButtonTag(): an unlisted mode shows as None.
constexpr ButtonItem kBehaviors[] = {{3, "None"}, {1, "Push"}, {2, "Outline"}, {0, "Invert"}};
// Tag 3 makes the Scale pop-up pointless, and tag 0 together with scale tag 0 locks the position
// controls; see setIconPlaceWindowActiveEnable().
constexpr ButtonItem kWhenToScale[] = {{0, "Always"}, {3, "Never"}, {1, "When icon is too big"}, {2, "When icon is too small"}};
// The tags stand for the field's proportional flag: 1 is true, 0 is false.
constexpr ButtonItem kScale[] = {{1, "Proportionally"}, {0, "Non-proportionally"}};

// The array size N is deduced from the table, so an entry added to a table shows up without a
// count to update. Each tag travels as item data, which leaves the display order free.
template <size_t N>
QComboBox *buttonPopup(const ButtonItem (&items)[N], QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const ButtonItem &item : items)
        box->addItem(getLocalizedString(QString::fromLatin1(item.title)), item.tag);
    return box;
}

// Selects by tag, not by row: tag 3 in kBehaviors is row 0. A tag with no entry makes findData()
// return -1, and the first row is chosen. setCurrentIndex() does not emit activated, so the click
// handlers stay quiet.
void selectButtonTag(QComboBox *box, qint64 tag)
{
    const int index = box->findData(int(tag));
    box->setCurrentIndex(index < 0 ? 0 : index);
}

// With no current entry the data is an invalid variant, which reads as 0.
int tagOf(const QComboBox *box) { return box->currentData().toInt(); }

QString positionText(long x, long y)
{
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

// Maps a slider position of 0 to 100 to a preview shift of -20 to 20, with 50 as the centre: 0
// gives -20, 75 gives 10. Dividing by 50.0 keeps the fraction that whole-number division would
// drop.
double offsetOf(int slider) { return (slider - 50) / 50.0 * 20.0; }

} // namespace

// Builds the sub-page, wires its controls and creates the icon placement window along with it. The
// page has no parent here, so the caller has to take it over.
QWidget *MVOptionsViewController::makeButtonSubPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("buttonOptions"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 12, 20, 8);
    auto *top = new QGridLayout;
    m_txtLabLayout = new QLabel(getLocalizedString(QStringLiteral("Layout:")), page);
    m_popbtnLayout = buttonPopup(kLayouts, page);
    m_btnAdvanced = new QPushButton(getLocalizedString(QStringLiteral("Advanced...")), page);
    m_txtLabBehavior = new QLabel(getLocalizedString(QStringLiteral("Behavior:")), page);
    m_popbtnBehavior = buttonPopup(kBehaviors, page);
    top->addWidget(m_txtLabLayout, 0, 0, Qt::AlignRight);
    top->addWidget(m_popbtnLayout, 0, 1);
    top->addWidget(m_btnAdvanced, 0, 2);
    top->addWidget(m_txtLabBehavior, 1, 0, Qt::AlignRight);
    top->addWidget(m_popbtnBehavior, 1, 1);
    outer->addLayout(top);

    auto *box = new QGroupBox(getLocalizedString(QStringLiteral("Icon and Label")), page);
    box->setObjectName(QStringLiteral("boxIconAndLable"));
    auto *grid = new QGridLayout(box);
    m_txtLabState = new QLabel(getLocalizedString(QStringLiteral("State:")), box);
    m_tblViewState = new QTableWidget(0, 1, box);
    m_tblViewState->horizontalHeader()->hide();
    m_tblViewState->horizontalHeader()->setStretchLastSection(true);
    m_tblViewState->verticalHeader()->hide();
    m_tblViewState->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tblViewState->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblViewState->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblViewState->setFixedSize(130, 100);
    m_txtLabLable = new QLabel(getLocalizedString(QStringLiteral("Label:")), box);
    m_txtLable = new QLineEdit(box);
    m_txtLabIcon = new QLabel(getLocalizedString(QStringLiteral("Icon:")), box);
    m_imgViewIcon = new QLabel(box);
    m_imgViewIcon->setFixedSize(kPreviewSize + 4, kPreviewSize + 4);
    m_imgViewIcon->setFrameShape(QFrame::Box);
    m_imgViewIcon->setAlignment(Qt::AlignCenter);
    m_btnChooseIcon = new QPushButton(getLocalizedString(QStringLiteral("Choose Icon...")), box);
    m_btnClear = new QPushButton(getLocalizedString(QStringLiteral("Clear")), box);
    grid->addWidget(m_txtLabState, 0, 0, Qt::AlignLeft);
    // The state list spans grid rows 1 to 3, beside the caption in row 1 and the icon with its
    // buttons in rows 2 and 3.
    grid->addWidget(m_tblViewState, 1, 0, 3, 1);
    grid->addWidget(m_txtLabLable, 1, 1, Qt::AlignRight);
    grid->addWidget(m_txtLable, 1, 2, 1, 2);
    grid->addWidget(m_txtLabIcon, 2, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_imgViewIcon, 2, 2, 2, 1);
    auto *iconButtons = new QVBoxLayout;
    iconButtons->addWidget(m_btnChooseIcon);
    iconButtons->addWidget(m_btnClear);
    iconButtons->addStretch();
    grid->addLayout(iconButtons, 2, 3, 2, 1);
    outer->addWidget(box);
    outer->addStretch();

    connect(m_popbtnLayout, &QComboBox::activated, this, [this] { clickLayoutPopbtn(); });
    connect(m_popbtnBehavior, &QComboBox::activated, this, [this] { clickBehaviorPopbtn(); });
    connect(m_btnAdvanced, &QPushButton::clicked, this, [this] { clickAdvancedBtn(); });
    connect(m_btnChooseIcon, &QPushButton::clicked, this, [this] { clickChooseIconBtn(); });
    connect(m_btnClear, &QPushButton::clicked, this, [this] { clickClearBtn(); });
    // textEdited comes from typing, not from setText() or clear(), so clickStateRow() can fill the
    // box without storing the caption again.
    connect(m_txtLable, &QLineEdit::textEdited, this, [this] { buttonItemValueDidChanged(); });
    // Selections made by code are wrapped in m_selectingRow, so only a row picked by the user is
    // handled from here.
    connect(m_tblViewState, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!m_selectingRow)
            tableViewSelectionDidChange(m_tblViewState);
    });
    makeIconPlacementWindow();
    return page;
}

namespace {

// The placement window's close box acts as Cancel.
class IconPlacementDialog : public QDialog {
public:
    using QDialog::QDialog;
    // Has to end the dialog itself, because reject() below leaves the closing to it whenever it is
    // set.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Runs before the base class: the handler hides the window, so QDialog::closeEvent() finds
        // it already hidden, accepts the event and does not call reject(), which would run the
        // handler a second time.
        if (onClose)
            onClose();
        QDialog::closeEvent(event);
    }
    // Reached by the Escape key. With a handler set, the base reject() is skipped so that Escape
    // and the Cancel button end the window the same way.
    void reject() override
    {
        if (onClose)
            onClose();
        else
            QDialog::reject();
    }
};

} // namespace

// Creates the window once; clickAdvancedBtn() refills it on each opening. Nothing changed in it
// touches the field until clickOKBtn().
void MVOptionsViewController::makeIconPlacementWindow()
{
    // Has no parent widget, so clickAdvancedBtn() centres it over the page's window by hand.
    auto *dialog = new IconPlacementDialog;
    dialog->setObjectName(QStringLiteral("wndIconPlacement"));
    dialog->setWindowTitle(getLocalizedString(QStringLiteral("Icon Placement")));
    dialog->setModal(true);
    dialog->onClose = [this] { clickCancelBtn(); };
    m_wndIconPlacement = dialog;
    auto *outer = new QHBoxLayout(dialog);
    auto *left = new QVBoxLayout;
    auto *grid = new QGridLayout;
    m_txtLabWhenToScale = new QLabel(getLocalizedString(QStringLiteral("When to scale:")), dialog);
    m_popbtnWhenToScale = buttonPopup(kWhenToScale, dialog);
    m_txtLabScale = new QLabel(getLocalizedString(QStringLiteral("Scale:")), dialog);
    m_popbtnScale = buttonPopup(kScale, dialog);
    grid->addWidget(m_txtLabWhenToScale, 0, 0, Qt::AlignRight);
    grid->addWidget(m_popbtnWhenToScale, 0, 1);
    grid->addWidget(m_txtLabScale, 1, 0, Qt::AlignRight);
    grid->addWidget(m_popbtnScale, 1, 1);
    left->addLayout(grid);
    m_btnFitToBounds = new QCheckBox(getLocalizedString(QStringLiteral("Fit to bounds")), dialog);
    left->addWidget(m_btnFitToBounds);
    auto *change = new QLabel(getLocalizedString(QStringLiteral("Drag the sliders to move the icon:")), dialog);
    left->addWidget(change);
    auto *preview = new QGridLayout;
    m_mvIconView = new MVIconView(dialog);
    m_sldIconPosX = new QSlider(Qt::Horizontal, dialog);
    m_sldIconPosY = new QSlider(Qt::Vertical, dialog);
    // Both sliders share the scale that offsetOf() and positionText() expect, resting at 50, the
    // centre.
    for (QSlider *s : {m_sldIconPosX, m_sldIconPosY}) {
        s->setRange(0, 100);
        s->setValue(50);
    }
    m_sldIconPosX->setFixedWidth(MVIconView::kViewSize - 20);
    m_sldIconPosY->setFixedHeight(MVIconView::kViewSize - 20);
    preview->addWidget(m_mvIconView, 0, 0);
    preview->addWidget(m_sldIconPosY, 0, 1);
    preview->addWidget(m_sldIconPosX, 1, 0);
    left->addLayout(preview);
    m_txtLabIconPos = new QLabel(positionText(50, 50), dialog);
    left->addWidget(m_txtLabIconPos);
    outer->addLayout(left);
    auto *right = new QVBoxLayout;
    m_btnIConOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), dialog);
    m_btnIconCacel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), dialog);
    m_btnIconReset = new QPushButton(getLocalizedString(QStringLiteral("Reset")), dialog);
    m_btnIConOK->setDefault(true);
    right->addWidget(m_btnIConOK);
    right->addWidget(m_btnIconCacel);
    right->addSpacing(20);
    right->addWidget(m_btnIconReset);
    right->addStretch();
    outer->addLayout(right);

    // Connected last: clickIconPosSldbtn() uses the position label, which does not exist yet when
    // the sliders get their first value above.
    connect(m_popbtnWhenToScale, &QComboBox::activated, this, [this] { clickWhenToScalePopbtn(); });
    connect(m_popbtnScale, &QComboBox::activated, this, [this] { clickScalePopbtn(); });
    connect(m_btnFitToBounds, &QCheckBox::clicked, this, [this] { clickFittoboundsBtn(); });
    connect(m_sldIconPosX, &QSlider::valueChanged, this, [this] { clickIconPosSldbtn(); });
    connect(m_sldIconPosY, &QSlider::valueChanged, this, [this] { clickIconPosSldbtn(); });
    connect(m_btnIconReset, &QPushButton::clicked, this, [this] { clickResetBtn(); });
    connect(m_btnIconCacel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    connect(m_btnIConOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
}

// With no row selected this gives 0, the Up state, so the methods that switch on it have a state
// to act on.
int MVOptionsViewController::selectedStateRow() const
{
    const int row = selectedRow(m_tblViewState);
    return row < 0 ? 0 : row;
}

// Shows an icon without storing it in the field. The unscaled image stays in m_iconPreview, whose
// null state tells setButtonFormActiveEnable() whether there is something to clear. Scaling keeps
// the aspect ratio: 128 by 32 becomes 64 by 16.
void MVOptionsViewController::showIconPreview(const QImage &icon)
{
    m_iconPreview = icon;
    if (icon.isNull())
        m_imgViewIcon->clear();
    else
        m_imgViewIcon->setPixmap(QPixmap::fromImage(
            icon.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Lists the states a mode offers. The order is a contract with the switches on selectedStateRow():
// 0 is Up, 1 is Down, 2 is RollOver. Mode 1 gives three rows, other modes just the first.
void MVOptionsViewController::setTblViewStateData(qint64 highlightMode)
{
    m_stateArray.clear();
    m_stateArray << getLocalizedString(QStringLiteral("Up "));
    if (highlightMode == kHighlightPush)
        m_stateArray << getLocalizedString(QStringLiteral("Down ")) << getLocalizedString(QStringLiteral("RollOver"));
}

// Loads the field into the sub-page. The pop-ups are set before clickStateRow(), which reads the
// layout from its pop-up to decide what may be shown.
void MVOptionsViewController::setButtonFormActiveData()
{
    view();
    // One load is skipped after clickChooseIconBtn() has raised the flag, and the page stays as
    // that method left it. The flag is used up here, so the following load runs in full.
    if (m_isShowModeWindow) {
        m_isShowModeWindow = false;
        return;
    }
    if (!m_pdfPageField)
        return;
    selectButtonTag(m_popbtnLayout, m_pdfPageField->labelIconLocation());
    selectButtonTag(m_popbtnBehavior, m_pdfPageField->highlightMode());
    // The selected row is remembered before the list is rebuilt and asked for again if it still
    // exists. Row 2 survives while the mode stays Push; with a one-row list it becomes -1, and the
    // code below falls back to row 0.
    const int keep = selectedRow(m_tblViewState);
    setTblViewStateData(m_pdfPageField->highlightMode());
    m_selectingRow = true;
    freshTableViewSelectedRow(m_tblViewState, keep >= 0 && keep < m_stateArray.size() ? keep : -1);
    m_selectingRow = false;
    if (selectedRow(m_tblViewState) < 0) {
        m_selectingRow = true;
        m_tblViewState->selectRow(0);
        m_selectingRow = false;
    }
    // Called directly because the guarded selections above did not trigger it; this fills the
    // caption and the controls' state for the row.
    clickStateRow();
    showIconPreview(m_pdfPageField->mouseUpIcon());
    if (tagOf(m_popbtnLayout) == 0)
        showIconPreview(QImage());
}

// Switches the whole sub-page on or off, whatever its name suggests: true means usable.
void MVOptionsViewController::setButtonFormActiveLock(bool enable)
{
    view();
    for (QWidget *w : {static_cast<QWidget *>(m_popbtnLayout), static_cast<QWidget *>(m_popbtnBehavior),
                       static_cast<QWidget *>(m_btnAdvanced), static_cast<QWidget *>(m_tblViewState),
                       static_cast<QWidget *>(m_txtLable), static_cast<QWidget *>(m_btnChooseIcon),
                       static_cast<QWidget *>(m_btnClear)})
        setButtonEnableIsEnable(w, enable);
    for (QLabel *label : {m_txtLabLayout, m_txtLabBehavior, m_txtLabState, m_txtLabLable, m_txtLabIcon})
        setTextFieldEnableIsEnable(label, enable);
    // Must come after the loops, which enable everything regardless of the layout. It is left out
    // when disabling, since it would switch some controls back on.
    if (enable)
        setButtonFormActiveEnable();
    setTableViewTextColor(m_tblViewState);
}

// Fits the controls to the chosen layout: 0 leaves the caption alone usable, 1 the icon alone, 2
// to 6 both. It works from the pop-up and m_iconPreview, not from the field, so both have to be up
// to date before the call.
void MVOptionsViewController::setButtonFormActiveEnable()
{
    const int layout = tagOf(m_popbtnLayout);
    if (layout == 0) {
        m_btnAdvanced->setEnabled(false);
        m_btnChooseIcon->setEnabled(false);
        m_txtLable->setEnabled(true);
        showIconPreview(QImage());
        m_btnClear->setEnabled(false);
        return;
    }
    m_btnAdvanced->setEnabled(true);
    m_btnChooseIcon->setEnabled(true);
    m_txtLable->setEnabled(layout != 1);
    // Clear needs an icon to remove, which is why callers update the preview first.
    m_btnClear->setEnabled(!m_iconPreview.isNull());
}

void MVOptionsViewController::clickLayoutPopbtn()
{
    if (!m_pdfPageField)
        return;
    const int tag = tagOf(m_popbtnLayout);
    // activated is also emitted when the user picks the entry already shown; that is no change and
    // ends here.
    if (tag == m_pdfPageField->labelIconLocation())
        return;
    m_pdfPageField->setLabelIconLocation(tag);
    // Icon only empties the box, not the field: clear() emits no textEdited, so the stored
    // captions remain.
    if (tag == 1) {
        m_txtLable->clear();
    } else if (tag == 0) {
        // Label only drops the icons of all three states from the field, not just that of the
        // selected row. clickStateRow() then reloads the row from what is left.
        m_pdfPageField->setMouseUpIcon(QImage());
        m_pdfPageField->setMouseDownIcon(QImage());
        m_pdfPageField->setMouseOnIcon(QImage());
        clickStateRow();
    }
    setButtonFormActiveEnable();
    change();
    logAppearance({tag});
}

void MVOptionsViewController::clickBehaviorPopbtn()
{
    if (!m_pdfPageField)
        return;
    const int tag = tagOf(m_popbtnBehavior);
    if (tag == m_pdfPageField->highlightMode())
        return;
    setTblViewStateData(tag);
    // The rebuild and the selection run under the guard because the field still has its old mode
    // at this point; setHighlightMode() follows below.
    m_selectingRow = true;
    m_tblViewState->clearSelection();
    freshTableViewSelectedRow(m_tblViewState, 0);
    m_selectingRow = false;
    m_pdfPageField->setHighlightMode(tag);
    // Without Push the Down and RollOver rows are gone, so their icons are removed too. Their
    // captions are not touched.
    if (tag != kHighlightPush) {
        m_pdfPageField->setMouseDownIcon(QImage());
        m_pdfPageField->setMouseOnIcon(QImage());
    }
    setButtonFormActiveEnable();
    change();
    logAppearance({tag});
}

// Shows the caption and icon of the selected state, reading from the field and never writing to
// it.
void MVOptionsViewController::clickStateRow()
{
    if (!m_pdfPageField)
        return;
    switch (selectedStateRow()) {
    case 1:
        m_txtLable->setText(m_pdfPageField->mouseDownCaption());
        showIconPreview(m_pdfPageField->mouseDownIcon());
        break;
    case 2:
        m_txtLable->setText(m_pdfPageField->mouseOnCaption());
        showIconPreview(m_pdfPageField->mouseOnIcon());
        break;
    default:
        m_txtLable->setText(m_pdfPageField->mouseUpCaption());
        showIconPreview(m_pdfPageField->mouseUpIcon());
        break;
    }
    // Hides the caption under Icon only, although the field may still hold one.
    if (tagOf(m_popbtnLayout) == 1)
        m_txtLable->clear();
    setButtonFormActiveEnable();
}

// Runs on each edit while typing, so a caption is stored letter by letter, into the state of the
// selected row. With row 2 and the text "Go", setMouseOnCaption("Go") is called and the log gets
// that setter's name and the text.
void MVOptionsViewController::buttonItemValueDidChanged()
{
    if (!m_pdfPageField)
        return;
    const QString text = m_txtLable->text();
    QString setter;
    switch (selectedStateRow()) {
    case 1:
        setter = QStringLiteral("setMouseDownCaption:");
        // The setter is skipped when the field already has this text.
        if (text != m_pdfPageField->mouseDownCaption())
            m_pdfPageField->setMouseDownCaption(text);
        break;
    case 2:
        setter = QStringLiteral("setMouseOnCaption:");
        if (text != m_pdfPageField->mouseOnCaption())
            m_pdfPageField->setMouseOnCaption(text);
        break;
    default:
        setter = QStringLiteral("setMouseUpCaption:");
        if (text != m_pdfPageField->mouseUpCaption())
            m_pdfPageField->setMouseUpCaption(text);
        break;
    }
    change();
    logAppearance({setter, text});
}

void MVOptionsViewController::clickChooseIconBtn()
{
    if (!m_pdfPageField)
        return;
    // Raised before the window opens, so the next setButtonFormActiveData() returns early, whether
    // it comes while the window is up or afterwards.
    m_isShowModeWindow = true;
    const int answer = m_selectedIconWindow->showFormIconWindow();
    // Only the answer 1 brings an icon. Any other leaves the field's icons and the preview as they
    // were.
    if (answer == 1) {
        const QImage icon = m_selectedIconWindow->iconImage();
        switch (selectedStateRow()) {
        case 2:
            m_pdfPageField->setMouseOnIcon(icon);
            break;
        case 1:
            m_pdfPageField->setMouseDownIcon(icon);
            break;
        default:
            m_pdfPageField->setMouseUpIcon(icon);
            break;
        }
        showIconPreview(icon);
    }
    setButtonFormActiveEnable();
    change();
    logAppearance({answer});
}

void MVOptionsViewController::clickClearBtn()
{
    if (!m_pdfPageField)
        return;
    // Removes the icon of the selected state alone; the other two states keep theirs.
    const int row = selectedStateRow();
    switch (row) {
    case 1:
        m_pdfPageField->setMouseDownIcon(QImage());
        break;
    case 2:
        m_pdfPageField->setMouseOnIcon(QImage());
        break;
    default:
        m_pdfPageField->setMouseUpIcon(QImage());
        break;
    }
    // The preview goes first: setButtonFormActiveEnable() then finds m_iconPreview null and
    // switches Clear off.
    showIconPreview(QImage());
    setButtonFormActiveEnable();
    change();
    logAppearance({row});
}

void MVOptionsViewController::clickAdvancedBtn()
{
    if (!m_pdfPageField)
        return;
    // Refilled from the field on each opening, which discards whatever an earlier cancelled visit
    // left in the controls. The enabled state depends on the pop-ups and so comes second.
    setIconPlaceWindowData();
    setIconPlaceWindowActiveEnable();
    if (QWidget *page = view())
        if (QWidget *top = page->window(); top && top != m_wndIconPlacement) {
            // Sized before it is placed, as centring needs the final size. For a top window at
            // (100, 100) of 800 by 600 and a dialog of 400 by 300, the centres are (499, 399) and
            // (199, 149), so it moves to (300, 250).
            m_wndIconPlacement->adjustSize();
            m_wndIconPlacement->move(top->geometry().center() - m_wndIconPlacement->rect().center());
        }
    m_wndIconPlacement->exec();
}

void MVOptionsViewController::setIconPlaceWindowData()
{
    if (!m_pdfPageField)
        return;
    // Keeps setValue() from running clickIconPosSldbtn() halfway, with one slider new and the
    // other old. The label and the icon view are set explicitly instead.
    const QSignalBlocker bx(m_sldIconPosX), by(m_sldIconPosY);
    if (m_pdfPageField->labelIconLocation() != 0) {
        selectButtonTag(m_popbtnWhenToScale, m_pdfPageField->iconScaleStyle());
        selectButtonTag(m_popbtnScale, m_pdfPageField->isScaleProporitional() ? 1 : 0);
        m_btnFitToBounds->setChecked(m_pdfPageField->isFitBounds());
        // The field holds a fraction, the slider whole steps: 0.5 becomes 50, and 0.256 becomes 25
        // because the cast cuts off the rest.
        m_sldIconPosX->setValue(int(m_pdfPageField->iconScaleX() * 100));
        m_sldIconPosY->setValue(int(m_pdfPageField->iconScaleY() * 100));
        // Read back from the sliders, which limit a value to 0 to 100, so label, preview and
        // sliders agree.
        m_txtLabIconPos->setText(positionText(m_sldIconPosX->value(), m_sldIconPosY->value()));
        m_mvIconView->setMoveXY(offsetOf(m_sldIconPosX->value()), offsetOf(m_sldIconPosY->value()));
    } else {
        // With Label only there is no icon to place, so apart from the proportional flag the
        // window shows defaults instead of the field's values.
        selectButtonTag(m_popbtnWhenToScale, 0);
        selectButtonTag(m_popbtnScale, m_pdfPageField->isScaleProporitional() ? 1 : 0);
        m_btnFitToBounds->setChecked(false);
        // Its own signal blockers restore the state they found, so the sliders stay blocked until
        // this method ends.
        clickResetBtn();
    }
}

void MVOptionsViewController::setIconPlaceWindowActiveEnable()
{
    const int when = tagOf(m_popbtnWhenToScale);
    m_popbtnScale->setEnabled(when != 3);
    // An icon that is always stretched out of proportion has no spare room to shift in, so fitting
    // and position are locked. With tags 0 and 1, or 3 and 0, fixed is false and they stay usable.
    const bool fixed = when == 0 && tagOf(m_popbtnScale) == 0;
    m_btnFitToBounds->setEnabled(!fixed);
    m_sldIconPosX->setEnabled(!fixed);
    m_sldIconPosY->setEnabled(!fixed);
    setTextFieldEnableIsEnable(m_txtLabIconPos, !fixed);
}

// This pop-up and the next only change which controls are usable; clickOKBtn() stores their
// choices.
void MVOptionsViewController::clickWhenToScalePopbtn() { setIconPlaceWindowActiveEnable(); }
void MVOptionsViewController::clickScalePopbtn() { setIconPlaceWindowActiveEnable(); }

// Serves both sliders and reads both each time. At 75 and 50 the label says (75, 50) and the
// preview shifts by 10 and 0.
void MVOptionsViewController::clickIconPosSldbtn()
{
    const int x = m_sldIconPosX->value(), y = m_sldIconPosY->value();
    m_txtLabIconPos->setText(positionText(x, y));
    m_mvIconView->setMoveXY(offsetOf(x), offsetOf(y));
}

// Centres the icon in the window only; the field keeps its position until OK.
void MVOptionsViewController::clickResetBtn()
{
    {
        // Blocked so the two setValue() calls do not each update the preview; the lines after the
        // block do it once.
        const QSignalBlocker bx(m_sldIconPosX), by(m_sldIconPosY);
        m_sldIconPosX->setValue(50);
        m_sldIconPosY->setValue(50);
    }
    m_txtLabIconPos->setText(positionText(50, 50));
    m_mvIconView->setMoveXY(0, 0);
}

// Shared by OK and Cancel, and it stores nothing.
void MVOptionsViewController::closeIconPlacementWindow()
{
    setIconPlaceWindowActiveEnable();
    // done() ends the exec() that clickAdvancedBtn() is waiting in. Calling reject() here would
    // run the close handler again, which leads back to this method.
    if (m_wndIconPlacement->isVisible())
        m_wndIconPlacement->done(0);
    m_wndIconPlacement->hide();
}

void MVOptionsViewController::clickOKBtn()
{
    // The controls are read before the window closes. The positions are taken as double, so that x
    // / 100 below gives 0.25 for 25 rather than 0.
    const double x = m_sldIconPosX->value();
    const double y = m_sldIconPosY->value();
    const int when = tagOf(m_popbtnWhenToScale);
    const bool proportional = tagOf(m_popbtnScale) == 1;
    const bool fit = m_btnFitToBounds->isChecked();
    closeIconPlacementWindow();
    // Checked after closing, so OK shuts the window even when no field is left to write to.
    if (!m_pdfPageField)
        return;
    auto &f = *m_pdfPageField;
    if (f.isScaleProporitional() != proportional)
        f.setIsScaleProporitional(proportional);
    if (f.iconScaleStyle() != when)
        f.setIconScaleStyle(when);
    if (f.isFitBounds() != fit)
        f.setIsFitBounds(fit);
    // The tolerance guards against slider rounding: a stored 0.256 shows as 25, and pressing OK
    // unmoved compares it with 0.25, a gap of 0.006, so the finer value survives. A larger gap on
    // either axis stores both.
    if (std::abs(f.iconScaleX() - x / 100) > 0.01 || std::abs(f.iconScaleY() - y / 100) > 0.01) {
        f.setIconScaleX(x / 100);
        f.setIconScaleY(y / 100);
    }
    change();
    logAppearance({});
}

// Nothing has to be undone, because the window's controls never wrote to the field.
void MVOptionsViewController::clickCancelBtn() { closeIconPlacementWindow(); }
