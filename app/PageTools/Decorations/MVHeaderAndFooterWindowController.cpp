/*
 * Runs the window that adds or updates headers and footers, and serves Bates numbering through the
 * same controls. Opening it builds the widgets, picks the document, then clones the stored item or
 * makes a new one, and loads the controls from that copy with m_loading set so their signals
 * change nothing. Afterwards each handler writes its change into m_editItem and redraws the
 * preview. OK stores the page range and ends the sheet, and the commit to the document's manager
 * follows once the sheet is hidden. Slots whose stored contents the user has not touched are
 * tracked in m_kept.
 */
#include "MVHeaderAndFooterWindowController.h"

#include "MVDecorationPreviewColumn.h"

#include "MVDecorationWindowController.h"

#include "PageTools/Bates/MVBatesController.h"
#include "PageTools/Pages/MVCustomPageRangeViewController.h"

#include "Controls/Colors/MVColorWell.h"
#include "Controls/MVMenuButton.h"
#include "Controls/Skinned/MVComboBox.h"
#include "Controls/Skinned/MVImage.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProgressWidget.h"
#include "decoration/GXPDFBatesNumber.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFHeaderFooterMargin.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFTaggedText.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "progress/GXPDFProgress.h"
#include "resources/GXPDFFontManager.h"

#include "controls/ImageNamed.h"
#include "notifications/NotificationCenter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace hfwindow {

// Centimetres and millimetres in points, as the stored units give them.
constexpr float kPointsPerCentimetre = 28.3498f;
// The constants are rounded, so converted margins are very slightly off: 2.54 centimetres come to
// 72.008 points, not 72.
constexpr float kPointsPerMillimetre = 2.83498f;

// Reads an optional sign and the digits after it, and ignores the rest: " 12pt" gives 12 and
// "-3.7" gives -3. Empty text, a lone sign or a value too large for long gives 0, so callers
// cannot tell these from a typed 0.
long leadingLong(const QString &text)
{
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

QIcon iconNamed(const QString &name) { return QIcon(QPixmap::fromImage(cocoa::imageNamed(name))); }

// The sizes the size combo lists.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 144, 288};

} // namespace hfwindow

// Without a current document window there is no progress widget; the commit code tests the pointer
// before each use.
MVHeaderAndFooterWindowController::MVHeaderAndFooterWindowController()
{
    m_progressObject = GXPDFProgress::create();
    if (auto *current = MVDocumentController::share()->currentDocumentWindowController())
        m_progressWidget = current->progressWidget();
}

// The progress observer is registered with this as its owner, so it must not outlive the window.
MVHeaderAndFooterWindowController::~MVHeaderAndFooterWindowController()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

// Has to run before the window is shown, since the mode decides which document, menus, title and
// kind of item are used. A count above 1 also ties the preview to one page and disables the custom
// range.
void MVHeaderAndFooterWindowController::initAsBatesNumberingWithItemCount(long count)
{
    m_useAsBatesNumbering = true;
    m_useAsHeaderFooter = false;
    m_batesItemCount = count;
}

// --- rules -------------------------------------------------------------------

double MVHeaderAndFooterWindowController::marginToInches(double value, long unit, double pageExtent)
{
    switch (unit) {
    case 2: return value * pageExtent / 72;
    case 3: return value * double(hfwindow::kPointsPerCentimetre) / 72;
    case 4: return value * double(hfwindow::kPointsPerMillimetre) / 72;
    case 5: return value * 12 / 72;
    case 6: return value / 72;
    default: return value;
    }
}

// min must not exceed max, as std::clamp requires. Text without a leading number reads as 0 first
// and then moves into the range, so an empty field gives 1 when min is 1.
long MVHeaderAndFooterWindowController::adjustedNumber(const QString &text, long min, long max)
{
    return std::clamp(hfwindow::leadingLong(text), min, max);
}

// Finds the range row that stands for a stored page list. Order and duplicates do not matter, as
// {2, 0, 2} is compared as {0, 2}. An empty list counts as all pages, and a list that fits none of
// the fixed rows is custom.
int MVHeaderAndFooterWindowController::rowOfPages(const QList<long> &pages, long pageCount)
{
    using D = MVDecorationWindowController;
    QList<long> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // All pages is tested first, so a list that covers the whole document is shown as such even
    // where it would fit a later row too.
    if (sorted.isEmpty() || sorted == D::pageIndexesOfRow(RangeAll, pageCount, {}))
        return RangeAll;
    if (sorted == D::pageIndexesOfRow(RangeEven, pageCount, {}))
        return RangeEven;
    if (sorted == D::pageIndexesOfRow(RangeOdd, pageCount, {}))
        return RangeOdd;
    return RangeCustom;
}

// The item keeps nine positions, of which the window edits six: 0, 3 and 6 for the header from
// left to right, and 2, 5 and 8 for the footer. The centre footer slot is therefore position 5. A
// slot out of range gives -1.
int MVHeaderAndFooterWindowController::slotPosition(int slot)
{
    static const int positions[SlotCount] = {0, 3, 6, 2, 5, 8};
    return slot >= 0 && slot < SlotCount ? positions[slot] : -1;
}

// --- building ---------------------------------------------------------------

void MVHeaderAndFooterWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    const MVDecorationPreviewColumn column = MVDecorationPreviewColumn::build(body, layout, previewSize(), false);
    m_imgPreview = column.preview;
    m_btnPageDown = column.pageDown;
    m_edtPreviewPageNum = column.pageNumber;
    m_textFieldPageCount = column.pageCount;
    m_btnPageUp = column.pageUp;
    m_settingView = column.settings;
    QVBoxLayout *right = column.right;

    // Normal pane: the six slots and the text format.
    m_settingNormalView = new QWidget(m_settingView);
    auto *normal = new QVBoxLayout(m_settingNormalView);
    normal->setContentsMargins(0, 0, 0, 0);
    // The same menu serves the slot buttons, so its actions cannot tell which slot was meant. They
    // read m_curSlot, which the button click sets first.
    m_menuAddPageNumOrDate = new QMenu(m_settingNormalView);
    m_menuAddPageNumOrDate->addAction(getLocalizedString(QStringLiteral("Insert Page Number")), this,
                                      [this] { clickInsertPageNumber(); });
    m_menuAddPageNumOrDate->addAction(getLocalizedString(QStringLiteral("Insert Date")), this,
                                      [this] { clickInsertDate(); });
    static const char *const slotNames[SlotCount] = {"edtHeaderLeft", "edtHeaderCenter", "edtHeaderRigth",
                                                     "edtFooterLeft", "edtFootererCenter", "edtFooterRigth"};
    // Builds one checkbox with three columns below it. It stores the widgets by slot number, which
    // requires the left, centre and right slots of a band to be consecutive.
    const auto band = [&](const char *title, QCheckBox *&box, int firstSlot) {
        box = new QCheckBox(getLocalizedString(QString::fromLatin1(title)), m_settingNormalView);
        box->setChecked(true);
        normal->addWidget(box);
        auto *grid = new QGridLayout;
        static const char *const columnsNames[] = {"Left", "Center", "Right"};
        for (int c = 0; c < 3; ++c) {
            const int slot = firstSlot + c;
            grid->addWidget(new QLabel(getLocalizedString(QString::fromLatin1(columnsNames[c])), m_settingNormalView),
                            0, c);
            auto *cell = new QHBoxLayout;
            auto *field = new QLineEdit(m_settingNormalView);
            field->setObjectName(QString::fromLatin1(slotNames[slot]));
            field->setMinimumWidth(140);
            auto *button = new MVMenuButton(m_settingNormalView);
            button->setObjectName(QStringLiteral("btnSlot%1").arg(slot));
            button->setTag(slot);
            button->setFixedSize(22, 22);
            const QImage up = cocoa::imageNamed(QStringLiteral("Header-and-footer_add-button_normal"));
            const QImage down = cocoa::imageNamed(QStringLiteral("Header-and-footer_add-button_down"));
            button->setImage(up);
            button->setAlternateImage(down);
            button->setImageNormal(up);
            button->setImagePressed(down);
            // The click delegate is what records the slot for the shared menu; without it the menu
            // actions would not know where to insert.
            button->setClickDelegate(this);
            button->setMenu(m_menuAddPageNumOrDate);
            cell->addWidget(field, 1);
            cell->addWidget(button);
            grid->addLayout(cell, 1, c);
            m_slotFields[size_t(slot)] = field;
            m_slotButtons[size_t(slot)] = button;
        }
        normal->addLayout(grid);
    };
    band("Header", m_chkAddHeader, HeaderLeft);
    band("Footer", m_chkAddFooter, FooterLeft);
    m_chkAddHeader->setObjectName(QStringLiteral("chkAddHeader"));
    m_chkAddFooter->setObjectName(QStringLiteral("chkAddFooter"));

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Font:")), m_settingNormalView));
    m_cmbFontname = new MVComboBox(m_settingNormalView);
    m_cmbFontname->setObjectName(QStringLiteral("cmbFontname"));
    m_cmbFontname->addItems(GXPDFFontManager::availableFontNames());
    m_cmbFontname->setMinimumWidth(150);
    m_cmbfontsize = new MVComboBox(m_settingNormalView);
    m_cmbfontsize->setObjectName(QStringLiteral("cmbfontsize"));
    m_cmbfontsize->setEditable(true);
    // A size typed by hand is used without being added to the list.
    m_cmbfontsize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : hfwindow::kFontSizes)
        m_cmbfontsize->addItem(QString::number(size));
    m_cmbfontsize->setFixedWidth(70);
    m_wellFontColor = new MVColorWell(m_settingNormalView);
    m_wellFontColor->setObjectName(QStringLiteral("wellFontColor"));
    m_wellFontColor->setFixedSize(40, 22);
    m_btnUnderline = new QToolButton(m_settingNormalView);
    m_btnUnderline->setObjectName(QStringLiteral("btnUnderline"));
    m_btnUnderline->setIcon(hfwindow::iconNamed(QStringLiteral("watermakr_underline")));
    m_btnUnderline->setToolTip(getLocalizedString(QStringLiteral("Underline")));
    fontRow->addWidget(m_cmbFontname, 1);
    fontRow->addWidget(m_cmbfontsize);
    fontRow->addWidget(m_wellFontColor);
    fontRow->addWidget(m_btnUnderline);
    normal->addLayout(fontRow);
    normal->addStretch();
    m_settingView->addWidget(m_settingNormalView);

    // Advanced pane: margins, macro formats, page range, layout flags.
    m_settingAdvanceView = new QWidget(m_settingView);
    auto *advance = new QVBoxLayout(m_settingAdvanceView);
    advance->setContentsMargins(0, 0, 0, 0);
    advance->addWidget(new QLabel(getLocalizedString(QStringLiteral("Margin (inches):")), m_settingAdvanceView));
    auto *margins = new QGridLayout;
    static const char *const marginNames[] = {"Top:", "Bottom:", "Left:", "Right:"};
    static const char *const marginObjects[] = {"edtTop", "edtBottom", "edtLeft", "edtRight"};
    for (int i = 0; i < 4; ++i) {
        auto *field = new QLineEdit(m_settingAdvanceView);
        field->setObjectName(QString::fromLatin1(marginObjects[i]));
        field->setFixedWidth(60);
        // At this width the spin box serves as a pair of arrows beside the text field, and wire()
        // copies its value into the field. One decimal matches the way margins are printed.
        auto *stepper = new QDoubleSpinBox(m_settingAdvanceView);
        stepper->setFixedWidth(20);
        stepper->setRange(0, 100000);
        stepper->setSingleStep(0.1);
        stepper->setDecimals(1);
        // Each margin takes three grid columns, two margins to a row: "Right:" has index 3 and
        // lands in row 1, columns 3 to 5.
        margins->addWidget(new QLabel(getLocalizedString(QString::fromLatin1(marginNames[i])), m_settingAdvanceView),
                           i / 2, (i % 2) * 3);
        margins->addWidget(field, i / 2, (i % 2) * 3 + 1);
        margins->addWidget(stepper, i / 2, (i % 2) * 3 + 2);
        m_marginFields[size_t(i)] = field;
        m_marginSteppers[size_t(i)] = stepper;
    }
    advance->addLayout(margins);
    auto *formats = new QGridLayout;
    m_cmbPageNumFormat = new MVComboBox(m_settingAdvanceView);
    m_cmbPageNumFormat->setObjectName(QStringLiteral("cmbPageNumFormat"));
    m_cmbPageNumFormat->setEditable(true);
    m_cmbPageNumFormat->setInsertPolicy(QComboBox::NoInsert);
    m_cmbDateFormat = new MVComboBox(m_settingAdvanceView);
    m_cmbDateFormat->setObjectName(QStringLiteral("cmbDateFormat"));
    m_cmbDateFormat->setEditable(true);
    m_cmbDateFormat->setInsertPolicy(QComboBox::NoInsert);
    m_cmbStartPageFormat = new MVComboBox(m_settingAdvanceView);
    m_cmbStartPageFormat->setObjectName(QStringLiteral("cmbStartPageFormat"));
    m_cmbStartPageFormat->setEditable(true);
    m_cmbStartPageFormat->setInsertPolicy(QComboBox::NoInsert);
    formats->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Number Format:")), m_settingAdvanceView), 0, 0);
    formats->addWidget(m_cmbPageNumFormat, 0, 1);
    formats->addWidget(new QLabel(getLocalizedString(QStringLiteral("Start Page Number:")), m_settingAdvanceView), 1, 0);
    formats->addWidget(m_cmbStartPageFormat, 1, 1);
    formats->addWidget(new QLabel(getLocalizedString(QStringLiteral("Date Format:")), m_settingAdvanceView), 2, 0);
    formats->addWidget(m_cmbDateFormat, 2, 1);
    advance->addLayout(formats);
    advance->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Range:")), m_settingAdvanceView));
    m_radioPageRangeType = new QButtonGroup(m_settingAdvanceView);
    // The row ids are the range constants themselves, so checkedId can be passed straight to
    // pageIndexesOfRow on OK.
    m_customPageRangeViewController = addPageRows(m_radioPageRangeType,
                                                  {{RangeAll, "All pages", nullptr},
                                                   {RangeEven, "Even pages", nullptr},
                                                   {RangeOdd, "Odd pages", nullptr},
                                                   {RangeCustom, "Custom pages", nullptr}},
                                                  advance, m_settingAdvanceView);
    m_chkShowShrinkDocument =
        new QCheckBox(getLocalizedString(QStringLiteral("Shrink document to avoid overwriting the document's text and "
                                                        "graphics")),
                      m_settingAdvanceView);
    m_chkShowShrinkDocument->setObjectName(QStringLiteral("chkShowShrinkDocument"));
    m_chkKeepPositionAndSize = new QCheckBox(
        getLocalizedString(QStringLiteral("Keep position and size of header/footer text constant when printing on "
                                          "different page sizes")),
        m_settingAdvanceView);
    m_chkKeepPositionAndSize->setObjectName(QStringLiteral("chkKeepPositionAndSize"));
    advance->addWidget(m_chkShowShrinkDocument);
    advance->addWidget(m_chkKeepPositionAndSize);
    advance->addStretch();
    m_settingView->addWidget(m_settingAdvanceView);
    m_settingView->setCurrentWidget(m_settingNormalView);

    auto *switchRow = new QHBoxLayout;
    m_settingButton = new QToolButton(body);
    m_settingButton->setObjectName(QStringLiteral("settingButton"));
    m_settingButton->setIcon(hfwindow::iconNamed(QStringLiteral("Options-Up-button_more_normal")));
    m_settingButton->setIconSize(QSize(90, 22));
    m_settingButton->setAutoRaise(true);
    switchRow->addStretch();
    switchRow->addWidget(m_settingButton);
    right->addLayout(switchRow);
    body->setMinimumWidth(860);

    buildBatesOptionsPanel();
    // Must come last, because it connects widgets created above.
    wire();
}

