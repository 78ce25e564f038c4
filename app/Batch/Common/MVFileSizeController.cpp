/*
 * Builds a pane of six exclusive choices and keeps the chosen paper size in points. A click goes
 * through choose, which checks one button, unchecks the other five and stores the size; typing in
 * the custom fields stores their size directly. Readers must ask keepsOriginalSize as well as
 * paperSize, because the stored 0 x 0 of the original size comes back from paperSize as 595.35 x
 * 841.95.
 */
#include "MVFileSizeController.h"

#include "MVBatchPaneStyle.h"
#include "Controls/Converter/DVCustomBox.h"
#include "localization/MVLocalization.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

namespace {

// The order is shared with m_buttons and m_labels, and the indexes in the click methods and
// keepsOriginalSize rely on it: 0 is the original size, 5 the custom one.
const char *const kTitles[6] = {"Original Size", "A4", "A3", "US Letter", "US Legal", "Custom"};

} // namespace

MVFileSizeController::MVFileSizeController(QWidget *parent)
    : QObject(parent)
    , m_fileSizeView(new QGroupBox(getLocalizedString(QStringLiteral("File Size")), parent))
{
    // With no parent widget nothing else would delete the view, so the destructor has to.
    m_ownsView = parent == nullptr;
    auto *grid = new QGridLayout(m_fileSizeView);
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new QToolButton(m_fileSizeView);
        m_buttons[i]->setObjectName(QString::fromLatin1(kTitles[i]));
        m_labels[i] = new QLabel(getLocalizedString(QString::fromLatin1(kTitles[i])), m_fileSizeView);
        MVBatchPaneStyle::setCheckImages(m_buttons[i]);
        grid->addWidget(m_buttons[i], i, 0);
        grid->addWidget(m_labels[i], i, 1);
    }
    m_customBox = new DVCustomBox(m_fileSizeView);
    m_customBox->setBoxType(DVCustomBox::BoxCustom);
    m_customBox->setBorderType(DVCustomBox::LineBorder);
    m_customBox->setTitlePosition(DVCustomBox::NoTitle);
    // Static, so the pointer handed over stays valid after the constructor returns.
    static const double dashes[2] = {5, 2};
    m_customBox->setLineDashCountPhase(dashes, 2, 0);
    auto *custom = new QGridLayout(m_customBox);
    m_widthLabel = new QLabel(getLocalizedString(QStringLiteral("Width")), m_customBox);
    m_heightLabel = new QLabel(getLocalizedString(QStringLiteral("Height")), m_customBox);
    m_widthUnitLabel = new QLabel(QStringLiteral("pt"), m_customBox);
    m_heightUnitLabel = new QLabel(QStringLiteral("pt"), m_customBox);
    m_widthTextField = new QLineEdit(m_customBox);
    m_heightTextField = new QLineEdit(m_customBox);
    for (QLineEdit *field : {m_widthTextField, m_heightTextField}) {
        field->setAlignment(Qt::AlignCenter);
        // The validator lets unfinished input stand while the user types, so a field can still be
        // empty when it is read.
        field->setValidator(new QDoubleValidator(0, 100000, 2, field));
    }
    // Written in the user's locale because fieldsSize reads the text back with the same one; with
    // a decimal comma this shows as 595,35.
    m_widthTextField->setText(QLocale().toString(595.35, 'f', 2));
    m_heightTextField->setText(QLocale().toString(841.95, 'f', 2));
    custom->addWidget(m_widthLabel, 0, 0);
    custom->addWidget(m_widthTextField, 0, 1);
    custom->addWidget(m_widthUnitLabel, 0, 2);
    custom->addWidget(m_heightLabel, 1, 0);
    custom->addWidget(m_heightTextField, 1, 1);
    custom->addWidget(m_heightUnitLabel, 1, 2);
    grid->addWidget(m_customBox, 6, 0, 1, 2);

    connect(m_buttons[0], &QAbstractButton::clicked, this, [this] { clickOriginalSizeButton(); });
    connect(m_buttons[1], &QAbstractButton::clicked, this, [this] { clickA4Button(); });
    connect(m_buttons[2], &QAbstractButton::clicked, this, [this] { clickA3Button(); });
    connect(m_buttons[3], &QAbstractButton::clicked, this, [this] { clickUSLetterButton(); });
    connect(m_buttons[4], &QAbstractButton::clicked, this, [this] { clickUSLegalButton(); });
    connect(m_buttons[5], &QAbstractButton::clicked, this, [this] { clickCustomButton(); });
    // textEdited fires for typing but not for setText, so filling the fields from code leaves the
    // stored size alone.
    connect(m_widthTextField, &QLineEdit::textEdited, this, [this] { textDidChange(); });
    connect(m_heightTextField, &QLineEdit::textEdited, this, [this] { textDidChange(); });

    // Runs after all widgets exist, since setting the custom button's state also reaches the
    // labels and fields of the custom box.
    setButtonStateState(m_buttons[0], 1);
    for (int i = 1; i < 6; ++i)
        setButtonStateState(m_buttons[i], 0);
    m_paperSize = QSizeF(0, 0);
}

