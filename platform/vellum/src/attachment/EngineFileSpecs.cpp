/*
 * Presents the document's /EmbeddedFiles name tree as a list that can be indexed, searched and
 * edited by name. Each operation locks the document and works on a temporary list of entries: read
 * flattens the tree into sorted entries, the method looks one up or changes it, write replaces the
 * tree with a single node, and drop releases the references. The tree itself stays the only source
 * of truth, so separate lists over one document see each other's changes. Handles for names and
 * file specifications are cached per list and lent to callers.
 */
#include "attachment/EngineFileSpecs.h"

#include "attachment/EngineFileSpec.h"
#include "core/EngineText.h"
#include "core/PdfText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

namespace nsVellum::engine {

namespace {

// FE FF is the byte order mark that marks a PDF text string as UTF-16BE.
bool isWideText(const std::string &pdfText)
{
    return pdfText.size() >= 2 && uint8_t(pdfText[0]) == 0xFE && uint8_t(pdfText[1]) == 0xFF;
}

// UTF-16BE behind a byte order mark, whatever the text.
std::string utf16Text(const std::string &utf8)
{
    // Text that already needed UTF-16 is returned as it is; the rest is decoded and spelled out in
    // two-byte units. "A" becomes FE FF 00 41.
    const std::string encoded = pdfTextFromUtf8(utf8);
    if (isWideText(encoded))
        return encoded;
    std::string out("\xFE\xFF", 2);
    for (char32_t c : utf32FromPdfText(encoded.data(), encoded.size())) {
        if (c >= 0x10000) {
            // Characters above U+FFFF need a surrogate pair. For U+1F600, v is 0xF600, the units
            // are D83D and DE00, and the bytes are D8 3D DE 00.
            const char32_t v = c - 0x10000;
            const char16_t units[] = {char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
            for (char16_t u : units)
                out += {char(u >> 8), char(u & 0xFF)};
        } else {
            out += {char(c >> 8), char(c & 0xFF)};
        }
    }
    return out;
}

} // namespace

// Cleared here rather than by the member destructors, which run after this lock has been released.
// The cached specifications hold references to PDF objects.
EngineFileSpecs::~EngineFileSpecs()
{
    auto lock = m_doc->lock();
    m_specs.clear();
    m_names.clear();
}

// Entries carry plain pointers with a counted reference each, so every list filled by read must
// end here, also after an error.
void EngineFileSpecs::drop(fz_context *ctx, Entries &entries)
{
    for (Entry &e : entries)
        pdf_drop_obj(ctx, e.fileSpec);
    entries.clear();
}

// On success each entry owns a reference to its value. On failure out is empty, so callers that
// ignore the result behave as if there were no attachments.
bool EngineFileSpecs::read(fz_context *ctx, Entries &out)
{
    // Containers grow outside the MuPDF guards: an allocation failure must
    // not throw through fz_try.
    out.clear();
    // Names this code has written to the document before. They decide below which entries count as
    // ours.
    const std::set<std::string> &written = m_doc->writtenAttachmentNames();
    std::vector<pdf_obj *> pending;
    std::vector<pdf_obj *> seen;
    pdf_obj *root = nullptr;
    bool ok = fzGuard(ctx, [&] { root = pdf_dict_getp(ctx, pdf_trailer(ctx, m_doc->pdf()), "Root/Names/EmbeddedFiles"); });
    if (ok && root)
        pending.push_back(root);
    while (ok && !pending.empty()) {
        pdf_obj *node = pending.back();
        pending.pop_back();
        pdf_obj *kids = nullptr;
        pdf_obj *names = nullptr;
        int kidCount = 0;
        int nameCount = 0;
        ok = fzGuard(ctx, [&] {
            // Nodes are resolved before they are compared with seen, so two references to one
            // dictionary match. This ends the walk on a tree whose /Kids lead back to an ancestor.
            node = pdf_resolve_indirect(ctx, node);
            if (!pdf_is_dict(ctx, node)) {
                node = nullptr;
                return;
            }
            kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
            kidCount = pdf_array_len(ctx, kids);
            names = pdf_dict_get(ctx, node, PDF_NAME(Names));
            nameCount = pdf_array_len(ctx, names);
        });
        if (!ok || !node || std::find(seen.begin(), seen.end(), node) != seen.end())
            continue;
        seen.push_back(node);
        // Pushed last to first, because the stack hands out the newest node first: the children
        // are then visited in their /Kids order.
        for (int i = kidCount - 1; ok && i >= 0; --i) {
            pdf_obj *kid = nullptr;
            ok = fzGuard(ctx, [&] { kid = pdf_array_get(ctx, kids, i); });
            if (ok && kid)
                pending.push_back(kid);
        }
        // Names and values alternate, so a last name without a value is ignored: 5 elements give
        // the pairs 0-1 and 2-3.
        for (int i = 0; ok && i + 1 < nameCount; i += 2) {
            const char *bytes = nullptr;
            size_t len = 0;
            bool isName = false;
            pdf_obj *value = nullptr;
            ok = fzGuard(ctx, [&] {
                pdf_obj *key = pdf_array_get(ctx, names, i);
                isName = pdf_is_name(ctx, key);
                if (isName) {
                    bytes = pdf_to_name(ctx, key);
                    len = strlen(bytes);
                } else if (pdf_is_string(ctx, key)) {
                    bytes = pdf_to_str_buf(ctx, key);
                    len = pdf_to_str_len(ctx, key);
                }
                // Kept only when the key is usable, because entries with no key are skipped below
                // and nothing would release the value.
                if (bytes)
                    value = pdf_keep_obj(ctx, pdf_array_get(ctx, names, i + 1));
            });
            if (!ok || !bytes)
                continue;
            // A name object (not allowed, but written) holds UTF-8; it is
            // written back as a text string.
            std::string raw(bytes, len);
            std::string name = isName ? raw : utf8FromPdfText(raw);
            std::string key = isName ? pdfTextFromUtf8(raw) : std::move(raw);
            // Keys that are ours may be encoded again by write; other keys keep their exact bytes.
            const bool ours = isName || written.count(name) > 0;
            out.push_back(Entry{std::move(name), std::move(key), value, ours});
        }
    }
    if (!ok) {
        drop(ctx, out);
        return false;
    }
    // Index-based calls rely on this order. It follows the key bytes, so an index means the same
    // entry from call to call until the tree changes.
    std::stable_sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    return true;
}

// Stores the entries as the complete attachment tree. The list stays with the caller, who still
// has to drop it.
bool EngineFileSpecs::write(fz_context *ctx, Entries &entries)
{
    // One name that needs UTF-16 switches all of our keys to it. With mixed encodings the byte
    // order would no longer follow the text, as a UTF-16 key starts with FE while "A" is 41.
    bool wide = false;
    for (const Entry &e : entries)
        wide = wide || isWideText(pdfTextFromUtf8(e.name));
    for (Entry &e : entries) {
        if (!e.ours)
            continue;
        e.key = wide ? utf16Text(e.name) : pdfTextFromUtf8(e.name);
        // Remembered on the document, so that the next read, from this list or another, recognises
        // the entry as ours.
        m_doc->writtenAttachmentNames().insert(e.name);
    }
    // Bytes compare as unsigned char: the order readers search in.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    return fzGuard(ctx, [&] {
        pdf_document *doc = m_doc->pdf();
        pdf_obj *catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj *names = pdf_dict_get(ctx, catalog, PDF_NAME(Names));
        if (!pdf_is_dict(ctx, names)) {
            names = pdf_add_new_dict(ctx, doc, 2);
            // The catalog takes over the reference, and names stays valid because the catalog
            // holds it.
            pdf_dict_put_drop(ctx, catalog, PDF_NAME(Names), names);
        }
        // An empty list removes the entry instead of leaving an empty tree. Other name trees under
        // /Names are untouched.
        if (entries.empty()) {
            pdf_dict_del(ctx, names, PDF_NAME(EmbeddedFiles));
            return;
        }
        // A new root takes the place of the old tree and its /Kids. It holds all pairs itself, and
        // a root node needs no /Limits.
        pdf_obj *tree = pdf_add_new_dict(ctx, doc, 1);
        pdf_dict_put_drop(ctx, names, PDF_NAME(EmbeddedFiles), tree);
        pdf_obj *array = pdf_dict_put_array(ctx, tree, PDF_NAME(Names), int(entries.size() * 2));
        for (const Entry &e : entries) {
            pdf_array_push_string(ctx, array, e.key.data(), e.key.size());
            pdf_array_push(ctx, array, e.fileSpec);
        }
    });
}

