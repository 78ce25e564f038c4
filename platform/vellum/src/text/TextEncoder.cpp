/*
 * Turns a typed character into the bytes that show it in a page font. encode() asks codeIn() for a
 * code in the glyph's own style, makes a gap of a space that has none, and otherwise tries the
 * style substitute() builds. codeIn() reads a reverse map made once per font and then checks that
 * the font really draws the code. nameOf() enters fonts in the page's resources and reports new
 * names to the edit's record, so the edit can be undone. glyphAdvance() measures from the bytes
 * encode() wrote, and gives an estimate before that.
 */
#include "TextEncoder.h"

#include "ParagraphRecord.h"

#include "content/ContentWriter.h"
#include "core/EngineContext.h"
#include "font/EnginePdfFont.h"
#include "font/SystemFonts.h"

#include "vellum/Ref.h"
#include "vellum/Resources.h"
#include "vellum/Strings.h"

#include <QChar>

#include <cmath>
#include <cstring>

namespace nsVellum::engine::text {
namespace {

// Reads the bytes most significant first, the order encode() writes them in: 01 41 becomes 0x141.
uint32_t codeOfBytes(std::string_view bytes)
{
    uint32_t code = 0;
    for (unsigned char b : bytes)
        code = (code << 8) | b;
    return code;
}

bool isBlank(char32_t c) { return c == U' ' || c == 0xA0 || c == U'\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x3000; }

// The text of a code: ToUnicode first (MuPDF keys it by CID), else the
// font's own character collection.
std::u32string textOf(pdf_font_desc *d, uint32_t code)
{
    std::u32string text;
    const int cid = pdf_lookup_cmap(d->encoding, code);
    if (cid < 0)
        return text;
    if (d->to_unicode) {
        // One code can stand for several characters, as a ligature does, so the result may be
        // longer than one; codeIn() uses the codes that give exactly one.
        int out[8];
        const int n = pdf_lookup_cmap_full(d->to_unicode, unsigned(cid), out);
        for (int i = 0; i < n && i < 8; ++i)
            if (out[i] > 0 && out[i] != 0xFFFD)
                text.push_back(char32_t(out[i]));
        // What the font's own map leaves out, readers other than ours
        // cannot read back: such a code is no way to write the character.
        return text;
    }
    if (d->cid_to_ucs && size_t(cid) < d->cid_to_ucs_len && d->cid_to_ucs[cid] && d->cid_to_ucs[cid] != 0xFFFD)
        text.push_back(char32_t(d->cid_to_ucs[cid]));
    return text;
}

// Characters that may have a zero advance and still count as drawn in hasGlyph().
bool isMark(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || c == 0x200B || c == 0x200C
        || c == 0x200D;
}

// Whether the font draws the code where it is typed: the program has an
// outline for it (a subset's emptied slot has none; a blank needs none) and
// the font gives it an advance, so that what follows moves on (marks and
// zero-width characters excepted).
bool hasGlyph(fz_context *ctx, pdf_font_desc *d, uint32_t code, char32_t c)
{
    if (!d->font)
        return false;
    const int cid = pdf_lookup_cmap(d->encoding, code);
    if (cid < 0)
        return false;
    int gid = 0;
    float advance = 0;
    fz_rect box = fz_empty_rect;
    fz_font *font = d->font;
    // A font error while measuring counts as no glyph, which sends the character on to the next
    // choice instead of failing the edit.
    if (!fzGuard(ctx, [&] {
            gid = pdf_font_cid_to_gid(ctx, d, cid);
            advance = d->wmode ? float(pdf_lookup_vmtx(ctx, d, cid).w) : float(pdf_lookup_hmtx(ctx, d, cid).w);
            // A Type 3 glyph is a drawing procedure, not an outline, so having one is what counts;
            // the unit box merely marks it as present. Its table has 256 entries, hence the range
            // check.
            if (font->t3procs)
                box = gid >= 0 && gid < 256 && font->t3procs[gid] ? fz_unit_rect : fz_empty_rect;
            else if (gid > 0 && !isBlank(c))
                box = fz_bound_glyph(ctx, font, gid, fz_identity);
        }))
        return false;
    // Glyph 0 is the missing-glyph shape in an outline font, but an ordinary index in a Type 3
    // font.
    if (!font->t3procs && gid <= 0)
        return false;
    if (!isMark(c) && !(std::fabs(advance) > 0))
        return false;
    // A blank passes without an outline, except in a Type 3 font, where it too needs a procedure.
    return (isBlank(c) && !font->t3procs) || !fz_is_empty_rect(box);
}

std::string familyOf(fz_context *ctx, pdf_font_desc *d)
{
    std::string name = d && d->font ? fz_font_name(ctx, d->font) : "";
    // Strips a subset tag of six letters and a plus, then the style suffix: "ABCDEF+Arial-Bold"
    // gives "Arial".
    if (name.size() > 7 && name[6] == '+')
        name = name.substr(7);
    const size_t cut = name.find_first_of(",-");
    return cut == std::string::npos ? name : name.substr(0, cut);
}

// Readers other than MuPDF advance a simple font's codes by its /Widths,
// byte by byte; MuPDF reads some simple fonts as two-byte fonts with widths
// of its own (Chinese fonts declared with a Western encoding). A code whose
// advances disagree moves what follows differently in each reader.
bool widthsAgree(fz_context *ctx, pdf_obj *resources, const content::TextState &ts, uint32_t code, int size)
{
    pdf_font_desc *d = ts.font.get();
    if (!d || !d->encoding || ts.fontName.empty())
        return true;
    // Stays true on each early return below: with no simple-font widths to compare, or a byte
    // outside them, there is no disagreement to report.
    bool agree = true;
    fzGuard(ctx, [&] {
        pdf_obj *dict = pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, PDF_NAME(Font)), ts.fontName.c_str());
        pdf_obj *widths = pdf_dict_get(ctx, dict, PDF_NAME(Widths));
        if (!pdf_is_array(ctx, widths) || pdf_dict_get(ctx, dict, PDF_NAME(DescendantFonts))
            || pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)), PDF_NAME(Type3)))
            return;
        const int first = pdf_dict_get_int(ctx, dict, PDF_NAME(FirstChar));
        float declared = 0;
        // Adds up the declared width of each byte. With FirstChar 32 the two-byte code 0x4142
        // reads entries 33 and 34, and their sum is held against the single width MuPDF has for
        // the whole code, to within one thousandth of the font size.
        for (int b = size - 1; b >= 0; --b) {
            const int at = int((code >> (8 * b)) & 0xFF) - first;
            if (at < 0 || at >= pdf_array_len(ctx, widths))
                return;
            declared += pdf_array_get_real(ctx, widths, at);
        }
        const int cid = pdf_lookup_cmap(d->encoding, code);
        agree = cid >= 0 && std::fabs(declared - float(pdf_lookup_hmtx(ctx, d, cid).w)) < 1;
    });
    return agree;
}

} // namespace

