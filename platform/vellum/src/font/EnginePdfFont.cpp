/*
 * Answers questions about a font dictionary in a PDF document and converts between character
 * codes, bytes and Unicode. The dictionary is read directly for names and types, while everything
 * else goes through desc, which loads MuPDF's font description on first need and keeps it.
 * Decoding splits bytes by the encoding's code space and maps each code to text; encoding uses a
 * reverse table built once from the same mappings. Public methods take the document lock before
 * they touch the dictionary or the description. Loaded descriptions are shared per document by
 * object number, and across documents by the digest of an embedded program.
 */
#include "EnginePdfFont.h"

#include "EngineFTFont.h"
#include "core/EngineText.h"

#include "vellum/Strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace nsVellum::engine {
namespace {

// BaseFont without a subset tag ("ABCDEF+").
std::string withoutSubsetTag(const std::string &name)
{
    // More than seven characters are required so that a name remains after the tag: "ABCDEF+Sans"
    // gives "Sans", while "ABCDEF+" is returned unchanged.
    if (name.size() > 7 && name[6] == '+'
        && std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
        return name.substr(7);
    return name;
}

// Finds word anywhere in the text, so "SemiBold" contains "bold". Only the text is lowered; word
// must be given in lower case.
bool containsWord(const std::string &text, const char *word)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

std::string baseFontOf(fz_context *ctx, pdf_obj *dict)
{
    const char *name = pdf_to_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BaseFont)));
    return name ? name : "";
}

} // namespace

EnginePdfFont::EnginePdfFont(DocHandlePtr doc, pdf_obj *fontDict) : m_dict(std::move(doc), fontDict) {}

EnginePdfFont::~EnginePdfFont()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return;
    // Dropping the description may release objects of the document, so it happens under the
    // document's lock.
    auto guard = m_dict.doc()->lock();
    pdf_drop_font(ctx, m_desc);
}

// Call with the document lock held. The result is borrowed from m_desc. A failed load is
// remembered and not repeated, whereas a document that is no longer alive sets the error on each
// call.
pdf_font_desc *EnginePdfFont::desc(fz_context *ctx)
{
    if (m_desc || m_loadFailed || !ctx)
        return m_desc;
    if (!m_dict.doc()->alive()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    pdf_font_desc *loaded = nullptr;
    DocHandle &doc = *m_dict.doc();
    pdf_document *pdf = doc.pdf();
    pdf_obj *dict = m_dict.get();
    // A font dictionary this engine writes (embedded programs) is loaded
    // afresh; any other is loaded once per document.
    const int number = pdf_is_indirect(ctx, dict) ? pdf_to_num(ctx, dict) : 0;
    // A direct dictionary has no object number (0) to serve as a key, so it is not shared either.
    const bool shared = number > 0 && !doc.fontDataObjects().count(number);
    if (shared) {
        if (auto it = doc.loadedFonts().find(number); it != doc.loadedFonts().end()) {
            m_desc = pdf_keep_font(ctx, it->second);
            return m_desc;
        }
    }
    if (!fzGuard(ctx, [&] { loaded = pdf_load_font(ctx, pdf, nullptr, dict); }))
        loaded = nullptr;
    // The document's table gets its own reference; the one from the load belongs to m_desc and is
    // dropped in the destructor.
    if (shared && loaded)
        doc.loadedFonts().emplace(number, pdf_keep_font(ctx, loaded));
    m_desc = loaded;
    m_loadFailed = !loaded;
    return m_desc;
}

// Runs body with the document locked and the description loaded. When either cannot be had, the
// body is skipped and the result is the zero value of its return type: 0 or a null pointer.
template <class Body>
auto EnginePdfFont::withDesc(Body body) -> decltype(body(nullptr, nullptr))
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return {};
    auto guard = m_dict.doc()->lock();
    pdf_font_desc *d = desc(ctx);
    if (!d)
        return {};
    return body(ctx, d);
}