// Compares the decoded UTF-8 names exactly, including case. With duplicate names the first in key
// order wins, and -1 means none.
int EngineFileSpecs::find(const Entries &entries, const std::string &name)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name)
            return int(i);
    }
    return -1;
}

// An indirect specification is known by its object number, so different references to it share a
// key. A direct one is known by the address of its dictionary.
uint64_t EngineFileSpecs::specKey(fz_context *ctx, pdf_obj *fileSpec)
{
    return pdf_is_indirect(ctx, fileSpec) ? uint64_t(pdf_to_num(ctx, fileSpec))
                                          : uint64_t(reinterpret_cast<uintptr_t>(pdf_resolve_indirect(ctx, fileSpec)));
}

// The handle is lent: m_specs owns it, and asking again for the same object returns the same one.
// A value that is no dictionary, such as a plain string, gives null.
IPDFFileSpecification *EngineFileSpecs::specFor(fz_context *ctx, pdf_obj *fileSpec)
{
    if (!pdf_is_dict(ctx, pdf_resolve_indirect(ctx, fileSpec)))
        return nullptr;
    const uint64_t key = specKey(ctx, fileSpec);
    auto it = m_specs.find(key);
    if (it != m_specs.end())
        return it->second.get();
    auto made = Ref<IPDFFileSpecification>::adopt(new (std::nothrow) EngineFileSpec(m_doc, fileSpec));
    IPDFFileSpecification *raw = made.get();
    if (raw)
        m_specs.emplace(key, std::move(made));
    return raw;
}

