/*
 * Runs the dialog in which a PDF watermark is composed from text, an image or a page of another
 * PDF. initTaggedObject prepares the working item m_editItem, a clone of the watermark being
 * updated or a new one with defaults, and initUIWithElement and initAdvanceUI copy it into the
 * controls. From then on data flows back: wire() connects the controls to handlers that change the
 * item or the element of its source and then, in most cases, redraw the preview. The m_loading
 * flag mutes the field handlers while code fills the fields. clickOKButton stores the page range,
 * and afterModalRun applies or drops the item.
 */
#include "MVWatermarkWindowController.h"

#include "PageTools/Pages/MVCustomPageRangeViewController.h"

#include "Controls/Colors/MVColorWell.h"
#include "Controls/Skinned/MVComboBox.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVMessageBox.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "localization/MVLocalization.h"
#include "resources/GXPDFFontManager.h"
#include "resources/GXPDFImageManager.h"

#include "controls/ImageNamed.h"
#include "panels/FilePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// File extensions offered by the image file panel. A path typed by hand does not pass through this
// list; there QImageReader alone decides whether the file can be used.
const QStringList &watermarkImageTypes()
{
    static const QStringList types = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                      QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                      QStringLiteral("tiff")};
    return types;
}

QIcon iconOf(const char *name) { return QIcon(QPixmap::fromImage(cocoa::imageNamed(QString::fromLatin1(name)))); }

// Signals are not blocked here: a differing text still emits textChanged and runs the field's
// handler again, nested. The comparison ends that recursion, because the nested call finds the
// cleaned text already in place.
void setTextQuietly(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

// Sets a spin box or slider without running its valueChanged slot, which would write the number
// back into the text field that caused the change. The earlier blocking state is restored rather
// than cleared, so nested use works.
template <class W, class V>
void setQuietly(W *widget, V value)
{
    const bool was = widget->blockSignals(true);
    widget->setValue(value);
    widget->blockSignals(was);
}

// The leading real number of a text; 0 for none.
double leadingReal(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    QString number = t.left(end);
    // A number still being typed, such as "12.", is read as 12.
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number.toDouble();
}

} // namespace

MVWatermarkWindowController::MVWatermarkWindowController() = default;

// The PDF picked as a source stays open while the dialog exists, because its stream was handed to
// the element. The last one is closed here; earlier ones were closed by pdfPathDidChange when a
// new path arrived.
MVWatermarkWindowController::~MVWatermarkWindowController()
{
    if (m_selectPDFDocument)
        m_selectPDFDocument->close();
}

// The cast is unchecked, so m_editItem must hold a watermark or be null. initTaggedObject keeps
// this rule by making a GXPDFWatermark or cloning the item to update. After a cancelled run the
// result is null.
std::shared_ptr<GXPDFWatermark> MVWatermarkWindowController::watermark() const
{
    return std::static_pointer_cast<GXPDFWatermark>(m_editItem);
}

std::shared_ptr<GXPDFWatermark> MVWatermarkWindowController::editItem() const { return watermark(); }

std::shared_ptr<GXPDFTaggedElement> MVWatermarkWindowController::element() const
{
    return m_editItem ? m_editItem->element() : nullptr;
}

// Returns the first family in list order that starts with the typed text, ignoring case, or the
// text itself when none fits. Typing "ari" with "Arial" before "Arial Black" gives "Arial". An
// empty text is a prefix of every name and so gives the first family.
QString MVWatermarkWindowController::completedString(const QStringList &families, const QString &text)
{
    const QString typed = text.toLower();
    for (const QString &family : families)
        if (family.toLower().startsWith(typed))
            return family;
    return text;
}