IPDFWideString *EnginePdfFont::GetFontName(bool *bold, bool *italic)
{
    // Cleared first, so that the flags are defined on each failing return.
    if (bold)
        *bold = false;
    if (italic)
        *italic = false;
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = m_dict.doc()->lock();
    // A simple font without a descriptor embeds nothing and has no flags:
    // its name is all there is, and loading it (widths of every code) is
    // not needed to answer.
    pdf_obj *dict = m_dict.get();
    // Only the simple types qualify. Type 0 and Type 3 fonts are loaded even when they have no
    // descriptor of their own.
    pdf_obj *subtype = pdf_dict_get(ctx, dict, PDF_NAME(Subtype));
    const bool nameOnly = !pdf_dict_get(ctx, dict, PDF_NAME(FontDescriptor))
                          && (pdf_name_eq(ctx, subtype, PDF_NAME(Type1)) || pdf_name_eq(ctx, subtype, PDF_NAME(TrueType))
                              || pdf_name_eq(ctx, subtype, PDF_NAME(MMType1)));
    pdf_font_desc *d = nameOnly ? nullptr : desc(ctx);
    const std::string base = withoutSubsetTag(baseFontOf(ctx, dict));

    std::string family;
    bool isBold = false;
    bool isItalic = false;
    // An embedded program names itself; otherwise the name is read from
    // BaseFont ("Family-Style" or "Family,Style").
    if (d && d->is_embedded && d->font && fz_font_ft_face(ctx, d->font)) {
        auto program = Ref<IFTFont>::adopt(new (std::nothrow) EngineFTFont(d->font, true));
        if (program) {
            // When the program has no family name, the BaseFont branch below supplies it and also
            // replaces both style flags.
            if (auto fam = Ref<IPDFByteString>::adopt(program->GetFamilyName()))
                family = fam->GetBuffer();
            isBold = program->IsBold();
            isItalic = program->IsItalic();
        }
    }
    if (family.empty() && !base.empty()) {
        // "Family-BoldItalic" is cut at 6 into "Family" and "BoldItalic", which sets both flags.
        // Without a separator the whole name is the family and the style is empty.
        const size_t cut = base.find_first_of(",-");
        family = base.substr(0, cut);
        const std::string style = cut == std::string::npos ? std::string() : base.substr(cut + 1);
        isBold = containsWord(style, "bold") || containsWord(style, "black") || containsWord(style, "heavy");
        isItalic = containsWord(style, "italic") || containsWord(style, "oblique");
    }
    if (family.empty()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // The descriptor's flags can only add a style, never take away one found above.
    if (d) {
        isBold = isBold || (d->flags & PDF_FD_FORCE_BOLD);
        isItalic = isItalic || (d->flags & PDF_FD_ITALIC);
    }
    if (bold)
        *bold = isBold;
    if (italic)
        *italic = isItalic;
    return newWideStringFromUtf8(family);
}

// Returns the name as the dictionary has it, with any subset tag, unlike GetFontName.
IPDFByteString *EnginePdfFont::GetBaseFont()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = m_dict.doc()->lock();
    const std::string base = baseFontOf(ctx, m_dict.get());
    if (base.empty()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return newByteString(base);
}

int32_t EnginePdfFont::GetFontType()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return PDFFontUnknown;
    auto guard = m_dict.doc()->lock();
    pdf_obj *subtype = pdf_dict_get(ctx, m_dict.get(), PDF_NAME(Subtype));
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Type1)))
        return PDFFontType1;
    if (pdf_name_eq(ctx, subtype, PDF_NAME(MMType1)))
        return PDFFontMMType1;
    if (pdf_name_eq(ctx, subtype, PDF_NAME(TrueType)))
        return PDFFontTrueType;
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Type3)))
        return PDFFontType3;
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0)))
        return PDFFontType0;
    // Also the answer for a descendant CIDFont dictionary, whose subtypes are not listed here.
    return PDFFontUnknown;
}

IPDFByteString *EnginePdfFont::GetFontTypeName()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = m_dict.doc()->lock();
    // pdf_to_name gives an empty string for a missing or non-name entry, which is why emptiness is
    // tested as well as null.
    const char *name = pdf_to_name(ctx, pdf_dict_get(ctx, m_dict.get(), PDF_NAME(Subtype)));
    if (!name || !*name) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return newByteString(name, std::strlen(name));
}

