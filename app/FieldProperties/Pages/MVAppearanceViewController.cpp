/*
 * Builds a page of border, fill and text controls and keeps them in step with one form field.
 * Loading copies the field's values into the controls; after that, each user action reads its
 * control, writes the field, then calls change() and logs the new values. Font name, size and
 * colour share one writer, which sends all three from what the controls show, so a handler must
 * put the controls right before calling it. Load the data before setting the enabled state,
 * because the border pop-ups are enabled by the colour in the border well.
 */
#include "MVAppearanceViewController.h"

#include "Annotations/MVGraphicBase.h"
#include "Controls/Colors/MVColorWell.h"
#include "Controls/Fonts/MVFontGroup.h"
#include "Controls/Fonts/MVFontManager.h"
#include "Controls/Skinned/MVComboBox.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"
#include "resources/GXPDFFontManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kAppearancePageLog = QStringLiteral("Modify Form Appearance Property");
const QString kRecentFonts = QStringLiteral("RecentFonts");
// Limits for a typed size. 0 lies outside them on purpose: it stands for the Auto entry.
constexpr double kMinFontSize = 2;
constexpr double kMaxFontSize = 300;
constexpr int kRecentLimit = 6;

// The tag is the value written to the field, and the title is the key of the localized menu text.
// Menu order is free to differ from tag order, since items are found by tag.
struct AppearanceItem {
    int tag;
    const char *title;
};
constexpr AppearanceItem kThickness[] = {{1, "Thin"}, {3, "Medium"}, {6, "Thick"}};
constexpr AppearanceItem kLineStyles[] = {{3, "Solid"}, {1, "Dashed"}, {0, "Beveled"}, {2, "Inset"}, {4, "Underlined"}};
const char *const kSizes[] = {"6", "8", "9", "10", "12", "14", "18", "24", "36", "48", "64", "72", "96"};

// Also the text that size parsing compares against to recognise a size of 0, so the list entry and
// the comparisons must both come from here.
QString autoText() { return getLocalizedString(QStringLiteral("Auto")); }

// Text for the log. Only an invalid colour becomes "clear"; a valid one with alpha 0 is still
// written in hex, alpha first.
QString colourText(const QColor &c) { return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("clear"); }

// An invalid colour and a fully transparent one both count as no colour.
bool isClear(const QColor &c) { return !c.isValid() || c.alpha() == 0; }

// At most six names, or an empty list when the font group does not exist.
QStringList recentNames()
{
    auto group = MVFontManager::defaultFontManager()->fontGroup(kRecentFonts);
    return group ? group->fontNames().mid(0, kRecentLimit) : QStringList();
}

// QComboBox marks the rows made by insertSeparator with this accessible description, which tells
// them apart from font rows.
bool isSeparator(const QComboBox *box, int index)
{
    return box->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

} // namespace

MVAppearanceViewController::~MVAppearanceViewController() = default;

