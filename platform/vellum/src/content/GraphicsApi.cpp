// Writing what content writers drew into pages and forms, and the exported
// entry points of the writers.

#include "ContentWriter.h"
#include "EngineGraphics.h"

#include "page/EngineDocPage.h"
#include "resources/EngineImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace nsVellum::engine::content {

// A referenced object is looked up by object number and a direct one by pointer, so an equal but
// separate direct dictionary is not recognised and gets a new name.
void resourceName(fz_context *ctx, pdf_obj *resources, pdf_obj *kind, const char *prefix, pdf_obj *object,
                  char *name, size_t capacity)
{
    pdf_obj *dict = pdf_dict_get(ctx, resources, kind);
    const int num = pdf_to_num(ctx, object);
    for (int i = 0, n = pdf_dict_len(ctx, dict); i < n; ++i) {
        pdf_obj *value = pdf_dict_get_val(ctx, dict, i);
        // A number of 0 means a direct object, for which numbers can't tell entries apart.
        if (num > 0 ? pdf_to_num(ctx, value) == num : value == object) {
            fz_strlcpy(name, pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i)), capacity);
            return;
        }
    }
    // Covers both a missing entry and one that is not a dictionary, which is replaced.
    if (!pdf_is_dict(ctx, dict))
        dict = pdf_dict_put_dict(ctx, resources, kind, 4);
    // Takes the first free number: with GS1 and GS2 present and prefix GS, the name becomes GS3.
    for (int i = 1;; ++i) {
        fz_snprintf(name, capacity, "%s%d", prefix, i);
        if (!pdf_dict_gets(ctx, dict, name))
            break;
    }
    pdf_dict_puts(ctx, dict, name, object);
}

namespace {
// Names the page's graphics state of exactly these entries, adding one when none matches.
template <typename Matches, typename Fill>
void stateName(fz_context *ctx, pdf_document *doc, pdf_obj *res, int entries, Matches matches, Fill fill, char *name,
               size_t capacity)
{
    pdf_obj *dict = pdf_dict_get(ctx, res, PDF_NAME(ExtGState));
    for (int i = 0, n = pdf_dict_len(ctx, dict); i < n; ++i) {
        pdf_obj *gs = pdf_dict_get_val(ctx, dict, i);
        // The entry count includes Type. Requiring it to be exact keeps a state that also sets
        // something else, such as a line width, from being reused and changing more than was
        // asked.
        if (pdf_dict_len(ctx, gs) == entries && matches(gs)
            && pdf_name_eq(ctx, pdf_dict_get(ctx, gs, PDF_NAME(Type)), PDF_NAME(ExtGState))) {
            fz_strlcpy(name, pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i)), capacity);
            return;
        }
    }
    // The new dictionary is direct, so resourceName finds no match for it and adds it under a
    // fresh name. The resources hold their own reference, and the one made here is dropped in
    // either outcome.
    pdf_obj *gs = pdf_new_dict(ctx, doc, entries);
    fz_try(ctx)
    {
        pdf_dict_put(ctx, gs, PDF_NAME(Type), PDF_NAME(ExtGState));
        fill(gs);
        resourceName(ctx, res, PDF_NAME(ExtGState), "GS", gs, name, capacity);
    }
    fz_always(ctx)
        pdf_drop_obj(ctx, gs);
    fz_catch(ctx)
        fz_rethrow(ctx);
}
} // namespace

void multiplyStateName(fz_context *ctx, pdf_document *doc, pdf_obj *res, char *name, size_t capacity)
{
    // Two entries: Type and BM.
    stateName(
        ctx, doc, res, 2, [&](pdf_obj *gs) { return pdf_name_eq(ctx, pdf_dict_get(ctx, gs, PDF_NAME(BM)), PDF_NAME(Multiply)); },
        [&](pdf_obj *gs) { pdf_dict_put(ctx, gs, PDF_NAME(BM), PDF_NAME(Multiply)); }, name, capacity);
}

void alphaStateName(fz_context *ctx, pdf_document *doc, pdf_obj *res, float ca, float CA, char *name,
                    size_t capacity)
{
    stateName(
        ctx, doc, res, 3,
        [&](pdf_obj *gs) {
            // The comparison is exact; a near miss costs no more than an additional state in the
            // resources.
            return pdf_dict_get_real(ctx, gs, PDF_NAME(ca)) == ca && pdf_dict_get_real(ctx, gs, PDF_NAME(CA)) == CA;
        },
        [&](pdf_obj *gs) {
            pdf_dict_put_real(ctx, gs, PDF_NAME(ca), ca);
            pdf_dict_put_real(ctx, gs, PDF_NAME(CA), CA);
        },
        name, capacity);
}

