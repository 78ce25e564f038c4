// The actions and scripts of a page field's triggers. Slots 0-5 are the
// widget's own triggers, the rest the field's; each list is fetched on first
// use and kept, so an edit and a later read go through the same cache.
#include "GXPDFPageField.h"

#include "action/GXPDFAction.h"
#include "action/GXPDFAdditionalActions.h"
#include "GXPDFAnnotWidget.h"
#include "GXPDFFieldControl.h"
#include "page/GXPDFPage.h"
#include "signature/GXPDFSigFieldLock.h"
#include "GXPDFPageFieldDelegate.h"

namespace {
constexpr qint64 LastWidgetSlot = 5;
constexpr long JavaScriptActionKind = 8;
} // namespace

// Chooses the cache by slot: 5 still goes to the widget's list, 6 to the field's. The slot number
// is passed on unchanged by the callers, not rebased for the field. A list that could not be
// fetched stays null, so the next call tries again.
std::shared_ptr<GXPDFAdditionalActions> GXPDFPageField::actionList(qint64 slot)
{
    if (slot <= LastWidgetSlot) {
        if (!m_widgetActions) {
            auto control = fieldControl();
            auto widget = control ? control->widget() : nullptr;
            m_widgetActions = widget ? widget->additionalActions() : nullptr;
        }
        return m_widgetActions;
    }
    if (!m_fieldActions) {
        auto f = field();
        m_fieldActions = f ? f->actions() : nullptr;
    }
    return m_fieldActions;
}

// Null when there is no list to ask, which callers tell apart from an empty list.
std::optional<GXPDFPageField::ActionList> GXPDFPageField::actions(qint64 slot)
{
    auto list = actionList(slot);
    return list ? list->actions(slot) : std::nullopt;
}

// Writes without an undo step; the caller records its own first.
void GXPDFPageField::writeActions(qint64 slot, const ActionList &actions)
{
    if (auto list = actionList(slot))
        list->setActionsActions(slot, actions);
}

// The previous actions are read before the write, since afterwards the slot holds the new ones. A
// null list is written as an empty one, so undoing the first action on a bare slot empties it.
bool GXPDFPageField::setActionsKind(const std::optional<ActionList> &newActions, qint64 slot)
{
    auto list = actionList(slot);
    registerUndoRedo(&GXPDFPageField::setActionsKind, actions(slot), slot);
    return list && list->setActionsActions(slot, newActions.value_or(ActionList()));
}

// Undo goes through setActionsKind, which puts the whole previous list back.
void GXPDFPageField::clearAction(qint64 slot)
{
    registerUndoRedo(&GXPDFPageField::setActionsKind, actions(slot), slot);
    if (auto list = actionList(slot))
        list->clear(slot);
}

bool GXPDFPageField::addActionKind(const std::shared_ptr<GXPDFAction> &action, qint64 slot)
{
    registerUndoRedo(&GXPDFPageField::setActionsKind, actions(slot), slot);
    auto list = actionList(slot);
    return list && list->addActionKind(action, slot);
}

bool GXPDFPageField::modifyActionKind(const std::shared_ptr<GXPDFAction> &action, qint64 slot)
{
    // The action was edited in place: the previous list is the same objects,
    // so undo writes the slot back as it stands now.
    registerUndoRedo(&GXPDFPageField::setActionsKind, actions(slot), slot);
    auto list = actionList(slot);
    return list && list->modifyActionKind(action, slot);
}

// Edits a copy of the list and hands it to setActionsKind, which records the undo step. An index
// outside 0 to size - 1 changes nothing and records nothing.
bool GXPDFPageField::removeActionKind(qint64 index, qint64 slot)
{
    ActionList current = actions(slot).value_or(ActionList());
    if (index < 0 || index >= current.size())
        return false;
    current.removeAt(index);
    return setActionsKind(current, slot);
}

// Looks at the first action alone; a script further down the list is not found.
QString GXPDFPageField::javaScript(qint64 slot)
{
    const auto list = actions(slot);
    if (!list || list->isEmpty() || !list->first())
        return QString();
    const auto &first = list->first();
    return first->isJavaScriptAction() ? first->javaScript() : QString();
}

void GXPDFPageField::setJavaScriptKind(const QString &script, qint64 slot)
{
    if (script.isNull())
        return;
    const QString previous = javaScript(slot);
    // A null QString equals an empty one, so the second test is needed to let an empty script be
    // written to a slot without a list.
    if (script == previous && actions(slot))
        return;
    auto action = GXPDFAction::pdfObjectKind(pdfPage() ? pdfPage()->pdfDocument() : nullptr, JavaScriptActionKind);
    if (!action)
        return;
    // Without a list the previous script is null, and this setter ignores null; undo has to clear
    // the slot instead.
    if (actions(slot))
        registerUndoRedo(&GXPDFPageField::setJavaScriptKind, previous, slot);
    else
        registerUndoRedo(&GXPDFPageField::clearAction, slot);
    action->setJavaScript(script);
    // The new action replaces the slot's whole list.
    writeActions(slot, {action});
    commitParams(&GXPDFPageFieldDelegate::pdfPageFieldSetCalculateJavaScript, this, script);
}

std::optional<GXPDFPageField::SigFieldLock> GXPDFPageField::sigFieldLock() const
{
    const auto f = field();
    const auto lock = f ? f->fieldLock() : nullptr;
    if (!lock)
        return std::nullopt;
    return SigFieldLock{lock->lockState(), lock->names()};
}

// Applies to signature fields alone; other kinds are left untouched. Both sides are optional, so
// removing a lock that is not there counts as unchanged and records no step.
void GXPDFPageField::setSigFieldLock(const std::optional<SigFieldLock> &lock)
{
    const auto f = field();
    if (!f || f->kind() != GXPDFPageFieldKindSignature)
        return;
    const auto old = sigFieldLock();
    if (old == lock)
        return;
    registerUndoRedo(&GXPDFPageField::setSigFieldLock, old);
    if (!lock) {
        f->removeFieldLock();
        return;
    }
    if (const auto written = f->newFieldLock()) {
        written->setLockState(lock->lockState);
        // /All names no fields.
        if (lock->lockState != GXPDFSigFieldLockActionAll)
            written->setNames(lock->names);
    }
}
