// Bates mode of the header and footer window: the slot menu, the options
// sheet with its digit count, start number, prefix and suffix, the sample,
// and the hand-over of the Bates item to the multi-file run.

#include "MVHeaderAndFooterWindowController.h"

#include "PageTools/Bates/MVBatesController.h"

#include "Controls/MVMenuButton.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFBatesNumber.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFTaggedText.h"
#include "localization/MVLocalization.h"

#include "windows/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace hfbates {

// Runs the Bates side of the header and footer window: a slot menu opens an options sheet, and its
// result goes into the edited Bates item and the slot fields. The menu actions work on the slot in
// m_curSlot, so that must be set before one of them runs. Edits in the sheet keep the start field,
// the stepper and the sample in step; the item itself changes when the sheet ends with code 1.
// Later, each slot's text is compared with the item's number string to decide whether the slot
// carries the number or plain text, and the item is then handed to the shared Bates controller.
enum OptionTag { TagDigits = 10, TagStepper = 11 };

// Reads an optional sign and the digits after it, and ignores the rest: " 12ab" gives 12. Empty
// text, a lone sign or a number too large for long long gives 0, so callers need no error path.
long long leadingValue(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const long long value = t.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace hfbates

// The highest start number that still leaves room for every page within the digit count. With 3
// digits and 10 pages it is 1000 - 10 = 990, so the last page gets 999. A digit count outside 3 to
// 15 gives -1, which callers use as the ceiling like any other result.
long long MVHeaderAndFooterWindowController::calcMaxStartNumber(long digits, long pageCount)
{
    if (digits < 3 || digits > 15)
        return -1;
    // The range check above keeps this at 10^15 or less, well inside long long.
    long long power = 1;
    for (long i = 0; i < digits; ++i)
        power *= 10;
    return power - pageCount;
}

// Builds the text shown as the sample: prefix "A", number 7, 6 digits and suffix "-X" give
// "A000007-X". A number with more digits than asked for is not cut.
QString MVHeaderAndFooterWindowController::batesSample(const QString &prefix, long long number, long digits,
                                                       const QString &suffix)
{
    // A start below 1, such as the -1 that follows from a digit count out of range, leaves just
    // prefix and suffix.
    if (number < 1)
        return prefix + suffix;
    // The number is formatted before the prefix and suffix are joined on, so a "%1" typed into
    // either stays plain text.
    return prefix + QStringLiteral("%1").arg(number, int(std::clamp(digits, 0L, 20L)), 10, QLatin1Char('0')) + suffix;
}

// Null when the edited item is missing or is another kind of decoration; callers test for that
// before using it.
std::shared_ptr<GXPDFBatesNumber> MVHeaderAndFooterWindowController::batesItem() const
{
    return std::dynamic_pointer_cast<GXPDFBatesNumber>(m_editItem);
}

// Builds the slot menu and the options dialog once; insertBatesNumber resets and shows the same
// dialog each time. The option signals are connected after the controls are filled, because adding
// the first digit count already changes the combo box text.
void MVHeaderAndFooterWindowController::buildBatesOptionsPanel()
{
    m_rightHeaderMenu = new QMenu(m_settingNormalView);
    m_rightHeaderMenu->setObjectName(QStringLiteral("rightHeaderMenu"));
    m_rightHeaderMenu->addAction(getLocalizedString(QStringLiteral("Insert Bates Number")), this,
                                 [this] { insertBatesNumber(); });
    m_rightHeaderMenu->addAction(getLocalizedString(QStringLiteral("Clear Bates Number")), this,
                                 [this] { clearBatesNumber(); });
    m_rightHeaderMenu->addAction(getLocalizedString(QStringLiteral("Insert Date")), this, [this] { clickInsertDate(); });

    m_batesOptionsPanel = new QDialog(m_settingView->window());
    m_batesOptionsPanel->setObjectName(QStringLiteral("batesOptionsPanel"));
    m_batesOptionsPanel->setWindowTitle(getLocalizedString(QStringLiteral("Bates Numbering Options")));
    QPalette white = m_batesOptionsPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_batesOptionsPanel->setPalette(white);
    m_batesOptionsPanel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_batesOptionsPanel);
    auto *grid = new QGridLayout;
    m_numberOfDigitsComboBox = new QComboBox(m_batesOptionsPanel);
    m_numberOfDigitsComboBox->setObjectName(QStringLiteral("numberOfDigitsComboBox"));
    m_numberOfDigitsComboBox->setProperty("tag", int(hfbates::TagDigits));
    // The digit count can be typed as well as picked, so it is read back through leadingValue and
    // may fall outside the listed 3 to 15. NoInsert keeps typed values out of the list.
    m_numberOfDigitsComboBox->setEditable(true);
    m_numberOfDigitsComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (int d = 3; d <= 15; ++d)
        m_numberOfDigitsComboBox->addItem(QString::number(d));
    m_startNumberTextField = new QLineEdit(m_batesOptionsPanel);
    m_startNumberTextField->setObjectName(QStringLiteral("startNumberTextField"));
    m_startNumberStepper = new QSpinBox(m_batesOptionsPanel);
    m_startNumberStepper->setObjectName(QStringLiteral("startNumberStepper"));
    m_startNumberStepper->setProperty("tag", int(hfbates::TagStepper));
    // The lower bound admits the -1 that calcMaxStartNumber can return. The upper one is the
    // reason the computed maximum is capped at INT_MAX elsewhere.
    m_startNumberStepper->setRange(-1, INT_MAX);
    m_startNumberStepper->setFixedWidth(20);
    m_prefixTextField = new QLineEdit(m_batesOptionsPanel);
    m_prefixTextField->setObjectName(QStringLiteral("prefixTextField"));
    m_suffixTextField = new QLineEdit(m_batesOptionsPanel);
    m_suffixTextField->setObjectName(QStringLiteral("suffixTextField"));
    m_previewBatesTextField = new QLabel(m_batesOptionsPanel);
    m_previewBatesTextField->setObjectName(QStringLiteral("previewBatesTextField"));
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Number of Digits:")), m_batesOptionsPanel), 0, 0);
    grid->addWidget(m_numberOfDigitsComboBox, 0, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Start Number:")), m_batesOptionsPanel), 1, 0);
    auto *start = new QHBoxLayout;
    start->addWidget(m_startNumberTextField, 1);
    start->addWidget(m_startNumberStepper);
    grid->addLayout(start, 1, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Prefix:")), m_batesOptionsPanel), 2, 0);
    grid->addWidget(m_prefixTextField, 2, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Suffix:")), m_batesOptionsPanel), 3, 0);
    grid->addWidget(m_suffixTextField, 3, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Sample:")), m_batesOptionsPanel), 4, 0);
    grid->addWidget(m_previewBatesTextField, 4, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), m_batesOptionsPanel);
    cancel->setObjectName(QStringLiteral("btnBatesCancel"));
    // Keeps Cancel from becoming the default button when it has the focus, so Return still goes to
    // OK.
    cancel->setAutoDefault(false);
    auto *ok = new QPushButton(getLocalizedString(QStringLiteral("OK")), m_batesOptionsPanel);
    ok->setObjectName(QStringLiteral("btnBatesOK"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    m_batesOptionsPanel->setMinimumWidth(340);

    connect(cancel, &QPushButton::clicked, this, [this] { cancelBatesNumbering(); });
    connect(ok, &QPushButton::clicked, this, [this] { continueAddBatesNumber(); });
    // Escape and the dialog's close button reject it without a click on Cancel, and the sheet has
    // to end for them too.
    connect(m_batesOptionsPanel, &QDialog::rejected, this, [this] { cancelBatesNumbering(); });
    connect(m_numberOfDigitsComboBox, &QComboBox::editTextChanged, this,
            [this] { changeBatesOptions(m_numberOfDigitsComboBox); });
    connect(m_startNumberStepper, &QSpinBox::valueChanged, this, [this] { changeBatesOptions(m_startNumberStepper); });
    // textEdited fires for typing and not for setText, so the corrections startNumberDidChange
    // writes into the field do not call it again.
    connect(m_startNumberTextField, &QLineEdit::textEdited, this, [this] { startNumberDidChange(); });
    for (QLineEdit *f : {m_prefixTextField, m_suffixTextField})
        connect(f, &QLineEdit::textChanged, this, [this] { changeBatesOptions(nullptr); });
}

// Records the slot whose button was used; insert and clear read it later and treat a negative slot
// as none.
void MVHeaderAndFooterWindowController::showRightHeaderMenu(MVMenuButton *button) { m_curSlot = slotOfButton(button); }

// The stepper holds the number that counts. Code that changes the text field must update the
// stepper before the sample or the item is built.
long long MVHeaderAndFooterWindowController::startNumberValue() const { return m_startNumberStepper->value(); }

// The sender selects what is recalculated: the digit box lowers the ceiling and the start, the
// stepper writes its value to the field, and null just redraws the sample.
void MVHeaderAndFooterWindowController::changeBatesOptions(QObject *sender)
{
    if (sender == m_numberOfDigitsComboBox) {
        // The stepper holds an int, so the ceiling is capped: 10 digits would allow almost 10^10,
        // but the limit becomes 2147483647.
        m_maxStartNumber = std::min<long long>(
            calcMaxStartNumber(long(hfbates::leadingValue(m_numberOfDigitsComboBox->currentText())),
                               m_editDocument ? m_editDocument->pageCount() : 0),
            INT_MAX);
        // Fewer digits can pull the start down. With 10 pages, going from 6 digits to 3 turns a
        // start of 5000 into 990.
        const long long start = std::min(hfbates::leadingValue(m_startNumberTextField->text()), m_maxStartNumber);
        m_startNumberTextField->setText(QString::number(start));
        // Without the blocker the stepper's signal would enter the other branch, which takes the
        // focus away while the digit count is being typed.
        const QSignalBlocker quiet(m_startNumberStepper);
        m_startNumberStepper->setValue(int(start));
        m_currentStartNumber = start;
    } else if (sender == m_startNumberStepper) {
        if (QWidget *focus = QApplication::focusWidget(); focus && m_batesOptionsPanel->isAncestorOf(focus))
            focus->clearFocus();
        m_startNumberTextField->setText(QString::number(m_startNumberStepper->value()));
        m_currentStartNumber = m_startNumberStepper->value();
    }
    m_previewBatesTextField->setText(batesSample(m_prefixTextField->text(), startNumberValue(),
                                                 long(hfbates::leadingValue(m_numberOfDigitsComboBox->currentText())),
                                                 m_suffixTextField->text()));
}

// Holds a typed start number within the current limits, then passes it to the stepper and the
// sample.
void MVHeaderAndFooterWindowController::startNumberDidChange()
{
    long long value = hfbates::leadingValue(m_startNumberTextField->text());
    const auto correct = [this, &value](long long to) {
        m_startNumberTextField->selectAll();
        QApplication::beep();
        value = to;
    };
    if (value < m_minStartNumber)
        correct(m_minStartNumber);
    // Checked after the minimum, so the maximum wins when the two conflict: with a ceiling of -1,
    // a typed 0 becomes 1 and then -1.
    if (value > m_maxStartNumber)
        correct(m_maxStartNumber);
    m_currentStartNumber = value;
    // Rewrites the field just when its text differs, as with "007" becoming "7", because setText
    // moves the cursor to the end.
    if (m_startNumberTextField->text() != QString::number(value))
        m_startNumberTextField->setText(QString::number(value));
    {
        const QSignalBlocker quiet(m_startNumberStepper);
        m_startNumberStepper->setValue(int(value));
    }
    changeBatesOptions(nullptr);
}

void MVHeaderAndFooterWindowController::insertBatesNumber()
{
    m_isDateMode = false;
    {
        // Resetting the controls would otherwise run changeBatesOptions several times against
        // limits left from the previous use. One refresh follows once the new limits are set.
        const QSignalBlocker a(m_numberOfDigitsComboBox), b(m_startNumberStepper), c(m_prefixTextField),
            d(m_suffixTextField);
        m_numberOfDigitsComboBox->setCurrentIndex(m_numberOfDigitsComboBox->findText(QStringLiteral("6")));
        m_startNumberTextField->setText(QStringLiteral("1"));
        m_startNumberStepper->setValue(1);
        m_prefixTextField->clear();
        m_suffixTextField->clear();
    }
    // Matches the preset of 6 digits: a 10-page document gives 1000000 - 10 = 999990.
    m_maxStartNumber = std::min<long long>(calcMaxStartNumber(6, m_editDocument ? m_editDocument->pageCount() : 0),
                                           INT_MAX);
    m_minStartNumber = 1;
    m_currentStartNumber = 1;
    changeBatesOptions(nullptr);
    // The window may be gone when the sheet ends; the guarded pointer then makes the callback do
    // nothing.
    QPointer<MVHeaderAndFooterWindowController> self(this);
    cocoa::Application::beginSheet(m_batesOptionsPanel, sheet(), [self](int code) {
        if (!self)
            return;
        self->m_batesOptionsPanel->hide();
        if (code == 1)
            self->generateBatesNumber();
    });
}

void MVHeaderAndFooterWindowController::cancelBatesNumbering() { cocoa::Application::endSheet(m_batesOptionsPanel, 0); }

void MVHeaderAndFooterWindowController::continueAddBatesNumber()
{
    cocoa::Application::endSheet(m_batesOptionsPanel, 1);
}

// Copies the accepted options into the item and refreshes the slots that show its number. Does
// nothing without a Bates item or a current slot.
void MVHeaderAndFooterWindowController::generateBatesNumber()
{
    auto bates = batesItem();
    if (!bates || m_curSlot < 0)
        return;
    bates->setNumberOfDigits(long(hfbates::leadingValue(m_numberOfDigitsComboBox->currentText())));
    bates->setStartNumber(long(startNumberValue()));
    bates->setPrefix(m_prefixTextField->text());
    bates->setSuffix(m_suffixTextField->text());
    bates->setIsIncrement(true);
    bates->setOnEveryPage(true);
    bates->addPosition(slotPosition(m_curSlot));
    // Read after the options are set. The fields must hold exactly this string, because
    // batesTagFor recognises a number slot by comparing its text with it.
    const QString sample = bates->batesNumberString();
    // One set of options: every slot with the number shows the new one.
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (slot != m_curSlot && !bates->containsPosition(slotPosition(slot)))
            continue;
        QLineEdit *field = m_slotFields[size_t(slot)];
        {
            const QSignalBlocker quiet(field);
            field->setText(sample);
        }
        // The field's own signal was blocked, so the change is reported by hand, once for each
        // slot.
        slotTextDidChange(slot);
    }
}

void MVHeaderAndFooterWindowController::clearBatesNumber()
{
    m_isDateMode = false;
    if (m_curSlot < 0)
        return;
    // The cleared slot carries no number in the run either.
    if (auto bates = batesItem())
        bates->removePosition(slotPosition(m_curSlot));
    QLineEdit *field = m_slotFields[size_t(m_curSlot)];
    {
        const QSignalBlocker quiet(field);
        field->clear();
    }
    slotTextDidChange(m_curSlot);
}

// Turns a slot's text into the tagged text for the page and, outside date mode, also updates which
// slots the item covers. Without a Bates item the container comes back empty; without a factory
// the result is null.
std::shared_ptr<GXPDFTaggedText> MVHeaderAndFooterWindowController::batesTagFor(const QString &text)
{
    if (m_isDateMode) {
        m_canAddBatesNumber = true;
        return tagFor(text);
    }
    auto bates = batesItem();
    auto shared = GXPDFFactory::shareFactory();
    auto factory = shared ? shared->createTaggedFactory() : nullptr;
    auto container = factory ? factory->createTaggedTextBatesNumberContainer() : nullptr;
    if (!container || !bates)
        return container;
    QList<std::shared_ptr<GXPDFTaggedText>> texts;
    // The match is exact, so one extra character typed after the number makes the slot plain text.
    // Empty text never counts as a number, even if the item's string is empty.
    const bool isNumber = !text.isEmpty() && text == bates->batesNumberString();
    // Only a slot that shows the number carries it in the run.
    if (m_curTagSlot >= 0) {
        if (isNumber)
            bates->addPosition(slotPosition(m_curTagSlot));
        else
            bates->removePosition(slotPosition(m_curTagSlot));
    }
    // The number is kept as its own part between prefix and suffix, with width and start value,
    // instead of as finished digits. If one of the three parts cannot be made, the list stays
    // empty.
    if (isNumber) {
        auto prefix = factory->createTaggedTextString();
        auto number = factory->createTaggedTextNumber(NumberBates);
        auto suffix = factory->createTaggedTextString();
        if (prefix && number && suffix) {
            prefix->setString(bates->prefix());
            number->setWidth(bates->numberOfDigits());
            number->setNumber(bates->startNumber());
            suffix->setString(bates->suffix());
            texts = {prefix, number, suffix};
        }
    } else if (auto s = factory->createTaggedTextString()) {
        s->setString(text);
        texts = {s};
    }
    container->setTexts(texts);
    return container;
}

// Starts the run with the edited item itself, so the options and slot positions must be stored in
// it beforehand.
void MVHeaderAndFooterWindowController::processBates()
{
    auto bates = batesItem();
    if (!bates)
        return;
    MVBatesController::sharedBatesController()->startCommitBatesNumber(bates);
    if (m_isDateMode)
        m_canAddBatesNumber = true;
}