std::u32string typedText(IPDFWideString *text)
{
    std::u32string out;
    const uint32_t *chars = text ? text->GetBuffer() : nullptr;
    for (size_t i = 0, n = chars ? text->GetLength() : 0; i < n; ++i)
        out.push_back(char32_t(chars[i]));
    return out;
}

pdf_obj *fontDictOf(IPDFFont *font)
{
    auto *engine = dynamic_cast<EnginePdfFont *>(font);
    return engine ? engine->dict() : nullptr;
}

fz_point glyphAdvance(fz_context *ctx, const Glyph &g)
{
    if (g.synthetic)
        return fz_make_point(g.after.x - g.origin.x, g.after.y - g.origin.y);
    // The first letter of a ligature carries the whole advance, so adding up the parts counts it
    // once.
    if (g.part > 0 || !g.gs)
        return fz_make_point(0, 0);
    const content::TextState &ts = g.gs->text;
    pdf_font_desc *f = ts.font.get();
    if (g.bytes.empty() || !f) {
        // Not encoded yet: an estimate of half an em.
        const float em = type3Em(f);
        // Size 12 at scale 1 gives 6 units along the line, turned into page space by the glyph's
        // frame.
        return fz_transform_vector(fz_make_point(0.5f * ts.size * (em > 0 ? em : 1) * ts.scale, 0), g.frame);
    }
    const uint32_t code = codeOfBytes(g.bytes);
    int cid = int(code);
    if (f->encoding) {
        cid = pdf_lookup_cmap(f->encoding, code);
        if (cid < 0)
            cid = 0;
    }
    // Word spacing belongs to the single-byte code 32 alone; a two-byte code of the same value
    // does not get it.
    const bool space = g.bytes.size() == 1 && code == 32;
    const float spacing = ts.charSpace + (space ? ts.wordSpace : 0);
    fz_point v;
    // Widths are in thousandths of the font size. Width 500 at size 12 with character spacing 0.5
    // gives 6.5, and scale 0.8 makes it 5.2, since the scale covers the spacing too. Vertical
    // advances take no horizontal scale.
    if (!f->wmode)
        v = fz_make_point((pdf_lookup_hmtx(ctx, f, cid).w * 0.001f * ts.size + spacing) * ts.scale, 0);
    else
        v = fz_make_point(0, pdf_lookup_vmtx(ctx, f, cid).w * 0.001f * ts.size + spacing);
    return fz_transform_vector(v, g.frame);
}