IFTFont *EnginePdfFont::GetExternalFont()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = m_dict.doc()->lock();
    pdf_font_desc *d = desc(ctx);
    if (!d || !d->font) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // The wrapper takes its own reference and can outlive this object. For a font that is not
    // embedded, it holds the substitute MuPDF chose, and the flag tells the two apart.
    return new (std::nothrow) EngineFTFont(d->font, d->is_embedded != 0);
}

// Returns the byte length of the first code space range that contains the code, following the
// usecmap chain. With a two-byte range from 0 to 0xFFFF, code 0x41 takes 2 bytes; when no range
// matches, or d is null, its value alone decides and it takes 1.
int EnginePdfFont::codeSize(pdf_font_desc *d, uint32_t code) const
{
    for (pdf_cmap *cmap = d ? d->encoding : nullptr; cmap; cmap = cmap->usecmap) {
        for (int i = 0; i < cmap->codespace_len; ++i) {
            const auto &range = cmap->codespace[i];
            if (code >= range.low && code <= range.high)
                return range.n;
        }
    }
    return code <= 0xFF ? 1 : code <= 0xFFFF ? 2 : code <= 0xFFFFFF ? 3 : 4;
}

size_t EnginePdfFont::decodeOne(pdf_font_desc *d, const unsigned char *s, size_t left, uint32_t *code) const
{
    unsigned int cpt = 0;
    const int used = pdf_decode_cmap(d->encoding, const_cast<unsigned char *>(s),
                                     const_cast<unsigned char *>(s + left), &cpt);
    *code = cpt;
    // At least one byte is consumed even if nothing matched, so loops over a string always
    // advance; the cap keeps them from stepping past its end. Callers pass a left of at least 1.
    return used > 0 ? std::min(size_t(used), left) : 1;
}

// Maps the code to a CID first, since both text tables are looked up by CID. Empty text means that
// the code has no known character.
std::u32string EnginePdfFont::textOf(fz_context *, pdf_font_desc *d, uint32_t code)
{
    std::u32string text;
    const int cid = pdf_lookup_cmap(d->encoding, code);
    if (cid < 0)
        return text;
    // One code may stand for several characters, such as a ligature for "fi". Zeros and U+FFFD are
    // not text; if nothing else is found, the lookup falls through to cid_to_ucs.
    if (d->to_unicode) {
        int out[16];
        const int n = pdf_lookup_cmap_full(d->to_unicode, unsigned(cid), out);
        for (int i = 0; i < n && i < 16; ++i) {
            if (out[i] > 0 && out[i] != 0xFFFD)
                text.push_back(char32_t(out[i]));
        }
        if (!text.empty())
            return text;
    }
    if (d->cid_to_ucs && size_t(cid) < d->cid_to_ucs_len) {
        const unsigned short u = d->cid_to_ucs[cid];
        if (u != 0 && u != 0xFFFD)
            text.push_back(char32_t(u));
    }
    return text;
}