// Works on a copy, leaving the open counts in drawn alone so that drawing can go on inside the
// open sequences. With one mark and two saves open it appends EMC, Q, Q.
std::string closedOps(const DrawnContent &drawn)
{
    std::string ops = drawn.ops;
    for (int i = 0; i < drawn.marks; ++i)
        ops += "EMC\n";
    for (int i = 0; i < drawn.depth; ++i)
        ops += "Q\n";
    return ops;
}

namespace {

// Returns a reference the caller owns; appendContent hands it on with pdf_array_push_drop.
pdf_obj *plainStream(fz_context *ctx, pdf_document *doc, const char *bytes, size_t length)
{
    fz_buffer *buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes), length);
    pdf_obj *ref = nullptr;
    fz_try(ctx)
        ref = addCompressedStream(ctx, doc, buf, nullptr);
    fz_always(ctx)
        fz_drop_buffer(ctx, buf);
    fz_catch(ctx)
        fz_rethrow(ctx);
    return ref;
}

// The old content wrapped in q ... Q, so that a state it leaves changed
// does not reach what is appended.
void appendContent(fz_context *ctx, pdf_document *doc, int pageNumber, const std::string &ops)
{
    pdf_obj *page = pdf_load_object(ctx, doc, pageNumber);
    // Drawing is in points: a page with a user unit is drawn back into its units.
    float unit = 1;
    fz_var(unit);
    // A page without UserUnit reads as 0, which the test below treats like 1: no scaling.
    fz_try(ctx) unit = pdf_to_real(ctx, pdf_dict_get(ctx, page, PDF_NAME(UserUnit)));
    fz_catch(ctx) unit = 1;
    std::string drawn = ops;
    if (unit > 0 && std::isfinite(unit) && unit != 1) {
        char cm[64];
        // For a user unit of 2 this writes "q 0.5 0 0 0.5 0 0 cm", so a length of 72 drawn in
        // points becomes 36 units, which show as 72 points again.
        fz_snprintf(cm, sizeof cm, "q %g 0 0 %g 0 0 cm\n", 1 / unit, 1 / unit);
        drawn = cm + ops + "Q\n";
    }
    pdf_obj *array = nullptr;
    fz_var(array);
    fz_try(ctx)
    {
        pdf_obj *old = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        array = pdf_new_array(ctx, doc, 4);
        if (old) {
            // The q goes into a stream of its own, because the streams of a Contents array are
            // read as one sequence. The old streams can thus stay untouched, even if other pages
            // use them.
            pdf_array_push_drop(ctx, array, plainStream(ctx, doc, "q\n", 2));
            if (pdf_is_array(ctx, old))
                for (int i = 0, n = pdf_array_len(ctx, old); i < n; ++i)
                    pdf_array_push(ctx, array, pdf_array_get(ctx, old, i));
            else
                pdf_array_push(ctx, array, old);
            // Old contents [A B] become [q A B tail], the tail starting with the Q that matches
            // the first stream.
            const std::string tail = "Q\n" + drawn;
            pdf_array_push_drop(ctx, array, plainStream(ctx, doc, tail.data(), tail.size()));
        } else {
            pdf_array_push_drop(ctx, array, plainStream(ctx, doc, drawn.data(), drawn.size()));
        }
        // The page is changed only here, after the array is complete, so a failure while building
        // it leaves the old contents in place.
        pdf_dict_put(ctx, page, PDF_NAME(Contents), array);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, array);
        pdf_drop_obj(ctx, page);
    }
    fz_catch(ctx)
        fz_rethrow(ctx);
}

// Overwrites the stream under the same object number, so pages that use the form need no change.
void replaceFormStream(fz_context *ctx, pdf_document *doc, int number, const std::string &ops)
{
    fz_buffer *buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(ops.data()),
                                                    ops.size());
    pdf_obj *ref = nullptr;
    fz_var(ref);
    fz_try(ctx)
    {
        ref = pdf_new_indirect(ctx, doc, number, 0);
        // The bytes are plain operators, marked uncompressed by the final 0. A Filter or
        // DecodeParms left from the former data would make a reader try to decode them, hence the
        // two deletions.
        pdf_update_stream(ctx, doc, ref, buf, 0);
        pdf_dict_del(ctx, ref, PDF_NAME(Filter));
        pdf_dict_del(ctx, ref, PDF_NAME(DecodeParms));
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, ref);
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx)
        fz_rethrow(ctx);
}

} // namespace

// Each flush adds to the page's contents, so the operators have to be forgotten once written or
// the next flush would draw them twice.
bool flushPage(fz_context *ctx, EngineDocument *document, const ContentKey &key)
{
    ContentStore &store = ContentStore::of(document);
    std::shared_ptr<DrawnContent> drawn = store.drawn(key);
    if (drawn->ops.empty())
        return true;
    const std::string ops = closedOps(*drawn);
    pdf_document *doc = document->pdf();
    const int number = key.object;
    // On failure the drawn operators are kept, and a later flush can try again.
    if (!fzGuard(ctx, [&] { appendContent(ctx, doc, number, ops); }))
        return false;
    *drawn = DrawnContent();
    // The parsed content no longer matches the stream.
    store.invalidate(key);
    return true;
}

