// The redaction overlay settings of the properties panel: the overlay text,
// typed or chosen from the exemption codes, and its font.

#include "MVAnnotItemController.h"

#include "annotation/GXPDFPageAnnot.h"
#include "Controls/Skinned/MVCheckBox.h"
#include "Controls/Colors/MVColorWell.h"
#include "Shell/MVDefaultDataManager.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "localization/MVLocalization.h"
#include "Controls/PullDowns/MVPullDownButton.h"
#include "controls/TextField.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

bool redactTicked(const MVCheckBox *box) { return box->state() == cocoa::Button::OnState; }

// Returns the first item with the tag, or null if the button has no menu or no item matches. An
// action without data converts to 0 and would match tag 0, so items should be added through
// addMenuItemTitleTag, which sets the tag.
QAction *itemWithTag(MVPullDownButton *button, qint64 tag)
{
    if (!button->menu())
        return nullptr;
    for (QAction *item : button->menu()->actions())
        if (item->data().toLongLong() == tag)
            return item;
    return nullptr;
}

// Copies the item's text to the button's title as well, which pullDownButtonClickMenuItem later
// reads as the overlay text. An unknown tag leaves both the selection and the title as they were.
void selectTag(MVPullDownButton *button, qint64 tag)
{
    if (QAction *item = itemWithTag(button, tag)) {
        button->selectItem(item);
        button->setTitle(item->text());
    }
}

// With nothing selected the answer is 0, the tag of the custom text item.
qint64 chosenTag(const MVPullDownButton *button)
{
    return button->selectedItem() ? button->selectedItem()->data().toLongLong() : 0;
}

} // namespace

// The position in the list becomes the menu item's tag, so order matters: set 0 gives tags 0 to 15
// and set 1 gives 0 to 10. Any other set gives an empty list, and so an empty menu.
QStringList MVAnnotItemController::codeEntries(qint64 codeSet)
{
    if (codeSet == 0)
        return {QStringLiteral("(b)(1)(A)"), QStringLiteral("(b)(1)(B)"), QStringLiteral("(b)(2)"),
                QStringLiteral("(b)(3)(A)"), QStringLiteral("(b)(3)(B)"), QStringLiteral("(b)(4)"),
                QStringLiteral("(b)(5)"),    QStringLiteral("(b)(6)"),    QStringLiteral("(b)(7)(A)"),
                QStringLiteral("(b)(7)(B)"), QStringLiteral("(b)(7)(C)"), QStringLiteral("(b)(7)(D)"),
                QStringLiteral("(b)(7)(E)"), QStringLiteral("(b)(7)(F)"), QStringLiteral("(b)(8)"),
                QStringLiteral("(b)(9)")};
    if (codeSet == 1)
        return {QStringLiteral("(b)"),      QStringLiteral("(d)(5)"),   QStringLiteral("(j)(1)"),
                QStringLiteral("(j)(2)"),   QStringLiteral("(k)(1)"),   QStringLiteral("(k)(2)"),
                QStringLiteral("(k)(3)"),   QStringLiteral("(k)(4)"),   QStringLiteral("(k)(5)"),
                QStringLiteral("(k)(6)"),   QStringLiteral("(k)(7)")};
    return {};
}

// The button must already have a menu, otherwise nothing is added. The tag travels as the item's
// data, and pullDownButtonClickMenuItem reads it back to learn what was chosen.
void MVAnnotItemController::addMenuItemTitleTag(MVPullDownButton *button, const QString &title, qint64 tag)
{
    QMenu *menu = button->menu();
    if (!menu)
        return;
    QAction *item = menu->addAction(title);
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this] { doNothing(this); });
}

