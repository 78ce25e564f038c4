/*
 * Edits what a signature field does once it is signed, kept either as a field lock or as a script
 * in the format slot. A refresh derives the radio choice from what the field holds; a user action
 * changes the widgets first, and storeChoice() then writes the whole page state back. Because
 * storeChoice() reads the widgets and not arguments, they must be final before it is called.
 * applyChoiceRules() likewise derives the enabled states from the current choice, the pop-up and
 * m_enabled, so it runs after these change.
 */
#include "MVSignedViewController.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Window/MVFormPageHeights.h"
#include "form/GXPDFPageField.h"
#include "signature/GXPDFSigFieldLock.h"

#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSignedLogText = QStringLiteral("Modify Form Signed Property");
}

MVSignedViewController::MVSignedViewController() = default;

// Defined here because the two window controllers are only forward declared in the header, and
// unique_ptr needs the complete types to delete them.
MVSignedViewController::~MVSignedViewController() = default;

QWidget *MVSignedViewController::viewFromNib(const QString &nibName)
{
    QWidget *page = emptyPage(nibName, mvformpages::kSignedViewHeight);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(20, 16, 20, 12);
    m_choices = new QButtonGroup(page);
    auto *nothing = new QRadioButton(getLocalizedString(QStringLiteral("Nothing happens when signed")), page);
    auto *readOnly = new QRadioButton(getLocalizedString(QStringLiteral("Mark as read-only:")), page);
    auto *script = new QRadioButton(getLocalizedString(QStringLiteral("This script executes when field is signed:")),
                                    page);
    m_choices->addButton(nothing, ChoiceNothing);
    m_choices->addButton(readOnly, ChoiceReadOnly);
    m_choices->addButton(script, ChoiceScript);
    outer->addWidget(nothing);
    auto *lockRow = new QHBoxLayout;
    lockRow->addWidget(readOnly);
    m_popbtnSelectedFields = new QComboBox(page);
    m_popbtnSelectedFields->addItem(getLocalizedString(QStringLiteral("All fields")), int(FieldsAll));
    m_popbtnSelectedFields->addItem(getLocalizedString(QStringLiteral("All fields except these")),
                                    int(FieldsAllExcept));
    m_popbtnSelectedFields->addItem(getLocalizedString(QStringLiteral("Just these fields")), int(FieldsJustThese));
    lockRow->addWidget(m_popbtnSelectedFields);
    lockRow->addStretch();
    outer->addLayout(lockRow);
    auto *namesRow = new QHBoxLayout;
    namesRow->setContentsMargins(24, 0, 0, 0);
    m_txtSelectedFields = new QLineEdit(page);
    m_btnPick = new QPushButton(getLocalizedString(QStringLiteral("Pick...")), page);
    namesRow->addWidget(m_txtSelectedFields, 1);
    namesRow->addWidget(m_btnPick);
    outer->addLayout(namesRow);
    outer->addWidget(script);
    auto *scriptRow = new QHBoxLayout;
    scriptRow->setContentsMargins(24, 0, 0, 0);
    m_txtScript = new QPlainTextEdit(page);
    m_txtScript->setReadOnly(true);
    m_btnEdit = new QPushButton(getLocalizedString(QStringLiteral("Edit...")), page);
    scriptRow->addWidget(m_txtScript, 1);
    scriptRow->addWidget(m_btnEdit, 0, Qt::AlignTop);
    outer->addLayout(scriptRow, 1);
    nothing->setChecked(true);

    // idClicked and the combo box's activated follow user actions, not changes made in code, so
    // filling the page on a refresh stores nothing.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int tag) { clickHappensWhenSignedBtn(tag); });
    connect(m_popbtnSelectedFields, &QComboBox::activated, this, [this] { clickSeletedFieldsPopbtn(); });
    // Fires on Return or when the focus leaves, not on each keystroke. The check matters because
    // the names belong to the lock: under another choice there is nothing to store.
    connect(m_txtSelectedFields, &QLineEdit::editingFinished, this, [this] {
        if (clickBtnTag() == ChoiceReadOnly)
            storeChoice();
    });
    connect(m_btnPick, &QPushButton::clicked, this, [this] { clickPickBtn(); });
    connect(m_btnEdit, &QPushButton::clicked, this, [this] { clickEditBtn(); });
    m_javaScriptWindow = std::make_unique<MVJavaScriptWindowController>();
    m_fieldSelectionWindow = std::make_unique<MVFieldSelectionWindowController>();
    // Nothing is checked at this point but the first choice, so this leaves the pop-up, the names
    // and both buttons disabled from the start.
    applyChoiceRules();
    return page;
}