// Only creates and lays out the widgets of the source page. Their signals are connected later by
// wire(), so this page must be built before buildShowPageExtras runs.
void MVWatermarkWindowController::buildSourcePage(QWidget *page, QVBoxLayout *layout)
{
    layout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Source:")), page));
    m_radioSourceType = new QButtonGroup(page);

    auto *textRow = new QHBoxLayout;
    addRadioRow(m_radioSourceType, SourceText, getLocalizedString(QStringLiteral("Text")), textRow, page);
    m_edtText = new QLineEdit(page);
    m_edtText->setObjectName(QStringLiteral("edtText"));
    textRow->addWidget(m_edtText, 1);
    layout->addLayout(textRow);

    auto *fontRow = new QHBoxLayout;
    fontRow->addSpacing(22);
    m_cmbFontname = new MVComboBox(page);
    m_cmbFontname->setObjectName(QStringLiteral("cmbFontname"));
    m_cmbFontname->setEditable(true);
    m_cmbFontname->addItems(GXPDFFontManager::availableFontNames());
    // Typed names are not added to the list, so it keeps holding just the available fonts;
    // initUIWithElement searches it to decide whether a family can be offered.
    m_cmbFontname->setInsertPolicy(QComboBox::NoInsert);
    m_cmbFontname->setMinimumWidth(150);
    m_cmbfontsize = new MVComboBox(page);
    m_cmbfontsize->setObjectName(QStringLiteral("cmbfontsize"));
    // Editable because sizes outside the list are allowed and because an empty text has a meaning
    // of its own: the size then follows the scale to the target instead of a number.
    m_cmbfontsize->setEditable(true);
    m_cmbfontsize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : {9, 10, 11, 12, 13, 14, 18, 24, 36, 48, 64, 72, 96, 144, 288})
        m_cmbfontsize->addItem(QString::number(size));
    m_cmbfontsize->setFixedWidth(70);
    fontRow->addWidget(m_cmbFontname, 1);
    fontRow->addWidget(m_cmbfontsize);
    layout->addLayout(fontRow);

    auto *styleRow = new QHBoxLayout;
    styleRow->addSpacing(22);
    const char *const styleImages[] = {"water_Bold", "water_Itatic", "watermakr_underline"};
    // The index fixes the meaning for initUIWithElement and clickFontStyle: 0 is bold, 1 is italic
    // and 2 is underline.
    for (int i = 0; i < 3; ++i) {
        m_btnFontStyle[i] = new QToolButton(page);
        m_btnFontStyle[i]->setObjectName(QStringLiteral("btnFontStyle%1").arg(i));
        m_btnFontStyle[i]->setCheckable(true);
        m_btnFontStyle[i]->setIcon(iconOf(styleImages[i]));
        m_btnFontStyle[i]->setIconSize(QSize(20, 20));
        styleRow->addWidget(m_btnFontStyle[i]);
    }
    styleRow->addSpacing(12);
    m_textStyleGroup = new QButtonGroup(page);
    m_textStyleGroup->setExclusive(true);
    const struct {
        const char *title, *normal, *selected;
    } alignments[] = {{"Forms", "AlignRightNormal", "AlignRightSelected"},
                      {"Annotations", "AlignLeftNormal", "AlignLeftSelected"},
                      {"Drawing Markups", "AlignCenterNormal", "AlignCenterSelected"}};
    // The index is the button's position and its id in the group, not the text style value.
    // Position 0 stands for style 1, position 1 for style 0 and position 2 for style 2;
    // clickTextStyle and initUIWithElement translate between them.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(page);
        b->setObjectName(QStringLiteral("segCtrlTextStyle%1").arg(i));
        b->setCheckable(true);
        QIcon icon;
        // One icon holds a picture for the unchecked and one for the checked state, so Qt swaps
        // them by itself when the exclusive group changes its choice.
        icon.addPixmap(QPixmap::fromImage(cocoa::imageNamed(QString::fromLatin1(alignments[i].normal))), QIcon::Normal,
                       QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(cocoa::imageNamed(QString::fromLatin1(alignments[i].selected))),
                       QIcon::Normal, QIcon::On);
        b->setIcon(icon);
        b->setIconSize(QSize(20, 20));
        b->setToolTip(getLocalizedString(QString::fromLatin1(alignments[i].title)));
        b->setStyleSheet(QStringLiteral("QToolButton:checked { background: rgb(181, 181, 181); }"));
        m_segCtrlTextStyle[i] = b;
        m_textStyleGroup->addButton(b, i);
        styleRow->addWidget(b);
    }
    styleRow->addSpacing(12);
    m_wellFontColor = new MVColorWell(page);
    m_wellFontColor->setObjectName(QStringLiteral("wellFontColor"));
    m_wellFontColor->setFixedSize(40, 22);
    styleRow->addWidget(m_wellFontColor);
    styleRow->addStretch();
    layout->addLayout(styleRow);

    auto *imageRow = new QHBoxLayout;
    addRadioRow(m_radioSourceType, SourceImage, getLocalizedString(QStringLiteral("Image")), imageRow, page);
    m_edtImagePath = new QLineEdit(page);
    m_edtImagePath->setObjectName(QStringLiteral("edtImagePath"));
    m_btnImagePath = new QPushButton(getLocalizedString(QStringLiteral("Browse...")), page);
    // In a dialog Qt makes push buttons auto-default, and Return pressed in a text field could
    // then open the file panel.
    m_btnImagePath->setAutoDefault(false);
    imageRow->addWidget(m_edtImagePath, 1);
    imageRow->addWidget(m_btnImagePath);
    layout->addLayout(imageRow);

    auto *pdfRow = new QHBoxLayout;
    addRadioRow(m_radioSourceType, SourcePDF, getLocalizedString(QStringLiteral("PDF")), pdfRow, page);
    m_edtPDFPath = new QLineEdit(page);
    m_edtPDFPath->setObjectName(QStringLiteral("edtPDFPath"));
    m_btnPDFPath = new QPushButton(getLocalizedString(QStringLiteral("Browse...")), page);
    m_btnPDFPath->setAutoDefault(false);
    pdfRow->addWidget(m_edtPDFPath, 1);
    pdfRow->addWidget(m_btnPDFPath);
    layout->addLayout(pdfRow);
    auto *pageRow = new QHBoxLayout;
    pageRow->addSpacing(22);
    m_labelPageNumber = new QLabel(getLocalizedString(QStringLiteral("Page Number:")), page);
    m_edtPageNumber = new QLineEdit(page);
    m_edtPageNumber->setObjectName(QStringLiteral("edtPageNumber"));
    m_edtPageNumber->setFixedWidth(52);
    m_editPageStepper = new QSpinBox(page);
    // Narrow on purpose of the layout: the number itself is shown in the line edit beside it, and
    // the spin box supplies the arrows and the allowed range.
    m_editPageStepper->setFixedWidth(20);
    // Only page 1 is possible until pdfPathDidChange opens a document and widens the range to its
    // page count.
    m_editPageStepper->setRange(1, 1);
    pageRow->addWidget(m_labelPageNumber);
    pageRow->addWidget(m_edtPageNumber);
    pageRow->addWidget(m_editPageStepper);
    pageRow->addStretch();
    layout->addLayout(pageRow);
}