// Joins the controls to their handlers. Text signals also fire when code sets the text, so those
// handlers check m_loading or stop once the text is in its final form. The clicked and activated
// signals come from the user and need no such test.
void MVHeaderAndFooterWindowController::wire()
{
    for (int slot = 0; slot < SlotCount; ++slot)
        connect(m_slotFields[size_t(slot)], &QLineEdit::textChanged, this, [this, slot] { slotTextDidChange(slot); });
    // Uses clicked, not toggled, so setting the box from code does not blank or rebuild slots.
    connect(m_chkAddHeader, &QCheckBox::clicked, this, [this] { clickCheckHeaderFooter(m_chkAddHeader); });
    connect(m_chkAddFooter, &QCheckBox::clicked, this, [this] { clickCheckHeaderFooter(m_chkAddFooter); });
    connect(m_cmbFontname, &QComboBox::activated, this, [this] { clickFontName(); });
    connect(m_cmbfontsize, &QComboBox::editTextChanged, this, [this] { fontSizeDidChange(); });
    connect(m_wellFontColor, &MVColorWell::colorChanged, this, [this](const QColor &c) { setFontColor(c); });
    connect(m_btnUnderline, &QToolButton::clicked, this, [this] { clickFontUnderline(); });
    for (int i = 0; i < 4; ++i) {
        QLineEdit *field = m_marginFields[size_t(i)];
        QDoubleSpinBox *stepper = m_marginSteppers[size_t(i)];
        connect(field, &QLineEdit::editingFinished, this, [this] { marginDidChange(); });
        // The value goes through the text field because marginDidChange reads the four fields.
        // During loading it stops here, since the fields are then filled directly.
        connect(stepper, &QDoubleSpinBox::valueChanged, this, [this, field](double v) {
            if (m_loading)
                return;
            field->setText(QString::asprintf("%.1f", v));
            marginDidChange();
        });
    }
    // Cuts typed text down to its leading whole number, so "12a" becomes 12. Empty text is left
    // alone so the user can clear the field before typing. Setting the text fires this signal
    // again, and the second pass finds nothing to change.
    connect(m_cmbStartPageFormat, &QComboBox::editTextChanged, this, [this](const QString &text) {
        const QString whole = QString::number(hfwindow::leadingLong(text));
        if (!m_loading && text != whole && !text.isEmpty())
            m_cmbStartPageFormat->setEditText(whole);
    });
    // With several gathered files the custom range view stays disabled, as loadPageRange left it.
    connect(m_radioPageRangeType, &QButtonGroup::idClicked, this, [this] {
        if (m_batesItemCount <= 1)
            m_customPageRangeViewController->setEnabled(m_radioPageRangeType->checkedId() == RangeCustom);
    });
    connect(m_chkShowShrinkDocument, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editItem)
            m_editItem->setShrink(on);
    });
    connect(m_chkKeepPositionAndSize, &QCheckBox::clicked, this, [this](bool on) {
        if (m_editItem)
            m_editItem->setFixedPrintType(on);
    });
    // The arrow buttons below only change this text. Range checks, button states and the new
    // preview all follow from the text change.
    connect(m_edtPreviewPageNum, &QLineEdit::textChanged, this, [this] { previewPageDidChange(); });
    connect(m_btnPageUp, &QPushButton::clicked, this,
            [this] { m_edtPreviewPageNum->setText(QString::number(previewPageNumber() + 1)); });
    connect(m_btnPageDown, &QPushButton::clicked, this,
            [this] { m_edtPreviewPageNum->setText(QString::number(previewPageNumber() - 1)); });
    connect(m_settingButton, &QToolButton::clicked, this, [this] { clickSettingButton(); });
}

