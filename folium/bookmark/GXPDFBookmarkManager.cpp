/*
 * Walks and edits a document's outline through the engine's bookmark tree. Items returned by the
 * tree pass through wrap(), which takes over their reference and gives them this manager's
 * document. Moving through the outline rests on firstChild() and nextSibling(); childItems(),
 * prevSibling() and removeAllBookmark() are built from these. Since each step makes new wrappers,
 * items are matched with equal() and not by pointer.
 */
#include "GXPDFBookmarkManager.h"

#include "GXPDFBookmarkItem.h"
#include "action/GXPDFDestination.h"
#include "document/GXPDFDocument.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFBookmarkManager::GXPDFBookmarkManager(nsVellum::IPDFBookmarkTree *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
}

std::shared_ptr<GXPDFBookmarkManager> GXPDFBookmarkManager::pdfObject(GXPDFDocument *document)
{
    if (!document)
        return nullptr;
    auto tree = Ref<nsVellum::IPDFBookmarkTree>::adopt(nsVellum::GetPdfBookmarkTree(document->pdfDocumentObject()));
    return tree ? std::make_shared<GXPDFBookmarkManager>(tree.get(), document) : nullptr;
}

// Pass only a pointer whose reference the caller owns, as the tree calls return it: adopting a
// borrowed one would release a reference held elsewhere.
GXPDFBookmarkManager::Item GXPDFBookmarkManager::wrap(nsVellum::IPDFBookmark *item) const
{
    auto ref = Ref<nsVellum::IPDFBookmark>::adopt(item);
    return ref ? std::make_shared<GXPDFBookmarkItem>(ref.get(), pdfDocument()) : nullptr;
}

// Collects one level only; the children's own children are not visited.
QList<GXPDFBookmarkManager::Item> GXPDFBookmarkManager::childItems(const Item &item) const
{
    QList<Item> children;
    for (Item child = firstChild(item); child; child = nextSibling(child))
        children.append(child);
    return children;
}

GXPDFBookmarkManager::Item GXPDFBookmarkManager::firstChild(const Item &item) const
{
    nsVellum::IPDFBookmarkTree *tree = pdfBookmarkTree();
    if (!tree)
        return nullptr;
    return wrap(tree->GetFirstChild(item ? item->pdfBookmark() : nullptr));
}

GXPDFBookmarkManager::Item GXPDFBookmarkManager::nextSibling(const Item &item) const
{
    nsVellum::IPDFBookmarkTree *tree = pdfBookmarkTree();
    if (!tree || !item)
        return nullptr;
    return wrap(tree->GetNextSibling(item->pdfBookmark()));
}

// Walks forward from the first child of the parent and remembers the item before the current one.
// With siblings A, B, C, asking for C returns B. Asking for A returns null, as does an item that
// the walk does not meet.
GXPDFBookmarkManager::Item GXPDFBookmarkManager::prevSibling(const Item &item) const
{
    if (!item)
        return nullptr;
    // Without a parent item the item is on the top level: walk that.
    const Item parent = item->parent();
    Item previous;
    for (Item child = firstChild(parent); child; child = nextSibling(child)) {
        if (child->equal(item))
            return previous;
        previous = child;
    }
    return nullptr;
}

bool GXPDFBookmarkManager::insertChildItemParentPos(const Item &item, const Item &parent, const Item &pos)
{
    nsVellum::IPDFBookmarkTree *tree = pdfBookmarkTree();
    if (!tree || !item)
        return false;
    return tree->InsertChild(item->pdfBookmark(), parent ? parent->pdfBookmark() : nullptr,
                             pos ? pos->pdfBookmark() : nullptr);
}

GXPDFBookmarkManager::Item GXPDFBookmarkManager::createBookmarkInsertAfter(const Item &parent, const Item &after)
{
    nsVellum::IPDFBookmarkTree *tree = pdfBookmarkTree();
    if (!tree)
        return nullptr;
    Item item = wrap(tree->CreateBookmark(parent ? parent->pdfBookmark() : nullptr,
                                          after ? after->pdfBookmark() : nullptr));
    if (!item)
        return nullptr;
    // wrap() uses the constructor that adds no default destination, so a new item gets its
    // starting view here, with the same type and zoom as the default in GXPDFBookmarkItem.
    nsVellum::IPDFDestination::PDFDestination record;
    record.type = nsVellum::IPDFDestination::DestXYZ;
    record.zoom = 1.0f;
    item->setDestination(GXPDFDestination::pdfObject(record));
    return item;
}

void GXPDFBookmarkManager::removeBookmark(const Item &item)
{
    nsVellum::IPDFBookmarkTree *tree = pdfBookmarkTree();
    if (tree && item)
        tree->RemoveBookmark(item->pdfBookmark());
}

void GXPDFBookmarkManager::removeAllBookmark()
{
    // An item the engine keeps in place would loop for ever: stop when the
    // first item stays the same after its removal.
    Item previous;
    // Each round asks for the first top-level item again, because a removed item is no longer a
    // dependable place to continue from.
    for (Item first = firstChild(nullptr); first; first = firstChild(nullptr)) {
        if (previous && previous->equal(first))
            break;
        removeBookmark(first);
        previous = first;
    }
}