void MVWatermarkWindowController::buildShowPageExtras(QWidget *page, QVBoxLayout *layout)
{
    layout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Location:")), page));
    auto *row = new QHBoxLayout;
    // Id 0 means on top and id 1 behind the page; the idClicked slot in wire() and initAdvanceUI
    // depend on these numbers.
    m_radioLocationType = new QButtonGroup(page);
    addRadioRow(m_radioLocationType, 0, getLocalizedString(QStringLiteral("Appear on top of page")), row, page);
    addRadioRow(m_radioLocationType, 1, getLocalizedString(QStringLiteral("Appear behind page")), row, page);
    row->addStretch();
    layout->addLayout(row);
    m_chkKeepPositionAndSize =
        new QCheckBox(getLocalizedString(QStringLiteral("Keep position and size when printing")), page);
    m_chkKeepPositionAndSize->setObjectName(QStringLiteral("chkKeepPositionAndSize"));
    layout->addWidget(m_chkKeepPositionAndSize);
    // Must stay last: wire() connects the widgets made just above as well as those of the source
    // page, and a connection needs its sender to exist.
    wire();
}

QString MVWatermarkWindowController::titleFor(bool updating) const
{
    return getLocalizedString(updating ? QStringLiteral("Update Watermark") : QStringLiteral("Add Watermark"));
}

QString MVWatermarkWindowController::failureMessage() const
{
    return QStringLiteral("The watermark could not be added.");
}

// Null when no document is being edited. The caller gets a plain pointer and does not own the
// manager.
GXPDFDecorationManager *MVWatermarkWindowController::manager() const
{
    return m_editDocument ? m_editDocument->watermarkManager().get() : nullptr;
}

QList<std::shared_ptr<GXPDFBackground>> MVWatermarkWindowController::previewList() const
{
    if (m_updateItem)
        return {m_updateItem};
    return {};
}

// Forwards unchanged to the base class. The narrower parameter type admits only watermarks through
// this entry, which the unchecked cast in watermark() relies on.
void MVWatermarkWindowController::showEditWindowDocumentUpdateItem(long mode, MVDocument *document,
                                                                   const std::shared_ptr<GXPDFWatermark> &updateItem)
{
    MVDecorationWindowController::showEditWindowDocumentUpdateItem(mode, document, updateItem);
}

void MVWatermarkWindowController::initTaggedObject()
{
    if (m_updateItem) {
        // Editing works on a clone, so a cancelled dialog can simply drop it.
        m_editItem = std::static_pointer_cast<GXPDFBackground>(m_updateItem->clone());
        if (auto e = m_editItem ? m_editItem->element() : nullptr) {
            // Files the current element under its source kind: 2 is an image, 1 a PDF file and
            // anything else text. Each kind has its own member, so switching the source back and
            // forth does not lose what was set for another kind.
            switch (e->kind()) {
            case 2: m_imageElement = e; break;
            case 1: m_pdfFileElement = e; break;
            default: m_textElement = e; break;
            }
        }
    }
    // Reached for a new watermark, and also when cloning gave nothing. The defaults are half the
    // target size (0.5 is shown as 50 percent), on top, fully opaque, and visible both in print
    // and on screen.
    if (!m_editItem) {
        auto w = GXPDFWatermark::pdfObject();
        w->setScale(0.5);
        w->setIsTop(true);
        w->setIsShowOnPrint(true);
        w->setIsShowOnScreen(true);
        w->setOpacity(1.0);
        w->setAligment({0, 1, 1, 0, 0});
        m_textElement = GXPDFTaggedElement::pdfObjectForText();
        w->setElement(m_textElement);
        m_editItem = w;
    }
}

