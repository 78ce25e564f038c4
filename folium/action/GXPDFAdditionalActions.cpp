/*
 * Keeps a cached list of actions per trigger kind beside the engine's table. The constructor fills
 * the cache through initMembers and loadActions; after that the public queries are answered from
 * it, while changes go to the engine first and then to the cache. Adding or modifying an action
 * rewrites the whole list of its kind through setActionsActions.
 */
#include "GXPDFAdditionalActions.h"

#include "GXPDFActionCollection.h"

using nsVellum::Ref;

GXPDFAdditionalActions::GXPDFAdditionalActions(nsVellum::IPDFAdditionalActions *pdfObject)
    : GXPDFObject(pdfObject)
{
    initMembers();
}

void GXPDFAdditionalActions::initMembers()
{
    m_actionInfo.clear();
    loadActions();
}

void GXPDFAdditionalActions::loadActions()
{
    for (long kind = 0; kind < KindCount; ++kind)
        addActionKeyAndValue(kind);
}

void GXPDFAdditionalActions::addActionKeyAndValue(long kind)
{
    // An empty list stands in for none, so each kind from 0 to 20 has a key from the start.
    m_actionInfo.insert(kind, insideActions(kind).value_or(ActionList()));
}

std::optional<GXPDFAdditionalActions::ActionList> GXPDFAdditionalActions::insideActions(long kind) const
{
    nsVellum::IPDFAdditionalActions *table = pdfAdditionalActions();
    // A negative kind would wrap in the cast below: -1 becomes 4294967295.
    if (!table || kind < 0)
        return std::nullopt;
    auto list = Ref<nsVellum::IPDFActionList>::adopt(table->GetActions(uint32_t(kind)));
    return GXPDFActionsFromList(list.get());
}

std::optional<GXPDFAdditionalActions::ActionList> GXPDFAdditionalActions::actions(long kind) const
{
    auto it = m_actionInfo.constFind(kind);
    if (it == m_actionInfo.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

std::optional<GXPDFAdditionalActions::ActionList> GXPDFAdditionalActions::actionsForKind(long kind) const
{
    auto it = m_actionInfo.constFind(kind);
    if (it == m_actionInfo.constEnd())
        return std::nullopt;
    return *it;
}

bool GXPDFAdditionalActions::setActionsActions(long kind, const ActionList &actions)
{
    bool ok = false;
    if (nsVellum::IPDFAdditionalActions *table = pdfAdditionalActions(); table && kind >= 0) {
        auto list = GXPDFActionListFrom(actions);
        ok = table->SetActions(uint32_t(kind), list.get());
        if (!ok)
            logEngineFailure("SetActions");
    }
    // Only kinds 0 to 20 are cached; 25 would go to the engine but leave no entry here.
    if (inRange(kind))
        m_actionInfo.insert(kind, ActionList(actions));
    return ok;
}

void GXPDFAdditionalActions::clear(long kind)
{
    if (nsVellum::IPDFAdditionalActions *table = pdfAdditionalActions(); table && kind >= 0)
        table->Clear(uint32_t(kind));
    // The key stays with an empty list: actions() then answers nullopt, actionsForKind() an empty
    // list.
    if (inRange(kind))
        m_actionInfo.insert(kind, ActionList());
}

bool GXPDFAdditionalActions::addActionKind(const std::shared_ptr<GXPDFAction> &action, long kind)
{
    ActionList list = actions(kind).value_or(ActionList());
    list.append(action);
    return setActionsActions(kind, list);
}

bool GXPDFAdditionalActions::modifyActionKind(const std::shared_ptr<GXPDFAction> &action, long kind)
{
    auto it = m_actionInfo.constFind(kind);
    // contains compares pointers, so the wrapper must be the cached one; another wrapper of the
    // same engine action is not found.
    if (it == m_actionInfo.constEnd() || !action || !it->contains(action))
        return false;
    return setActionsActions(kind, ActionList(*it));
}
