// The check box and radio button sub-pages of the Options page: symbol
// style, export value (the button choice), checked by default and, for
// radio buttons, selection in unison.

#include "MVOptionsViewController.h"

#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Style items in order; the tag is the model's symbol style.
struct StyleItem {
    // Stored as the combo item's data and passed to setInnerShape. It is not the row number: Cross
    // sits in row 2 with tag 3, and Diamond in row 3 with tag 2.
    int tag;
    // Untranslated text; getLocalizedString is applied when the page is built, so the table itself
    // can stay constexpr.
    const char *title;
};
constexpr StyleItem kStyles[] = {{0, "Check"}, {1, "Circle"}, {3, "Cross"}, {2, "Diamond"}, {4, "Square"}, {5, "Star"}};

// Goes by item data, since rows and tags run in different orders: tag 3 gives row 2. A tag that is
// not in the list makes findData return -1 and shows row 0. The field keeps its own value then,
// because setCurrentIndex does not emit activated.
void selectStyleTag(QComboBox *popup, qint64 tag)
{
    const int index = popup->findData(int(tag));
    popup->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

// Builds one layout for both field kinds with local widgets, then stores the pointers in the check
// box or the radio button members. The page has no parent here; viewFromNib adds it to the stacked
// widget, which takes ownership.
QWidget *MVOptionsViewController::makeCheckSubPage(bool radio)
{
    auto *page = new QWidget;
    page->setObjectName(radio ? QStringLiteral("radioButtonOptions") : QStringLiteral("checkBoxOptions"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto *styleLabel = new QLabel(getLocalizedString(radio ? QStringLiteral("Button Style:")
                                                           : QStringLiteral("Check Box Style:")),
                                  page);
    auto *style = new QComboBox(page);
    for (const StyleItem &item : kStyles)
        style->addItem(getLocalizedString(QString::fromLatin1(item.title)), item.tag);
    auto *valueLabel = new QLabel(
        getLocalizedString(radio ? QStringLiteral("Radio Button Choice:") : QStringLiteral("Export Value:")), page);
    auto *value = new QLineEdit(page);
    auto *byDefault = new QCheckBox(
        getLocalizedString(radio ? QStringLiteral("Button is checked by default")
                                 : QStringLiteral("Check box is checked by default")),
        page);
    grid->addWidget(styleLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(style, 0, 1, Qt::AlignLeft);
    grid->addWidget(valueLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(value, 1, 1);
    grid->addWidget(byDefault, 2, 1);
    outer->addLayout(grid);
    // Stays null for check boxes, whose branch below has no member to store it in.
    QCheckBox *unison = nullptr;
    if (radio) {
        unison = new QCheckBox(
            getLocalizedString(QStringLiteral("Buttons with the same name and choice are selected in unison")), page);
        grid->addWidget(unison, 3, 1);
    }
    auto *info = new QLabel(
        getLocalizedString(radio ? QStringLiteral("To create a set of mutually exclusive radio buttons (i.e., where "
                                                  "only one can be selected at a time), give the fields the same "
                                                  "name but different button choices.")
                                 : QStringLiteral("Check boxes should be used to create lists of items where zero or "
                                                  "more items can be selected at once. To make a list of items "
                                                  "where only one item can be selected, use radio button fields.")),
        page);
    info->setWordWrap(true);
    outer->addSpacing(12);
    outer->addWidget(info);
    outer->addStretch();
    if (radio) {
        m_popbtnRadioButtonStyle = style, m_txtLabRadioButtonStyle = styleLabel;
        m_txtRadioButtonValue = value, m_txtLabRadioButtonValue = valueLabel;
        m_btnRadioButtonDefault = byDefault, m_btnRadioButtonSelectSame = unison;
        m_txtLabRadioButtonInfo = info;
        // activated, clicked and textEdited fire on user input and not on setCurrentIndex,
        // setChecked or setText, so loading a field into the page does not write back to it.
        connect(style, &QComboBox::activated, this, [this] { clickRadioButtonStylePopbtn(); });
        connect(byDefault, &QCheckBox::clicked, this, [this] { clickRadioButtonDefaultValueBtn(); });
        connect(unison, &QCheckBox::clicked, this, [this] { clickRadioButtonSelectBtn(); });
        connect(value, &QLineEdit::textEdited, this, [this] { radioButtonItemValueDidChanged(); });
    } else {
        m_popbtnCheckBoxStyle = style, m_txtLabCheckBoxStyle = styleLabel;
        m_txtCheckBoxValue = value, m_txtLabCheckBoxValue = valueLabel;
        m_btnCheckBoxDefault = byDefault;
        m_txtLabCheckBoxInfo = info;
        connect(style, &QComboBox::activated, this, [this] { clickCheckBoxStylePopbtn(); });
        connect(byDefault, &QCheckBox::clicked, this, [this] { clickCheckBoxDefaultValueBtn(); });
        connect(value, &QLineEdit::textEdited, this, [this] { checkBoxItemValueDidChanged(); });
    }
    return page;
}

void MVOptionsViewController::setCheckBoxFormActiveData()
{
    // The widget pointers are set while viewFromNib builds the pages, so the view is asked for
    // before they are used.
    view();
    if (!m_pdfPageField)
        return;
    selectStyleTag(m_popbtnCheckBoxStyle, m_pdfPageField->innerShape());
    // setText would move the cursor to the end and drop the undo history, so a box that already
    // shows the value is left alone, as when the page reloads while the user is typing.
    if (m_txtCheckBoxValue->text() != m_pdfPageField->exportValue())
        m_txtCheckBoxValue->setText(m_pdfPageField->exportValue());
    m_btnCheckBoxDefault->setChecked(m_pdfPageField->isDefaultChecked());
}

// Works like setCheckBoxFormActiveData on the radio button widgets, with the unison box as an
// extra. With no field set, the widgets keep their former state.
void MVOptionsViewController::setRadioButtonFormActiveData()
{
    view();
    if (!m_pdfPageField)
        return;
    selectStyleTag(m_popbtnRadioButtonStyle, m_pdfPageField->innerShape());
    if (m_txtRadioButtonValue->text() != m_pdfPageField->exportValue())
        m_txtRadioButtonValue->setText(m_pdfPageField->exportValue());
    m_btnRadioButtonDefault->setChecked(m_pdfPageField->isDefaultChecked());
    m_btnRadioButtonSelectSame->setChecked(m_pdfPageField->isUnison());
}

// Switches the controls and their labels together. The options of this page do not exclude one
// another, so no second pass follows as it does on the text and choice pages.
void MVOptionsViewController::setCheckBoxFormActiveLock(bool enable)
{
    view();
    // A braced list needs one element type, hence the casts of the different widget classes to
    // QWidget.
    for (QWidget *w : {static_cast<QWidget *>(m_popbtnCheckBoxStyle), static_cast<QWidget *>(m_txtCheckBoxValue),
                       static_cast<QWidget *>(m_btnCheckBoxDefault)})
        setButtonEnableIsEnable(w, enable);
    for (QLabel *label : {m_txtLabCheckBoxStyle, m_txtLabCheckBoxValue, m_txtLabCheckBoxInfo})
        setTextFieldEnableIsEnable(label, enable);
}

void MVOptionsViewController::setRadioButtonFormActiveLock(bool enable)
{
    view();
    for (QWidget *w :
         {static_cast<QWidget *>(m_popbtnRadioButtonStyle), static_cast<QWidget *>(m_txtRadioButtonValue),
          static_cast<QWidget *>(m_btnRadioButtonDefault), static_cast<QWidget *>(m_btnRadioButtonSelectSame)})
        setButtonEnableIsEnable(w, enable);
    for (QLabel *label : {m_txtLabRadioButtonStyle, m_txtLabRadioButtonValue, m_txtLabRadioButtonInfo})
        setTextFieldEnableIsEnable(label, enable);
}

// Shared by both style lists. Picking the style that the field already has ends early, so no
// change is reported or logged. A field with an unlisted shape such as 9 is shown as Check, and
// picking Check then does store 0.
void MVOptionsViewController::setCheckStyle(QComboBox *popup)
{
    if (!m_pdfPageField)
        return;
    const int tag = popup->currentData().toInt();
    if (tag == m_pdfPageField->innerShape())
        return;
    m_pdfPageField->setInnerShape(tag);
    change();
    logAppearance({tag});
}

// clicked arrives after Qt has toggled the box, so isChecked is already the new state and is
// stored without comparing it with the old one.
void MVOptionsViewController::setDefaultChecked(QCheckBox *box)
{
    if (!m_pdfPageField)
        return;
    const bool on = box->isChecked();
    m_pdfPageField->setIsDefaultChecked(on);
    change();
    logAppearance({int(on)});
}

void MVOptionsViewController::clickCheckBoxStylePopbtn() { setCheckStyle(m_popbtnCheckBoxStyle); }
void MVOptionsViewController::clickRadioButtonStylePopbtn() { setCheckStyle(m_popbtnRadioButtonStyle); }
void MVOptionsViewController::clickCheckBoxDefaultValueBtn() { setDefaultChecked(m_btnCheckBoxDefault); }
void MVOptionsViewController::clickRadioButtonDefaultValueBtn() { setDefaultChecked(m_btnRadioButtonDefault); }

// After the unison flag is stored, the default state and the export value are read back from the
// field, so that the page shows them as they stand after setIsUnison.
void MVOptionsViewController::clickRadioButtonSelectBtn()
{
    if (!m_pdfPageField)
        return;
    const bool on = m_btnRadioButtonSelectSame->isChecked();
    m_pdfPageField->setIsUnison(on);
    m_btnRadioButtonDefault->setChecked(m_pdfPageField->isDefaultChecked());
    if (m_txtRadioButtonValue->text() != m_pdfPageField->exportValue())
        m_txtRadioButtonValue->setText(m_pdfPageField->exportValue());
    change();
    logAppearance({int(on)});
}

// Runs on edits by the user, so the field follows the typing letter by letter. The default box is
// read back afterwards, as its state is taken from the field and not from the page.
void MVOptionsViewController::checkBoxItemValueDidChanged()
{
    if (!m_pdfPageField)
        return;
    const QString text = m_txtCheckBoxValue->text();
    if (text != m_pdfPageField->exportValue())
        m_pdfPageField->setExportValue(text);
    m_btnCheckBoxDefault->setChecked(m_pdfPageField->isDefaultChecked());
}

// As for check boxes, but the unison box is read back too, so that both ticks show what the field
// reports under the new choice.
void MVOptionsViewController::radioButtonItemValueDidChanged()
{
    if (!m_pdfPageField)
        return;
    const QString text = m_txtRadioButtonValue->text();
    if (text != m_pdfPageField->exportValue())
        m_pdfPageField->setExportValue(text);
    m_btnRadioButtonDefault->setChecked(m_pdfPageField->isDefaultChecked());
    m_btnRadioButtonSelectSame->setChecked(m_pdfPageField->isUnison());
}
