/*
 * Gives access to a file specification dictionary: its names per platform, description, volatile
 * flag, file identifier and embedded file. Simple entries go through DocObject one key at a time,
 * while the identifier and /EF are handled under the document lock inside a MuPDF guard. Embedded
 * file handles are cached by object number in m_embedded, so repeated requests for one stream
 * return the same handle, which lives as long as the specification. New specifications start as a
 * dictionary holding just /Type.
 */
#include "attachment/EngineFileSpec.h"

#include "attachment/EngineEmbeddedFile.h"
#include "core/EngineText.h"
#include "core/PdfText.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace nsVellum::engine {

// The result is borrowed from the file specification, so it must not be dropped. An empty string
// still counts as a name and ends the search: an empty /UF hides a filled /F.
pdf_obj *fileSpecName(fz_context *ctx, pdf_obj *fileSpec)
{
    fileSpec = pdf_resolve_indirect(ctx, fileSpec);
    if (pdf_is_string(ctx, fileSpec))
        return fileSpec;
    if (!pdf_is_dict(ctx, fileSpec))
        return nullptr;
    static pdf_obj *const keys[] = {PDF_NAME(UF), PDF_NAME(F), PDF_NAME(Unix), PDF_NAME(DOS), PDF_NAME(Mac)};
    for (pdf_obj *key : keys) {
        pdf_obj *v = pdf_dict_get(ctx, fileSpec, key);
        if (pdf_is_string(ctx, v))
            return v;
    }
    return nullptr;
}

EngineFileSpec::EngineFileSpec(DocHandlePtr doc, pdf_obj *obj) : m_object(std::move(doc), obj) {}

EngineFileSpec::~EngineFileSpec()
{
    // The embedded files go first: they hold the same document.
    m_embedded.clear();
}

// As with embedded files, the object number is preferred, and the address serves a direct
// dictionary.
uint64_t EngineFileSpec::GetID()
{
    if (const int number = m_object.number())
        return uint64_t(number);
    return uint64_t(reinterpret_cast<uintptr_t>(m_object.get()));
}

// Decodes the stored bytes as a PDF text string, whereas newByteValue hands them out unchanged.
// Both give null when the key has no string.
IPDFWideString *EngineFileSpec::newTextValue(pdf_obj *key)
{
    const auto bytes = m_object.string(key);
    return bytes ? newWideStringFromPdfText(bytes->data(), bytes->size()) : nullptr;
}

IPDFByteString *EngineFileSpec::newByteValue(pdf_obj *key)
{
    const auto bytes = m_object.string(key);
    return bytes ? newByteString(*bytes) : nullptr;
}

// Each name has its own key and setting one leaves the others alone, so a caller who changes /F
// must also set /UF to keep them equal.
IPDFWideString *EngineFileSpec::GetLocalFileName() { return newTextValue(PDF_NAME(F)); }
bool EngineFileSpec::SetLocalFileName(IPDFWideString *name) { return m_object.setString(PDF_NAME(F), pdfTextOf(name)); }
IPDFWideString *EngineFileSpec::GetUnicodeFileName() { return newTextValue(PDF_NAME(UF)); }
bool EngineFileSpec::SetUnicodeFileName(IPDFWideString *name) { return m_object.setString(PDF_NAME(UF), pdfTextOf(name)); }
IPDFByteString *EngineFileSpec::GetDosFileName() { return newByteValue(PDF_NAME(DOS)); }
bool EngineFileSpec::SetDosFileName(IPDFByteString *name) { return m_object.setString(PDF_NAME(DOS), bytesOf(name)); }
IPDFByteString *EngineFileSpec::GetMacFileName() { return newByteValue(PDF_NAME(Mac)); }
bool EngineFileSpec::SetMacFileName(IPDFByteString *name) { return m_object.setString(PDF_NAME(Mac), bytesOf(name)); }
IPDFByteString *EngineFileSpec::GetUnixFileName() { return newByteValue(PDF_NAME(Unix)); }
bool EngineFileSpec::SetUnixFileName(IPDFByteString *name) { return m_object.setString(PDF_NAME(Unix), bytesOf(name)); }
IPDFWideString *EngineFileSpec::GetDescription() { return newTextValue(PDF_NAME(Desc)); }
bool EngineFileSpec::SetDescription(IPDFWideString *text) { return m_object.setString(PDF_NAME(Desc), pdfTextOf(text)); }

// A missing /V reads as false.
bool EngineFileSpec::GetVolatile() { return m_object.boolean(PDF_NAME(V)).value_or(false); }
bool EngineFileSpec::SetVolatile(bool isVolatile) { return m_object.setBoolean(PDF_NAME(V), isVolatile); }

// The output arrays are written only when a full pair is found, so on false they keep what the
// caller had in them.
bool EngineFileSpec::GetFileID(uint8_t first[16], uint8_t second[16])
{
    if (!first || !second)
        return false;
    auto lock = m_object.doc()->lock();
    fz_context *ctx = threadContext();
    bool found = false;
    fzGuard(ctx, [&] {
        pdf_obj *id = pdf_dict_get(ctx, dict(ctx), PDF_NAME(ID));
        // The lengths start at 0 and stay there for a missing or non-string element, which then
        // fails the test for 16.
        size_t n1 = 0, n2 = 0;
        const char *a = pdf_array_get_string(ctx, id, 0, &n1);
        const char *b = pdf_array_get_string(ctx, id, 1, &n2);
        // Only a well-formed pair counts; anything else is no identifier.
        if (pdf_array_len(ctx, id) == 2 && n1 == 16 && n2 == 16) {
            std::memcpy(first, a, 16);
            std::memcpy(second, b, 16);
            found = true;
        }
    });
    return found;
}

