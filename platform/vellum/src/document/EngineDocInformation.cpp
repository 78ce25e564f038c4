/*
 * Reads and writes the document's Info entries and answers questions about its version, tagging
 * and linearisation. Getters go through readEntry(), which copies the value out of MuPDF, and then
 * build a string object from that copy. Setters turn their argument into bytes and pass through
 * putEntry() to writeEntry(), where null bytes mean removal. MuPDF errors are caught within each
 * function and reported, because they jump by longjmp and must not cross C++ objects that need
 * destroying.
 */
#include "EngineDocInformation.h"

#include "core/EngineByteString.h"
#include "core/EngineWideString.h"
#include "core/EngineText.h"
#include "core/EngineContext.h"
#include "core/PdfText.h"

#include <cctype>
#include <new>
#include <string_view>

namespace nsVellum::engine {
namespace {

// Reads an Info entry: as a decoded UTF-8 text string or as its raw bytes.
// Answers 1 with the copy made (caller frees), 0 when absent, -1 on error.
int readEntry(fz_context *ctx, pdf_document *doc, const char *key, bool asText, char **out, size_t *length)
{
    int found = 0;
    // Without fz_var a value changed inside fz_try could be lost when an error jumps to fz_catch.
    fz_var(found);
    *out = nullptr;
    *length = 0;
    fz_try(ctx)
    {
        pdf_obj *info = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
        pdf_obj *value = pdf_dict_gets(ctx, info, key);
        // A value of another type counts as absent, and so does any key when there is no Info
        // dictionary.
        if (pdf_is_string(ctx, value)) {
            if (asText) {
                *out = fz_strdup(ctx, pdf_to_text_string(ctx, value));
                *length = strlen(*out);
            } else {
                // Raw strings may hold zero bytes, so the length is returned separately; the extra
                // byte is for the terminator.
                const size_t n = pdf_to_str_len(ctx, value);
                *out = static_cast<char *>(fz_malloc(ctx, n + 1));
                memcpy(*out, pdf_to_str_buf(ctx, value), n);
                (*out)[n] = 0;
                *length = n;
            }
            // Set only once the copy exists, so an answer of 1 tells the caller there is a buffer
            // to free.
            found = 1;
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        found = -1;
    }
    return found;
}

// Writes (bytes non-null) or removes an Info entry, making the dictionary
// when it is missing.
bool writeEntry(fz_context *ctx, pdf_document *doc, const char *key, const char *bytes, size_t length)
{
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_obj *trailer = pdf_trailer(ctx, doc);
        pdf_obj *info = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
        if (!pdf_is_dict(ctx, info)) {
            if (bytes) {
                // The new dictionary is an indirect object. The trailer takes over the reference,
                // and info remains usable because the document holds it.
                info = pdf_add_new_dict(ctx, doc, 8);
                // Adding an object may start a new xref section with its own
                // trailer: ask for the trailer again.
                pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), info);
            } else {
                // Removing an entry from a missing dictionary needs no work and still counts as
                // success.
                info = nullptr;
            }
        }
        if (info) {
            // Null bytes delete the key, while non-null bytes with length 0 store an empty string.
            if (!bytes)
                pdf_dict_dels(ctx, info, key);
            else
                pdf_dict_puts_drop(ctx, info, key, pdf_new_string(ctx, bytes, length));
        }
        ok = true;
    }
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

} // namespace

EngineDocInformation *EngineDocInformation::create(EngineDocument *document)
{
    return created(new (std::nothrow) EngineDocInformation(document));
}

EngineDocInformation::EngineDocInformation(EngineDocument *document) : EngineDocPart(document) {}

EngineDocInformation::~EngineDocInformation() = default;

int32_t EngineDocInformation::GetVersion()
{
    DOC_PART_LOCK_OR(0)
    int version = 0;
    fz_var(version);
    // MuPDF gives the version as a whole number, 17 for PDF 1.7; an error leaves 0.
    fz_try(ctx) version = pdf_version(ctx, doc);
    fz_catch(ctx) reportFzError(ctx);
    return version;
}

bool EngineDocInformation::IsTagged()
{
    DOC_PART_LOCK_OR(false)
    int marked = 0;
    fz_var(marked);
    fz_try(ctx)
    {
        // Each missing step on the way from Root to Marked yields null, which reads as not tagged.
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        marked = pdf_to_bool(ctx, pdf_dict_gets(ctx, pdf_dict_gets(ctx, root, "MarkInfo"), "Marked"));
    }
    fz_catch(ctx) reportFzError(ctx);
    return marked != 0;
}

