/*
 * Converts between engine action lists and lists of wrappers, in both directions.
 */
#include "GXPDFActionCollection.h"

using nsVellum::Ref;

std::optional<QList<std::shared_ptr<GXPDFAction>>> GXPDFActionsFromList(nsVellum::IPDFActionList *list)
{
    if (!list)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFAction>> actions;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFAction *>>::adopt(list->GetBegin());
    while (it && it->Next()) {
        auto action = Ref<nsVellum::IPDFAction>::adopt(it->Get());
        // Null entries are skipped, so the result can be shorter than the engine's list.
        if (action)
            actions.append(std::make_shared<GXPDFAction>(action.get()));
    }
    return actions;
}

Ref<nsVellum::IPDFActionList> GXPDFActionListFrom(const QList<std::shared_ptr<GXPDFAction>> &actions)
{
    // adopt takes over the reference the new collection starts with.
    return Ref<nsVellum::IPDFActionList>::adopt(new GXPDFActionCollectionImp(actions));
}