// --- opening ----------------------------------------------------------------

void MVHeaderAndFooterWindowController::newItemDefaults()
{
    const long count = m_editDocument ? m_editDocument->pageCount() : 0;
    QList<long> pages;
    // The item counts pages from 0, so a document of three pages gives 0, 1 and 2.
    for (long i = 0; i < count; ++i)
        pages << i;
    m_editItem->setPages(pages);
    auto fonts = GXPDFFontManager::pdfObject(m_editDocument);
    const auto font = fonts ? fonts->fontWithNSFont(GXPDFFontManager::defaultFont().family()) : nullptr;
    // Covers the nine positions, not just the six editable ones, so their format agrees when
    // initAdvanceUI reads it from the first element it finds.
    for (long pos = 0; pos < 9; ++pos) {
        auto e = m_editItem->taggedElement(pos);
        if (!e)
            continue;
        e->setFontSize(8);
        if (font)
            e->setFont(font);
        e->setColor(Qt::black);
        // An empty container puts contents in place of none for a new header or footer. Bates
        // items skip this step.
        if (m_useAsHeaderFooter)
            e->setContents(makeTaggedTextBy(QString(), {}));
        m_editItem->setTaggedElementPos(e, pos);
    }
    // The margin order is left, right, top, bottom, so this is one inch at the sides and half an
    // inch above and below. Unit 1 is inches.
    m_editItem->setMargin(GXPDFHeaderFooterMargin::pdfObjectUnit({1, 1, 0.5, 0.5}, 1));
    m_editItem->setShrink(false);
    m_editItem->setFixedPrintType(false);
}

// Opens the window and returns when the user has closed it: 1 after OK, 0 after cancel or when
// there is no document or item to work on. The commit has been attempted by the time 1 is
// returned, but its success is not part of the result.
int MVHeaderAndFooterWindowController::showEditWindowDocumentUpdateItem(
    long mode, MVDocument *document, const std::shared_ptr<GXPDFHeaderFooter> &updateItem)
{
    // Called first so that the widgets exist before the code below touches them.
    window();
    m_taggedEditType = mode;
    m_canAddBatesNumber = !m_useAsBatesNumbering;
    m_editDocument = document;
    if (m_useAsBatesNumbering) {
        // The window works on the first gathered file.
        const auto items = MVBatesController::sharedBatesController()->batesNumberItems();
        // Falls back to the document passed in when nothing was gathered or the first file is not
        // open. The pointer taken here does not share ownership, so the gathered item has to stay
        // alive while the window works.
        if (!items.isEmpty() && items.first()->bnPdfDocument() &&
            items.first()->bnPdfDocument()->openStatus() == GXPDFDocument::Opened)
            m_editDocument = items.first()->bnPdfDocument().get();
    }
    if (!m_editDocument)
        return 0;
    for (MVMenuButton *b : m_slotButtons)
        b->setMenu(m_useAsBatesNumbering ? m_rightHeaderMenu : m_menuAddPageNumOrDate);
    if (m_useAsBatesNumbering)
        setSheetTitle(getLocalizedString(updateItem ? QStringLiteral("Update Bates Numbering")
                                                    : QStringLiteral("Add Bates Numbering")));
    else
        setSheetTitle(getLocalizedString(updateItem ? QStringLiteral("Update Header and Footer")
                                                    : QStringLiteral("Add Header and Footer")));
    // Clears the manager's preview state before this session draws its first preview; it comes
    // after the choice of document because previewManager depends on it.
    if (auto mgr = previewManager())
        mgr->initialize(nullptr);
    m_minStartNumber = 1;
    m_updateItem = updateItem;
    if (updateItem) {
        // Works on a clone, so cancelling leaves the stored item as it was. The cast relies on
        // clone returning the same kind of item.
        m_editItem = std::static_pointer_cast<GXPDFHeaderFooter>(updateItem->clone());
    } else {
        if (m_useAsBatesNumbering)
            m_editItem = GXPDFBatesNumber::pdfObject();
        else
            m_editItem = GXPDFHeaderFooter::pdfObject();
        if (m_editItem)
            newItemDefaults();
    }
    if (!m_editItem)
        return 0;
    // Filling the controls fires their change signals. Without this flag the handlers would write
    // half-loaded values back into the item and rebuild slots the user has not touched.
    m_loading = true;
    initUIWithElement();
    initAdvanceUI();
    m_loading = false;
    // The handlers were muted while loading, so the first preview has to be asked for here.
    synchronousPreviewImage();
    // The skinned combos draw their text in the frame they measure: once
    // the window shows at its laid-out size.
    QTimer::singleShot(0, this, [this] {
        for (QComboBox *combo : {m_cmbFontname, m_cmbfontsize, m_cmbPageNumFormat, m_cmbDateFormat,
                                 m_cmbStartPageFormat})
            static_cast<MVComboBox *>(combo)->awakeFromNib();
    });
    const int code = runSheet(nullptr);
    m_modalReturn = code == 1 ? 1 : 0;
    // The sheet goes away before the commit starts, since the commit shows a modal progress sheet
    // of its own.
    if (sheet())
        sheet()->hide();
    if (m_modalReturn == 1)
        processTaggedObject();
    return m_modalReturn;
}

// A negative value means the slot held no such macro, and the control keeps its current setting.
void MVHeaderAndFooterWindowController::applyTextForm(const TextForm &form)
{
    if (form.startPage >= 0)
        m_cmbStartPageFormat->setEditText(QString::number(form.startPage));
    if (form.pageFormat >= 0)
        m_cmbPageNumFormat->setCurrentIndex(form.pageFormat);
    if (form.dateFormat >= 0)
        m_cmbDateFormat->setCurrentIndex(form.dateFormat);
}

