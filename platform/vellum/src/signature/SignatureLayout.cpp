// Where a signature dictionary lies in the opened file, what happened to the
// file since it was signed, and new signature dictionaries.
#include "EngineSignature.h"

#include "form/EngineFormField.h"
#include "form/FieldTree.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

namespace nsVellum::engine {

namespace signature {

namespace {

// Large signatures (long certificate chains, time stamps) stay far below this.
constexpr size_t kSigObjectLimit = size_t(16) << 20;

// The six white space characters of PDF syntax, the null byte among them.
bool sigIsWhite(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }

// A name token ends at one of these, which is how sigFindKey() tells a whole key from the start of
// a longer one.
bool sigIsDelimiter(unsigned char c)
{
    return sigIsWhite(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')'
           || c == '{' || c == '}' || c == '%';
}

// Just past the first "/key" name (not a longer one); npos when none.
size_t sigFindKey(const unsigned char *text, size_t length, const char *key)
{
    const size_t n = std::strlen(key);
    // The bound keeps the comparison inside the text: for "Contents" (8 characters) in a text of 9
    // bytes only i = 0 is tried.
    for (size_t i = 0; i + 1 + n <= length; ++i) {
        // A key may end at the end of the text or at a delimiter: "/ByteRange[" matches ByteRange,
        // "/ByteRangeX" does not.
        if (text[i] == '/' && std::memcmp(text + i + 1, key, n) == 0
            && (i + 1 + n == length || sigIsDelimiter(text[i + 1 + n])))
            return i + 1 + n;
    }
    return std::string::npos;
}

// From `key`, past white space to `open`, then to the first `close`.
bool sigSpanAfter(const unsigned char *text, size_t length, const char *key, unsigned char open, unsigned char close,
                  TPDFByteSpan *span)
{
    // Only the first such key is tried; when something other than the opening character follows
    // it, the answer is false.
    size_t at = sigFindKey(text, length, key);
    if (at == std::string::npos)
        return false;
    while (at < length && sigIsWhite(text[at]))
        ++at;
    if (at >= length || text[at] != open)
        return false;
    for (size_t end = at + 1; end < length; ++end) {
        // The span takes in both brackets: "<00>" at 40 gives location 40 and length 4.
        if (text[end] == close) {
            span->location = int64_t(at);
            span->length = int64_t(end - at + 1);
            return true;
        }
        // Inside "<" only hex digits and white space may follow. This also turns away "<<", which
        // opens a dictionary.
        if (open == '<' && !std::isxdigit(text[end]) && !sigIsWhite(text[end]))
            return false;
    }
    return false;
}

// The end of "endobj" in the text; npos when it is not there.
size_t sigObjectEnd(const unsigned char *text, size_t length)
{
    static const char kEnd[] = "endobj";
    for (size_t i = 0; i + 6 <= length; ++i)
        if (std::memcmp(text + i, kEnd, 6) == 0)
            return i + 6;
    return std::string::npos;
}

} // namespace

// Goes through the file's sections from newest to oldest, and the first one with a definite entry
// for the object decides.
bool fileOffsetOf(fz_context *ctx, pdf_document *doc, int num, int64_t *offset)
{
    if (!doc || !doc->file || num <= 0)
        return false;
    // Sections read from the file follow the unsaved ones, newest first.
    for (int j = doc->num_incremental_sections; j < doc->num_xref_sections; ++j) {
        for (pdf_xref_subsec *sub = doc->xref_sections[j].subsec; sub; sub = sub->next) {
            // A subsection with start 10 and length 5 covers objects 10 to 14, and object 12 is
            // its table entry 2.
            if (num < sub->start || num >= sub->start + sub->len)
                continue;
            const pdf_xref_entry &e = sub->table[num - sub->start];
            if (e.type == 'n' && e.ofs > 0) {
                *offset = e.ofs;
                return true;
            }
            // An object that a later update freed or moved into an object stream must not be found
            // at its older offset, so the search ends here. An unset entry falls through to older
            // sections.
            if (e.type == 'o' || e.type == 'f')
                return false;
        }
    }
    (void)ctx;
    return false;
}

bool scanSignatureText(const unsigned char *text, size_t length, TPDFByteSpan *byteRange, TPDFByteSpan *contents)
{
    // When /Contents is missing, byteRange has already been filled, so the spans mean something
    // only when the answer is true.
    return sigSpanAfter(text, length, "ByteRange", '[', ']', byteRange)
           && sigSpanAfter(text, length, "Contents", '<', '>', contents);
}

bool scanSignatureObject(fz_context *ctx, pdf_document *doc, int64_t offset, TPDFByteSpan *byteRange,
                         TPDFByteSpan *contents)
{
    std::vector<unsigned char> text;
    // The object's length is not known beforehand, so the read grows fourfold: 64 KB, 256 KB, 1
    // MB, 4 MB, 16 MB. Each round reads again from the start of the object, so an "endobj" cut by
    // the end of one read is whole in the next.
    for (size_t want = 65536; want <= kSigObjectLimit; want *= 4) {
        text.resize(want);
        size_t got = 0;
        // Taken after the resize, which may move the buffer.
        unsigned char *data = text.data();
        if (!fzGuard(ctx, [&] {
                fz_seek(ctx, doc->file, offset, SEEK_SET);
                got = fz_read(ctx, doc->file, data, want);
            }))
            return false;
        const size_t end = sigObjectEnd(data, got);
        if (end != std::string::npos) {
            // The scan stops at "endobj", so a key of the next object in the file is not mistaken
            // for one of this object.
            if (!scanSignatureText(data, end, byteRange, contents))
                return false;
            // From object-relative to file positions: a span at 120 in an object at 5000 lies at
            // 5120.
            byteRange->location += offset;
            contents->location += offset;
            return true;
        }
        // A short read means the end of the file was reached, and a larger one would find nothing
        // more.
        if (got < want)
            return false;
    }
    return false;
}

namespace {

// A signature dictionary of the file: /V of a signature field, read from
// the file, with a /ByteRange of numbers ending inside it.
bool sigIsFileSignature(fz_context *ctx, pdf_document *doc, pdf_obj *field)
{
    // /FT may be inherited from a parent field, while /V is read from this field alone.
    if (!pdf_name_eq(ctx, pdf_dict_get_inheritable(ctx, field, PDF_NAME(FT)), PDF_NAME(Sig)))
        return false;
    pdf_obj *v = pdf_dict_get(ctx, field, PDF_NAME(V));
    int64_t at = 0;
    // Only an indirect object has a cross-reference entry, so a direct /V has no file offset to
    // look up.
    if (!pdf_is_indirect(ctx, v) || !fileOffsetOf(ctx, doc, pdf_to_num(ctx, v), &at))
        return false;
    pdf_obj *range = pdf_dict_get(ctx, v, PDF_NAME(ByteRange));
    const int n = pdf_array_len(ctx, range);
    if (n < 2 || n % 2)
        return false;
    // Only the last pair counts here: in [0 100 300 50] it is 300 and 50, which must end within
    // the file, at 350.
    const int64_t start = pdf_to_int64(ctx, pdf_array_get(ctx, range, n - 2)),
                  length = pdf_to_int64(ctx, pdf_array_get(ctx, range, n - 1));
    // Hostile numbers must not overflow the sum.
    return start >= 0 && length >= 0 && start <= doc->file_size && length <= doc->file_size - start
           && start + length > 0;
}

bool sigWalkFields(fz_context *ctx, pdf_document *doc, pdf_obj *fields, int depth)
{
    // The depth limit ends a field tree whose /Kids lead back to a parent.
    if (depth > 32 || !pdf_is_array(ctx, fields))
        return false;
    for (int i = 0, n = pdf_array_len(ctx, fields); i < n; ++i) {
        pdf_obj *f = pdf_array_get(ctx, fields, i);
        if (sigIsFileSignature(ctx, doc, f) || sigWalkFields(ctx, doc, pdf_dict_get(ctx, f, PDF_NAME(Kids)), depth + 1))
            return true;
    }
    return false;
}

} // namespace

bool holdsSignedRevision(fz_context *ctx, pdf_document *doc)
{
    if (!doc || !doc->file)
        return false;
    bool found = false;
    // Set inside fz_try and read after it, so its value must survive a longjmp.
    fz_var(found);
    fz_try(ctx)
    {
        pdf_obj *form = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm/Fields");
        found = sigWalkFields(ctx, doc, form, 0);
    }
    // A field tree that cannot be read counts as holding no signature, which keeps errors from
    // reaching the caller.
    fz_catch(ctx) found = false;
    return found;
}

} // namespace signature

namespace {

// The ranges of /ByteRange when they start at 0, ascend without overlap and
// end inside the file; the end of the last one in *end.
bool sigRangesSound(fz_context *ctx, pdf_obj *range, int64_t fileSize, int64_t *end)
{
    // With a file size of 350, [0 100 300 50] passes: the first range ends at 100, the second
    // starts at 300 and ends at 350, and *end becomes 350. The gap between them is allowed.
    const int n = pdf_array_len(ctx, range);
    if (n < 2 || n % 2)
        return false;
    int64_t previous = 0;
    for (int i = 0; i < n; i += 2) {
        pdf_obj *a = pdf_array_get(ctx, range, i), *b = pdf_array_get(ctx, range, i + 1);
        if (!pdf_is_int(ctx, a) || !pdf_is_int(ctx, b))
            return false;
        const int64_t start = pdf_to_int64(ctx, a), length = pdf_to_int64(ctx, b);
        // The start is checked against the file size first, so the subtraction cannot go negative
        // and no sum can overflow.
        if ((i == 0 && start != 0) || start < previous || length < 0 || start > fileSize
            || length > fileSize - start)
            return false;
        previous = start + length;
    }
    *end = previous;
    return true;
}

} // namespace

// Judges only how far the signed ranges reach and what later revisions changed; the digest and the
// certificates are not verified here.
uint32_t EngineSignature::GetModificationStatus()
{
    ANNOT_LOCK_OR(m_sig, SignatureModification::Broken)
    pdf_document *doc = m_sig->doc()->pdf();
    pdf_obj *sig = m_sig->get();
    pdf_obj *field = m_field ? m_field->dict(ctx) : nullptr;
    // Starts as Broken, so any path that proves nothing better, an error included, ends there.
    uint32_t status = SignatureModification::Broken;
    fz_var(status);
    fz_try(ctx)
    {
        int64_t end = 0;
        if (doc->file && sigRangesSound(ctx, pdf_dict_get(ctx, sig, PDF_NAME(ByteRange)), doc->file_size, &end)) {
            // The last range reaches the end of the file, so nothing was appended after signing.
            // Otherwise the field is needed to judge the additions, and without one the status
            // stays Broken.
            if (end == doc->file_size) {
                status = SignatureModification::Unchanged;
            } else if (field && pdf_signature_incremental_change_since_signing(ctx, doc, field)) {
                // Versions count from the newest, unsaved ones included;
                // pdf_validate_changes counts saved ones only.
                const int unsaved = pdf_count_unsaved_versions(ctx, doc);
                // An object found in version 3 with one unsaved version gives 2, and the loop then
                // checks versions 1 and 0.
                const int signedIn = pdf_find_version_for_obj(ctx, doc, sig) - unsaved;
                // At 0 or less there is no later saved version to account for the bytes after the
                // signed ranges, so the result is Broken.
                bool allowed = signedIn > 0;
                for (int v = signedIn - 1; allowed && v >= 0; --v)
                    allowed = pdf_validate_changes(ctx, doc, v) != 0;
                status = allowed ? SignatureModification::Allowed : SignatureModification::Broken;
            }
        }
    }
    fz_catch(ctx) status = SignatureModification::Broken;
    return status;
}

// ---- the field ----

EngineFieldSig *EngineFieldSig::create(const AnnotObjectPtr &field)
{
    {
        // The lock is held only for the check of the field's kind and ends with this block.
        ANNOT_LOCK_OR(field, nullptr)
        if (form::kindOf(ctx, field->dict(ctx)) != FieldKind::Signature) {
            setLastError(Result::InvalidOperation);
            return nullptr;
        }
    }
    auto *result = new (std::nothrow) EngineFieldSig(field);
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

IPDFSignature *EngineFieldSig::GetSignatureValue()
{
    ANNOT_LOCK_OR(m_field, nullptr)
    pdf_obj *dict = m_field->dict(ctx);
    pdf_obj *v = pdf_dict_get(ctx, dict, PDF_NAME(V));
    if (!pdf_is_dict(ctx, v))
        return nullptr;
    // The field goes along with the value because GetModificationStatus() needs it to look for
    // later changes.
    return EngineSignature::create(m_field->doc(), v, dict);
}

IPDFSigFieldLock *EngineFieldSig::GetFieldLock()
{
    ANNOT_LOCK_OR(m_field, nullptr)
    pdf_obj *lock = pdf_dict_get(ctx, m_field->dict(ctx), PDF_NAME(Lock));
    if (!pdf_is_dict(ctx, lock))
        return nullptr;
    return EngineSigFieldLock::create(m_field->doc(), lock);
}

IPDFSigFieldLock *EngineFieldSig::NewFieldLock()
{
    ANNOT_LOCK_OR(m_field, nullptr)
    pdf_obj *lock = nullptr;
    // Builds the lock in full before linking it to the field, so an error on the way leaves an
    // existing /Lock in place.
    const bool ok = fzGuard(ctx, [&] {
        lock = pdf_add_new_dict(ctx, m_field->doc()->pdf(), 2);
        pdf_dict_put_name(ctx, lock, PDF_NAME(Type), "SigFieldLock");
        pdf_dict_put(ctx, lock, PDF_NAME(Action), PDF_NAME(All));
        pdf_dict_put(ctx, m_field->dict(ctx), PDF_NAME(Lock), lock);
    });
    IPDFSigFieldLock *result = ok ? EngineSigFieldLock::create(m_field->doc(), lock) : nullptr;
    // The field holds its own reference by now, so the one from pdf_add_new_dict is given back,
    // after a failure as well; dropping null does nothing.
    pdf_drop_obj(ctx, lock);
    return result;
}

bool EngineFieldSig::RemoveFieldLock()
{
    ANNOT_LOCK_OR(m_field, false)
    return fzGuard(ctx, [&] { pdf_dict_del(ctx, m_field->dict(ctx), PDF_NAME(Lock)); });
}

IPDFSignature *EngineFieldSig::NewSignature(int32_t size)
{
    // Checked before the cast to size_t, which would turn a negative size into a huge one.
    if (size <= 0) {
        setLastError(Result::ArgumentOutOfRange);
        return nullptr;
    }
    // Built outside the guarded block, because a MuPDF error leaves by longjmp and would skip the
    // string's destructor.
    const std::string zeros(size_t(size), '\0');
    ANNOT_LOCK_OR(m_field, nullptr)
    pdf_document *doc = m_field->doc()->pdf();
    pdf_obj *dict = m_field->dict(ctx);
    pdf_obj *sig = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        sig = pdf_add_new_dict(ctx, doc, 4);
        pdf_dict_put(ctx, sig, PDF_NAME(Type), PDF_NAME(Sig));
        // Ten-digit placeholders keep room for the real offsets.
        pdf_obj *range = pdf_dict_put_array(ctx, sig, PDF_NAME(ByteRange), 4);
        pdf_array_push_int(ctx, range, 0);
        // Written out, "[0 9999999999 9999999999 9999999999]" takes 36 characters, the value of
        // kByteRangeWidth.
        for (int i = 0; i < 3; ++i)
            pdf_array_push_int(ctx, range, INT64_C(9999999999));
        // The size counts bytes, not digits: 4096 bytes take 8194 characters as a hex string,
        // brackets included.
        pdf_dict_put_drop(ctx, sig, PDF_NAME(Contents), pdf_new_string(ctx, zeros.data(), zeros.size()));
        // Linked last, so a failure in an earlier step leaves the field's former value untouched.
        pdf_dict_put(ctx, dict, PDF_NAME(V), sig);
    });
    IPDFSignature *result = ok ? EngineSignature::create(m_field->doc(), sig, dict) : nullptr;
    pdf_drop_obj(ctx, sig);
    return result;
}

// ---- the field's signature view ----

bool EngineFormField::QueryProperty(const IID &iid, void **out)
{
    // Testing the kind here lets a query on another kind of field answer false without create()
    // setting InvalidOperation. On failure *out is not written.
    if (!out || !(iid == IID_IPDFFieldSig) || GetKind() != FieldKind::Signature)
        return false;
    EngineFieldSig *sig = EngineFieldSig::create(m_field);
    if (!sig)
        return false;
    *out = static_cast<IPDFFieldSig *>(sig);
    return true;
}

} // namespace nsVellum::engine

bool nsVellum::RequireWholeSave(IPDFDocument *document)
{
    auto *engine = engine::EngineDocument::from(document);
    // Refuses a document that yields no engine document, or one without an open PDF, before the
    // request is recorded.
    if (!engine || !engine->pdf()) {
        engine::setLastError(Result::InvalidOperation);
        return false;
    }
    engine->requireWholeSave();
    return true;
}
