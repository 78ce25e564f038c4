#pragma once
// Outline items of a document and the outline tree. The tree is read as it
// is drawn, from /First along /Next (outline/OutlineWalk.h); every edit of
// the tree keeps First/Last/Next/Prev/Parent and the Count of every item
// consistent.

#include "core/DocObject.h"

#include "vellum/Bookmark.h"

#include <vector>

namespace nsVellum::engine {

class EngineBookmark final : public CPdfUnknown<IPDFBookmark> {
public:
    // Holds the item (an indirect reference).
    explicit EngineBookmark(DocObject item) : m_item(std::move(item)) {}

    IPDFWideString *GetTitle() override;
    bool SetTitle(IPDFWideString *title) override;
    IPDFColor *GetColor() override;
    bool SetColor(IPDFColor *color) override;
    uint32_t GetStyle() override;
    bool SetStyle(uint32_t style) override;
    bool GetExpand() override;
    bool SetExpand(bool expand) override;
    IPDFBookmark *GetParent() override;
    IPDFActionList *GetActions() override;
    bool SetActions(IPDFActionList *actions) override;
    IPDFDestination *GetDestination() override;
    bool SetDestination(IPDFDestination *dest) override;
    bool IsEqual(IPDFBookmark *other) override;

    // The item's ancestors as the outline is drawn (from /First along /Next;
    // the root, 0, first); empty when the item is not in the outline. The
    // path the item was reached by is checked and used when it still holds.
    std::vector<int> ancestors(fz_context *ctx);
    void setPath(std::vector<int> path) { m_path = std::move(path); }

    const DocHandlePtr &doc() const { return m_item.doc(); }
    pdf_obj *ref() const { return m_item.get(); }
    static EngineBookmark *from(IPDFBookmark *item) { return dynamic_cast<EngineBookmark *>(item); }

private:
    ~EngineBookmark() override = default;

    DocObject m_item;
    std::vector<int> m_path;
};

class EngineBookmarkTree final : public CPdfUnknown<IPDFBookmarkTree> {
public:
    explicit EngineBookmarkTree(DocHandlePtr doc) : m_doc(std::move(doc)) {}

    IPDFBookmark *GetFirstChild(IPDFBookmark *parent) override;
    IPDFBookmark *GetNextSibling(IPDFBookmark *item) override;
    bool InsertChild(IPDFBookmark *item, IPDFBookmark *parent, IPDFBookmark *after) override;
    IPDFBookmark *CreateBookmark(IPDFBookmark *parent, IPDFBookmark *after) override;
    void RemoveBookmark(IPDFBookmark *item) override;

private:
    ~EngineBookmarkTree() override = default;
    bool mine(IPDFBookmark *item) const;
    // A new handle taking over a kept reference to the item; null for null.
    IPDFBookmark *newBookmark(pdf_obj *item, std::vector<int> path = {});

    DocHandlePtr m_doc;
};

// Recomputes the Count of the outline root and of every item below it.
void updateOutlineCounts(fz_context *ctx, pdf_document *doc);

} // namespace nsVellum::engine