// The name only becomes the object name; the layout is made here. Labels and controls created
// without a parent get one when added to a group box's layout. The font menu stays empty until a
// field is loaded.
QWidget *MVAppearanceViewController::viewFromNib(const QString &nibName)
{
    auto *page = new QWidget;
    page->setObjectName(nibName);
    page->resize(page->width(), mvformpages::kAppearanceViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(16, 12, 16, 8);

    m_boxFormBordersAndColors = new QGroupBox(getLocalizedString(QStringLiteral("Borders and Colors")), page);
    auto *borders = new QGridLayout(m_boxFormBordersAndColors);
    borders->setHorizontalSpacing(10);
    m_txtLabFormBorderColor = new QLabel(getLocalizedString(QStringLiteral("Border Color:")));
    m_colorWellFormBorderColor = new MVColorWell;
    m_colorWellFormBorderColor->setFixedSize(44, 22);
    m_txtLabFormLineThickness = new QLabel(getLocalizedString(QStringLiteral("Line Thickness:")));
    m_popbtnFormLineThickness = new QComboBox;
    // The tag travels as item data, so findData can select by value and currentData gives back
    // what to store.
    for (const AppearanceItem &item : kThickness)
        m_popbtnFormLineThickness->addItem(getLocalizedString(QString::fromLatin1(item.title)), item.tag);
    m_txtLabFormFillColor = new QLabel(getLocalizedString(QStringLiteral("Fill Color:")));
    m_colorWellFormFillColor = new MVColorWell;
    m_colorWellFormFillColor->setFixedSize(44, 22);
    m_txtLabFormLineStyle = new QLabel(getLocalizedString(QStringLiteral("Line Style:")));
    m_popbtnFormLineStyle = new QComboBox;
    for (const AppearanceItem &item : kLineStyles)
        m_popbtnFormLineStyle->addItem(getLocalizedString(QString::fromLatin1(item.title)), item.tag);
    borders->addWidget(m_txtLabFormBorderColor, 0, 0, Qt::AlignRight);
    borders->addWidget(m_colorWellFormBorderColor, 0, 1, Qt::AlignLeft);
    borders->addWidget(m_txtLabFormLineThickness, 0, 2, Qt::AlignRight);
    borders->addWidget(m_popbtnFormLineThickness, 0, 3);
    borders->addWidget(m_txtLabFormFillColor, 1, 0, Qt::AlignRight);
    borders->addWidget(m_colorWellFormFillColor, 1, 1, Qt::AlignLeft);
    borders->addWidget(m_txtLabFormLineStyle, 1, 2, Qt::AlignRight);
    borders->addWidget(m_popbtnFormLineStyle, 1, 3);
    outer->addWidget(m_boxFormBordersAndColors);

    m_boxFormText = new QGroupBox(getLocalizedString(QStringLiteral("Text")), page);
    auto *text = new QGridLayout(m_boxFormText);
    text->setHorizontalSpacing(10);
    m_txtLabFormFontSize = new QLabel(getLocalizedString(QStringLiteral("Font Size:")));
    m_cmbFormFontSize = new MVComboBox;
    m_cmbFormFontSize->setEditable(true);
    // Keeps Enter from adding a typed size such as 11 to the list.
    m_cmbFormFontSize->setInsertPolicy(QComboBox::NoInsert);
    // A typed 1 is a size of 1, not the list's 10.
    m_cmbFormFontSize->setCompleter(nullptr);
    // Auto must stay at index 0: loading selects it by that index, and the end of editing reads
    // its title from there.
    m_cmbFormFontSize->addItem(autoText());
    for (const char *size : kSizes)
        m_cmbFormFontSize->addItem(QString::fromLatin1(size));
    m_cmbFormFontSize->setMinimumWidth(90);
    m_txtLabFormFontColor = new QLabel(getLocalizedString(QStringLiteral("Text Color:")));
    m_colorWellFormFontColor = new MVColorWell;
    m_colorWellFormFontColor->setFixedSize(44, 22);
    m_txtLabFormFontName = new QLabel(getLocalizedString(QStringLiteral("Font:")));
    m_popbtnFormFontName = new QComboBox;
    m_popbtnFormFontName->setMaxVisibleItems(20);
    m_popbtnFormFontName->setMinimumWidth(260);
    text->addWidget(m_txtLabFormFontSize, 0, 0, Qt::AlignRight);
    text->addWidget(m_cmbFormFontSize, 0, 1, Qt::AlignLeft);
    text->addWidget(m_txtLabFormFontColor, 0, 2, Qt::AlignRight);
    text->addWidget(m_colorWellFormFontColor, 0, 3, Qt::AlignLeft);
    text->addWidget(m_txtLabFormFontName, 1, 0, Qt::AlignRight);
    text->addWidget(m_popbtnFormFontName, 1, 1, 1, 3);
    outer->addWidget(m_boxFormText);
    outer->addStretch();

    connect(m_colorWellFormBorderColor, &MVColorWell::action, this, [this] { clickBorderColorCwBtn(); });
    connect(m_colorWellFormFillColor, &MVColorWell::action, this, [this] { clickFillColorCwbtn(); });
    connect(m_colorWellFormFontColor, &MVColorWell::action, this, [this] { clickFontColorCwbtn(); });
    // activated fires only for a user's choice, so setCurrentIndex calls during loading or menu
    // rebuilding do not write to the field.
    connect(m_popbtnFormLineThickness, &QComboBox::activated, this, [this] { clickLineThicknessPopbtn(); });
    connect(m_popbtnFormLineStyle, &QComboBox::activated, this, [this] { clickLineStylePopbtn(); });
    connect(m_popbtnFormFontName, &QComboBox::activated, this, [this] { clickFontNamePopbtn(); });
    connect(m_cmbFormFontSize, &QComboBox::activated, this, [this] { comboBoxSelectionDidChange(); });
    // The line edit exists only because the box was made editable above. The signal comes on Enter
    // and on loss of focus.
    connect(m_cmbFormFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
    return page;
}

// Maps a width to the nearest menu tag by range: up to 2 gives 1, up to 4 gives 3, anything wider
// gives 6. So 2.5 shows as Medium and 5 as Thick. The small excess in the limits absorbs rounding
// in stored widths.
int MVAppearanceViewController::borderWidthToStyle(double width)
{
    if (width < 0 || width <= 2.00001)
        return 1;
    if (width <= 4.00001)
        return 3;
    return 6;
}

// Auto, in any letter case, gives 0; everything else ends up between 2 and 300. Text that is not a
// number parses as 0 and so becomes 2, while "500" becomes 300.
double MVAppearanceViewController::clampedFontSize(const QString &text, const QString &autoTitle)
{
    if (text.trimmed().compare(autoTitle, Qt::CaseInsensitive) == 0)
        return 0;
    const double size = text.trimmed().toDouble();
    if (size <= kMinFontSize)
        return kMinFontSize;
    return size > kMaxFontSize ? kMaxFontSize : size;
}

void MVAppearanceViewController::loadFontNameMenu(const QStringList &names)
{
    for (const QString &name : names)
        m_popbtnFormFontName->addItem(name);
}

// Recent fonts come first, then a separator, then all available fonts, so a recent font can appear
// twice. The separator is added even with no recent fonts, and then sits at index 0.
void MVAppearanceViewController::rebuildFontMenu()
{
    m_popbtnFormFontName->clear();
    const QStringList recent = recentNames();
    loadFontNameMenu(recent);
    m_popbtnFormFontName->insertSeparator(m_popbtnFormFontName->count());
    loadFontNameMenu(GXPDFFontManager::availableFontNames());
}

// The separator is returned as an empty string, so positions match the menu's rows.
QStringList MVAppearanceViewController::fontMenuTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_popbtnFormFontName->count(); ++i)
        titles << (isSeparator(m_popbtnFormFontName, i) ? QString() : m_popbtnFormFontName->itemText(i));
    return titles;
}

