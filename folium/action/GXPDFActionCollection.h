#pragma once
// The list of actions the model hands to the engine (trigger tables,
// bookmarks, annotations), and its iterator.

#include "GXPDFAction.h"
#include "values/collections/GXPDFCollections.h"

using GXPDFActionIterator = GXPDFObjectIterator<GXPDFAction, nsVellum::IPDFAction>;
using GXPDFActionCollectionImp = GXPDFObjectCollectionImp<GXPDFAction, nsVellum::IPDFAction, nsVellum::IPDFActionList>;

// The actions of an engine list, in order, each wrapped; null for a null list.
std::optional<QList<std::shared_ptr<GXPDFAction>>> GXPDFActionsFromList(nsVellum::IPDFActionList *list);
// A new collection over the actions (one reference for the caller).
nsVellum::Ref<nsVellum::IPDFActionList> GXPDFActionListFrom(const QList<std::shared_ptr<GXPDFAction>> &actions);