// Copies the working item into the controls. It also repairs the text element where a value has no
// matching control, so that what is shown and what is stored agree.
void MVWatermarkWindowController::initUIWithElement()
{
    auto e = element();
    const long kind = e ? e->kind() : 0;
    const int row = kind == 1 ? SourcePDF : kind == 2 ? SourceImage : SourceText;
    // setChecked does not emit idClicked, so clickSourceTypeGroup does not run and the item keeps
    // its element.
    m_radioSourceType->button(row)->setChecked(true);
    // The marker stands for the content already in the element, which has no path to show.
    // pdfPathDidChange and imagePathDidChange compare with these exact strings, so both places
    // must change together.
    if (row == SourcePDF)
        m_edtPDFPath->setText(QStringLiteral("<CURRENT>"));
    if (row == SourceImage)
        m_edtImagePath->setText(QStringLiteral("<CURRENT IMAGE>"));

    // An image or PDF watermark arrives without a text element. One is made anyway, because the
    // controls below and the switch to the text source use it without a null check.
    if (!m_textElement)
        m_textElement = GXPDFTaggedElement::pdfObjectForText();
    auto fonts = GXPDFFontManager::pdfObject(m_editDocument);
    const QString systemName = GXPDFFontManager::defaultFont().family();
    // A text read back from the file names its face but holds no font
    // object: it keeps that face and size until a family is chosen, so
    // OK without changes draws it as before.
    const bool storedFace = !m_textElement->font() && m_updateItem && kind == 0;
    if (!m_textElement->font() && fonts && !storedFace) {
        m_textElement->setFont(fonts->fontWithNSFont(systemName));
        m_textElement->setFontSize(48);
    }
    // The family of the system font that the element's face name gives.
    const QString face = fonts ? fonts->fontWithPDFFont(m_textElement->font()) : QString();
    // Goes from the face name to the family that the system resolves it to, since the combo box
    // lists names to be compared with families. The size 48 serves only this lookup.
    QString name = face.isEmpty() ? QString() : QFontInfo(QFont(face, 48)).family();
    // For a stored face only the displayed name is chosen and the element stays untouched. In the
    // other case a family that is empty or not in the list is replaced in the element as well,
    // with the default font at size 48.
    if (storedFace) {
        if (name.isEmpty())
            name = QFontInfo(QFont(systemName, 48)).family();
    } else if (name.isEmpty() || m_cmbFontname->findText(name, Qt::MatchFixedString) < 0) {
        if (fonts)
            m_textElement->setFont(fonts->fontWithNSFont(systemName));
        m_textElement->setFontSize(48);
        name = QFontInfo(QFont(systemName, 48)).family();
    }
    // The match ignores case. A stored face may have a family outside the list, and its name is
    // then shown as free text.
    const int found = m_cmbFontname->findText(name, Qt::MatchFixedString);
    if (found >= 0)
        m_cmbFontname->setCurrentIndex(found);
    else
        m_cmbFontname->setEditText(name);
    m_cmbfontsize->setEditText(QString::number(m_textElement->fontSize()));

    // Bit 2 is bold and bit 1 is italic, so a style of 3 checks both buttons. Underline is not
    // part of the style; it is on when the underline width is not zero.
    const long style = m_textElement->fontStyle();
    m_btnFontStyle[0]->setChecked(style & 2);
    m_btnFontStyle[1]->setChecked(style & 1);
    m_btnFontStyle[2]->setChecked(m_textElement->underlineWidth() != 0);

    QColor colour = m_textElement->color();
    if (!colour.isValid()) {
        colour = Qt::black;
        m_textElement->setColor(colour);
    }
    m_wellFontColor->setColor(colour);

    // Values other than 0, 1 and 2 become 0 in the element too, because no button could represent
    // them.
    long textStyle = m_textElement->textStyle();
    if (textStyle != 0 && textStyle != 1 && textStyle != 2) {
        textStyle = 0;
        m_textElement->setTextStyle(0);
    }
    m_segCtrlTextStyle[textStyle == 1 ? 0 : textStyle == 0 ? 1 : 2]->setChecked(true);

    if (auto contents = m_textElement->contents())
        m_edtText->setText(contents->string());
    if (m_pdfFileElement)
        m_edtPageNumber->setText(QString::number(m_pdfFileElement->pageNumber()));
    // Reads the checked source button, so it has to follow the choice of the row above.
    enableByRow();
    loadRotation();
    loadOpacity();

    // Stored pages count from 0 and the field from 1: a first page of 4 is shown as 5. Without
    // pages the preview starts at page 1.
    const auto pages = m_editItem->pages();
    const long first = pages && !pages->isEmpty() ? pages->first() + 1 : 1;
    m_edtPreviewPageNum->setText(QString::number(first));
    m_countPageNum->setText(QStringLiteral("/ %1").arg(m_editDocument->pageCount()));
    // The bare count is kept as a property, so setPageButtons does not have to parse it out of the
    // label text.
    m_countPageNum->setProperty("pageCount", qlonglong(m_editDocument->pageCount()));
    setPageButtons();
    // An existing watermark can be accepted as it is. A new one has no content yet, and the
    // handlers enable the button once its source is filled.
    okButton()->setEnabled(m_updateItem != nullptr);
}

void MVWatermarkWindowController::initAdvanceUI()
{
    MVDecorationWindowController::initAdvanceUI();
    loadPlacement(false);
    m_radioLocationType->button(watermark()->isTop() ? 0 : 1)->setChecked(true);
    loadScale(false);
    // Shows the same rule that fontSizeDidChange applies in reverse: scaling to the target and a
    // fixed font size exclude each other, and an empty size box means scaling.
    if (m_chkScaleToTarget->isChecked())
        m_cmbfontsize->setEditText(QString());
    if (m_taggedEditType == EditBatch)
        m_radioPageRangeType->button(RangeEven)->setEnabled(true);
    // A new watermark answers an empty list before it has pages of its own:
    // it starts on every page rather than on an empty custom range.
    if (const auto pages = m_editItem->pages(); pages && m_updateItem && m_taggedEditType != EditBatch) {
        m_customPageRangeViewController->setEnabled(true);
        setPageRangeCustom(*pages);
    }
    enableRangeEditor();
    m_chkKeepPositionAndSize->setChecked(watermark()->isFixedPrint());
}

// Adapts the finished dialog to batch use, where the accept button leads to a next step and a
// custom page range is not offered.
void MVWatermarkWindowController::afterOpening()
{
    const bool batch = m_taggedEditType == EditBatch;
    okButton()->setText(getLocalizedString(batch ? QStringLiteral("Next") : QStringLiteral("OK")));
    if (batch) {
        // Once removed, the button is no longer found under this id, so calling this again skips
        // the block.
        if (QAbstractButton *custom = m_radioPageRangeType->button(RangeCustom)) {
            m_radioPageRangeType->removeButton(custom);
            custom->hide();
        }
        m_labelRangeCustom->hide();
        m_customPageRangeView->hide();
    }
}