// The separator's index equals the number of rows above it. Without a separator the result is 0.
int MVAppearanceViewController::recentFontCount() const
{
    for (int i = 0; i < m_popbtnFormFontName->count(); ++i)
        if (isSeparator(m_popbtnFormFontName, i))
            return i;
    return 0;
}

void MVAppearanceViewController::setAppearanceActiveData()
{
    // Comes before any use of the control pointers, which are set while the page is built.
    view();
    if (!m_pdfPageField)
        return;
    // While set, both font size handlers return at once. It is raised after the early return
    // above, so it cannot stay set when there is no field.
    m_loading = true;
    const auto &f = *m_pdfPageField;
    // Clearing the menu also drops a font row appended for a previously loaded field.
    rebuildFontMenu();
    m_colorWellFormBorderColor->setColor(f.borderColor());
    m_colorWellFormFillColor->setColor(f.fillColor());
    // A style with no menu entry falls back to the first one, Solid.
    const int style = m_popbtnFormLineStyle->findData(int(f.borderStyle()));
    m_popbtnFormLineStyle->setCurrentIndex(style < 0 ? 0 : style);
    m_colorWellFormFontColor->setColor(f.fontColor());
    const auto [fontName, fontSize] = f.fontNameAndSize();
    if (!fontName.isEmpty()) {
        // The field's own font always has an item, standard or not: a change
        // of size or colour writes back the font the field has.
        int at = -1;
        // Searches from the top, so a font that is also a recent one is selected in its recent
        // row.
        for (int i = 0; i < m_popbtnFormFontName->count() && at < 0; ++i)
            if (!isSeparator(m_popbtnFormFontName, i) && m_popbtnFormFontName->itemText(i) == fontName)
                at = i;
        if (at < 0) {
            m_popbtnFormFontName->addItem(fontName);
            at = m_popbtnFormFontName->count() - 1;
        }
        m_popbtnFormFontName->setCurrentIndex(at);
    } else {
        // No selection makes setTextPDFFont leave the field's font name alone.
        m_popbtnFormFontName->setCurrentIndex(-1);
    }
    // Anything below 0.5 is shown as Auto.
    if (fontSize < 0.5) {
        m_cmbFormFontSize->setCurrentIndex(0);
        m_cmbFormFontSize->setEditText(autoText());
    } else {
        const QString shown = QString::asprintf("%.0f", fontSize);
        const int index = m_cmbFormFontSize->findText(shown);
        if (index >= 0) {
            m_cmbFormFontSize->setCurrentIndex(index);
            m_cmbFormFontSize->setEditText(shown);
        } else {
            // A size without a list entry, such as 11, is shown as plain text with no row
            // selected.
            m_cmbFormFontSize->setCurrentIndex(-1);
            m_cmbFormFontSize->setEditText(QString::number(fontSize));
        }
    }
    const int thickness = m_popbtnFormLineThickness->findData(borderWidthToStyle(f.borderWidth()));
    m_popbtnFormLineThickness->setCurrentIndex(thickness < 0 ? 0 : thickness);
    m_loading = false;
}

