#pragma once
// The document outline. Edits are written into the document's /Outlines tree
// with First/Last/Next/Prev/Parent/Count kept consistent.

#include "Collection.h"
#include "Color.h"
#include "Destination.h"
#include "Export.h"
#include "Strings.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocument;

class IPDFBookmark : public IPDFUnknown {
public:
    // New reference; null without title.
    virtual IPDFWideString *GetTitle() = 0;
    virtual bool SetTitle(IPDFWideString *title) = 0;
    // An RGB colour (new reference); null when the item has none.
    virtual IPDFColor *GetColor() = 0;
    // Gray, RGB and CMYK colours are stored as RGB; null removes the colour.
    virtual bool SetColor(IPDFColor *color) = 0;
    // Style flags: bit 0 italic, bit 1 bold.
    virtual uint32_t GetStyle() = 0;
    virtual bool SetStyle(uint32_t style) = 0;
    // Whether the item is shown open (its children visible).
    virtual bool GetExpand() = 0;
    virtual bool SetExpand(bool expand) = 0;
    // The parent item (new reference); null for a top-level item.
    virtual IPDFBookmark *GetParent() = 0;
    // The action chain (new reference); null without action.
    virtual IPDFActionList *GetActions() = 0;
    // A non-empty chain replaces the item's own destination, as the PDF
    // standard allows only one of them.
    virtual bool SetActions(IPDFActionList *actions) = 0;
    // The item's own destination (new reference); null without one.
    virtual IPDFDestination *GetDestination() = 0;
    virtual bool SetDestination(IPDFDestination *dest) = 0;
    // Whether both handles stand for one outline item.
    virtual bool IsEqual(IPDFBookmark *other) = 0;
};

// Every parent argument may be null for the top level of the outline.
class IPDFBookmarkTree : public IPDFUnknown {
public:
    // New reference; null when there is none.
    virtual IPDFBookmark *GetFirstChild(IPDFBookmark *parent) = 0;
    virtual IPDFBookmark *GetNextSibling(IPDFBookmark *item) = 0;
    // Places the item (new or already in the tree: then it moves) under the
    // parent right after `after` (a child of parent), or first when after is
    // null. Refuses to place an item inside itself.
    virtual bool InsertChild(IPDFBookmark *item, IPDFBookmark *parent, IPDFBookmark *after) = 0;
    // A new untitled item placed as InsertChild does (new reference).
    virtual IPDFBookmark *CreateBookmark(IPDFBookmark *parent, IPDFBookmark *after) = 0;
    // Takes the item and its children out of the outline.
    virtual void RemoveBookmark(IPDFBookmark *item) = 0;
};

// The document's outline (one reference for the caller); null when no
// document is open.
VELLUM_EXPORT IPDFBookmarkTree *GetPdfBookmarkTree(IPDFDocument *document);

} // namespace nsVellum