// Sliders and steppers mostly write just their text field; the field's textChanged handler then
// cleans the text, sets the steppers quietly and updates the item. Clicked, idClicked and
// activated come from the user alone, whereas textChanged and valueChanged also fire when code
// sets a value, hence the m_loading tests.
void MVWatermarkWindowController::wire()
{
    connect(m_radioSourceType, &QButtonGroup::idClicked, this, [this] { clickSourceTypeGroup(); });
    connect(m_edtText, &QLineEdit::textChanged, this, [this] { textDidChangeText(); });
    connect(m_cmbFontname, &QComboBox::activated, this, [this] { clickFontName(); });
    if (QLineEdit *edit = m_cmbFontname->lineEdit()) {
        // A typed name is completed when editing ends, not at each key, so the completion does not
        // disturb typing. Names picked from the list arrive through activated instead.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            const QString done = completedString(GXPDFFontManager::availableFontNames(), edit->text());
            if (done != edit->text())
                edit->setText(done);
            clickFontName();
        });
    }
    connect(m_cmbfontsize, &QComboBox::editTextChanged, this, [this] { fontSizeDidChange(); });
    for (QToolButton *b : m_btnFontStyle)
        connect(b, &QToolButton::clicked, this, [this] { clickFontStyle(); });
    connect(m_textStyleGroup, &QButtonGroup::idClicked, this, [this](int id) { clickTextStyle(id); });
    connect(m_wellFontColor, &MVColorWell::colorChanged, this, [this](const QColor &c) {
        if (m_loading || !m_textElement)
            return;
        m_textElement->setColor(c);
        previewImage();
    });
    connect(m_edtImagePath, &QLineEdit::textChanged, this, [this] { imagePathDidChange(); });
    connect(m_btnImagePath, &QPushButton::clicked, this, [this] { chooseFile(true); });
    connect(m_edtPDFPath, &QLineEdit::textChanged, this, [this] { pdfPathDidChange(); });
    connect(m_btnPDFPath, &QPushButton::clicked, this, [this] { chooseFile(false); });
    connect(m_editPageStepper, &QSpinBox::valueChanged, this,
            [this](int v) { m_edtPageNumber->setText(QString::number(v)); });
    connect(m_edtPageNumber, &QLineEdit::textChanged, this, [this] { selectedPDFPageDidChangeText(); });

    connect(m_radioRotationType, &QButtonGroup::idClicked, this, [this] { rotationDidChange(); });
    // Stepping implies a custom angle, so button 3 is checked first; rotationDidChange reads that
    // choice. The direct call at the end is needed when the field already shows the number, since
    // setText then emits nothing.
    connect(m_rotationStepper, &QSpinBox::valueChanged, this, [this](int v) {
        m_radioRotationType->button(3)->setChecked(true);
        m_edtCustomRotate->setText(QString::number(v));
        rotationDidChange();
    });
    connect(m_edtCustomRotate, &QLineEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        // The text is brought into -180 to 180 before the stepper takes its value from it.
        setTextQuietly(m_edtCustomRotate,
                       numberFieldText(m_edtCustomRotate->text(), -180, 180, 4, QStringLiteral("0")));
        setQuietly(m_rotationStepper, int(m_edtCustomRotate->text().toLong()));
        rotationDidChange();
    });
    connect(m_sliderOpacity, &QSlider::valueChanged, this,
            [this](int v) { m_edtOpacityValue->setText(QString::number(v)); });
    connect(m_opacityStepper, &QSpinBox::valueChanged, this,
            [this](int v) { m_edtOpacityValue->setText(QString::number(v)); });
    connect(m_edtOpacityValue, &QLineEdit::textChanged, this, [this] { opacityTextDidChange(); });

    connect(m_edtVDValue, &QLineEdit::textChanged, this, [this] { offsetDidChange(true); });
    connect(m_edtHDValue, &QLineEdit::textChanged, this, [this] { offsetDidChange(false); });
    // Vertical offsets are whole numbers: 72.9 becomes "72" here, while the horizontal stepper
    // below passes "72.9" on.
    connect(m_stepperVDValue, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_edtVDValue->setText(QString::number(qint64(v))); });
    connect(m_stepperHDValue, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_edtHDValue->setText(QString::number(v)); });
    // Choosing another type runs the same path as typing, with the number in the field read again
    // as it stands.
    connect(m_cmbVDType, &QComboBox::activated, this, [this] { offsetDidChange(true); });
    connect(m_cmbHDType, &QComboBox::activated, this, [this] { offsetDidChange(false); });
    // Uses clicked rather than toggled, because fontSizeDidChange sets this box itself and would
    // otherwise be called back from here. For text, checking empties the size box; unchecking
    // brings back the size that the element kept meanwhile.
    connect(m_chkScaleToTarget, &QCheckBox::clicked, this, [this] {
        if (m_radioSourceType->checkedId() == SourceText) {
            if (m_chkScaleToTarget->isChecked())
                m_cmbfontsize->setEditText(QString());
            else
                m_cmbfontsize->setEditText(QString::number(qulonglong(m_textElement->fontSize())));
        }
        applyScaleToTarget();
    });
    connect(m_edtScaleToTarget, &QLineEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        // Percentages run from 1 to 1600, so a scale that is switched on does not reach 0, the
        // value that means off.
        setTextQuietly(m_edtScaleToTarget,
                       numberFieldText(m_edtScaleToTarget->text(), 1, 1600, 4, QStringLiteral("1")));
        setQuietly(m_scaleStepper, int(m_edtScaleToTarget->text().toLong()));
        applyScaleToTarget();
    });
    connect(m_scaleStepper, &QSpinBox::valueChanged, this,
            [this](int v) { m_edtScaleToTarget->setText(QString::number(v)); });
    connect(m_radioLocationType, &QButtonGroup::idClicked, this, [this](int id) {
        watermark()->setIsTop(id == 0);
        previewImage();
    });
    // These flags affect where the watermark appears later, not how it looks, so no new preview is
    // drawn.
    connect(m_chkShowOnPrint, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_editItem->setIsShowOnPrint(on);
    });
    connect(m_chkShowOnScreen, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_editItem->setIsShowOnScreen(on);
    });
    connect(m_chkKeepPositionAndSize, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            watermark()->setIsFixedPrint(on);
    });
    connect(m_radioPageRangeType, &QButtonGroup::idClicked, this, [this] { enableRangeEditor(); });
    connect(m_edtPreviewPageNum, &QLineEdit::textChanged, this, [this] { pageTextDidChange(); });
}