// Thickness and style can be chosen only while the border colour is not fully transparent. The
// test reads the well, not the field, so the well must hold the current colour first.
void MVAppearanceViewController::setPopupButtonEnable(bool enable)
{
    const bool border = enable && !MVGraphicBase::equalFloatAFloatB(m_colorWellFormBorderColor->color().alphaF(), 0);
    setButtonEnableIsEnable(m_popbtnFormLineThickness, border);
    setButtonEnableIsEnable(m_popbtnFormLineStyle, border);
}

void MVAppearanceViewController::setAppearanceActiveEnable(bool enable)
{
    view();
    setButtonEnableIsEnable(m_colorWellFormBorderColor, enable);
    setButtonEnableIsEnable(m_colorWellFormFillColor, enable);
    setPopupButtonEnable(enable);
    setButtonEnableIsEnable(m_colorWellFormFontColor, enable);
    const quint32 kind = m_pdfPageField ? m_pdfPageField->kind() : 0;
    const bool check = kind == GXPDFPageFieldKindCheckBox, radio = kind == GXPDFPageFieldKindRadioBox;
    // Only check boxes and radio buttons have a symbol style.
    const qint64 shape = check || radio ? m_pdfPageField->innerShape() : 0;
    // Check boxes and radio buttons keep their text colour control but not the font menu.
    setButtonEnableIsEnable(m_popbtnFormFontName, enable && !check && !radio);
    // The size box depends on both kind and shape: shape 1 disables it for a radio button but not
    // for a check box, while shape 3 disables it for both.
    const bool noSize = (check && shape == 3) || (radio && (shape == 1 || shape == 3));
    setButtonEnableIsEnable(m_cmbFormFontSize, enable && !noSize);
    for (QLabel *label : {m_txtLabFormBorderColor, m_txtLabFormLineThickness, m_txtLabFormFillColor,
                          m_txtLabFormLineStyle, m_txtLabFormFontSize, m_txtLabFormFontColor, m_txtLabFormFontName})
        setTextFieldEnableIsEnable(label, enable);
}

void MVAppearanceViewController::clickBorderColorCwBtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const QColor well = m_colorWellFormBorderColor->color();
    // An invalid well colour is stored as transparent black, so the field gets a valid colour with
    // alpha 0.
    QColor colour = well.isValid() ? well.toRgb() : QColor(0, 0, 0, 0);
    m_pdfPageField->setBorderColor(colour);
    // Runs again because the new colour may have become transparent or visible, which switches the
    // thickness and style pop-ups.
    setPopupButtonEnable(true);
    change();
    logAppearance({colourText(well)});
}

void MVAppearanceViewController::clickLineThicknessPopbtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const int tag = m_popbtnFormLineThickness->currentData().toInt();
    m_pdfPageField->setBorderWidth(tag);
    change();
    logAppearance({tag});
}

void MVAppearanceViewController::clickFillColorCwbtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const QColor well = m_colorWellFormFillColor->color();
    QColor colour = well.isValid() ? well.toRgb() : QColor(0, 0, 0, 0);
    // A fill is either clear or opaque: an alpha of 0.5 is raised to 1, while 0.01 or less is left
    // as it is.
    if (colour.alphaF() > 0.01)
        colour.setAlphaF(1);
    const QColor stored = m_pdfPageField->fillColor();
    // Choosing the same fill again, or clear over clear, ends here without a change or a log
    // entry. Two clear colours match even if their other components differ.
    if ((isClear(colour) && isClear(stored)) || (colour.rgba() == stored.rgba() && stored.isValid()))
        return;
    m_pdfPageField->setFillColor(colour);
    change();
    logAppearance({colourText(well)});
}

