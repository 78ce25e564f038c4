#pragma once
// What every content handle holds: its document's handle, the page or form
// the content belongs to, and the model the objects live in.

#include "ContentStore.h"

#include "core/DocHandle.h"
#include "core/EngineContext.h"

#include "vellum/Content.h"

#include <mutex>

namespace nsVellum::engine::content {

struct ContentOwner {
    ContentOwner(DocHandlePtr doc, ContentKey key, std::shared_ptr<ContentModel> model);
    ~ContentOwner();
    ContentOwner(const ContentOwner &) = delete;
    ContentOwner &operator=(const ContentOwner &) = delete;

    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(document->lock()); }
    bool alive() const { return doc->alive(); }
    // Marks the model changed and writes it back (lock held). Detached
    // objects (no model) only answer true.
    bool commit(fz_context *ctx);
    int indexOf(const ContentItem *item) const;

    DocHandlePtr doc;
    EngineDocument *document; // the engine document of doc
    ContentKey key;
    std::shared_ptr<ContentModel> model; // null for objects in no list
};
using OwnerPtr = std::shared_ptr<ContentOwner>;

// The owner of a page's or form's content (lock held); null when unreachable.
OwnerPtr ownerOf(fz_context *ctx, EngineDocument *document, const ContentKey &key);

// Handles over items.
IPDFContentObject *newItemHandle(const OwnerPtr &owner, const ItemPtr &item);
// The item behind a handle of ours; null for a foreign one.
ItemPtr itemOf(IPDFContentObject *object, OwnerPtr *owner = nullptr);

// Path items to path data, and back.
PathData pathFromItems(IPDFPathItems *items);
IPDFPath *newPath(const PathData &data);

// Copy-on-write of an item's state.
GState &editState(ContentItem &item);

} // namespace nsVellum::engine::content