// Lets only the controls of the chosen source be used. It reads the radio group, so call it after
// the choice has changed.
void MVWatermarkWindowController::enableByRow()
{
    const int row = m_radioSourceType->checkedId();
    for (QWidget *w : std::initializer_list<QWidget *>{m_edtText, m_cmbFontname, m_cmbfontsize, m_btnFontStyle[0],
                                                       m_btnFontStyle[1], m_btnFontStyle[2], m_segCtrlTextStyle[0],
                                                       m_segCtrlTextStyle[1], m_segCtrlTextStyle[2], m_wellFontColor})
        w->setEnabled(row == SourceText);
    m_edtImagePath->setEnabled(row == SourceImage);
    m_btnImagePath->setEnabled(row == SourceImage);
    m_edtPDFPath->setEnabled(row == SourcePDF);
    m_btnPDFPath->setEnabled(row == SourcePDF);
    // The page can be chosen only in a PDF opened during this session. For an existing PDF
    // watermark shown as "<CURRENT>" no such document is there, and the page fields stay disabled.
    const bool page = row == SourcePDF && m_selectPDFDocument;
    m_edtPageNumber->setEnabled(page);
    m_editPageStepper->setEnabled(page);
}

// Allows accepting only when the chosen source has content: some text, a loaded image or a PDF
// stream. Text is judged by the field, the other two by their elements, because a path alone
// proves nothing.
void MVWatermarkWindowController::updateOKForSource()
{
    switch (m_radioSourceType->checkedId()) {
    case SourceText: okButton()->setEnabled(!m_edtText->text().isEmpty()); break;
    case SourceImage: okButton()->setEnabled(m_imageElement && m_imageElement->image()); break;
    case SourcePDF: okButton()->setEnabled(m_pdfFileElement && m_pdfFileElement->fileStream()); break;
    default: break;
    }
}

// Makes the element of the chosen kind the item's element, creating it on first use. Elements of
// the other kinds are kept, so an image picked earlier returns when its row is chosen again.
void MVWatermarkWindowController::clickSourceTypeGroup()
{
    switch (m_radioSourceType->checkedId()) {
    case SourceText: m_editItem->setElement(m_textElement); break;
    case SourceImage:
        if (!m_imageElement)
            m_imageElement = GXPDFTaggedElement::pdfObjectForImage();
        m_editItem->setElement(m_imageElement);
        break;
    case SourcePDF:
        if (!m_pdfFileElement)
            m_pdfFileElement = GXPDFTaggedElement::pdfObjectForPDFFile();
        m_editItem->setElement(m_pdfFileElement);
        break;
    default: break;
    }
    updateOKForSource();
    enableByRow();
    previewImage();
}

void MVWatermarkWindowController::textDidChangeText()
{
    if (m_loading)
        return;
    // Cutting the text changes the field and so calls this handler again, nested, with the
    // shortened text. That call does the storing and the preview, which is why this one returns:
    // 250 pasted characters are stored as 200.
    if (m_edtText->text().size() > 200) {
        m_edtText->setText(m_edtText->text().left(200));
        return;
    }
    if (auto contents = m_textElement->contents()) {
        contents->setString(m_edtText->text());
        m_textElement->setContents(contents);
    }
    previewImage();
    okButton()->setEnabled(!m_edtText->text().isEmpty());
}

void MVWatermarkWindowController::clickFontName()
{
    if (m_loading)
        return;
    auto fonts = GXPDFFontManager::pdfObject(m_editDocument);
    const QString family = m_cmbFontname->currentText();
    if (!fonts || family.isEmpty())
        return;
    // An unknown family gives no font; the element then keeps the one it has.
    if (auto font = fonts->fontWithNSFont(family)) {
        m_textElement->setFont(font);
        previewImage();
    }
}

// Keeps the size box, the element and the scale option in step. A readable positive number sets
// the size and turns scaling off; an empty box turns scaling on.
void MVWatermarkWindowController::fontSizeDidChange()
{
    if (m_loading)
        return;
    const double value = leadingReal(m_cmbfontsize->currentText());
    if (value > 0) {
        const QString shown = QString::number(value);
        // Rewrites the box only if the formatted number differs in value, so "12." and "12pt" stay
        // as typed and a decimal part can still be entered.
        if (m_cmbfontsize->currentText() != shown && leadingReal(shown) != leadingReal(m_cmbfontsize->currentText()))
            m_cmbfontsize->setEditText(shown);
        m_textElement->setFontSize(value);
    } else if (!m_cmbfontsize->currentText().isEmpty()) {
        // Zero, a negative number or text without a number clears the box. Clearing calls this
        // handler again with an empty text, and that call switches to scaling, so nothing is left
        // to do here.
        m_cmbfontsize->setEditText(QString());
        return;
    }
    m_chkScaleToTarget->setChecked(m_cmbfontsize->currentText().isEmpty());
    applyScaleToTarget();
}