// Counts all entries, including those for which GetFile returns null because the value is no
// dictionary. A failed read counts as 0.
uint32_t EngineFileSpecs::GetSize()
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    read(ctx, entries);
    const auto n = uint32_t(entries.size());
    drop(ctx, entries);
    return n;
}

// Writes an empty list without reading the old tree first.
bool EngineFileSpecs::Clear()
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries none;
    return write(ctx, none);
}

IPDFByteString *EngineFileSpecs::GetFileName(uint32_t index)
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    read(ctx, entries);
    IPDFByteString *result = nullptr;
    if (index < entries.size()) {
        const Entry &e = entries[index];
        Ref<IPDFByteString> &cached = m_names[specKey(ctx, e.fileSpec)];
        // The cache is keyed by file specification, not by name, so after a rename the old string
        // is found here and replaced.
        if (!cached || bytesOf(cached.get()) != e.name)
            cached = Ref<IPDFByteString>::adopt(newByteString(e.name));
        result = cached.get();
    } else {
        setLastError(Result::IndexOutOfRange);
    }
    drop(ctx, entries);
    return result;
}

// Null has two meanings: an index past the end sets IndexOutOfRange, while an entry whose value is
// no dictionary does not.
IPDFFileSpecification *EngineFileSpecs::GetFile(uint32_t index)
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    read(ctx, entries);
    IPDFFileSpecification *result = nullptr;
    if (index < entries.size())
        result = specFor(ctx, entries[index].fileSpec);
    else
        setLastError(Result::IndexOutOfRange);
    // Dropping the entries does not affect the result, as the handle keeps its own reference to
    // the dictionary.
    drop(ctx, entries);
    return result;
}

IPDFFileSpecification *EngineFileSpecs::GetFileByName(IPDFByteString *name)
{
    const auto key = bytesOf(name);
    if (!key)
        return nullptr;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    read(ctx, entries);
    const int i = find(entries, *key);
    IPDFFileSpecification *result = i >= 0 ? specFor(ctx, entries[size_t(i)].fileSpec) : nullptr;
    drop(ctx, entries);
    return result;
}

