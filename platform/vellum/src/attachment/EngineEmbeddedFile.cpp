/*
 * Reads and writes an embedded file stream: its contents, the /DL and /Subtype entries beside
 * them, and the details under /Params and /Params/Mac. Getters go through small helpers that
 * follow a slash-separated path and create nothing, so a missing entry reads as 0 or null. Setters
 * for entries below the stream's own dictionary use dictAt with make set, which fills in missing
 * dictionaries. Contents travel as whole byte strings, so streams handed out are copies and
 * changes reach the PDF only through the setters.
 */
#include "attachment/EngineEmbeddedFile.h"

#include "core/EngineText.h"
#include "core/PdfText.h"
#include "attachment/MemoryStream.h"

#include <new>
#include <optional>
#include <string>

namespace nsVellum::engine {

EngineEmbeddedFile::EngineEmbeddedFile(DocHandlePtr doc, pdf_obj *stream) : m_stream(std::move(doc), stream) {}

// The object number identifies the stream within its document. The address is the fallback for an
// object without a number and means something only while that object is in memory.
uint64_t EngineEmbeddedFile::GetID()
{
    if (const int number = m_stream.number())
        return uint64_t(number);
    return uint64_t(reinterpret_cast<uintptr_t>(m_stream.get()));
}

namespace {

// The dictionary at a path ("Params/Mac") of d, made when make is set. Plain
// buffers only: MuPDF errors unwind through here.
pdf_obj *dictAt(fz_context *ctx, pdf_obj *d, const char *path, bool make)
{
    // For "Params/Mac" the first pass copies "Params" and steps over the slash, the second copies
    // "Mac". An empty path gives d itself.
    pdf_obj *at = d;
    char part[32];
    const char *p = path;
    while (*p) {
        size_t n = 0;
        while (p[n] && p[n] != '/' && n + 1 < sizeof part) {
            part[n] = p[n];
            ++n;
        }
        part[n] = 0;
        pdf_obj *next = pdf_dict_gets(ctx, at, part);
        // A value of another type counts as missing: it ends a lookup with null, and is replaced
        // by a new dictionary when make is set.
        if (!pdf_is_dict(ctx, next)) {
            if (!make)
                return nullptr;
            next = pdf_dict_puts_dict(ctx, at, part, 2);
        }
        at = next;
        p += n;
        if (*p == '/')
            ++p;
    }
    return at;
}

} // namespace

// A null path means the embedded file stream itself; otherwise the path must lead to a stream
// object, or the result is null. pdf_load_stream undoes the filters, so callers get decoded bytes.
IPDFStream *EngineEmbeddedFile::newStreamAt(const char *path)
{
    fz_buffer *buffer = nullptr;
    m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        pdf_obj *target = path ? pdf_dict_getp(ctx, s, path) : m_stream.get();
        if (pdf_is_stream(ctx, target))
            buffer = pdf_load_stream(ctx, target);
    });
    if (!buffer)
        return nullptr;
    unsigned char *data = nullptr;
    const size_t n = fz_buffer_storage(threadContext(), buffer, &data);
    // The data pointer belongs to the buffer, so the bytes are copied before the buffer is
    // dropped. The new stream no longer depends on the document.
    std::string bytes(reinterpret_cast<const char *>(data), n);
    fz_drop_buffer(threadContext(), buffer);
    return new (std::nothrow) MemoryStream(std::move(bytes));
}

IPDFStream *EngineEmbeddedFile::GetStream() { return newStreamAt(nullptr); }

// The input is read to its end before the document is locked, so a failed read leaves the PDF
// unchanged. /CheckSum and the dates are not touched here.
bool EngineEmbeddedFile::SetStream(IPDFStream *stream)
{
    std::string bytes;
    if (!readWholeStream(stream, bytes)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto lock = m_stream.doc()->lock();
    fz_context *ctx = threadContext();
    fz_buffer *buffer = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.data()),
                                                bytes.size());
        pdf_obj *s = m_stream.get();
        // The final 0 says the bytes are not compressed, so MuPDF also removes the old /Filter,
        // which would not match them.
        pdf_update_stream(ctx, m_stream.doc()->pdf(), s, buffer, 0);
        pdf_obj *d = pdf_resolve_indirect(ctx, s);
        // Both entries hold the unfiltered length: 1200 bytes of input give /DL 1200 and
        // /Params/Size 1200.
        pdf_dict_put_int(ctx, d, PDF_NAME(DL), int64_t(bytes.size()));
        pdf_dict_put_int(ctx, dictAt(ctx, d, "Params", true), PDF_NAME(Size), int64_t(bytes.size()));
    });
    // Reached after a failed guard too; dropping a null buffer does nothing.
    fz_drop_buffer(ctx, buffer);
    return ok;
}

// A missing or non-numeric entry gives 0, so callers cannot tell it from a stored 0.
int64_t EngineEmbeddedFile::intAt(const char *path)
{
    int64_t value = 0;
    m_stream.withDict([&](fz_context *ctx, pdf_obj *s) { value = pdf_to_int64(ctx, pdf_dict_getp(ctx, s, path)); });
    return value;
}

// Splits the path at its last slash: "Params/Mac/Subtype" gives parent "Params/Mac" and key
// "Subtype". "DL" has no parent and goes straight into the stream dictionary.
bool EngineEmbeddedFile::setIntAt(const char *path, int64_t value)
{
    // The strings are built outside the callback, because a MuPDF error leaves it without running
    // destructors.
    const std::string p(path);
    const size_t slash = p.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : p.substr(0, slash);
    const std::string key = slash == std::string::npos ? p : p.substr(slash + 1);
    return m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        pdf_obj *d = parent.empty() ? s : dictAt(ctx, s, parent.c_str(), true);
        pdf_dict_puts_drop(ctx, d, key.c_str(), pdf_new_int(ctx, value));
    });
}