namespace {

// The two-byte identity encoding, exactly as MuPDF makes it: code = CID.
bool isIdentityEncoding(const pdf_cmap *cmap)
{
    // The test is this strict because reverseIdentity takes the CIDs in the ToUnicode map for
    // character codes, which holds only if no other range changes the mapping.
    return cmap && !cmap->usecmap && cmap->codespace_len == 1 && cmap->codespace[0].n == 2
           && cmap->codespace[0].low == 0 && cmap->codespace[0].high == 0xFFFF && cmap->rlen == 1
           && cmap->ranges[0].low == 0 && cmap->ranges[0].high == 0xFFFF && cmap->ranges[0].out == 0
           && cmap->xlen == 0 && cmap->mlen == 0;
}

// The first (lowest) code of each character that one code maps to alone,
// read from the ranges of a ToUnicode map over the identity encoding: what
// asking every code in turn answers, without 65,536 lookups. Codes the map
// leaves out show nothing (there is no fallback table). Ranges of a loaded
// map are sorted and do not overlap.
void reverseIdentity(const pdf_cmap *toUnicode, std::unordered_map<uint32_t, uint32_t> *out)
{
    auto take = [out](uint32_t code, int unicode) {
        if (code > 0xFFFF || unicode <= 0 || unicode == 0xFFFD)
            return;
        // The three tables are walked one after the other, so codes do not arrive in ascending
        // order. If code 0x20 and later code 0x03 both give U+0020, the entry ends up as 0x03.
        auto [it, added] = out->emplace(uint32_t(unicode), code);
        if (!added && code < it->second)
            it->second = code;
    };
    for (int i = 0; i < toUnicode->rlen; ++i)
        for (uint32_t c = toUnicode->ranges[i].low; c <= toUnicode->ranges[i].high; ++c)
            take(c, int(toUnicode->ranges[i].out + (c - toUnicode->ranges[i].low)));
    // The 64-bit counter cannot wrap at a high end of 0xFFFFFFFF, and stopping at 0xFFFF skips
    // codes that take would drop anyway.
    for (int i = 0; i < toUnicode->xlen; ++i)
        for (uint64_t c = toUnicode->xranges[i].low; c <= toUnicode->xranges[i].high && c <= 0xFFFF; ++c)
            take(uint32_t(c), int(toUnicode->xranges[i].out + (c - toUnicode->xranges[i].low)));
    for (int i = 0; i < toUnicode->mlen; ++i) {
        // dict[out] is the length, the characters follow; only one shown
        // character (after dropping zeros and U+FFFD) is a mapping of its own.
        const int at = int(toUnicode->mranges[i].out);
        // A mapping whose offset lies outside the dictionary is skipped.
        if (at < 0 || at >= toUnicode->dlen)
            continue;
        const int len = toUnicode->dict[at];
        int shown = 0, single = 0;
        for (int k = 0; k < len && k < 16 && at + 1 + k < toUnicode->dlen; ++k) {
            const int u = toUnicode->dict[at + 1 + k];
            if (u > 0 && u != 0xFFFD) {
                ++shown;
                single = u;
            }
        }
        // Matches the size() == 1 test in codeOf: an entry of 0x66 and 0 counts as the single
        // character U+0066, while 0x66 and 0x69 together cannot be reversed.
        if (shown == 1)
            take(toUnicode->mranges[i].low, single);
    }
}

} // namespace

// Call with the document lock held and a loaded description. The first call builds the reverse
// table; later ones only look up. Since 0 can be a valid code, found and not the return value
// tells whether there is a match.
uint32_t EnginePdfFont::codeOf(fz_context *ctx, pdf_font_desc *d, uint32_t unicode, bool *found)
{
    if (!m_reverseBuilt) {
        m_reverseBuilt = true;
        std::unordered_map<uint32_t, uint32_t> codes;
        // reverseIdentity reads only the map's three range tables, so a chained map, a tree or a
        // cid_to_ucs fallback would hold mappings it misses. Such fonts take the slow path.
        if (isIdentityEncoding(d->encoding) && d->to_unicode && !d->to_unicode->usecmap && !d->to_unicode->tree
            && !d->cid_to_ucs) {
            reverseIdentity(d->to_unicode, &codes);
        } else {
            // Every code of the code space, first mapping wins; bounded so that a
            // huge 4-byte code space cannot stall the caller.
            size_t budget = 1u << 17;
            // The budget of 131,072 codes is shared by all ranges and chained maps; it covers two
            // full two-byte code spaces. Characters reached only by codes beyond it are reported
            // as not found.
            for (pdf_cmap *cmap = d->encoding; cmap && budget; cmap = cmap->usecmap) {
                for (int i = 0; i < cmap->codespace_len && budget; ++i) {
                    const auto &range = cmap->codespace[i];
                    for (uint64_t c = range.low; c <= range.high && budget; ++c, --budget) {
                        const std::u32string t = textOf(ctx, d, uint32_t(c));
                        // Codes that yield no text or several characters cannot be the answer for
                        // one character. emplace leaves an existing entry alone, which is how the
                        // first mapping wins.
                        if (t.size() == 1)
                            codes.emplace(uint32_t(t[0]), uint32_t(c));
                    }
                }
            }
        }
        // Shared and constant, so that fonts in other documents can use the same table through
        // shareProgramLoad.
        m_codeOfUnicode = std::make_shared<const std::unordered_map<uint32_t, uint32_t>>(std::move(codes));
    }
    auto it = m_codeOfUnicode->find(unicode);
    *found = it != m_codeOfUnicode->end();
    return *found ? it->second : 0;
}