// Builds the two fixed menus and puts the pull-downs in their starting state. The menus have to be
// attached before items are added. Neither selection at the end writes to the overlay field or to
// an annotation.
void MVAnnotItemController::initPullDownButtonMenu()
{
    // Menus belong to the section; the pull-downs do not own theirs.
    auto *custom = new QMenu(QStringLiteral("Custom Text"), redactOverlayTextBox);
    auto *codeSet = new QMenu(QStringLiteral("Code Set"), redactOverlayTextBox);
    redactCustomTextButton->setMenu(custom);
    redactCodeSetButton->setMenu(codeSet);
    for (MVPullDownButton *button : {redactCustomTextButton, redactCodeSetButton, redactCodeEntriesButton}) {
        button->setDelegate(this);
        button->setPullDownButtonStyle(MVPullDownButton::TextStyle);
        // These buttons only offer a choice from a list; free text is typed in the overlay field
        // instead.
        button->textField()->setReadOnly(true);
    }
    addMenuItemTitleTag(redactCustomTextButton, getLocalizedString(QStringLiteral("Custom Text")), 0);
    addMenuItemTitleTag(redactCustomTextButton, getLocalizedString(QStringLiteral("Redaction Code")), 1);
    addMenuItemTitleTag(redactCodeSetButton, getLocalizedString(QStringLiteral("U.S.FOIA")), 0);
    addMenuItemTitleTag(redactCodeSetButton, getLocalizedString(QStringLiteral("U.S.Privacy Act")), 1);
    // Starts on custom text, which leaves the code set and code entries pull-downs disabled.
    selectRedactCustomMenuItem(0);
    // This also creates the entries menu, which has no menu of its own until now, with the 16
    // codes of set 0 and the first one selected.
    selectRedactCodeSetMenuItem(0);
}

// Tag 1 enables the two code pull-downs and tag 0 disables them; another tag leaves them alone.
// The overlay text is not touched, so clickUseOverlayTextButton can call this just to restore the
// enabled state.
void MVAnnotItemController::selectRedactCustomMenuItem(qint64 tag)
{
    selectTag(redactCustomTextButton, tag);
    if (tag == 0 || tag == 1) {
        redactCodeSetButton->setEnabled(tag == 1);
        redactCodeEntriesButton->setEnabled(tag == 1);
    }
}

// Rebuilds the entries menu for the chosen code set. The earlier entry is not carried over: after
// the sixth code of set 0, a change to set 1 selects the first code of set 1.
void MVAnnotItemController::selectRedactCodeSetMenuItem(qint64 tag)
{
    selectTag(redactCodeSetButton, tag);
    QMenu *old = redactCodeEntriesButton->menu();
    auto *entries = new QMenu(QStringLiteral("Code Entries"), redactOverlayTextBox);
    // The new menu is attached before the old one is released, so the button does not keep
    // pointing at a deleted menu. deleteLater() waits for the event loop, which lets a handler
    // still running on the old menu finish.
    redactCodeEntriesButton->setMenu(entries);
    if (old)
        old->deleteLater();
    const QStringList titles = codeEntries(tag);
    // Tags restart at 0 for each set, so an entry's tag means something only together with the
    // chosen set.
    for (qsizetype i = 0; i < titles.size(); ++i)
        addMenuItemTitleTag(redactCodeEntriesButton, getLocalizedString(titles[i]), i);
    selectRedactCodeEntriesMenuItem(0);
}

void MVAnnotItemController::selectRedactCodeEntriesMenuItem(qint64 tag) { selectTag(redactCodeEntriesButton, tag); }

// Turns a menu choice into overlay text. Each branch moves the selection first, may then copy the
// entry's title into the overlay field, and the last step applies the field to the shown
// annotations. A null item or another button changes nothing.
void MVAnnotItemController::pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item)
{
    if (!item)
        return;
    const qint64 tag = item->data().toLongLong();
    if (button == redactCustomTextButton) {
        selectRedactCustomMenuItem(tag);
        // Switching to codes fills in the current entry. Switching back to custom text keeps what
        // the field holds, so the user can edit from there.
        if (tag == 1)
            overlayTextField->setText(redactCodeEntriesButton->title());
    } else if (button == redactCodeSetButton) {
        // Has to run before the title is read, since it rebuilds the entries and selects the
        // first. Going from set 0 to set 1 thus puts the title made from (b) in the field, not a
        // code of the old set.
        selectRedactCodeSetMenuItem(tag);
        overlayTextField->setText(redactCodeEntriesButton->title());
    } else if (button == redactCodeEntriesButton) {
        selectRedactCodeEntriesMenuItem(tag);
        overlayTextField->setText(redactCodeEntriesButton->title());
    } else {
        return;
    }
    applyOverlayText(overlayTextField->text());
}