MVFileSizeController::~MVFileSizeController()
{
    if (m_ownsView)
        delete m_fileSizeView;
}

// Each side is replaced on its own: a stored 10 x 500 gives 595.35 x 500, and an emptied width
// field, read as 0, also gives 595.35.
QSizeF MVFileSizeController::paperSize() const
{
    return QSizeF(m_paperSize.width() < 20 ? 595.35 : m_paperSize.width(),
                  m_paperSize.height() < 20 ? 841.95 : m_paperSize.height());
}

bool MVFileSizeController::keepsOriginalSize() const { return m_buttons[0]->isChecked(); }

QSizeF MVFileSizeController::fieldsSize() const
{
    // Text that isn't a number in this locale is read as 0.
    const QLocale locale;
    return QSizeF(locale.toDouble(m_widthTextField->text()), locale.toDouble(m_heightTextField->text()));
}

// The index must be 0 to 5. The chosen button is set rather than toggled, so a second click on it
// leaves it chosen.
void MVFileSizeController::choose(int index, const QSizeF &size)
{
    setButtonStateState(m_buttons[index], 1);
    for (int i = 0; i < 6; ++i)
        if (i != index)
            setButtonStateState(m_buttons[i], 0);
    m_paperSize = size;
}

void MVFileSizeController::clickOriginalSizeButton() { choose(0, QSizeF(0, 0)); }
void MVFileSizeController::clickA4Button() { choose(1, QSizeF(595.35, 841.95)); }
void MVFileSizeController::clickA3Button() { choose(2, QSizeF(841.95, 1190.7)); }
void MVFileSizeController::clickUSLetterButton() { choose(3, QSizeF(612.1, 792.1)); }
void MVFileSizeController::clickUSLegalButton() { choose(4, QSizeF(612.1, 1008.15)); }
// Takes what the fields hold at the click, so numbers typed earlier come back into use.
void MVFileSizeController::clickCustomButton() { choose(5, fieldsSize()); }

void MVFileSizeController::textDidChange() { m_paperSize = fieldsSize(); }

void MVFileSizeController::setButtonStateState(QAbstractButton *button, int state)
{
    // A state other than 1 counts as off.
    button->setChecked(state == 1);
    const bool on = state == 1;
    // The label is found by the button's index, so it lights up together with its own button.
    for (int i = 0; i < 6; ++i)
        if (m_buttons[i] == button)
            MVBatchPaneStyle::setLabelColour(m_labels[i], on);
    // The custom button also switches the fields and their labels, so they follow whether the
    // custom size is chosen.
    if (button == m_buttons[5]) {
        for (QLabel *label : {m_widthLabel, m_heightLabel, m_widthUnitLabel, m_heightUnitLabel})
            MVBatchPaneStyle::setLabelColour(label, on);
        for (QLineEdit *field : {m_widthTextField, m_heightTextField})
            MVBatchPaneStyle::setFieldEnabled(field, on);
    }
}