bool EngineFileSpecs::Append(IPDFByteString *name, IPDFFileSpecification *fileSpec)
{
    return put(name, fileSpec, false);
}

bool EngineFileSpecs::Modify(IPDFByteString *name, IPDFFileSpecification *fileSpec)
{
    return put(name, fileSpec, true);
}

// Append needs a name that is not in use and Modify one that is; otherwise nothing is written and
// the result is false.
bool EngineFileSpecs::put(IPDFByteString *name, IPDFFileSpecification *fileSpec, bool replace)
{
    const auto key = bytesOf(name);
    EngineFileSpec *engineSpec = fileSpec ? EngineFileSpec::from(fileSpec) : nullptr;
    // A specification from another document is refused, because its object number would point at
    // an unrelated object here.
    if (!key || !engineSpec || engineSpec->doc()->pdf() != m_doc->pdf()) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    bool ok = read(ctx, entries);
    const int i = ok ? find(entries, *key) : -1;
    ok = ok && (replace ? i >= 0 : i < 0);
    if (ok) {
        pdf_obj *ref = nullptr;
        // The tree needs an indirect reference, which indirectRef creates if necessary. It is kept
        // because the entry will release it in drop.
        ok = fzGuard(ctx, [&] { ref = pdf_keep_obj(ctx, engineSpec->indirectRef(ctx)); });
        if (ok) {
            if (replace) {
                // The old value gives up its reference before the new one takes its place. The key
                // and ours stay, so replacing a file does not re-encode a foreign name.
                pdf_drop_obj(ctx, entries[size_t(i)].fileSpec);
                entries[size_t(i)].fileSpec = ref;
            } else {
                entries.push_back(Entry{*key, pdfTextFromUtf8(*key), ref, true});
            }
            ok = write(ctx, entries);
        }
    }
    drop(ctx, entries);
    return ok;
}

bool EngineFileSpecs::Rename(IPDFByteString *oldName, IPDFByteString *newName)
{
    const auto from = bytesOf(oldName);
    const auto to = bytesOf(newName);
    if (!from || !to) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    bool ok = read(ctx, entries);
    const int i = ok ? find(entries, *from) : -1;
    // Renaming to a name in use is refused, except to the entry's own name, which would otherwise
    // always be found.
    ok = i >= 0 && (*from == *to || find(entries, *to) < 0);
    if (ok) {
        entries[size_t(i)].name = *to;
        // Makes write derive the key from the new name; without it the old key bytes would be
        // stored again.
        entries[size_t(i)].ours = true;
        ok = write(ctx, entries);
    }
    drop(ctx, entries);
    return ok;
}

bool EngineFileSpecs::RemoveAt(uint32_t index)
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    bool ok = read(ctx, entries) && index < entries.size();
    if (ok) {
        // Erasing an entry does not release its reference, so that is done first. The later drop
        // then covers just the entries that remain.
        pdf_drop_obj(ctx, entries[index].fileSpec);
        entries.erase(entries.begin() + index);
        ok = write(ctx, entries);
    }
    drop(ctx, entries);
    return ok;
}

// Removes one entry, the first that find reports; a duplicate of the same name stays.
bool EngineFileSpecs::RemoveByName(IPDFByteString *name)
{
    const auto key = bytesOf(name);
    if (!key)
        return false;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    Entries entries;
    bool ok = read(ctx, entries);
    const int i = ok ? find(entries, *key) : -1;
    ok = i >= 0;
    if (ok) {
        pdf_drop_obj(ctx, entries[size_t(i)].fileSpec);
        entries.erase(entries.begin() + i);
        ok = write(ctx, entries);
    }
    drop(ctx, entries);
    return ok;
}

} // namespace nsVellum::engine

// Each call makes a separate list with its own handle caches. The tree is not read until a method
// needs it.
nsVellum::IPDFFileSpecs *nsVellum::GetPdfFileSpecs(IPDFDocument *document)
{
    engine::DocHandlePtr doc = engine::DocHandle::of(document);
    if (!doc)
        return nullptr;
    return new (std::nothrow) engine::EngineFileSpecs(std::move(doc));
}