// Shows one stored element as editable text. Contents the text form cannot express leave the field
// blank or partial, which is why the element itself is kept until the user edits the slot.
void MVHeaderAndFooterWindowController::loadSlot(int slot)
{
    auto element = m_editItem->taggedElement(slotPosition(slot));
    const auto contents = element ? element->contents() : nullptr;
    QString text;
    if (m_useAsBatesNumbering && contents && contents->kind() == KindBates) {
        auto bates = batesItem();
        // The Bates item is told which positions it occupies as they are found during loading.
        bates->addPosition(slotPosition(slot));
        text = bates->batesNumberString();
    } else {
        const TextForm form = makeStringFrom(contents);
        applyTextForm(form);
        text = form.text;
    }
    m_slotFields[size_t(slot)]->setText(text);
    // The stored element stays until the user changes the slot.
    m_kept[size_t(slot)] = m_updateItem && holdsText(contents);
}

// Resets the normal pane and fills it from the item. It has to run with m_loading set, as it
// changes fields whose signals would otherwise edit the item.
void MVHeaderAndFooterWindowController::initUIWithElement()
{
    const long count = m_editDocument->pageCount();
    m_cmbStartPageFormat->clear();
    // The list offers 1 up to the page count, but the combo is editable, so a stored start page
    // beyond that can still be shown.
    for (long i = 1; i <= count; ++i)
        m_cmbStartPageFormat->addItem(QString::number(i));
    m_cmbStartPageFormat->setCurrentIndex(0);
    m_cmbDateFormat->clear();
    m_cmbDateFormat->addItems(dateFormats());
    m_cmbDateFormat->setCurrentIndex(0);
    m_cmbPageNumFormat->clear();
    m_cmbPageNumFormat->addItems(pageNumberFormats());
    m_cmbPageNumFormat->setCurrentIndex(0);
    // Must be cleared before the slots are loaded, because loadSlot sets m_kept afresh and old
    // contents from an earlier session must not be restored.
    m_kept.fill(false);
    m_switchedOff.fill(nullptr);
    // The order decides the format combos: when several slots hold a macro of the same sort, the
    // last one loaded sets the combo.
    for (int slot : {HeaderLeft, FooterLeft, HeaderCenter, FooterCenter, HeaderRight, FooterRight})
        loadSlot(slot);
    const auto pages = m_editItem->pages();
    const bool several = m_useAsBatesNumbering && m_batesItemCount > 1;
    // The preview opens on the lowest page of the item, converted to count from 1: pages {4, 2}
    // open page 3. Without pages it opens page 1.
    long first = pages && !pages->isEmpty() ? *std::min_element(pages->begin(), pages->end()) + 1 : 1;
    if (several)
        first = 1;
    // The upper bound is raised to at least 1, as the clamp would be invalid for a document with
    // no pages.
    m_edtPreviewPageNum->setText(QString::number(std::clamp(first, 1L, std::max(1L, count))));
    m_textFieldPageCount->setText(
        getLocalizedString(QStringLiteral("of %ld")).replace(QStringLiteral("%ld"), QString::number(several ? 1 : count)));
    m_customPageRangeViewController->setNumberOfPages(several ? 1 : count);
    // The page text was set while its handler was muted, so the arrows need this explicit call.
    // The several-files case then overrides it.
    setPageButtons();
    if (several) {
        m_btnPageUp->setEnabled(false);
        m_btnPageDown->setEnabled(false);
    }
    loadPageRange();
}

void MVHeaderAndFooterWindowController::loadPageRange()
{
    const long count = m_editDocument->pageCount();
    const auto pages = m_editItem->pages();
    // A new item shows all pages without looking at the list; an update gets the row that its
    // stored pages match.
    const int row = m_updateItem && pages ? rowOfPages(*pages, count) : int(RangeAll);
    m_customPageRangeViewController->reset();
    m_radioPageRangeType->button(row)->setChecked(true);
    if (row == RangeCustom) {
        QList<qint64> numbers;
        // The item counts from 0 and the range view from 1, so stored pages {0, 4} are shown as 1
        // and 5.
        for (long i : *pages)
            numbers << qint64(i + 1);
        std::sort(numbers.begin(), numbers.end());
        m_customPageRangeViewController->clean();
        m_customPageRangeViewController->setCustomPageArray(numbers);
    }
    // A document of one page has no even page to choose.
    m_radioPageRangeType->button(RangeEven)->setEnabled(count > 1);
    const bool several = m_useAsBatesNumbering && m_batesItemCount > 1;
    // Checking a button from code does not emit idClicked, so the handler in wire() does not run
    // and the state is set here.
    m_customPageRangeViewController->setEnabled(!several && row == RangeCustom);
}

// Fills the format controls and the advanced pane. One element speaks for the rest, since the
// format handlers write the same font, size and colour to the positions together.
void MVHeaderAndFooterWindowController::initAdvanceUI()
{
    std::shared_ptr<GXPDFTaggedElement> element;
    for (long pos = 0; pos < 9 && !element; ++pos)
        element = m_editItem->taggedElement(pos);
    auto fonts = GXPDFFontManager::pdfObject(m_editDocument);
    if (element) {
        const double size = element->fontSize();
        // A size of 0 shows as blank. This needs m_loading as well: fontSizeDidChange would turn
        // the blank into 1 and write that to the elements.
        m_cmbfontsize->setEditText(size == 0 ? QString() : QString::number(long(size)));
        if (!element->font() && fonts) {
            element->setFont(fonts->fontWithNSFont(GXPDFFontManager::defaultFont().family()));
            element->setFontSize(8);
        }
        const QString face = fonts ? fonts->fontWithPDFFont(element->font()) : QString();
        // Looks the font up by name, ignoring case, then tries the default font, and finally takes
        // the first entry so that the combo is not left without a choice.
        int found = face.isEmpty() ? -1 : m_cmbFontname->findText(face, Qt::MatchFixedString);
        if (found < 0)
            found = m_cmbFontname->findText(GXPDFFontManager::defaultFont().family(), Qt::MatchFixedString);
        m_cmbFontname->setCurrentIndex(std::max(found, 0));
        m_wellFontColor->setColor(element->color());
    } else {
        m_wellFontColor->setColor(Qt::black);
    }
    // The margins in inches, stored back in unit 1.
    if (auto margin = m_editItem->margin()) {
        // The page size matters for margins stored as a fraction of the page. If the first page
        // cannot be had, 612 by 792 points is used.
        double width = 612, height = 792;
        if (auto page = m_editDocument->pageAtIndex(0)) {
            width = page->mediaBox().width();
            height = page->mediaBox().height();
        }
        const long unit = margin->unit();
        // Top and bottom are measured against the height, left and right against the width. The
        // array runs top, bottom, left, right, while the margin object wants left, right, top,
        // bottom, hence the changed order below.
        const double values[4] = {marginToInches(margin->top(), unit, height),
                                  marginToInches(margin->bottom(), unit, height),
                                  marginToInches(margin->left(), unit, width),
                                  marginToInches(margin->right(), unit, width)};
        m_editItem->setMargin(GXPDFHeaderFooterMargin::pdfObjectUnit({values[2], values[3], values[0], values[1]}, 1));
        for (int i = 0; i < 4; ++i) {
            // The fields show one decimal while the item keeps the exact value: a margin of 1.27
            // inches shows as 1.3.
            m_marginFields[size_t(i)]->setText(QString::asprintf("%.1f", values[i]));
            m_marginSteppers[size_t(i)]->setValue(m_marginFields[size_t(i)]->text().toDouble());
        }
    }
    m_chkShowShrinkDocument->setChecked(m_editItem->shrink());
    m_chkKeepPositionAndSize->setChecked(m_editItem->fixedPrintType());
}