void MVAnnotItemController::applyOverlayText(const QString &text)
{
    // The model ignores a null text; an empty one clears.
    const QString shown = text.isNull() ? QStringLiteral("") : text;
    applyToAnnots([shown](GXPDFPageAnnot &a) { a.setOverlayText(shown); }, QVariant(), false);
}

void MVAnnotItemController::clickUseOverlayTextButton(QObject *)
{
    const bool on = redactTicked(overlayTextButton);
    // The code set and code entries pull-downs are left out, because their state depends on the
    // custom text choice as well as on this box.
    for (QWidget *control :
         QList<QWidget *>{redactFontButton, redactFontSizeButton, redactFontStyleButton, redactFontColorButton,
                          overlayTextField, autoFitTextButton, repeatTextButton, redactCustomTextButton})
        control->setEnabled(on);
    if (on) {
        // Selects the present choice again for its side effect: it enables or disables the two
        // code pull-downs to match.
        selectRedactCustomMenuItem(chosenTag(redactCustomTextButton));
        applyOverlayText(overlayTextField->text());
    } else {
        redactCodeSetButton->setEnabled(false);
        redactCodeEntriesButton->setEnabled(false);
        // The field keeps its text for when the box is ticked again.
        applyOverlayText(QString());
    }
}

void MVAnnotItemController::clickRedactFontButton(QObject *)
{
    // As in clickFontButton, the style button must take the font before the face is read from it.
    redactFontStyleButton->initWithFontName(redactFontButton->selectedFontName());
    const QString face = redactFontStyleButton->faceName();
    applyToAnnots([face](GXPDFPageAnnot &a) { a.setTextFontName(face); }, QVariant(), false);
}

void MVAnnotItemController::clickRedactFontSizeButton(QObject *)
{
    const double size = redactFontSizeButton->floatValue();
    applyToAnnots([size](GXPDFPageAnnot &a) { a.setTextFontSize(size); }, QVariant(), false);
}

void MVAnnotItemController::clickRedactFontStyleButton(QObject *)
{
    const QString face = redactFontStyleButton->faceName();
    // Keeps the font button in step with the chosen face, as clickMakeDefaultButton reads the name
    // from there.
    redactFontButton->setSelectedFontName(face);
    applyToAnnots([face](GXPDFPageAnnot &a) { a.setTextFontName(face); }, QVariant(), false);
}

void MVAnnotItemController::clickRedactFontColorButton(QObject *)
{
    const QColor c = redactFontColorButton->color();
    applyToAnnots([c](GXPDFPageAnnot &a) { a.setTextFontColor(c); }, QVariant(), false);
}

// Auto fit is stored in the marks as a text size of 0, which fillOverlayFromSelection later
// recognises as a size under 0.2. The size control is disabled while the box is ticked, but its
// number is not changed here.
void MVAnnotItemController::clickAutoFitRedactRegionButton(QObject *)
{
    const bool autoFit = redactTicked(autoFitTextButton);
    // Unticked, the marks get the system size, not the size shown.
    const double size = autoFit ? 0 : systemFontSize();
    applyToAnnots([size](GXPDFPageAnnot &a) { a.setTextFontSize(size); }, QVariant(), false);
    redactFontSizeButton->setEnabled(!autoFit);
}

void MVAnnotItemController::clickRepeatOverlayTextButton(QObject *)
{
    const bool repeat = redactTicked(repeatTextButton);
    applyToAnnots([repeat](GXPDFPageAnnot &a) { a.setTextRepeat(repeat); }, QVariant(), false);
}

// ---- values shown ----