void MVWatermarkWindowController::applyScaleToTarget()
{
    const bool on = m_chkScaleToTarget->isChecked();
    m_edtScaleToTarget->setEnabled(on);
    m_scaleStepper->setEnabled(on);
    // "50" is stored as 0.5, while 0.0 marks scaling as off.
    m_editItem->setScale(on ? m_edtScaleToTarget->text().toDouble() / 100.0 : 0.0);
    previewImage();
}

void MVWatermarkWindowController::clickFontStyle()
{
    // Clears just the bold and italic bits and keeps any others: style 6 with only italic checked
    // becomes 4 and then 5.
    long style = m_textElement->fontStyle() & ~3L;
    if (m_btnFontStyle[0]->isChecked())
        style |= 2;
    if (m_btnFontStyle[1]->isChecked())
        style |= 1;
    m_textElement->setFontStyle(style);
    m_textElement->setUnderlineWidth(m_btnFontStyle[2]->isChecked() ? 1 : 0);
    previewImage();
}

void MVWatermarkWindowController::clickTextStyle(int index)
{
    // The inverse of the mapping in initUIWithElement; both must be changed together.
    m_textElement->setTextStyle(index == 0 ? 1 : index == 2 ? 2 : 0);
    previewImage();
}

void MVWatermarkWindowController::chooseFile(bool image)
{
    auto panel = std::make_shared<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(false);
    panel->setAllowedFileTypes(image ? watermarkImageTypes() : QStringList{QStringLiteral("pdf")});
    // The controller may be destroyed while the panel is open, and the guarded pointer is then
    // null in the callback. The captured panel is shared so that its path can still be read there.
    QPointer<MVWatermarkWindowController> self(this);
    panel->beginSheetModalForWindow(sheet(), [self, panel, image](int response) {
        // Setting the path is enough: the field's textChanged handler loads the file just as for a
        // typed path.
        if (!self || response != cocoa::FilePanel::OK)
            return;
        (image ? self->m_edtImagePath : self->m_edtPDFPath)->setText(panel->path());
    });
}

// Loads the image into the image element. The item is not given the element here, since the field
// is enabled only in the image row, where that element is already in use.
void MVWatermarkWindowController::imagePathDidChange()
{
    if (m_loading)
        return;
    const QString path = m_edtImagePath->text();
    if (!m_imageElement)
        m_imageElement = GXPDFTaggedElement::pdfObjectForImage();
    if (!path.isEmpty() && path != QLatin1String("<CURRENT IMAGE>")) {
        QImageReader reader(path);
        const QImage image = reader.read();
        // An unreadable file and a failed addition to the document both end as null, so one
        // message covers both. The element's earlier image, if there is one, is then left in
        // place.
        auto images = image.isNull() ? nullptr : GXPDFImageManager::pdfObject(m_editDocument);
        auto added = images ? images->add(image) : nullptr;
        if (added) {
            m_imageElement->setImage(added);
        } else {
            MVMessageBox::showMessageBoxOkMessage(
                QString(), getLocalizedString(QStringLiteral(
                                                  "The file %@ could not be opened. It may be damaged or be an invalid file."))
                               .replace(QStringLiteral("%@"), path));
        }
    }
    // Judged by the element and not by the path, so an image kept from before still counts.
    okButton()->setEnabled(m_imageElement->image() != nullptr);
    previewImage();
}

// Opens the named PDF as the source, beginning at page 1. The "<CURRENT>" marker and an empty path
// leave the present element alone.
void MVWatermarkWindowController::pdfPathDidChange()
{
    if (m_loading || m_edtPDFPath->text() == QLatin1String("<CURRENT>"))
        return;
    const QString path = m_edtPDFPath->text();
    if (path.isEmpty())
        return;
    if (m_selectPDFDocument)
        m_selectPDFDocument->close();
    m_selectPDFDocument = MVDocumentController::share()->openAndDecryptPDFFile(QUrl::fromLocalFile(path));
    if (!m_pdfFileElement)
        m_pdfFileElement = GXPDFTaggedElement::pdfObjectForPDFFile();
    // A document object may come back without being open, so the status is tested as well as the
    // pointer.
    if (m_selectPDFDocument && m_selectPDFDocument->openStatus() == GXPDFDocument::Opened) {
        // Blocked because a new range or value would write the page field and load a page before
        // the element has the new stream.
        m_editPageStepper->blockSignals(true);
        m_editPageStepper->setRange(1, int(m_selectPDFDocument->pageCount()));
        m_editPageStepper->setSingleStep(1);
        m_editPageStepper->setValue(1);
        m_editPageStepper->blockSignals(false);
        m_editPageStepper->setEnabled(true);
        m_edtPageNumber->setEnabled(true);
        // Mutes selectedPDFPageDidChangeText for the same reason; the page is loaded once, below.
        m_loading = true;
        m_edtPageNumber->setText(QStringLiteral("1"));
        m_loading = false;
        // Stream, password and page number have to be set before loadContent, which builds the
        // content from them.
        m_pdfFileElement->setFileStream(m_selectPDFDocument->docStream());
        m_pdfFileElement->setPassword(m_selectPDFDocument->password());
        m_pdfFileElement->setPageNumber(1);
        m_pdfFileElement->loadContent(GXPDFFactory::shareFactory());
    } else {
        if (m_selectPDFDocument)
            m_selectPDFDocument->close();
        m_selectPDFDocument.reset();
        // After a failed open the earlier PDF choice is given up too: a new element replaces the
        // old one, unlike the image source, which keeps its last image.
        m_pdfFileElement = GXPDFTaggedElement::pdfObjectForPDFFile();
        m_editItem->setElement(m_pdfFileElement);
        m_loading = true;
        m_edtPDFPath->clear();
        m_loading = false;
        m_edtPageNumber->setEnabled(false);
        m_editPageStepper->setEnabled(false);
    }
    m_editItem->setElement(m_pdfFileElement);
    okButton()->setEnabled(m_pdfFileElement->fileStream() != nullptr);
    previewImage();
}