// --- changes ----------------------------------------------------------------

std::shared_ptr<GXPDFTaggedText> MVHeaderAndFooterWindowController::tagFor(const QString &text)
{
    MacroContext context;
    context.startPage = hfwindow::leadingLong(m_cmbStartPageFormat->currentText());
    context.pageCount = m_editDocument ? m_editDocument->pageCount() : 0;
    context.date = today();
    return makeTaggedTextBy(text, context);
}

// Rebuilds one slot from its text. It runs on each keystroke and after a macro is inserted, since
// both change the field's text.
void MVHeaderAndFooterWindowController::slotTextDidChange(int slot)
{
    if (m_loading || !m_editItem)
        return;
    QLineEdit *field = m_slotFields[size_t(slot)];
    if (m_useAsBatesNumbering)
        m_canAddBatesNumber = !field->text().isEmpty();
    // From here on the typed text is what counts. The stored contents, including any set aside by
    // the checkbox, must not come back over it.
    m_kept[size_t(slot)] = false;
    m_switchedOff[size_t(slot)].reset();
    auto element = m_editItem->taggedElement(slotPosition(slot));
    if (!element)
        return;
    // Names the slot only while its tag is being built, and goes back to -1 straight after.
    m_curTagSlot = slot;
    element->setContents(m_useAsBatesNumbering ? batesTagFor(field->text()) : tagFor(field->text()));
    m_curTagSlot = -1;
    m_editItem->setTaggedElementPos(element, slotPosition(slot));
    synchronousPreviewImage();
}

// Switches a band of three slots. Off replaces their contents with an empty container but leaves
// the text in the disabled fields; on brings the contents back.
void MVHeaderAndFooterWindowController::clickCheckHeaderFooter(QCheckBox *box)
{
    const bool header = box == m_chkAddHeader;
    const int first = header ? HeaderLeft : FooterLeft;
    const bool on = box->isChecked();
    for (int slot = first; slot < first + 3; ++slot) {
        m_slotFields[size_t(slot)]->setEnabled(on);
        m_slotButtons[size_t(slot)]->setEnabled(on);
        auto element = m_editItem ? m_editItem->taggedElement(slotPosition(slot)) : nullptr;
        if (!element)
            continue;
        if (on) {
            // An untouched slot gets its stored contents back as they were. Rebuilding it from the
            // field would lose whatever the text form could not show, such as a date in an
            // unlisted format.
            if (m_kept[size_t(slot)] && m_switchedOff[size_t(slot)]) {
                element->setContents(m_switchedOff[size_t(slot)]);
                m_switchedOff[size_t(slot)].reset();
            } else {
                const QString text = m_slotFields[size_t(slot)]->text();
                element->setContents(m_useAsBatesNumbering ? batesTagFor(text) : tagFor(text));
            }
        } else {
            // Must happen before the contents are replaced just below, or the stored text would be
            // gone.
            if (m_kept[size_t(slot)])
                m_switchedOff[size_t(slot)] = element->contents();
            element->setContents(makeTaggedTextBy(QString(), {}));
        }
        m_editItem->setTaggedElementPos(element, slotPosition(slot));
    }
    synchronousPreviewImage();
}

// Forces the typed size into whole numbers from 1 to 288 before applying it: "12.5" becomes 12,
// "300" becomes 288 and an empty field becomes 1.
void MVHeaderAndFooterWindowController::fontSizeDidChange()
{
    if (m_loading || !m_editItem)
        return;
    const QString text = m_cmbfontsize->currentText();
    const long size = adjustedNumber(text, 1, 288);
    if (text != QString::number(size)) {
        m_cmbfontsize->setEditText(QString::number(size));
        return; // the rewrite comes back here
    }
    for (long pos = 0; pos < 9; ++pos)
        if (auto e = m_editItem->taggedElement(pos)) {
            e->setFontSize(double(size));
            m_editItem->setTaggedElementPos(e, pos);
        }
    synchronousPreviewImage();
}

// Rewrites the four fields as numbers with one decimal and stores them. Text that is not a number
// and negative values become 0.0, and 1.26 becomes 1.3. Setting the text does not lead back here,
// because the fields are connected through editingFinished.
void MVHeaderAndFooterWindowController::marginDidChange()
{
    if (m_loading || !m_editItem)
        return;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const QString shown = QString::asprintf("%.1f", std::max(0.0, m_marginFields[size_t(i)]->text().toDouble()));
        m_marginFields[size_t(i)]->setText(shown);
        // Reads the rounded text back, so the item holds exactly what the field shows.
        values[i] = shown.toDouble();
    }
    m_editItem->setMargin(GXPDFHeaderFooterMargin::pdfObjectUnit({values[2], values[3], values[0], values[1]}, 1));
    synchronousPreviewImage();
}

// The arrows stop at the first and last page; with one page both are disabled.
void MVHeaderAndFooterWindowController::setPageButtons()
{
    const long count = m_editDocument ? m_editDocument->pageCount() : 0;
    const long page = previewPageNumber();
    m_btnPageDown->setEnabled(page > 1);
    m_btnPageUp->setEnabled(page < count);
}