TextEncoder::TextEncoder(fz_context *ctx, DocHandlePtr doc, pdf_obj *resources, RecordBuilder *record,
                         std::vector<Ref<IPDFFont>> *keep)
    : m_ctx(ctx), m_doc(std::move(doc)), m_resources(resources), m_record(record), m_keep(keep)
{
}

bool TextEncoder::codeIn(pdf_font_desc *d, char32_t c, uint32_t *code, int *size)
{
    if (!d || !d->encoding)
        return false;
    auto found = m_codes.find(d);
    if (found == m_codes.end()) {
        auto &map = m_codes[d];
        // Every code of the code space, first mapping wins; bounded for huge spaces.
        size_t budget = 1u << 17;
        // Follows the chain of inherited maps, so codes of the font's own map come first and win.
        // The budget of 131,072 codes is shared by the whole chain and covers a full two-byte
        // space twice.
        for (pdf_cmap *cmap = d->encoding; cmap && budget; cmap = cmap->usecmap) {
            for (int i = 0; i < cmap->codespace_len && budget; ++i) {
                const auto &range = cmap->codespace[i];
                // The counter is 64 bits wide so that a range ending at 0xFFFFFFFF still ends the
                // loop instead of wrapping to 0.
                for (uint64_t k = range.low; k <= range.high && budget; ++k, --budget) {
                    const std::u32string t = textOf(d, uint32_t(k));
                    if (t.size() == 1)
                        map.emplace(uint32_t(t[0]), std::make_pair(uint32_t(k), range.n));
                }
            }
        }
        found = m_codes.find(d);
    }
    // The map says only that the code reads back as the character; whether the font draws it is
    // checked on each lookup.
    auto it = found->second.find(uint32_t(c));
    if (it == found->second.end() || !hasGlyph(m_ctx, d, it->second.first, c))
        return false;
    *code = it->second.first;
    *size = it->second.second;
    return true;
}

std::string TextEncoder::nameOf(pdf_obj *fontDict)
{
    std::string name;
    bool added = false;
    pdf_obj *res = m_resources;
    fzGuard(m_ctx, [&] {
        pdf_obj *fonts = pdf_dict_get(m_ctx, res, PDF_NAME(Font));
        if (!pdf_is_dict(m_ctx, fonts))
            fonts = pdf_dict_put_dict(m_ctx, res, PDF_NAME(Font), 4);
        // Fonts are matched by object number, so one the page already names keeps its name and
        // nothing is added to the resources.
        for (int i = 0, n = pdf_dict_len(m_ctx, fonts); i < n; ++i) {
            if (pdf_to_num(m_ctx, pdf_dict_get_val(m_ctx, fonts, i)) == pdf_to_num(m_ctx, fontDict)) {
                name = pdf_to_name(m_ctx, pdf_dict_get_key(m_ctx, fonts, i));
                return;
            }
        }
        name = content::freshName(m_ctx, res, PDF_NAME(Font), "QS");
        pdf_dict_puts(m_ctx, fonts, name.c_str(), fontDict);
        // Set last, so an insertion that threw is not recorded as a name the edit added.
        added = true;
    });
    if (added)
        m_record->fontNamed(name, pdf_to_num(m_ctx, fontDict));
    return name;
}

