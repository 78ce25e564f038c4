// The font a text state shows its text in, as a font resource of the document.

#include "EngineContentStates.h"

#include "font/EnginePdfFont.h"
#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include <new>

namespace nsVellum {

using namespace engine;
using namespace engine::content;

// A null state gives InvalidPointer; a state of another implementation, one with no owner, or a
// thread without a context gives InvalidArgument. A returned object is new and holds the document
// through a DocHandle.
IPDFFont *GetPdfTextStateFont(IPDFTextState *state)
{
    auto *engine = dynamic_cast<EngineTextState *>(state);
    fz_context *ctx = threadContext();
    if (!engine || !ctx || !engine->owner()) {
        setLastError(state ? Result::InvalidArgument : Result::InvalidPointer);
        return nullptr;
    }
    const OwnerPtr &owner = engine->owner();
    auto guard = owner->lock();
    const std::string &name = engine->item()->gs->text.fontName;
    if (!owner->alive() || name.empty()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    pdf_obj *resources = ContentStore::of(owner->document).resources(ctx, owner->key);
    pdf_obj *font = nullptr;
    // A missing Font dictionary, an unknown name and a MuPDF error all end here: font is then null
    // or not a dictionary, and the caller gets InvalidOperation.
    if (!fzGuard(ctx, [&] { font = pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, PDF_NAME(Font)), name.c_str()); })
        || !pdf_is_dict(ctx, font)) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    DocHandlePtr doc = DocHandle::of(owner->document);
    return doc ? new (std::nothrow) EnginePdfFont(std::move(doc), font) : nullptr;
}

} // namespace nsVellum