void MVWatermarkWindowController::selectedPDFPageDidChangeText()
{
    if (m_loading)
        return;
    // The limits come from the stepper, whose range pdfPathDidChange set to the opened document.
    // With 12 pages, the field is held to 1 to 12.
    setTextQuietly(m_edtPageNumber, numberFieldText(m_edtPageNumber->text(), m_editPageStepper->minimum(),
                                                    m_editPageStepper->maximum(), 5, QStringLiteral("1")));
    setQuietly(m_editPageStepper, int(m_edtPageNumber->text().toLong()));
    // Without a PDF opened in this session there is nothing to load, so only the field and the
    // stepper are adjusted.
    if (m_selectPDFDocument && m_pdfFileElement) {
        m_pdfFileElement->setPageNumber(m_edtPageNumber->text().toLong());
        m_pdfFileElement->loadContent(GXPDFFactory::shareFactory());
        previewImage();
    }
}

void MVWatermarkWindowController::rotationDidChange()
{
    if (m_loading)
        return;
    // Id 3 is the custom angle; the fixed choices do not use the field and its stepper, which are
    // disabled for them.
    const bool custom = m_radioRotationType->checkedId() == 3;
    m_edtCustomRotate->setEnabled(custom);
    m_rotationStepper->setEnabled(custom);
    m_editItem->setRotation(rotationFromControls());
    previewImage();
}

void MVWatermarkWindowController::opacityTextDidChange()
{
    if (m_loading)
        return;
    setTextQuietly(m_edtOpacityValue, numberFieldText(m_edtOpacityValue->text(), 0, 100, 3, QStringLiteral("0")));
    // The cleaned percentage drives both the stepper and the slider, set quietly so that they do
    // not write the text again, and is stored as a fraction: 35 becomes 0.35.
    const int percent = int(m_edtOpacityValue->text().toLong());
    setQuietly(m_opacityStepper, percent);
    setQuietly(m_sliderOpacity, percent);
    m_editItem->setOpacity(percent / 100.0);
    previewImage();
}

// Cleans one offset field, then stores that axis and redraws. Negative offsets become 0, and
// vertical ones lose their fraction, so 12.7 becomes 12.
void MVWatermarkWindowController::offsetDidChange(bool vertical)
{
    if (m_loading)
        return;
    QLineEdit *field = vertical ? m_edtVDValue : m_edtHDValue;
    double value = leadingReal(field->text());
    if (value < 0)
        value = 0;
    if (vertical)
        value = std::trunc(value);
    // The text is replaced only when its number changed, so "12.0" stays as typed. The test for a
    // minus sign catches "-" and "-0", whose value already equals 0. An empty field counts as 0
    // and stays empty.
    if (value != field->text().toDouble() || field->text().trimmed().startsWith(QLatin1Char('-')))
        field->setText(vertical ? QString::number(qint64(value)) : QString::number(value));
    setQuietly(vertical ? m_stepperVDValue : m_stepperHDValue, value);
    // The two flags name the axis that changed, so the other one is left out of this update.
    storePlacement(vertical, !vertical);
    previewImage();
}

void MVWatermarkWindowController::setPageButtons()
{
    const long n = previewPageNumber();
    // The property was set by initUIWithElement. On page 1 of 3 only the up button is enabled, on
    // page 3 only the down button.
    const long count = m_countPageNum->property("pageCount").toLongLong();
    m_btnPageDown->setEnabled(n > 1);
    m_btnPageUp->setEnabled(n < count);
}

void MVWatermarkWindowController::pageTextDidChange()
{
    if (m_loading)
        return;
    const long count = m_editDocument ? m_editDocument->pageCount() : 1;
    setTextQuietly(m_edtPreviewPageNum, numberFieldText(m_edtPreviewPageNum->text(), 1, count, 5, QStringLiteral("1")));
    setPageButtons();
    previewImage();
}

// Accepts the dialog once the page range gives at least one page. Otherwise a message is shown and
// the dialog stays open for correction.
void MVWatermarkWindowController::clickOKButton(QObject *)
{
    watermark()->setPageRangeOption(m_radioPageRangeType->checkedId());
    const QList<long> pages = pagesOfControls();
    if (!pages.isEmpty()) {
        m_editItem->setPages(pages);
        endWithCode(1);
        return;
    }
    // A batch run may finish without page numbers; the item then carries the chosen range option
    // alone.
    if (m_taggedEditType == EditBatch) {
        endWithCode(1);
        return;
    }
    showRangeMessage();
}

void MVWatermarkWindowController::afterModalRun(int code)
{
    // Any result other than 1 means the dialog was not accepted. Dropping the working item makes
    // editItem() and element() answer null.
    if (code != 1) {
        m_editItem.reset();
        return;
    }
    // In batch use nothing is applied to a document here; the finished item stays available
    // through editItem().
    if (m_taggedEditType == EditBatch)
        return;
    // The argument is true when an existing watermark is replaced or updated, and false when one
    // is added.
    processTaggedObject(m_taggedEditType == EditReplace || m_taggedEditType == EditUpdate);
}

#include "moc_MVWatermarkWindowController.cpp"