// A fresh two-element array replaces any earlier /ID. Both halves are stored as 16-byte strings,
// the form GetFileID accepts.
bool EngineFileSpec::SetFileID(const uint8_t first[16], const uint8_t second[16])
{
    if (!first || !second) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    auto lock = m_object.doc()->lock();
    fz_context *ctx = threadContext();
    return fzGuard(ctx, [&] {
        pdf_obj *id = pdf_dict_put_array(ctx, dict(ctx), PDF_NAME(ID), 2);
        pdf_array_push_string(ctx, id, reinterpret_cast<const char *>(first), 16);
        pdf_array_push_string(ctx, id, reinterpret_cast<const char *>(second), 16);
    });
}

// True means an identifier was there and is now gone; clearing an absent one gives false.
bool EngineFileSpec::ClearFileID()
{
    auto lock = m_object.doc()->lock();
    fz_context *ctx = threadContext();
    bool had = false;
    const bool ok = fzGuard(ctx, [&] {
        had = pdf_dict_get(ctx, dict(ctx), PDF_NAME(ID)) != nullptr;
        pdf_dict_del(ctx, dict(ctx), PDF_NAME(ID));
    });
    return ok && had;
}

// The stream must be an indirect reference: pdf_to_num gives 0 for anything else, and all such
// streams would share one cache slot.
IPDFEmbeddedFile *EngineFileSpec::embeddedFor(fz_context *ctx, pdf_obj *stream)
{
    const int key = pdf_to_num(ctx, stream);
    auto it = m_embedded.find(key);
    if (it != m_embedded.end())
        return it->second.get();
    auto file = Ref<IPDFEmbeddedFile>::adopt(new (std::nothrow) EngineEmbeddedFile(m_object.doc(), stream));
    IPDFEmbeddedFile *raw = file.get();
    // A failed allocation is not cached, so a later call tries again.
    if (raw)
        m_embedded.emplace(key, std::move(file));
    return raw;
}

// /UF is preferred, and /F is used when /UF holds no stream. A direct object is refused because
// embeddedFor needs its object number.
IPDFEmbeddedFile *EngineFileSpec::GetEmbeddedFile()
{
    auto lock = m_object.doc()->lock();
    fz_context *ctx = threadContext();
    pdf_obj *stream = nullptr;
    fzGuard(ctx, [&] {
        pdf_obj *ef = pdf_dict_get(ctx, dict(ctx), PDF_NAME(EF));
        stream = pdf_dict_get(ctx, ef, PDF_NAME(UF));
        if (!pdf_is_stream(ctx, stream))
            stream = pdf_dict_get(ctx, ef, PDF_NAME(F));
        if (!pdf_is_stream(ctx, stream) || !pdf_is_indirect(ctx, stream))
            stream = nullptr;
    });
    return stream ? embeddedFor(ctx, stream) : nullptr;
}

// Replaces the whole /EF dictionary, so streams it named before are no longer reached from here.
// Handles already given out for them stay in m_embedded and keep working on the old objects.
IPDFEmbeddedFile *EngineFileSpec::NewEmbeddedFile()
{
    auto lock = m_object.doc()->lock();
    fz_context *ctx = threadContext();
    pdf_obj *stream = nullptr;
    fz_buffer *empty = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        // The capacity is 1 byte but the length is 0: the stream starts empty and gets its
        // contents through SetStream.
        empty = fz_new_buffer(ctx, 1);
        pdf_obj *streamDict = pdf_new_dict(ctx, m_object.doc()->pdf(), 3);
        pdf_dict_put(ctx, streamDict, PDF_NAME(Type), PDF_NAME(EmbeddedFile));
        pdf_dict_put_dict(ctx, streamDict, PDF_NAME(Params), 2);
        stream = pdf_add_stream(ctx, m_object.doc()->pdf(), empty, streamDict, 0);
        pdf_drop_obj(ctx, streamDict);
        pdf_obj *ef = pdf_dict_put_dict(ctx, dict(ctx), PDF_NAME(EF), 2);
        // Both keys refer to the same stream object, so readers that look at either one find the
        // same file.
        pdf_dict_put(ctx, ef, PDF_NAME(F), stream);
        pdf_dict_put(ctx, ef, PDF_NAME(UF), stream);
        // The PDF standard requires /Type in a file specification that has /EF.
        pdf_dict_put(ctx, dict(ctx), PDF_NAME(Type), PDF_NAME(Filespec));
    });
    fz_drop_buffer(ctx, empty);
    IPDFEmbeddedFile *result = ok ? embeddedFor(ctx, stream) : nullptr;
    // The handle holds its own reference by now, so the one from pdf_add_stream can go.
    pdf_drop_obj(ctx, stream);
    return result;
}

} // namespace nsVellum::engine

// The new dictionary is an indirect object of the document, but nothing refers to it until the
// caller puts it in the attachment list or elsewhere.
nsVellum::IPDFFileSpecification *nsVellum::CreatePdfFileSpecification(IPDFDocument *document)
{
    using namespace engine;
    DocHandlePtr doc = DocHandle::of(document);
    if (!doc)
        return nullptr;
    auto lock = doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *obj = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        obj = pdf_add_new_dict(ctx, doc->pdf(), 4);
        pdf_dict_put(ctx, obj, PDF_NAME(Type), PDF_NAME(Filespec));
    });
    // Takes over the reference even after a failed guard, so it is released on that path as well.
    // On success it moves into the new specification.
    DocObject held = DocObject::adopt(doc, obj);
    return ok ? new (std::nothrow) EngineFileSpec(std::move(held)) : nullptr;
}