std::shared_ptr<const content::GState> TextEncoder::substitute(const std::shared_ptr<const content::GState> &style,
                                                              char32_t c)
{
    pdf_font_desc *d = style->text.font.get();
    const std::string near = familyOf(m_ctx, d);
    const std::string family = fonts::familyForCodePoint(uint32_t(c), near);
    // A substitute has to be named in the page's resources, so without them there is none.
    if (family.empty() || !m_resources)
        return nullptr;
    // The key holds the style as well as the family because the result copies the whole style,
    // size and spacing included, and not just the font.
    const auto key = std::make_pair(style.get(), family);
    if (auto it = m_substitutes.find(key); it != m_substitutes.end())
        return it->second;
    const bool bold = d && d->font && fz_font_is_bold(m_ctx, d->font);
    const bool italic = d && d->font && fz_font_is_italic(m_ctx, d->font);
    const bool vertical = d && d->wmode;
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(m_doc->owner()));
    auto fontResources = Ref<IPDFFontResources>::adopt(resources ? resources->GetFontResources() : nullptr);
    auto added = Ref<IPDFFont>::adopt(
        fontResources ? fontResources->AddLocalFont(family.c_str(), bold ? 700 : 400, italic, vertical) : nullptr);
    auto *engine = dynamic_cast<EnginePdfFont *>(added.get());
    if (!engine || !engine->dict())
        return nullptr;
    bool kept = false;
    // The same font can come back in another wrapper, so dictionaries and object numbers are
    // compared; the caller's list then holds one reference per font.
    for (const auto &k : *m_keep)
        kept = kept || dynamic_cast<EnginePdfFont *>(k.get())->dict() == engine->dict()
               || pdf_to_num(m_ctx, dynamic_cast<EnginePdfFont *>(k.get())->dict()) == pdf_to_num(m_ctx, engine->dict());
    if (!kept)
        m_keep->push_back(added);
    const std::string name = nameOf(engine->dict());
    pdf_font_desc *loaded = nullptr;
    pdf_document *pdf = m_doc->pdf();
    pdf_obj *res = m_resources;
    pdf_obj *dict = engine->dict();
    if (name.empty() || !fzGuard(m_ctx, [&] { loaded = pdf_load_font(m_ctx, pdf, res, dict); }) || !loaded)
        return nullptr;
    auto made = std::make_shared<content::GState>(*style);
    made->text.font = content::KeptFont(m_ctx, loaded);
    made->text.fontName = name;
    // A Type 3 font's size counts its own units: the substitute takes the size its letters show.
    if (const float em = type3Em(d); em > 0)
        made->text.size *= em;
    // Gives back the reference pdf_load_font returned.
    pdf_drop_font(m_ctx, loaded);
    std::shared_ptr<const content::GState> result = made;
    m_substitutes[key] = result;
    return result;
}

// Unlike substitute(), this keeps no cache and leaves the size as it is: each successful call
// makes a new state, from a default one when no style is given.
std::shared_ptr<const content::GState> TextEncoder::withFont(const std::shared_ptr<const content::GState> &style,
                                                           pdf_obj *fontDict)
{
    const std::string name = nameOf(fontDict);
    pdf_font_desc *loaded = nullptr;
    pdf_document *pdf = m_doc->pdf();
    pdf_obj *res = m_resources;
    if (name.empty() || !fzGuard(m_ctx, [&] { loaded = pdf_load_font(m_ctx, pdf, res, fontDict); }) || !loaded)
        return nullptr;
    auto made = std::make_shared<content::GState>(style ? *style : content::GState());
    made->text.font = content::KeptFont(m_ctx, loaded);
    made->text.fontName = name;
    pdf_drop_font(m_ctx, loaded);
    return made;
}

bool TextEncoder::encode(Glyph &g)
{
    if (!g.gs)
        return false;
    uint32_t code = 0;
    int size = 0;
    // Writes the code and size codeIn() last filled in, high byte first: 0x0141 in two bytes
    // becomes 01 41. The glyph also leaves its old text object and stands as a single letter, part
    // 0 of 1.
    auto put = [&](pdf_font_desc *d) {
        (void)d;
        g.bytes.clear();
        for (int b = size - 1; b >= 0; --b)
            g.bytes.push_back(char((code >> (8 * b)) & 0xFF));
        g.item = nullptr;
        g.part = 0;
        g.parts = 1;
        return true;
    };
    // A code whose widths disagree is passed over even though the font draws it, so the character
    // goes on to the gap or the substitute.
    if (codeIn(g.gs->text.font.get(), g.c, &code, &size) && widthsAgree(m_ctx, m_resources, g.gs->text, code, size))
        return put(g.gs->text.font.get());
    // Comes before the substitute, so a missing space adds no font to the page. At size 12 the gap
    // is 3 units, along the line or, in vertical writing, downwards.
    if (g.c == U' ') {
        // A space the font lacks is a gap of a quarter em.
        g.synthetic = true;
        g.item = nullptr;
        g.origin = g.pen;
        const float em = type3Em(g.gs->text.font.get());
        const float w = 0.25f * g.gs->text.size * (em > 0 ? em : 1);
        const bool vertical = g.gs->text.font && g.gs->text.font.get()->wmode;
        const fz_point v = fz_transform_vector(vertical ? fz_make_point(0, -w) : fz_make_point(w * g.gs->text.scale, 0), g.frame);
        g.after = fz_make_point(g.pen.x + v.x, g.pen.y + v.y);
        return true;
    }
    // The substitute has to pass the same code and glyph test. The style is replaced only after
    // that, so a glyph no font can show is left unchanged.
    auto other = substitute(g.gs, g.c);
    if (other && codeIn(other->text.font.get(), g.c, &code, &size)) {
        g.gs = other;
        return put(other->text.font.get());
    }
    return false;
}

} // namespace nsVellum::engine::text