void MVHeaderAndFooterWindowController::previewPageDidChange()
{
    if (m_loading || !m_editDocument)
        return;
    const long count = std::max(1L, m_editDocument->pageCount());
    const QString text = m_edtPreviewPageNum->text();
    const long page = adjustedNumber(text, 1, count);
    // When the number is out of range or not clean, the corrected text triggers this handler
    // again, and that inner call updates the buttons and preview. Returning here avoids doing both
    // twice.
    if (text != QString::number(page)) {
        m_edtPreviewPageNum->setText(QString::number(page));
        return;
    }
    setPageButtons();
    // setPageButtons knows nothing of several gathered files, so its result has to be overridden
    // after each call.
    if (m_useAsBatesNumbering && m_batesItemCount > 1) {
        m_btnPageUp->setEnabled(false);
        m_btnPageDown->setEnabled(false);
    }
    synchronousPreviewImage();
}

void MVHeaderAndFooterWindowController::clickFontName()
{
    if (!m_editItem)
        return;
    auto fonts = GXPDFFontManager::pdfObject(m_editDocument);
    const auto font = fonts ? fonts->fontWithNSFont(m_cmbFontname->currentText()) : nullptr;
    // If the document's font manager has no such font, the elements keep the one they had.
    if (!font)
        return;
    for (long pos = 0; pos < 9; ++pos)
        if (auto e = m_editItem->taggedElement(pos)) {
            e->setFont(font);
            m_editItem->setTaggedElementPos(e, pos);
        }
    synchronousPreviewImage();
}

// The guard matters because initAdvanceUI sets the colour well while loading.
void MVHeaderAndFooterWindowController::setFontColor(const QColor &colour)
{
    if (m_loading || !m_editItem)
        return;
    for (long pos = 0; pos < 9; ++pos)
        if (auto e = m_editItem->taggedElement(pos)) {
            e->setColor(colour);
            m_editItem->setTaggedElementPos(e, pos);
        }
    synchronousPreviewImage();
}

// Toggles the underline for the six slots as a group. The element at position 0, the left header,
// decides: width 0 there turns it on everywhere, any other width turns it off everywhere, so mixed
// states become equal after one click.
void MVHeaderAndFooterWindowController::clickFontUnderline()
{
    if (!m_editItem)
        return;
    auto first = m_editItem->taggedElement(0);
    const long width = first && first->underlineWidth() == 0 ? 1 : 0;
    for (long pos : {0, 3, 6, 2, 5, 8})
        if (auto e = m_editItem->taggedElement(pos)) {
            e->setUnderlineWidth(width);
            m_editItem->setTaggedElementPos(e, pos);
        }
    synchronousPreviewImage();
}

// The icon describes what the next click does, so it shows "back" once the advanced pane is open.
void MVHeaderAndFooterWindowController::clickSettingButton()
{
    const bool normalShows = m_settingView->currentWidget() == m_settingNormalView;
    m_settingView->setCurrentWidget(normalShows ? m_settingAdvanceView : m_settingNormalView);
    m_settingButton->setIcon(hfwindow::iconNamed(normalShows ? QStringLiteral("Options-Up-button_back_normal")
                                                             : QStringLiteral("Options-Up-button_more_normal")));
}

// --- macros into slots -------------------------------------------------------

int MVHeaderAndFooterWindowController::slotOfButton(const MVMenuButton *button) const
{
    for (int slot = 0; slot < SlotCount; ++slot)
        if (m_slotButtons[size_t(slot)] == button)
            return slot;
    return -1;
}

// Called by the slot buttons through their click delegate. It only notes or prepares the slot here
// for header and footer, and the menu action does the insertion.
void MVHeaderAndFooterWindowController::mvMenuButtonClick(MVMenuButton *button)
{
    if (m_useAsBatesNumbering)
        showRightHeaderMenu(button);
    else
        clickAddPageNumberOrDate(button);
}

void MVHeaderAndFooterWindowController::clickAddPageNumberOrDate(MVMenuButton *button) { m_curSlot = slotOfButton(button); }

void MVHeaderAndFooterWindowController::addStringTo(QLineEdit *field, QComboBox *combo)
{
    // Appends the macro to the end of the field, wherever the cursor is: "Draft " with "1 of n"
    // becomes "Draft <<1 of n>>". Both values go into one arg call so that a %2 typed by the user
    // is not taken as a placeholder. The text change then builds the tag through
    // slotTextDidChange.
    field->setText(QStringLiteral("%1<<%2>>").arg(field->text(), combo->currentText()));
    field->selectAll();
}

void MVHeaderAndFooterWindowController::clickInsertPageNumber()
{
    if (m_curSlot < 0)
        return;
    addStringTo(m_slotFields[size_t(m_curSlot)], m_cmbPageNumFormat);
}

void MVHeaderAndFooterWindowController::clickInsertDate()
{
    m_isDateMode = true;
    if (m_curSlot < 0)
        return;
    addStringTo(m_slotFields[size_t(m_curSlot)], m_cmbDateFormat);
}

// --- OK and commit -----------------------------------------------------------

void MVHeaderAndFooterWindowController::clickOKButton(QObject *)
{
    if (!m_editItem || !m_editDocument)
        return;
    const long count = m_editDocument->pageCount();
    const int row = m_radioPageRangeType->checkedId();
    const QList<long> pages = MVDecorationWindowController::pageIndexesOfRow(
        row, count, row == RangeCustom ? m_customPageRangeViewController->customPageArray() : QList<qint64>());
    // A range that selects no pages leaves the window open, so the user can correct it and press
    // OK again.
    if (pages.isEmpty()) {
        showRangeMessage();
        return;
    }
    m_editItem->setPages(pages);
    endWithCode(1);
}

// Counts a kept slot even if its field is blank, because its stored contents may have no text
// form. Looking at the fields alone would make an update remove such an item.
bool MVHeaderAndFooterWindowController::anySlotHoldsText() const
{
    for (int slot = 0; slot < SlotCount; ++slot)
        if (!m_slotFields[size_t(slot)]->text().isEmpty() || m_kept[size_t(slot)])
            return true;
    return false;
}

// Called by the manager, which has this window as a delegate only while processHeaderFooter runs.
// It takes the bar to the end whatever the last progress value was.
void MVHeaderAndFooterWindowController::pdfHeaderFooterManagerCommittedWithDocument(GXPDFHeaderFooterManager *,
                                                                                    GXPDFObject *)
{
    if (m_progressWidget)
        m_progressWidget->setProgressValue(100);
}