quint32 MVSignedViewController::lockStateOfTag(int tag)
{
    // Must stay the mirror of tagOfLockState, or a stored choice would come back as a different
    // one. Unknown tags fall back to locking all fields.
    switch (tag) {
    case FieldsAllExcept: return GXPDFSigFieldLockActionExclude;
    case FieldsJustThese: return GXPDFSigFieldLockActionInclude;
    default: return GXPDFSigFieldLockActionAll;
    }
}

int MVSignedViewController::tagOfLockState(quint32 state)
{
    // An unknown state is shown as all fields, and the next storeChoice() under the read-only
    // choice would then write it as such.
    switch (state) {
    case GXPDFSigFieldLockActionExclude: return FieldsAllExcept;
    case GXPDFSigFieldLockActionInclude: return FieldsJustThese;
    default: return FieldsAll;
    }
}

QRadioButton *MVSignedViewController::choice(int tag) const
{
    return qobject_cast<QRadioButton *>(m_choices->button(tag));
}

int MVSignedViewController::clickBtnTag() const
{
    for (int tag : {ChoiceNothing, ChoiceReadOnly, ChoiceScript})
        if (choice(tag)->isChecked())
            return tag;
    return ChoiceNothing;
}

int MVSignedViewController::selectedFieldsTag() const { return m_popbtnSelectedFields->currentData().toInt(); }

void MVSignedViewController::selectFieldsTag(int tag)
{
    // findData gives -1 for an unknown tag; max turns that into index 0, the all-fields entry, so
    // the pop-up is never left without a selection.
    m_popbtnSelectedFields->setCurrentIndex(std::max(0, m_popbtnSelectedFields->findData(tag)));
}

QStringList MVSignedViewController::typedNames() const
{
    const QString text = m_txtSelectedFields->text();
    // Splitting an empty text would give one empty name, hence the separate case. "A,B" gives the
    // two names A and B; spaces around a comma stay part of the name.
    return text.isEmpty() ? QStringList() : text.split(u',');
}

void MVSignedViewController::applyChoiceRules()
{
    const int c = clickBtnTag();
    const bool on = m_enabled;
    m_popbtnSelectedFields->setEnabled(on && c == ChoiceReadOnly);
    // Names have a meaning only with a list to exclude or include, so for all fields both the text
    // and the pick button are off.
    m_txtSelectedFields->setEnabled(on && c == ChoiceReadOnly && selectedFieldsTag() != FieldsAll);
    m_btnPick->setEnabled(on && c == ChoiceReadOnly && selectedFieldsTag() != FieldsAll);
    m_txtScript->setEnabled(on);
    // The script view stays enabled under every choice while the page is; only the text selection
    // depends on the choice.
    m_txtScript->setTextInteractionFlags(on && c == ChoiceScript
                                             ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             : Qt::NoTextInteraction);
    m_btnEdit->setEnabled(on && c == ChoiceScript);
}

void MVSignedViewController::setSignedViewActiveEnable(bool enable)
{
    view();
    m_enabled = enable;
    for (int tag : {ChoiceNothing, ChoiceReadOnly, ChoiceScript})
        choice(tag)->setEnabled(enable);
    applyChoiceRules();
}

void MVSignedViewController::setSignedViewActiveData()
{
    view();
    // Without a field the widgets keep what they show.
    if (!m_pdfPageField)
        return;
    const auto lock = m_pdfPageField->sigFieldLock();
    const QString script = m_pdfPageField->javaScript(MVFieldScriptSlotFormat);
    // Everything is reset first, since each branch below fills only its own widgets and values of
    // the field shown before would otherwise remain.
    m_txtSelectedFields->clear();
    m_txtScript->clear();
    selectFieldsTag(FieldsAll);
    // The lock wins over a script when a field has both. A lock with the include action and the
    // names A and B checks the read-only choice, selects "Just these fields" and shows "A,B".
    if (lock) {
        choice(ChoiceReadOnly)->setChecked(true);
        selectFieldsTag(tagOfLockState(lock->lockState));
        m_txtSelectedFields->setText(lock->names.join(u','));
    } else if (!script.isEmpty()) {
        choice(ChoiceScript)->setChecked(true);
        m_txtScript->setPlainText(script);
    } else {
        choice(ChoiceNothing)->setChecked(true);
    }
    applyChoiceRules();
}