bool EngineDocInformation::IsLinearized()
{
    DOC_PART_LOCK_OR(false)
    int linearized = 0;
    size_t got = 0;
    unsigned char head[1024];
    fz_var(linearized);
    fz_var(got);
    fz_try(ctx)
    {
        linearized = pdf_doc_was_linearized(ctx, doc);
        if (linearized && doc->file) {
            // The linearisation dictionary stands at the start of the file, so the first 1024
            // bytes are enough. Only the first got bytes of head are valid afterwards.
            fz_seek(ctx, doc->file, 0, SEEK_SET);
            got = fz_read(ctx, doc->file, head, sizeof head);
        }
    }
    fz_catch(ctx) reportFzError(ctx);
    if (!linearized)
        return false;
    // A file changed after it was linearised (an appended update) no longer
    // is: the dictionary's /L must still be the file's length.
    const std::string_view text(reinterpret_cast<const char *>(head), got);
    const size_t dict = text.find("/Linearized");
    if (dict == std::string_view::npos)
        return false;
    // Starts after the 11 characters of "/Linearized" and passes over longer keys that begin with
    // /L, such as "/Lang". The first plain /L decides: "/L 54321" builds 5, 54, 543, 5432, 54321
    // and answers true only for a file of 54321 bytes. Without digits the answer is false.
    for (size_t at = text.find("/L", dict + 11); at != std::string_view::npos; at = text.find("/L", at + 2)) {
        size_t i = at + 2;
        if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            continue;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        int64_t length = 0;
        bool digits = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            length = length * 10 + (text[i++] - '0');
            digits = true;
        }
        return digits && length == doc->file_size;
    }
    return false;
}

IPDFWideString *EngineDocInformation::newTextEntry(const char *key)
{
    DOC_PART_LOCK_OR(nullptr)
    char *text = nullptr;
    size_t length = 0;
    if (readEntry(ctx, doc, key, true, &text, &length) != 1)
        return nullptr;
    std::u32string wide;
    // text comes from MuPDF's allocator and no destructor frees it, so an exception has to be
    // stopped here to release it.
    try {
        wide = utf32FromUtf8(text, length);
    } catch (...) {
        fz_free(ctx, text);
        setLastError(Result::OutOfMemory);
        return nullptr;
    }
    fz_free(ctx, text);
    return EngineWideString::create(std::move(wide));
}

IPDFByteString *EngineDocInformation::newBytesEntry(const char *key)
{
    DOC_PART_LOCK_OR(nullptr)
    char *bytes = nullptr;
    size_t length = 0;
    if (readEntry(ctx, doc, key, false, &bytes, &length) != 1)
        return nullptr;
    // The buffer from readEntry() belongs to this method and is freed whether or not create()
    // succeeds.
    IPDFByteString *result = EngineByteString::create(bytes, length);
    fz_free(ctx, bytes);
    return result;
}

// Null removes the entry, whereas an empty string is stored as an empty entry. The text is encoded
// before putEntry() takes the lock.
bool EngineDocInformation::setText(const char *key, IPDFWideString *text)
{
    if (!text)
        return putEntry(key, nullptr, 0, true);
    std::string encoded;
    try {
        encoded = pdfTextFromUtf32(std::u32string(reinterpret_cast<const char32_t *>(text->GetBuffer()), text->GetLength()));
    } catch (const std::bad_alloc &) {
        setLastError(Result::OutOfMemory);
        return false;
    }
    return putEntry(key, encoded.data(), encoded.size(), true);
}

bool EngineDocInformation::setBytes(const char *key, IPDFByteString *bytes)
{
    if (!bytes)
        return putEntry(key, nullptr, 0, false);
    // A null buffer is replaced by "" because writeEntry() would take null as a request to delete
    // the key.
    return putEntry(key, bytes->GetBuffer() ? bytes->GetBuffer() : "", bytes->GetLength(), false);
}

bool EngineDocInformation::putEntry(const char *key, const char *bytes, size_t length, bool)
{
    DOC_PART_LOCK_OR(false)
    return writeEntry(ctx, doc, key, bytes, length);
}

#undef INFO_LOCK_OR

} // namespace nsVellum::engine
