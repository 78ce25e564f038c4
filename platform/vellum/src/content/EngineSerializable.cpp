// The byte form of images, forms and shadings: a reference to the object
// within its open document, so that another object of the same kind can
// be made a copy of it.

#include "ContentStore.h"
#include "EngineBuffer.h"
#include "EngineShade.h"

#include "resources/EngineImage.h"

#include "vellum/Content.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace nsVellum::engine::content {
namespace {

// The letter goes into the serialized text and must match on reading, so an image can't be made a
// copy of a form. Zero means a kind that can't be serialized, which includes a null object.
char kindOf(IPDFObject *object)
{
    if (dynamic_cast<IPDFImage *>(object))
        return 'I';
    if (dynamic_cast<IPDFForm *>(object))
        return 'F';
    if (dynamic_cast<IPDFShade *>(object))
        return 'S';
    return 0;
}

// Makes `target` a copy of `source`: entries and, for streams, the stored data.
void copyObject(fz_context *ctx, pdf_document *doc, pdf_obj *target, pdf_obj *source)
{
    fz_buffer *raw = nullptr;
    pdf_obj *copy = nullptr;
    fz_var(raw);
    fz_var(copy);
    fz_try(ctx)
    {
        // Everything is read from the source before the target is touched, so a source that fails
        // to load leaves the target as it was. The copy is deep for nested dictionaries and
        // arrays, while references in it still point to the same objects, so an SMask is shared
        // and not duplicated.
        copy = pdf_deep_copy_obj(ctx, pdf_resolve_indirect(ctx, source));
        if (pdf_is_stream(ctx, source))
            raw = pdf_load_raw_stream(ctx, source);
        // Deleting shifts the remaining keys, so the first is taken each time until none is left.
        while (pdf_dict_len(ctx, target) > 0)
            pdf_dict_del(ctx, target, pdf_dict_get_key(ctx, target, 0));
        for (int i = 0, n = pdf_dict_len(ctx, copy); i < n; ++i)
            pdf_dict_put(ctx, target, pdf_dict_get_key(ctx, copy, i), pdf_dict_get_val(ctx, copy, i));
        // The data was loaded without decoding, so it is stored as already compressed (the final
        // 1) and the copied Filter entries still describe it.
        if (raw && pdf_is_stream(ctx, target))
            pdf_update_stream(ctx, doc, target, raw, 1);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, raw);
        pdf_drop_obj(ctx, copy);
    }
    fz_catch(ctx)
        fz_rethrow(ctx);
}

// Writes a text naming the object by document address, generation, kind letter and object number,
// and reads such a text back to overwrite its own object. No content is carried, so the text has
// meaning only in this process while that document is open.
class EngineSerializable final : public CPdfUnknown<IPDFSerializable> {
public:
    EngineSerializable(DocHandlePtr doc, pdf_obj *object, char kind) : m_object(std::move(doc), object), m_kind(kind) {}

    IPDFBuffer *Serialize() override
    {
        fz_context *ctx = threadContext();
        if (!ctx || !m_object.get())
            return nullptr;
        auto guard = m_object.doc()->lock();
        if (!m_object.doc()->alive()) {
            setLastError(Result::InvalidOperation);
            return nullptr;
        }
        char text[128];
        // An image numbered 42 in a document of generation 7 ends in "7 I 42". With 64-bit
        // pointers the widest values take about 66 characters, which fits both this buffer and the
        // limit of 100 in Deserialize.
        std::snprintf(text, sizeof text, "QWRESOURCE1 %p %llu %c %d\n", static_cast<void *>(m_object.doc()->pdf()),
                      static_cast<unsigned long long>(generation()), m_kind, pdf_to_num(ctx, m_object.get()));
        return new (std::nothrow) EngineBuffer(text);
    }

    // The text is parsed first, then checked against the open document, and only then is the
    // object overwritten. The object keeps its own number, so references to it now see the copied
    // content.
    bool Deserialize(IPDFBuffer *data) override
    {
        fz_context *ctx = threadContext();
        if (!ctx || !m_object.get() || !data || !data->GetBytePtr()) {
            setLastError(data ? Result::InvalidArgument : Result::InvalidPointer);
            return false;
        }
        const std::string bytes(reinterpret_cast<const char *>(data->GetBytePtr()), data->Size());
        void *pdf = nullptr;
        unsigned long long gen = 0;
        char kind = 0;
        int number = 0;
        // All four fields have to be read; a text that stops after the kind gives 3 and is
        // refused.
        if (bytes.size() > 100 || bytes.compare(0, 12, "QWRESOURCE1 ") != 0
            || std::sscanf(bytes.c_str(), "QWRESOURCE1 %p %llu %c %d", &pdf, &gen, &kind, &number) != 4) {
            setLastError(Result::Serialization);
            return false;
        }
        auto guard = m_object.doc()->lock();
        pdf_document *doc = m_object.doc()->pdf();
        // Only objects of this open document, of the same kind, other than this one.
        if (!m_object.doc()->alive() || pdf != static_cast<void *>(doc) || gen != generation() || kind != m_kind || number <= 0
            || number >= pdf_xref_len(ctx, doc) || number == pdf_to_num(ctx, m_object.get())) {
            setLastError(Result::Serialization);
            return false;
        }
        pdf_obj *source = nullptr;
        fz_var(source);
        bool ok = fzGuard(ctx, [&] { source = pdf_load_object(ctx, doc, number); });
        // Both have to be streams or both plain dictionaries, since copyObject moves data only
        // between streams. Shadings need this test: mesh types are streams, axial and radial ones
        // usually dictionaries.
        if (ok && (!pdf_is_dict(ctx, source) || pdf_is_stream(ctx, m_object.get()) != pdf_obj_num_is_stream(ctx, doc, number))) {
            setLastError(Result::Serialization);
            ok = false;
        }
        if (ok) {
            pdf_obj *ref = nullptr;
            fz_var(ref);
            ok = fzGuard(ctx, [&] {
                // copyObject needs a reference here: pdf_is_stream and pdf_load_raw_stream find
                // the stream by its object number, which the loaded dictionary doesn't supply.
                ref = pdf_new_indirect(ctx, doc, number, 0);
                copyObject(ctx, doc, m_object.get(), ref);
            });
            pdf_drop_obj(ctx, ref);
        }
        pdf_drop_obj(ctx, source);
        // A form's parsed content and drawn operators belonged to what it was.
        if (ok && m_kind == 'F')
            if (EngineDocument *engine = EngineDocument::from(m_object.doc()->owner()))
                ContentStore::of(engine).forget({pdf_to_num(ctx, m_object.get()), true});
        return ok;
    }

private:
    // Compared together with the document's address, because an address alone can be taken again
    // by a document opened later. Zero stands for an owner that is not an EngineDocument.
    uint64_t generation() const
    {
        EngineDocument *engine = EngineDocument::from(m_object.doc()->owner());
        return engine ? engine->generation() : 0;
    }

    ~EngineSerializable() override = default;

    DocObject m_object;
    char m_kind;
};

} // namespace
} // namespace nsVellum::engine::content

namespace nsVellum {

IPDFSerializable *GetPdfSerializable(IPDFObject *object)
{
    using namespace engine;
    // Two conditions must hold: the object is backed by a document object, and it is of a kind
    // that kindOf knows.
    auto *resource = dynamic_cast<ResourceObject *>(object);
    const char kind = engine::content::kindOf(object);
    if (!resource || !kind) {
        setLastError(object ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    return new (std::nothrow) engine::content::EngineSerializable(resource->doc(), resource->object(), kind);
}

} // namespace nsVellum