int64_t EngineEmbeddedFile::GetDecodedLength() { return intAt("DL"); }
bool EngineEmbeddedFile::SetDecodedLength(int64_t length) { return setIntAt("DL", length); }
int64_t EngineEmbeddedFile::GetFileSize() { return intAt("Params/Size"); }
bool EngineEmbeddedFile::SetFileSize(int64_t size) { return setIntAt("Params/Size", size); }
// The cast keeps the low 32 bits, so an entry of -1 reads as 0xFFFFFFFF. The setter widens without
// a sign and stores that value as 4294967295, which reads back the same.
uint32_t EngineEmbeddedFile::GetMacSubtype() { return uint32_t(intAt("Params/Mac/Subtype")); }
bool EngineEmbeddedFile::SetMacSubtype(uint32_t type) { return setIntAt("Params/Mac/Subtype", type); }
uint32_t EngineEmbeddedFile::GetMacCreator() { return uint32_t(intAt("Params/Mac/Creator")); }
bool EngineEmbeddedFile::SetMacCreator(uint32_t creator) { return setIntAt("Params/Mac/Creator", creator); }

IPDFByteString *EngineEmbeddedFile::GetSubtype()
{
    const auto value = m_stream.name(PDF_NAME(Subtype));
    return value ? newByteString(*value) : nullptr;
}

// A null or empty value removes the entry, since an empty name would say nothing about the type.
bool EngineEmbeddedFile::SetSubtype(IPDFByteString *subtype)
{
    const auto value = bytesOf(subtype);
    return m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        if (value && !value->empty())
            pdf_dict_put_name(ctx, s, PDF_NAME(Subtype), value->c_str());
        else
            pdf_dict_del(ctx, s, PDF_NAME(Subtype));
    });
}

IPDFWideString *EngineEmbeddedFile::newTextAt(const char *path)
{
    // The lock stays held until the text is converted, because bytes points into the PDF string
    // object rather than to a copy.
    auto lock = m_stream.doc()->lock();
    const char *bytes = nullptr;
    size_t length = 0;
    m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        pdf_obj *v = pdf_dict_getp(ctx, s, path);
        if (pdf_is_string(ctx, v)) {
            bytes = pdf_to_str_buf(ctx, v);
            length = pdf_to_str_len(ctx, v);
        }
    });
    return bytes ? newWideStringFromPdfText(bytes, length) : nullptr;
}

// /Params is created even when the call only removes a key.
bool EngineEmbeddedFile::setParamText(pdf_obj *key, IPDFWideString *text)
{
    const auto value = pdfTextOf(text);
    return m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        pdf_obj *params = dictAt(ctx, s, "Params", true);
        if (value)
            pdf_dict_put_string(ctx, params, key, value->data(), value->size());
        else
            pdf_dict_del(ctx, params, key);
    });
}

IPDFWideString *EngineEmbeddedFile::GetCreationDate() { return newTextAt("Params/CreationDate"); }
bool EngineEmbeddedFile::SetCreationDate(IPDFWideString *date) { return setParamText(PDF_NAME(CreationDate), date); }
IPDFWideString *EngineEmbeddedFile::GetModDate() { return newTextAt("Params/ModDate"); }
bool EngineEmbeddedFile::SetModDate(IPDFWideString *date) { return setParamText(PDF_NAME(ModDate), date); }

// The checksum is binary and may contain zero bytes, so its length travels with the pointer. The
// lock covers the copy for the same reason as in newTextAt.
IPDFByteString *EngineEmbeddedFile::GetCheckSum()
{
    auto lock = m_stream.doc()->lock();
    const char *bytes = nullptr;
    size_t length = 0;
    m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        pdf_obj *v = pdf_dict_getp(ctx, s, "Params/CheckSum");
        if (pdf_is_string(ctx, v))
            bytes = pdf_to_string(ctx, v, &length);
    });
    return bytes ? newByteString(bytes, length) : nullptr;
}

// Stores the bytes as given; nothing is computed from the contents or compared with them.
bool EngineEmbeddedFile::SetCheckSum(IPDFByteString *checkSum)
{
    const auto value = bytesOf(checkSum);
    return m_stream.withDict([&](fz_context *ctx, pdf_obj *s) {
        pdf_obj *params = dictAt(ctx, s, "Params", true);
        if (value)
            pdf_dict_put_string(ctx, params, PDF_NAME(CheckSum), value->data(), value->size());
        else
            pdf_dict_del(ctx, params, PDF_NAME(CheckSum));
    });
}

IPDFStream *EngineEmbeddedFile::GetMacResFork() { return newStreamAt("Params/Mac/ResFork"); }

// A null fork is a valid request to remove the entry, while a fork that cannot be read is an error
// and changes nothing.
bool EngineEmbeddedFile::SetMacResFork(IPDFStream *fork)
{
    std::string bytes;
    if (fork && !readWholeStream(fork, bytes)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto lock = m_stream.doc()->lock();
    fz_context *ctx = threadContext();
    fz_buffer *buffer = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *mac = dictAt(ctx, m_stream.dict(ctx), "Params/Mac", true);
        if (!fork) {
            pdf_dict_dels(ctx, mac, "ResFork");
            return;
        }
        buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.data()),
                                                bytes.size());
        // Each call adds a new stream object and points /ResFork at it, unlike SetStream, which
        // rewrites the existing object. The dictionary takes over the new reference.
        pdf_dict_puts_drop(ctx, mac, "ResFork", pdf_add_stream(ctx, m_stream.doc()->pdf(), buffer, nullptr, 0));
    });
    fz_drop_buffer(ctx, buffer);
    return ok;
}

} // namespace nsVellum::engine