namespace {

// Loads of the programs embedded through pdf_add_cid_font, by the program's
// digest (as MuPDF finds a program again). Never destroyed: the fonts stay
// for the life of the process, as the system programs do.
struct ProgramLoad {
    // The entry owns this reference.
    pdf_font_desc *desc = nullptr;
    // The reverse table built from desc; the two are stored and handed out together.
    std::shared_ptr<const std::unordered_map<uint32_t, uint32_t>> codes;
};
// Guards g_programLoads. It is not held while a font is loaded, so a slow load does not block
// lookups for other programs.
std::mutex g_programLoadsMutex;
auto &g_programLoads = *new std::map<std::array<unsigned char, 16>, ProgramLoad>;

} // namespace

// Only useful before the first load; once a description exists or has failed, it does nothing. It
// takes no document lock although desc reads the document, so the caller must hold it.
void EnginePdfFont::shareProgramLoad(fz_context *ctx, fz_font *program, bool written)
{
    if (!ctx || !program || m_desc || m_loadFailed)
        return;
    std::array<unsigned char, 16> digest{};
    if (!fzGuard(ctx, [&] { fz_font_digest(ctx, program, digest.data()); }))
        return;
    {
        std::lock_guard lock(g_programLoadsMutex);
        if (auto it = g_programLoads.find(digest); it != g_programLoads.end()) {
            // From here on this object behaves as if it had loaded the font itself: desc returns
            // this reference, and codeOf finds its table already built.
            m_desc = pdf_keep_font(ctx, it->second.desc);
            m_codeOfUnicode = it->second.codes;
            m_reverseBuilt = true;
            return;
        }
    }
    // Only a dictionary as pdf_add_cid_font wrote it (not one subset for a
    // save since) may stand for the program in other documents.
    if (!written)
        return;
    pdf_font_desc *d = desc(ctx);
    if (!d)
        return;
    bool found = false;
    // The code asked for does not matter; the call is made so that the reverse table exists before
    // it is stored.
    codeOf(ctx, d, 0, &found);
    std::lock_guard lock(g_programLoadsMutex);
    g_programLoads.emplace(digest, ProgramLoad{pdf_keep_font(ctx, d), m_codeOfUnicode});
}

// Returns 0 for a character without a code, but 0 can also be a real code; the last error marks
// the failure.
uint32_t EnginePdfFont::CharCodeFromUnicode(uint32_t unicode)
{
    return withDesc([&](fz_context *ctx, pdf_font_desc *d) {
        bool found = false;
        const uint32_t code = codeOf(ctx, d, unicode, &found);
        if (!found)
            setLastError(Result::ArgumentOutOfRange);
        return code;
    });
}

IPDFWideString *EnginePdfFont::UnicodeFromCharCode(uint32_t code)
{
    return withDesc([&](fz_context *ctx, pdf_font_desc *d) -> IPDFWideString * {
        const std::u32string text = textOf(ctx, d, code);
        if (text.empty()) {
            setLastError(Result::ArgumentOutOfRange);
            return nullptr;
        }
        return newWideString(reinterpret_cast<const uint32_t *>(text.data()), text.size());
    });
}

int32_t EnginePdfFont::CharSize(uint32_t code)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = m_dict.doc()->lock();
    // Does not use withDesc, because codeSize can still answer from the code's value when the
    // description is missing. The result is 0 only without a context.
    return codeSize(desc(ctx), code);
}

