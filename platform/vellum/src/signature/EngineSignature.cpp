// The entries of a signature dictionary and of a lock dictionary.
#include "EngineSignature.h"

#include "action/EngineCollections.h"
#include "content/EngineBuffer.h"
#include "core/EngineText.h"

#include <cstring>
#include <new>

namespace nsVellum::engine {

// Answers null with OutOfMemory set when the objects cannot be kept or the allocation fails.
EngineSignature *EngineSignature::create(const DocHandlePtr &doc, pdf_obj *signature, pdf_obj *field)
{
    AnnotObjectPtr sig = keepAnnotObject(doc, signature);
    AnnotObjectPtr owner = field ? keepAnnotObject(doc, field) : nullptr;
    // No field at all is fine, but a field that was given and could not be kept fails the whole
    // call, so the result never silently loses its field.
    auto *result = sig && (owner || !field) ? new (std::nothrow) EngineSignature(std::move(sig), std::move(owner))
                                            : nullptr;
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

// An empty optional gives null, while an empty text inside it still gives a string object, so
// callers can tell the two apart.
IPDFWideString *EngineSignature::textAt(const char *key)
{
    std::optional<std::string> text;
    {
        ANNOT_LOCK_OR(m_sig, nullptr)
        text = readText(ctx, m_sig->dict(ctx), key);
    }
    return text ? newWideStringFromUtf8(*text) : nullptr;
}

bool EngineSignature::setTextAt(const char *key, IPDFWideString *text)
{
    ANNOT_LOCK_OR(m_sig, false)
    return writeText(ctx, m_sig->dict(ctx), key, text);
}

IPDFByteString *EngineSignature::nameAt(const char *key)
{
    std::optional<std::string> name;
    {
        ANNOT_LOCK_OR(m_sig, nullptr)
        name = readBytes(ctx, m_sig->dict(ctx), key);
    }
    return name ? newByteString(*name) : nullptr;
}

bool EngineSignature::setNameAt(const char *key, IPDFByteString *name)
{
    const std::optional<std::string> text = bytesOf(name);
    ANNOT_LOCK_OR(m_sig, false)
    pdf_obj *dict = m_sig->dict(ctx);
    // A name that yields no bytes object removes the entry instead of writing an empty name.
    return text ? writeName(ctx, dict, key, text->c_str()) : removeKey(ctx, dict, key);
}

// Null means that /Changes is missing or not an array; an empty array gives an empty collection.
// Elements that are not numbers read as 0, which keeps the positions of the others.
IPDFIntegerCollection *EngineSignature::GetChanges()
{
    std::vector<int> values;
    {
        ANNOT_LOCK_OR(m_sig, nullptr)
        pdf_obj *changes = pdf_dict_gets(ctx, m_sig->dict(ctx), "Changes");
        if (!pdf_is_array(ctx, changes))
            return nullptr;
        const int n = pdf_array_len(ctx, changes);
        values.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            values.push_back(pdf_to_int(ctx, pdf_array_get(ctx, changes, i)));
    }
    return new (std::nothrow) ValueCollection<int>(std::move(values));
}

bool EngineSignature::SetChanges(IPDFIntegerCollection *changes)
{
    // The caller's collection is read out before the lock is taken, so its methods do not run
    // under it.
    const std::vector<int> values = integersOf(changes);
    ANNOT_LOCK_OR(m_sig, false)
    pdf_obj *dict = m_sig->dict(ctx);
    // The test is on the pointer, not on the values: null removes /Changes, while an empty
    // collection writes an empty array.
    if (!changes)
        return removeKey(ctx, dict, "Changes");
    return fzGuard(ctx, [&] {
        pdf_obj *array = pdf_dict_put_array(ctx, dict, PDF_NAME(Changes), int(values.size()));
        for (int v : values)
            pdf_array_push_int(ctx, array, v);
    });
}

IPDFByteStringCollection *EngineSignature::GetCertificateChain()
{
    std::vector<std::string> certificates;
    {
        ANNOT_LOCK_OR(m_sig, nullptr)
        pdf_obj *cert = pdf_dict_get(ctx, m_sig->dict(ctx), PDF_NAME(Cert));
        // /Cert may be a single string or an array of strings. A single certificate comes back as
        // a collection of one, so callers handle one shape.
        if (pdf_is_string(ctx, cert)) {
            certificates.emplace_back(pdf_to_str_buf(ctx, cert), pdf_to_str_len(ctx, cert));
        } else if (pdf_is_array(ctx, cert)) {
            for (int i = 0, n = pdf_array_len(ctx, cert); i < n; ++i) {
                pdf_obj *one = pdf_array_get(ctx, cert, i);
                // Elements that are not strings are left out, so the collection can be shorter
                // than the array.
                if (pdf_is_string(ctx, one))
                    certificates.emplace_back(pdf_to_str_buf(ctx, one), pdf_to_str_len(ctx, one));
            }
        } else {
            return nullptr;
        }
    }
    std::vector<Ref<IPDFByteString>> items;
    for (const std::string &c : certificates)
        items.push_back(Ref<IPDFByteString>::adopt(newByteString(c)));
    return new (std::nothrow) RefCollection<IPDFByteStringCollection, IPDFByteString>(std::move(items));
}

bool EngineSignature::SetCertificateChain(IPDFByteStringCollection *certificates)
{
    std::vector<std::string> values;
    // An element without bytes becomes an empty string, so the array keeps the count and order of
    // the collection.
    for (const auto &c : collectElements(certificates))
        values.push_back(bytesOf(c.get()).value_or(std::string()));
    ANNOT_LOCK_OR(m_sig, false)
    pdf_obj *dict = m_sig->dict(ctx);
    if (!certificates)
        return removeKey(ctx, dict, "Cert");
    return fzGuard(ctx, [&] {
        // Written as an array even for a single certificate; GetCertificateChain() reads both
        // forms.
        pdf_obj *array = pdf_dict_put_array(ctx, dict, PDF_NAME(Cert), int(values.size()));
        for (const std::string &v : values)
            pdf_array_push_string(ctx, array, v.data(), v.size());
    });
}

// Returns the numbers just as the dictionary holds them, in 64 bits because offsets may pass 2 GB.
// GetModificationStatus() does its own checks on the ranges.
IPDFOffsetCollection *EngineSignature::GetByteRange()
{
    std::vector<int64_t> values;
    {
        ANNOT_LOCK_OR(m_sig, nullptr)
        pdf_obj *range = pdf_dict_get(ctx, m_sig->dict(ctx), PDF_NAME(ByteRange));
        if (!pdf_is_array(ctx, range))
            return nullptr;
        for (int i = 0, n = pdf_array_len(ctx, range); i < n; ++i)
            values.push_back(pdf_to_int64(ctx, pdf_array_get(ctx, range, i)));
    }
    return new (std::nothrow) ValueCollection<int64_t>(std::move(values));
}

// Finds the two spans in the file's own text instead of the parsed dictionary, which keeps no
// positions. A signature not yet written to the file has no offset there and gets default spans.
EngineSignature::Offsets EngineSignature::offsets()
{
    Offsets found;
    ANNOT_LOCK_OR(m_sig, found)
    int64_t start = 0;
    // The scan may fill byteRange and then fail on /Contents, so a failed scan resets both:
    // callers get the pair or neither.
    if (signature::fileOffsetOf(ctx, m_sig->doc()->pdf(), m_sig->number(), &start)
        && !signature::scanSignatureObject(ctx, m_sig->doc()->pdf(), start, &found.byteRange, &found.contents))
        found = Offsets();
    return found;
}

namespace {

// Answers -1 for anything but a hex digit; GetContent() skips such bytes, which lets white space
// stand between digits.
int sigHexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Tries the raw file text first and falls back to the parsed /Contents string, which also serves a
// signature that is not in the file yet. The offsets() call takes the lock itself, so it comes
// before the block that locks here.
IPDFBuffer *EngineSignature::GetContent()
{
    // The file's own hex digits where they can be found: in an encrypted
    // file they are the signature as written, whatever a reader decrypts.
    const Offsets at = offsets();
    std::string bytes;
    bool present = false;
    {
        ANNOT_LOCK_OR(m_sig, nullptr)
        pdf_document *doc = m_sig->doc()->pdf();
        // The length counts both angle brackets, so 2 is the shortest possible span, an empty
        // "<>".
        if (at.contents.length >= 2 && doc->file) {
            std::string text(size_t(at.contents.length), '\0');
            size_t got = 0;
            const bool read = fzGuard(ctx, [&] {
                fz_seek(ctx, doc->file, at.contents.location, SEEK_SET);
                got = fz_read(ctx, doc->file, reinterpret_cast<unsigned char *>(text.data()), text.size());
            });
            // A failed or short read leaves present false, and the parsed string is used instead
            // of half a signature.
            if (read && got == text.size()) {
                int high = -1;
                // Runs from 1 to size - 2 to leave out the brackets. Digits pair up across white
                // space: "<4 14 2>" gives the bytes 41 and 42.
                for (size_t i = 1; i + 1 < text.size(); ++i) {
                    const int v = sigHexValue(static_cast<unsigned char>(text[i]));
                    if (v < 0)
                        continue;
                    if (high < 0) {
                        high = v;
                    } else {
                        bytes.push_back(char(high * 16 + v));
                        high = -1;
                    }
                }
                // A last digit without a partner counts as followed by 0, as PDF defines for hex
                // strings: "<4A5>" gives 4A 50.
                if (high >= 0)
                    bytes.push_back(char(high * 16));
                present = true;
            }
        }
        if (!present) {
            pdf_obj *contents = pdf_dict_get(ctx, m_sig->dict(ctx), PDF_NAME(Contents));
            if (!pdf_is_string(ctx, contents))
                return nullptr;
            bytes.assign(pdf_to_str_buf(ctx, contents), pdf_to_str_len(ctx, contents));
        }
    }
    // Padding zeros are not trimmed, so the buffer has the reserved size even when the signature
    // itself is shorter.
    return new (std::nothrow) content::EngineBuffer(std::move(bytes));
}

// ---- /Lock ----

EngineSigFieldLock *EngineSigFieldLock::create(const DocHandlePtr &doc, pdf_obj *lock)
{
    AnnotObjectPtr kept = keepAnnotObject(doc, lock);
    auto *result = kept ? new (std::nothrow) EngineSigFieldLock(std::move(kept)) : nullptr;
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

// A missing /Action and an unknown name both count as All, as does a lock dictionary that cannot
// be reached.
uint32_t EngineSigFieldLock::GetLockState()
{
    ANNOT_LOCK_OR(m_lock, SigFieldLockAction::All)
    const char *action = readName(ctx, m_lock->dict(ctx), PDF_NAME(Action), "All");
    if (!strcmp(action, "Include"))
        return SigFieldLockAction::Include;
    if (!strcmp(action, "Exclude"))
        return SigFieldLockAction::Exclude;
    return SigFieldLockAction::All;
}

bool EngineSigFieldLock::SetLockState(uint32_t action)
{
    const char *name = action == SigFieldLockAction::Include   ? "Include"
                       : action == SigFieldLockAction::Exclude ? "Exclude"
                       : action == SigFieldLockAction::All     ? "All"
                                                               : nullptr;
    // An unknown action is refused before the dictionary is touched, so the old state stays.
    if (!name) {
        setLastError(Result::ArgumentOutOfRange);
        return false;
    }
    ANNOT_LOCK_OR(m_lock, false)
    return writeName(ctx, m_lock->dict(ctx), "Action", name);
}

// Null means that /Fields is missing or not an array, which differs from an empty collection for
// an empty array.
IPDFWideStringCollection *EngineSigFieldLock::GetNames()
{
    std::vector<std::string> names;
    {
        ANNOT_LOCK_OR(m_lock, nullptr)
        pdf_obj *fields = pdf_dict_get(ctx, m_lock->dict(ctx), PDF_NAME(Fields));
        if (!pdf_is_array(ctx, fields))
            return nullptr;
        for (int i = 0, n = pdf_array_len(ctx, fields); i < n; ++i) {
            pdf_obj *one = pdf_array_get(ctx, fields, i);
            if (!pdf_is_string(ctx, one))
                continue;
            char *utf8 = nullptr;
            // Each string has a guard of its own, so one that cannot be converted is skipped and
            // the rest still come through. The converted text belongs to this code and is freed
            // once copied.
            if (fzGuard(ctx, [&] { utf8 = pdf_new_utf8_from_pdf_string_obj(ctx, one); }) && utf8) {
                names.emplace_back(utf8);
                fz_free(ctx, utf8);
            }
        }
    }
    std::vector<Ref<IPDFWideString>> items;
    for (const std::string &name : names)
        items.push_back(Ref<IPDFWideString>::adopt(newWideStringFromUtf8(name)));
    return new (std::nothrow) EngineWideStringCollection(std::move(items));
}

bool EngineSigFieldLock::SetNames(IPDFWideStringCollection *names)
{
    std::vector<std::string> values;
    // A name without text becomes an empty string, which keeps the count; a null collection
    // removes /Fields further down.
    for (const auto &s : collectElements(names))
        values.push_back(utf8Of(s.get()).value_or(std::string()));
    ANNOT_LOCK_OR(m_lock, false)
    pdf_obj *dict = m_lock->dict(ctx);
    if (!names)
        return removeKey(ctx, dict, "Fields");
    return fzGuard(ctx, [&] {
        pdf_obj *array = pdf_dict_put_array(ctx, dict, PDF_NAME(Fields), int(values.size()));
        // The UTF-8 names are stored as PDF text strings, the counterpart of the conversion in
        // GetNames().
        for (const std::string &v : values)
            pdf_array_push_text_string(ctx, array, v.c_str());
    });
}

} // namespace nsVellum::engine