void MVAppearanceViewController::clickLineStylePopbtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const int tag = m_popbtnFormLineStyle->currentData().toInt();
    m_pdfPageField->setBorderStyle(tag);
    change();
    logAppearance({tag});
}

// Selecting a font from below the separator also puts it at the top of the recent rows, then hands
// it to the font manager and writes it to the field.
void MVAppearanceViewController::clickFontNamePopbtn()
{
    endEditing();
    if (!m_pdfPageField)
        return;
    const int index = m_popbtnFormFontName->currentIndex();
    const QString name = m_popbtnFormFontName->currentText();
    if (index < 0 || name.isEmpty())
        return;
    const QStringList recent = recentNames();
    const int count = recentFontCount();
    // Only a font picked below the recent rows, and not already among them, is moved up. With no
    // recent rows the menu stays as it is.
    if (!recent.contains(name) && count > 0 && index > count - 1) {
        // A separator at index 6 means the recent rows are full, so the last one, at index 5, goes
        // first. The separator moves to 5 and the insertion brings it back to 6.
        if (m_popbtnFormFontName->count() > kRecentLimit && isSeparator(m_popbtnFormFontName, kRecentLimit))
            m_popbtnFormFontName->removeItem(kRecentLimit - 1);
        m_popbtnFormFontName->insertItem(0, name);
        // Selects the new top row, because setTextPDFFont reads the name from the current item.
        m_popbtnFormFontName->setCurrentIndex(0);
    }
    MVFontManager::defaultFontManager()->setSelectedFont(name);
    setTextPDFFont();
}

void MVAppearanceViewController::clickFontColorCwbtn()
{
    endEditing();
    setTextPDFFont();
}

void MVAppearanceViewController::comboBoxSelectionDidChange()
{
    if (!m_pdfPageField || m_loading)
        return;
    const int index = m_cmbFormFontSize->currentIndex();
    if (index < 0)
        return;
    const QString text = m_cmbFormFontSize->itemText(index);
    m_cmbFormFontSize->setEditText(text);
    const double size = text.compare(autoText(), Qt::CaseInsensitive) == 0 ? 0 : text.toDouble();
    // Writes only a real difference, so choosing the size the field already has causes no change
    // or log entry.
    if (std::abs(size - m_pdfPageField->fontSize()) > 0.1)
        setTextPDFFont();
}

void MVAppearanceViewController::controlTextDidEndEditing()
{
    if (!m_pdfPageField || m_loading)
        return;
    const double size = clampedFontSize(m_cmbFormFontSize->currentText(), m_cmbFormFontSize->itemText(0));
    // The corrected size must be back in the box before setTextPDFFont runs, since that reads the
    // box without limits. After typing 500, the box shows 300 and 300 is stored.
    m_cmbFormFontSize->setEditText(size == 0 ? m_cmbFormFontSize->itemText(0) : QString::number(size));
    if (std::abs(size - m_pdfPageField->fontSize()) > 0.1)
        setTextPDFFont();
}

// Reads the box as it stands, with Auto as 0 and no clamping; the limits are applied when editing
// ends.
double MVAppearanceViewController::shownFontSize() const
{
    const QString text = m_cmbFormFontSize->currentText().trimmed();
    return text.compare(autoText(), Qt::CaseInsensitive) == 0 ? 0 : text.toDouble();
}

// Writes name, size and colour together, whichever of them changed. The name is skipped when no
// font is selected, so a colour change on a field without a font name does not send an empty one.
void MVAppearanceViewController::setTextPDFFont()
{
    if (!m_pdfPageField)
        return;
    const QString name = m_popbtnFormFontName->currentIndex() >= 0 ? m_popbtnFormFontName->currentText() : QString();
    const double size = shownFontSize();
    const QColor colour = m_colorWellFormFontColor->color();
    if (!name.isEmpty())
        m_pdfPageField->setFontName(name);
    m_pdfPageField->setFontSize(size);
    m_pdfPageField->setFontColor(colour);
    change();
    logAppearance({name, size, colourText(colour)});
}

void MVAppearanceViewController::logAppearance(const QVariantList &params) const { logInfo(kAppearancePageLog, params); }

#include "moc_MVAppearanceViewController.cpp"