// Writes the code with its high byte first and adds no terminator: 0x1234 in a two-byte encoding
// becomes 0x12, 0x34. The buffer needs room for CharSize(code) bytes.
void EnginePdfFont::CharToBuf(char *buffer, uint32_t code)
{
    if (!buffer)
        return;
    const int n = CharSize(code);
    for (int i = 0; i < n; ++i)
        buffer[i] = char((code >> (8 * (n - 1 - i))) & 0xFF);
}

// Builds a new string and leaves the given one unchanged; a null string counts as empty.
IPDFByteString *EnginePdfFont::AppendChar(IPDFByteString *string, uint32_t code)
{
    std::string bytes;
    if (string && string->GetBuffer())
        bytes.assign(string->GetBuffer(), string->GetLength());
    char buf[4];
    const int n = CharSize(code);
    if (n <= 0)
        return nullptr;
    CharToBuf(buf, code);
    bytes.append(buf, size_t(n));
    return newByteString(bytes);
}

size_t EnginePdfFont::CountChar(const char *bytes, size_t length)
{
    if (!bytes)
        return 0;
    return withDesc([&](fz_context *, pdf_font_desc *d) {
        size_t count = 0;
        const auto *s = reinterpret_cast<const unsigned char *>(bytes);
        // An incomplete code at the end still counts: five bytes in a two-byte encoding are
        // consumed as 2 + 2 + 1, giving 3.
        for (size_t at = 0; at < length; ++count) {
            uint32_t code = 0;
            at += decodeOne(d, s + at, length - at, &code);
        }
        return count;
    });
}

// Codes without known text are left out silently, so the result can have fewer characters than
// CountChar reports. Null bytes give an empty string.
IPDFWideString *EnginePdfFont::DecodeString(const char *bytes, size_t length)
{
    return withDesc([&](fz_context *ctx, pdf_font_desc *d) {
        std::u32string text;
        const auto *s = reinterpret_cast<const unsigned char *>(bytes);
        for (size_t at = 0; s && at < length;) {
            uint32_t code = 0;
            at += decodeOne(d, s + at, length - at, &code);
            text += textOf(ctx, d, code);
        }
        return newWideString(reinterpret_cast<const uint32_t *>(text.data()), text.size());
    });
}

// All or nothing: at the first character without a code, the bytes gathered so far are discarded
// and unencodable, if given, receives that character's index.
IPDFByteString *EnginePdfFont::EncodeString(const uint32_t *chars, size_t length, size_t *unencodable)
{
    return withDesc([&](fz_context *ctx, pdf_font_desc *d) -> IPDFByteString * {
        std::string bytes;
        for (size_t i = 0; chars && i < length; ++i) {
            bool found = false;
            const uint32_t code = codeOf(ctx, d, chars[i], &found);
            if (!found) {
                // Leaving the character out would change the text unseen.
                if (unencodable)
                    *unencodable = i;
                setLastError(Result::ArgumentOutOfRange);
                return nullptr;
            }
            // The length comes from the code space and not from the value, so code 0x41 in a
            // two-byte encoding is written as 0x00, 0x41 and decodes again as one code.
            const int n = codeSize(d, code);
            for (int k = 0; k < n; ++k)
                bytes.push_back(char((code >> (8 * (n - 1 - k))) & 0xFF));
        }
        return newByteString(bytes);
    });
}

// Reads the code at *offset and moves *offset past it, so repeated calls walk the string. On
// failure the offset stays where it was. The returned 0 may be a real code, so callers should end
// the walk by comparing the offset with length.
uint32_t EnginePdfFont::NextChar(const char *bytes, size_t length, size_t *offset)
{
    if (!bytes || !offset || *offset >= length) {
        setLastError(Result::IndexOutOfRange);
        return 0;
    }
    return withDesc([&](fz_context *, pdf_font_desc *d) {
        uint32_t code = 0;
        *offset += decodeOne(d, reinterpret_cast<const unsigned char *>(bytes) + *offset, length - *offset, &code);
        return code;
    });
}

} // namespace nsVellum::engine