void MVHeaderAndFooterWindowController::processTaggedObject()
{
    if (m_useAsBatesNumbering)
        processBates();
    else
        processHeaderFooter();
}

// Commits the edited item through the document's manager and returns whether that worked. Adding
// puts in a new item, the other modes replace the existing ones, and an update with no text left
// removes them.
bool MVHeaderAndFooterWindowController::processHeaderFooter()
{
    auto engine = m_editDocument ? m_editDocument->headerFooterManager() : nullptr;
    if (!engine || !m_editItem)
        return false;
    // Unknown modes leave before anything is hooked up, so there is nothing to undo.
    if (m_taggedEditType != EditAdd && m_taggedEditType != EditReplace && m_taggedEditType != EditUpdate)
        return false;
    engine->setProgress(m_progressObject);
    engine->addDelegate(static_cast<GXPDFHeaderFooterDelegate *>(this));
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // The callback holds the progress object weakly, so registering it does not extend that
    // object's life.
    std::weak_ptr<GXPDFProgress> weak = m_progressObject;
    center.addObserver(this, GXPDFProgressValueNotification, [this, weak](const cocoa::Notification &) {
        if (auto p = weak.lock(); p && m_progressWidget)
            m_progressWidget->setProgressValue(p->progressValue());
    }, m_progressObject.get());
    const bool hasText = anySlotHoldsText();
    const bool adding = m_taggedEditType == EditAdd;
    if (m_progressWidget) {
        m_progressWidget->setLabel(getLocalizedString(adding ? QStringLiteral("Add...") : QStringLiteral("Update...")));
        m_progressWidget->showAsModalSheet();
        m_progressWidget->setIsRunning(true);
    }
    // Stays true on the removal path, which gives no result to check.
    bool put = true;
    if (adding)
        put = engine->add(m_editItem) != nullptr;
    else if (hasText)
        put = MVDecorationWindowController::replaceAllWith(engine.get(), m_editItem);
    else
        engine->removeAll();
    // Undoes the three hooks set above. They have to go on success and failure alike, so there
    // must be no return between setting them and this point.
    center.removeObserver(this, GXPDFProgressValueNotification, m_progressObject.get());
    engine->removeDelegate(static_cast<GXPDFHeaderFooterDelegate *>(this));
    engine->setProgress(nullptr);
    // Hiding waits for the next turn of the event loop. The widget could be destroyed before then,
    // hence the guarded pointer, and the lambda does not capture the window itself.
    QPointer<MVProgressWidget> widget(m_progressWidget);
    QTimer::singleShot(0, [widget] {
        if (widget) {
            widget->setIsRunning(false);
            widget->hide();
        }
    });
    if (!put)
        MVMessageBox::showMessageBoxOkMessage(QString(),
                                              getLocalizedString(QStringLiteral("The header and footer could not be added.")));
    return put;
}

// --- preview ----------------------------------------------------------------

long MVHeaderAndFooterWindowController::previewPageNumber() const
{
    return hfwindow::leadingLong(m_edtPreviewPageNum->text());
}

// The pointer is borrowed from the document, so use it at once and do not store it. It is null
// when there is no document or no manager of the kind in use.
GXPDFDecorationManager *MVHeaderAndFooterWindowController::previewManager() const
{
    if (!m_editDocument)
        return nullptr;
    if (m_useAsBatesNumbering)
        return m_editDocument->batesNumberManager().get();
    return m_editDocument->headerFooterManager().get();
}

// Draws the current page with the edited item on it, then the margin lines. It runs in the calling
// thread on each change, so slow work added here would be felt while typing.
void MVHeaderAndFooterWindowController::synchronousPreviewImage()
{
    if (!m_editDocument || !m_editItem || !m_imgPreview)
        return;
    auto page = m_editDocument->pageAtIndex(previewPageNumber() - 1);
    GXPDFDecorationManager *mgr = previewManager();
    if (!page || !mgr) {
        // An empty image clears the old preview, which would otherwise show a page that no longer
        // applies.
        m_imgPreview->setImage({});
        return;
    }
    const QRectF shown = page->showRect();
    const QSize box = previewSize();
    // Takes the smaller ratio so the whole page fits without distortion. A page of 600 by 800 in a
    // box of 300 by 300 gives 0.5 and 0.375, so it is drawn at 225 by 300. The factor 1 avoids
    // dividing by an empty page size.
    const double fit = shown.width() > 0 && shown.height() > 0
                           ? std::min(box.width() / shown.width(), box.height() / shown.height())
                           : 1.0;
    const QRectF target(0, 0, std::floor(shown.width() * fit), std::floor(shown.height() * fit));
    const QTransform matrix = page->displayMatrixRotate(target, 0);
    // During an update the stored item is passed along with the edited copy, so the manager knows
    // which existing item the copy stands for.
    QList<std::shared_ptr<GXPDFTagged>> list;
    if (m_updateItem)
        list << m_updateItem;
    QImage image = mgr->previewTagged(page, matrix, m_editItem, list);
    if (!image.isNull()) {
        // The margin guides, at the preview's scale.
        QPainter painter(&image);
        QPen pen(QColor(0, 0, 255));
        pen.setWidthF(2);
        pen.setDashPattern({7.5, 7.5}); // 15 on, 15 off at width 2
        pen.setDashOffset(0);
        painter.setPen(pen);
        const double scale = image.width() / std::max(1.0, target.width()) * fit * 72;
        const double w = image.width() / image.devicePixelRatio(), h = image.height() / image.devicePixelRatio();
        const double top = m_marginFields[0]->text().toDouble() * scale;
        const double bottom = m_marginFields[1]->text().toDouble() * scale;
        const double leftX = m_marginFields[2]->text().toDouble() * scale;
        const double rightX = m_marginFields[3]->text().toDouble() * scale;
        painter.drawLine(QPointF(0, top), QPointF(w, top));
        // Bottom and right margins are measured from the far edges, so they are subtracted from
        // the height and width.
        painter.drawLine(QPointF(0, h - bottom), QPointF(w, h - bottom));
        painter.drawLine(QPointF(leftX, 0), QPointF(leftX, h));
        painter.drawLine(QPointF(w - rightX, 0), QPointF(w - rightX, h));
    }
    // The painter has ended with the block above, so the image is complete when it is handed over.
    m_imgPreview->setImage(image);
    m_imgPreview->update();
}

#include "moc_MVHeaderAndFooterWindowController.cpp"