void MVSignedViewController::storeChoice()
{
    if (!m_pdfPageField)
        return;
    const int c = clickBtnTag();
    QVariantList params{c};
    if (c == ChoiceReadOnly) {
        const int tag = selectedFieldsTag();
        // For all fields the typed names are left out of the lock but stay in the text box, so
        // going back to one of the list entries before a refresh stores them again.
        GXPDFPageField::SigFieldLock lock{lockStateOfTag(tag), tag == FieldsAll ? QStringList() : typedNames()};
        m_pdfPageField->setSigFieldLock(lock);
        params << tag << lock.names.join(u',');
    } else {
        // Lock and script exclude each other: each choice but read-only removes the lock, and each
        // choice but script empties the slot below.
        m_pdfPageField->setSigFieldLock(std::nullopt);
    }
    // The script choice with an empty text ends up like no script at all: an existing action is
    // cleared, and the next refresh shows "Nothing happens when signed".
    const QString script = c == ChoiceScript ? m_txtScript->toPlainText() : QString();
    if (!script.isEmpty()) {
        m_pdfPageField->setJavaScriptKind(script, MVFieldScriptSlotFormat);
        params << script;
    } else if (m_pdfPageField->actions(MVFieldScriptSlotFormat)) {
        m_pdfPageField->clearAction(MVFieldScriptSlotFormat);
    }
    logInfo(kSignedLogText, params);
}

void MVSignedViewController::clickHappensWhenSignedBtn(int tag)
{
    view();
    // The group is exclusive and ignores unchecking its checked button; it is the setChecked(true)
    // on the new one that moves the mark.
    for (int t : {ChoiceNothing, ChoiceReadOnly, ChoiceScript})
        choice(t)->setChecked(t == tag);
    applyChoiceRules();
    if (tag != ChoiceReadOnly)
        m_txtSelectedFields->clear();
    // The stored script has to be put back into the view before storeChoice() runs. With the view
    // still empty, storeChoice() would clear the very script the user has just chosen to run.
    if (tag != ChoiceScript)
        m_txtScript->clear();
    else if (m_pdfPageField)
        m_txtScript->setPlainText(m_pdfPageField->javaScript(MVFieldScriptSlotFormat));
    storeChoice();
}

void MVSignedViewController::clickSeletedFieldsPopbtn()
{
    view();
    // Moving to or from "All fields" switches the names box and the pick button, even when nothing
    // is stored.
    applyChoiceRules();
    if (clickBtnTag() == ChoiceReadOnly)
        storeChoice();
}

void MVSignedViewController::clickPickBtn()
{
    view();
    const QStringList names = typedNames();
    // With names already typed the window opens with them as its selection; otherwise it opens
    // without one.
    const int code = names.isEmpty()
                         ? m_fieldSelectionWindow->showSelectFieldWindowWithDocumentWithActionItem(pdfDocument(), nullptr)
                         : m_fieldSelectionWindow->showSelectFieldWindowWithDocumentWithSelectedArr(pdfDocument(), names);
    if (code != 1)
        return;
    // The picked names replace the typed ones; they are not appended. setText does not fire
    // editingFinished, so the store has to be called here.
    m_txtSelectedFields->setText(m_fieldSelectionWindow->selectedFormItemsArray().join(u','));
    storeChoice();
}

void MVSignedViewController::clickEditBtn()
{
    view();
    if (m_javaScriptWindow->showJavaScriptWindow(m_txtScript->toPlainText()) != 1)
        return;
    // storeChoice() reads the script from this view, so the new text must be in it first. An empty
    // result removes the stored script.
    m_txtScript->setPlainText(m_javaScriptWindow->customJavaScriptValue());
    storeChoice();
}

#include "moc_MVSignedViewController.cpp"