// Unlike flushPage this keeps the operators: the form's stream is replaced whole, so each write
// has to hold everything drawn so far.
bool writeDrawnForm(fz_context *ctx, EngineDocument *document, const ContentKey &key, bool *written)
{
    *written = false;
    ContentStore &store = ContentStore::of(document);
    std::shared_ptr<DrawnContent> drawn = store.drawn(key);
    if (!drawn->dirty)
        return true;
    std::string ops = closedOps(*drawn);
    pdf_obj *res = store.ownResources(ctx, key);
    pdf_document *doc = document->pdf();
    const int number = key.object;
    const float opacity = drawn->opacity;
    char name[64] = {};
    // Resources are needed only for an opacity below 1. Without them the write fails before the
    // stream is touched, and the form stays dirty.
    if (opacity < 1 && (!res || !fzGuard(ctx, [&] { alphaStateName(ctx, doc, res, opacity, opacity, name, sizeof name); })))
        return false;
    // With an opacity of 0.5 and a state named GS1 the stream starts with "/GS1 gs". The prefix
    // goes into the local copy only, so a later write with another opacity replaces it and doesn't
    // stack on it.
    if (name[0])
        ops = std::string("/") + name + " gs\n" + ops;
    if (!fzGuard(ctx, [&] { replaceFormStream(ctx, doc, number, ops); }))
        return false;
    // Cleared only after the stream is replaced, so a failed write is tried again the next time.
    // The parsed content is invalidated because it describes the old stream.
    drawn->dirty = false;
    store.invalidate(key);
    *written = true;
    return true;
}

namespace {

// Finds the engine document and the store key of a form. The true in the key marks a form, where
// page writers use false; an object without a number of its own has no usable key.
bool formKeyOf(IPDFForm *form, EngineDocument **document, ContentKey *key)
{
    auto *engine = dynamic_cast<EngineForm *>(form);
    fz_context *ctx = threadContext();
    if (!engine || !ctx || !engine->doc()->alive()) {
        setLastError(form ? Result::InvalidArgument : Result::InvalidPointer);
        return false;
    }
    *document = EngineDocument::from(engine->doc()->owner());
    *key = {pdf_to_num(ctx, engine->object()), true};
    return *document != nullptr && key->object > 0;
}

} // namespace
} // namespace nsVellum::engine::content

namespace nsVellum {

using namespace engine;
using namespace engine::content;

// The writer is tied to the page's object number, not to the page handle, so writers made for the
// same page share one drawn state in the store.
IPDFGraphics *GetPdfPageGraphics(IPDFDocPage *page)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    if (!engine || !engine->isCurrent()) {
        setLastError(page ? Result::InvalidArgument : Result::InvalidPointer);
        return nullptr;
    }
    return new (std::nothrow) EngineGraphics(engine->doc(), {engine->objectNumber(), false});
}

IPDFGraphics *GetPdfFormGraphics(IPDFForm *form)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    if (!formKeyOf(form, &document, &key))
        return nullptr;
    DocHandlePtr doc = DocHandle::of(document);
    return doc ? new (std::nothrow) EngineGraphics(std::move(doc), key) : nullptr;
}

// A form that can't be resolved answers 1, the value for fully opaque.
float GetPdfFormOpacity(IPDFForm *form)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    if (!formKeyOf(form, &document, &key))
        return 1;
    std::lock_guard guard(document->lock());
    return ContentStore::of(document).drawn(key)->opacity;
}

bool SetPdfFormOpacity(IPDFForm *form, float opacity)
{
    EngineDocument *document = nullptr;
    ContentKey key;
    if (!formKeyOf(form, &document, &key))
        return false;
    // Refused before clamping, since std::clamp would let a NaN through.
    if (!std::isfinite(opacity)) {
        setLastError(Result::Arithmetic);
        return false;
    }
    std::lock_guard guard(document->lock());
    DrawnContent &drawn = *ContentStore::of(document).drawn(key);
    // Out of range values are pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0.
    const float value = std::clamp(opacity, 0.f, 1.f);
    if (value == drawn.opacity)
        return true;
    drawn.opacity = value;
    // Drawn content is written again with it, at once when it was written
    // already (nothing else would write it again); a form drawn by nothing
    // keeps its stream.
    if (drawn.ops.empty())
        return true;
    // Read before dirty is set. Content still waiting to be written picks up the new opacity at
    // its next write, so only content already written needs one now.
    const bool written = !drawn.dirty;
    // Without this writeDrawnForm would return at once and leave the old opacity in the stream.
    drawn.dirty = true;
    bool again = false;
    fz_context *ctx = threadContext();
    return !written || (ctx && writeDrawnForm(ctx, document, key, &again));
}

} // namespace nsVellum
