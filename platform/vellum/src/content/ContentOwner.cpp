/*
 * Ties content handles to the model they edit and writes edits back through the store. ownerOf
 * builds an owner from a document and a key, and commit writes its model only while the store
 * still holds that same model.
 */
#include "ContentOwner.h"

#include <algorithm>

namespace nsVellum::engine::content {

ContentOwner::ContentOwner(DocHandlePtr doc, ContentKey key, std::shared_ptr<ContentModel> model)
    : doc(std::move(doc)), document(this->doc->engine()), key(key), model(std::move(model))
{
}

ContentOwner::~ContentOwner()
{
    // The model is dropped here, under the lock; left to the member's own destructor, it would go
    // after the guard was released.
    auto guard = lock();
    model.reset();
}

bool ContentOwner::commit(fz_context *ctx)
{
    // Detached objects answer true; a model whose document is gone answers false.
    if (!model || !alive())
        return model == nullptr;
    model->changed = true;
    ContentStore &store = ContentStore::of(document);
    // A model the store no longer holds (its stream was replaced) is not written.
    if (store.model(ctx, key) != model) {
        model->changed = false;
        return false;
    }
    return store.commit(ctx, key, *model);
}

int ContentOwner::indexOf(const ContentItem *item) const
{
    if (!model)
        return -1;
    const auto &items = model->items;
    // Compares addresses, so an equal copy of an item is not found.
    auto it = std::find_if(items.begin(), items.end(), [&](const ItemPtr &p) { return p.get() == item; });
    return it == items.end() ? -1 : int(it - items.begin());
}

OwnerPtr ownerOf(fz_context *ctx, EngineDocument *document, const ContentKey &key)
{
    DocHandlePtr doc = DocHandle::of(document);
    if (!doc)
        return nullptr;
    std::shared_ptr<ContentModel> model = ContentStore::of(document).model(ctx, key);
    if (!model)
        return nullptr;
    return std::make_shared<ContentOwner>(std::move(doc), key, std::move(model));
}

GState &editState(ContentItem &item)
{
    // Items that share the old snapshot keep it unchanged. The returned reference lasts as long as
    // the item holds this new state.
    auto copy = std::make_shared<GState>(*item.gs);
    GState &g = *copy;
    item.gs = std::move(copy);
    return g;
}

PathData pathFromItems(IPDFPathItems *items)
{
    PathData d;
    if (!items)
        return d;
    const uint32_t n = items->Count();
    d.points.reserve(n);
    d.types.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const TPDFPoint<float> p = items->GetPoint(i);
        // The point types are expected in PathData's own coding and are stored unchecked.
        d.add(p.x, p.y, uint8_t(items->GetPointType(i)));
    }
    return d;
}

} // namespace nsVellum::engine::content
