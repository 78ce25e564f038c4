#pragma once
// The document outline: structure answered with new item wrappers on every
// call; items created, inserted and removed. Records no undo steps.

#include "core/GXPDFDocObject.h"

#include <vellum/Bookmark.h>

#include <QList>

#include <memory>

class GXPDFBookmarkItem;

class GXPDFBookmarkManager : public GXPDFDocObject {
public:
    using Item = std::shared_ptr<GXPDFBookmarkItem>;

    GXPDFBookmarkManager(nsVellum::IPDFBookmarkTree *pdfObject, GXPDFDocument *document);
    // A manager over the document's outline; null when the engine gives none.
    static std::shared_ptr<GXPDFBookmarkManager> pdfObject(GXPDFDocument *document);
    using GXPDFDocObject::pdfObject;

    nsVellum::IPDFBookmarkTree *pdfBookmarkTree() const { return pdfObjectAs<nsVellum::IPDFBookmarkTree>(); }

    // A null item stands for the top level of the outline.
    QList<Item> childItems(const Item &item) const;
    Item firstChild(const Item &item) const;
    Item nextSibling(const Item &item) const;
    Item prevSibling(const Item &item) const;
    bool insertChildItemParentPos(const Item &item, const Item &parent, const Item &pos);
    Item createBookmarkInsertAfter(const Item &parent, const Item &after);
    void removeBookmark(const Item &item);
    void removeAllBookmark();

private:
    Item wrap(nsVellum::IPDFBookmark *item) const;
};
