// The exported entry points of page and form content, and the operations
// of pages and forms behind them.

#include "ContentApi.h"
#include "EngineContentList.h"
#include "EngineGraphics.h"

#include "page/EngineDocPage.h"
#include "resources/EngineImage.h"

namespace nsVellum::engine::content {

// Turns a page handle into its document and content key. A null page sets InvalidPointer, while a
// page that is not ours or no longer current sets InvalidArgument. The outputs are written only on
// success, so callers must test the result before they use them.
bool pageKey(IPDFDocPage *page, EngineDocument **document, ContentKey *key)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    if (!engine || !engine->isCurrent()) {
        setLastError(page ? Result::InvalidArgument : Result::InvalidPointer);
        return false;
    }
    *document = engine->document();
    *key = {engine->objectNumber(), false};
    return true;
}

bool formKey(IPDFForm *form, EngineDocument **document, ContentKey *key)
{
    // The cast of a null form is null too, so the form argument itself is what tells
    // InvalidPointer from InvalidArgument below.
    auto *engine = dynamic_cast<EngineForm *>(form);
    fz_context *ctx = threadContext();
    if (!engine || !ctx || !engine->doc()->alive()) {
        setLastError(form ? Result::InvalidArgument : Result::InvalidPointer);
        return false;
    }
    *document = EngineDocument::from(engine->doc()->owner());
    *key = {pdf_to_num(ctx, engine->object()), true};
    // A form has to be an indirect object: a direct one has number 0 and is refused here. By then
    // both outputs are written, so only the result tells whether they count.
    return *document != nullptr && key->object > 0;
}

namespace {

IPDFContentObjectList *listOf(EngineDocument *document, const ContentKey &key)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    // ownerOf expects the lock to be held. The list made below shares the model through its owner.
    std::lock_guard guard(document->lock());
    OwnerPtr owner = ownerOf(ctx, document, key);
    if (!owner) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return new EngineContentList(owner);
}

bool setList(EngineDocument *document, const ContentKey &key, IPDFContentObjectList *list)
{
    auto *engine = dynamic_cast<EngineContentList *>(list);
    fz_context *ctx = threadContext();
    if (!engine || !ctx || engine->owner()->document != document) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    std::lock_guard guard(document->lock());
    // The page takes a copy of the list's objects as its content.
    auto model = std::make_shared<ContentModel>();
    // This copies the vector of shared pointers, not the ContentItems. Adding to or removing from
    // one list leaves the other alone, but both hold the same items.
    model->items = engine->owner()->model->items;
    model->changed = true;
    ContentStore &store = ContentStore::of(document);
    // The objects keep their place in points under the page's own user unit.
    if (const auto current = store.model(ctx, key))
        model->base = current->base;
    // The former model is read for its base before it is replaced. Once the store hands out the
    // new model, handles on the former one fail the pointer test in ContentOwner::commit and write
    // nothing.
    store.replace(key, model);
    return store.commit(ctx, key, *model);
}

bool generate(EngineDocument *document, const ContentKey &key)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    std::lock_guard guard(document->lock());
    // What a form's writer drew since it last did becomes its content.
    bool written = false;
    // Pages skip this test. For a form, a failed call returns whatever `written` holds, a call
    // that wrote the drawing returns true, and a call that found nothing to write falls through to
    // committing the stored model.
    if (key.form && (!writeDrawnForm(ctx, document, key, &written) || written))
        return written;
    auto model = ContentStore::of(document).model(ctx, key);
    return model && ContentStore::of(document).commit(ctx, key, *model);
}

} // namespace

IPDFContentObjectList *pageContentList(IPDFDocPage *page)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    return pageKey(page, &document, &key) ? listOf(document, key) : nullptr;
}

bool generatePageContent(IPDFDocPage *page)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    return pageKey(page, &document, &key) && generate(document, key);
}

IPDFContentObjectList *formContentList(IPDFForm *form)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    return formKey(form, &document, &key) ? listOf(document, key) : nullptr;
}

bool generateFormContent(IPDFForm *form)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    return formKey(form, &document, &key) && generate(document, key);
}

bool parseFormContent(IPDFForm *form)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    if (!formKey(form, &document, &key))
        return false;
    fz_context *ctx = threadContext();
    std::lock_guard guard(document->lock());
    // Invalidating first makes the store build the model anew instead of returning the one it
    // held. The context needs no test, as formKey has already refused a thread without one.
    ContentStore::of(document).invalidate(key);
    return ContentStore::of(document).model(ctx, key) != nullptr;
}

} // namespace nsVellum::engine::content

namespace nsVellum {

using namespace engine;
using namespace engine::content;

namespace {

// Guards the wrappers that call an interface method straight on the handle; the error is set
// before they return null or false.
template <class T>
bool present(T *p)
{
    if (!p)
        setLastError(Result::InvalidPointer);
    return p != nullptr;
}

} // namespace

IPDFContentObjectList *GetPdfPageContentList(IPDFDocPage *page)
{
    return present(page) ? page->GetContentList() : nullptr;
}

bool SetPdfPageContentList(IPDFDocPage *page, IPDFContentObjectList *list)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    // No present() is needed here: pageKey reports a null page itself, and setList refuses a null
    // or foreign list.
    return pageKey(page, &document, &key) && setList(document, key, list);
}

bool GeneratePdfPageContent(IPDFDocPage *page) { return present(page) && page->GenerateContent(); }

IPDFContentObjectList *GetPdfFormContentList(IPDFForm *form)
{
    return present(form) ? form->GetContentList() : nullptr;
}

bool SetPdfFormContentList(IPDFForm *form, IPDFContentObjectList *list)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    // As for pages, formKey reports a null form and fills the document and key before setList
    // reads them.
    return formKey(form, &document, &key) && setList(document, key, list);
}

bool GeneratePdfFormContent(IPDFForm *form) { return present(form) && form->GenerateContent(); }

bool ParsePdfFormContent(IPDFForm *form) { return present(form) && form->ParseContent(); }

} // namespace nsVellum