void MVAnnotItemController::fillOverlayFromDefaults(const QVariantMap &style)
{
    // A hidden box is skipped, so its controls keep their earlier values.
    if (!redactFormatBox->isHidden()) {
        const QVariant colour = style.value(MVInspectorAddTextFontColor);
        redactFontColorButton->setColor(colour.value<QColor>().isValid() ? colour.value<QColor>()
                                                                        : QColor(Qt::transparent));
        // A missing size converts to 0 and gives way to the system size. Auto fit therefore comes
        // from its own key below, not from the size.
        const double size = style.value(MVInspectorAddTextFontSize).toDouble();
        redactFontSizeButton->setFloatValue(float(size > 0 ? size : systemFontSize()));
        const QString name = style.value(MVInspectorAddTextFontName).toString();
        redactFontButton->setSelectedFontName(name.isEmpty() ? systemFontName() : name);
        redactFontStyleButton->initWithFontName(name.isEmpty() ? systemFontName() : name);
    }
    if (!redactOverlayTextBox->isHidden()) {
        autoFitTextButton->setState(style.value(MVInspectorAutoFitRedactRegion).toInt() ? cocoa::Button::OnState
                                                                                      : cocoa::Button::OffState);
        setTextRepeat(style.value(MVInspectorRepeatOverlayText).toInt() != 0);
        const QString stored = style.value(MVInspectorUseOverlayText).toString();
        overlayTextField->setText(stored);
        // Derived from the stored text while it is at hand: fillFromDefaults clears the field
        // afterwards but leaves this tick.
        overlayTextButton->setState(stored.isEmpty() ? cocoa::Button::OffState : cocoa::Button::OnState);
    }
}

void MVAnnotItemController::fillOverlayFromSelection()
{
    // Only a single redaction is shown with its own values. With none, several, a kind of 0 or
    // another sort of annotation, mark stays null and the neutral values are used.
    const bool one = m_annots.size() == 1 && m_kind != 0;
    const std::shared_ptr<GXPDFPageAnnot> mark =
        one && m_annots.first()->kind() == GXPDFPageAnnotKindRedaction ? m_annots.first() : nullptr;
    if (!redactFormatBox->isHidden()) {
        redactFontColorButton->setColor(mark ? mark->textFontColor() : QColor(Qt::transparent));
        redactFontSizeButton->setFloatValue(float(mark ? mark->textFontSize() : systemFontSize()));
        redactFontButton->setSelectedFontName(mark ? mark->textFontName() : systemFontName());
        redactFontStyleButton->initWithFontName(redactFontButton->selectedFontName());
    }
    if (!redactOverlayTextBox->isHidden()) {
        // Auto fit is read from the size control, so that control has to be filled first. A value
        // of 0 ticks the box, a value of 12 does not.
        autoFitTextButton->setState(redactFontSizeButton->floatValue() < 0.2f ? cocoa::Button::OnState
                                                                             : cocoa::Button::OffState);
        // Without a single mark, the repeat box follows the last annotation shown if that is a
        // redaction; with nothing shown it is off.
        const std::shared_ptr<GXPDFPageAnnot> last = m_annots.isEmpty() ? nullptr : m_annots.last();
        if (mark)
            setTextRepeat(mark->textRepeat());
        else
            setTextRepeat(last && last->kind() == GXPDFPageAnnotKindRedaction && last->textRepeat());
        overlayTextField->setText(mark ? mark->overlayText() : QString());
        overlayTextButton->setState(overlayTextField->text().isEmpty() ? cocoa::Button::OffState
                                                                       : cocoa::Button::OnState);
    }
}

// Only disables and never enables, so it has to run after whatever enables the panel's controls.
// The size control is subject to both rules: it is off without overlay text and also off under
// auto fit.
void MVAnnotItemController::applyOverlayRules()
{
    if (!redactTicked(overlayTextButton))
        for (QWidget *control : QList<QWidget *>{redactFontButton, redactFontSizeButton, redactFontStyleButton,
                                                 redactFontColorButton, redactCustomTextButton, redactCodeSetButton,
                                                 redactCodeEntriesButton, overlayTextField, autoFitTextButton,
                                                 repeatTextButton})
            control->setEnabled(false);
    if (redactTicked(autoFitTextButton))
        redactFontSizeButton->setEnabled(false);
}
