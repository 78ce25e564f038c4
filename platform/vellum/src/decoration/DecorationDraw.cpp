#include "DecorationDraw.h"

#include "DecorationSettings.h"

#include "core/EngineContext.h"
#include "font/SystemFonts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace nsVellum::engine::decoration {
namespace {

// The standard face for a family name and style bits (2 bold, 1 italic).
std::string baseFont(const std::string &family, int style)
{
    const bool bold = style & 2, italic = style & 1;
    std::string lower = family;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (lower.find("times") != std::string::npos)
        return bold && italic ? "Times-BoldItalic" : bold ? "Times-Bold" : italic ? "Times-Italic" : "Times-Roman";
    if (lower.find("courier") != std::string::npos)
        return bold && italic ? "Courier-BoldOblique" : bold ? "Courier-Bold" : italic ? "Courier-Oblique" : "Courier";
    return bold && italic ? "Helvetica-BoldOblique" : bold ? "Helvetica-Bold" : italic ? "Helvetica-Oblique" : "Helvetica";
}

void colourOp(fz_context *ctx, fz_buffer *buf, const Colour &c, bool stroke)
{
    const auto &v = c.components;
    if (v.size() == 1)
        fz_append_printf(ctx, buf, "%g %s\n", v[0], stroke ? "G" : "g");
    else if (v.size() == 3)
        fz_append_printf(ctx, buf, "%g %g %g %s\n", v[0], v[1], v[2], stroke ? "RG" : "rg");
    else if (v.size() == 4)
        fz_append_printf(ctx, buf, "%g %g %g %g %s\n", v[0], v[1], v[2], v[3], stroke ? "K" : "k");
}

std::string dashOp(const std::vector<int> &dash)
{
    std::string op = "[";
    for (int d : dash) {
        op += std::to_string(d);
        op += ' ';
    }
    return op + "] 0 d\n";
}

pdf_obj *subDict(fz_context *ctx, pdf_obj *res, const char *key)
{
    pdf_obj *d = pdf_dict_gets(ctx, res, key);
    if (!d) {
        d = pdf_new_dict(ctx, pdf_get_bound_document(ctx, res), 4);
        pdf_dict_puts_drop(ctx, res, key, d);
    }
    return d;
}

// The standard faces, loaded once: measuring text on every page of a long
// document would otherwise load the face again for each page.
fz_font *standardFont(fz_context *ctx, const std::string &name)
{
    static std::mutex mutex;
    static std::map<std::string, fz_font *> faces;
    std::lock_guard lock(mutex);
    fz_font *&face = faces[name];
    if (!face)
        face = fz_new_base14_font(ctx, name.c_str());
    return fz_keep_font(ctx, face);
}

// Whether a family name means one of the standard faces (or none).
bool standardFamily(const std::string &family)
{
    std::string lower = family;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    for (const char *name : {"helvetica", "times", "courier"})
        if (lower.find(name) != std::string::npos)
            return true;
    return family.empty();
}

// A system face of a family with style bits (2 bold, 1 italic): the
// family's own face for the style, else its regular face with the style
// to be synthesised.
struct SystemFace {
    fz_font *font = nullptr; // null: the system has no font of that name
    bool boldToMake = false, italicToMake = false;
    std::string resource;    // resource name of its font dictionary
};

// Letters and digits only, lower case: "DejaVu Serif" and "DejaVuSerif-Bold" compare.
std::string folded(const std::string &name)
{
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Whether a face found for a style belongs to the family asked for.
bool sameFamily(fz_context *ctx, fz_font *styled, fz_font *regular, const std::string &family)
{
    const std::string name = folded(fz_font_name(ctx, styled));
    std::string stem = fz_font_name(ctx, regular);
    stem = folded(stem.substr(0, stem.find('-')));
    for (const char *style : {"regular", "book", "roman", "normal", "medium"})
        if (stem.size() > std::strlen(style) && stem.compare(stem.size() - std::strlen(style), std::string::npos, style) == 0)
            stem.resize(stem.size() - std::strlen(style));
    return name.rfind(folded(family), 0) == 0 || name.rfind(stem, 0) == 0;
}

fz_font *loadFace(fz_context *ctx, const fonts::SystemFontFile &file)
{
    fz_font *font = nullptr;
    fz_var(font);
    fz_try(ctx) font = fz_new_font_from_file(ctx, nullptr, file.path.c_str(), file.index, 0);
    fz_catch(ctx) font = nullptr;
    if (font && !pdf_font_writing_supported(font)) {
        fz_drop_font(ctx, font);
        font = nullptr;
    }
    return font;
}

// Looked up once per family and style: fontconfig and loading a face are
// slow next to drawing a page.
SystemFace systemFace(fz_context *ctx, const std::string &family, int style)
{
    static std::mutex mutex;
    // Never destroyed: the faces stay for the life of the process.
    static auto &faces = *new std::map<std::pair<std::string, int>, SystemFace>;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(family, style & 3);
    if (auto it = faces.find(key); it != faces.end()) {
        SystemFace f = it->second;
        f.font = f.font ? fz_keep_font(ctx, f.font) : nullptr;
        return f;
    }
    SystemFace face;
    const bool bold = style & 2, italic = style & 1;
    fz_font *regular = loadFace(ctx, fonts::findNamedSystemFont(family));
    if (regular && (bold || italic)) {
        fonts::SystemFontQuery query;
        query.name = family;
        query.weight = bold ? 700 : 400;
        query.italic = italic;
        fz_font *styled = loadFace(ctx, fonts::findSystemFont(query));
        // fontconfig answers with another family when this one lacks the style.
        if (styled && sameFamily(ctx, styled, regular, family) && bool(fz_font_is_bold(ctx, styled)) == bold
            && bool(fz_font_is_italic(ctx, styled)) == italic) {
            fz_drop_font(ctx, regular);
            regular = styled;
        } else {
            fz_drop_font(ctx, styled);
            face.boldToMake = bold;
            face.italicToMake = italic;
        }
    }
    face.font = regular;
    if (regular) {
        face.resource = "QW";
        for (char c : std::string(fz_font_name(ctx, regular)))
            face.resource.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_');
    }
    faces[key] = face;
    face.font = regular ? fz_keep_font(ctx, regular) : nullptr;
    return face;
}


struct Glyph {
    int code;      // WinAnsi code (standard faces) or glyph number (system faces)
    float advance; // in text space units of 1
};

// A character's code and advance in a face. Each page of a decoration lays
// out nearly the same characters, so they are looked up once per thread:
// the faces themselves are kept for the life of the process, so their
// addresses stay theirs.
Glyph glyphOf(fz_context *ctx, fz_font *font, bool system, char32_t c)
{
    thread_local std::map<std::pair<const fz_font *, char32_t>, Glyph> known;
    const auto key = std::make_pair(static_cast<const fz_font *>(font), c);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    Glyph g{0, 0};
    int gid = 0;
    if (system) {
        gid = g.code = fz_encode_character(ctx, font, int(c));
    } else {
        g.code = fz_windows_1252_from_unicode(int(c));
        if (g.code <= 0)
            g.code = '?';
        gid = fz_encode_character(ctx, font, int(fz_unicode_from_windows_1252[g.code & 0xFF]));
    }
    g.advance = fz_advance_glyph(ctx, font, gid, 0);
    known.emplace(key, g);
    return g;
}

// A laid-out text element: its lines in WinAnsi codes (standard faces) or
// two-byte glyph numbers (system faces), and their widths.
struct FaceUse;
struct TextBlock {
    std::shared_ptr<FaceUse> use;
    std::string font; // standard face, or resource name of a system face
    std::shared_ptr<fz_font> system; // null for a standard face
    bool boldToMake = false, italicToMake = false;
    float size = 12;
    std::vector<std::string> lines;
    std::vector<float> widths;
    float width = 0;
    float height() const { return size * 1.2f * float(lines.size()); }
};

std::shared_ptr<fz_font> sharedFont(fz_font *font) // adopts the reference
{
    return std::shared_ptr<fz_font>(font, [](fz_font *f) {
        if (fz_context *c = threadContext())
            fz_drop_font(c, f);
    });
}

// A text element's face and the codes of the characters it showed: the
// pages of a decoration show the same few characters in the same face, so
// a pass finds them once.
struct FaceUse {
    std::string font; // standard face, or resource name of a system face
    std::shared_ptr<fz_font> face;
    bool system = false, boldToMake = false, italicToMake = false;
    std::array<Glyph, 128> ascii{};
    std::array<bool, 128> known{};
    std::string colours; // the element's fill and stroke colour operators, once made
    bool coloured = false;
    pdf_obj *fontIn = nullptr; // the pass's resources, once they name the face

    Glyph glyph(fz_context *ctx, char32_t c)
    {
        if (c >= 128)
            return glyphOf(ctx, face.get(), system, c);
        if (!known[c]) {
            ascii[c] = glyphOf(ctx, face.get(), system, c);
            known[c] = true;
        }
        return ascii[c];
    }
};

std::shared_ptr<FaceUse> faceUse(fz_context *ctx, const Element &e)
{
    Pass *pass = Pass::current();
    std::shared_ptr<void> *kept = pass ? &pass->layouts[&e] : nullptr;
    if (kept && *kept)
        return std::static_pointer_cast<FaceUse>(*kept);
    auto use = std::make_shared<FaceUse>();
    if (!standardFamily(e.fontName)) {
        SystemFace face = systemFace(ctx, e.fontName, e.fontStyle);
        if (face.font) {
            use->face = sharedFont(face.font);
            use->font = face.resource;
            use->system = true;
            use->boldToMake = face.boldToMake;
            use->italicToMake = face.italicToMake;
        }
    }
    if (!use->face) {
        use->font = baseFont(e.fontName, e.fontStyle);
        use->face = sharedFont(standardFont(ctx, use->font));
    }
    if (kept)
        *kept = use;
    return use;
}

// Appends a number as %g formats it.
void appendNumber(std::string &out, float value)
{
    if (Pass *pass = Pass::current()) {
        out += pass->number(value);
        return;
    }
    char text[64];
    fz_snprintf(text, sizeof text, "%g", double(value));
    out += text;
}

void resolve(const TextNode &t, const Decoration &d, const PageContext &page, int depth, std::u32string &out);

TextBlock layoutText(fz_context *ctx, const Element &e, const Decoration &d, const PageContext &page)
{
    TextBlock b;
    b.size = e.fontSize > 0 ? e.fontSize : 12;
    b.use = faceUse(ctx, e);
    FaceUse &face = *b.use;
    b.font = face.font;
    if (face.system)
        b.system = face.face;
    b.boldToMake = face.boldToMake;
    b.italicToMake = face.italicToMake;
    // Resolved into one string kept by the thread: a pass lays out a text on every page.
    thread_local std::u32string kept;
    std::u32string &text = kept;
    text.clear();
    if (e.text)
        resolve(*e.text, d, page, 0, text);
    {
        std::string line;
        float w = 0;
        auto flush = [&] {
            b.lines.push_back(line);
            b.widths.push_back(w * b.size);
            b.width = std::max(b.width, w * b.size);
            line.clear();
            w = 0;
        };
        for (char32_t c : text) {
            if (c == U'\n') {
                flush();
                continue;
            }
            if (c == U'\r')
                continue;
            const Glyph g = face.glyph(ctx, c);
            if (b.system) {
                line.push_back(char((g.code >> 8) & 0xFF));
                line.push_back(char(g.code & 0xFF));
            } else {
                line.push_back(char(g.code));
            }
            w += g.advance;
        }
        flush();
    }
    return b;
}

// Names the block's face in res, adding its font dictionary once per pass.
void fontResource(fz_context *ctx, pdf_obj *res, const TextBlock &b)
{
    pdf_document *doc = pdf_get_bound_document(ctx, res);
    pdf_obj *fonts = subDict(ctx, res, "Font");
    static thread_local std::map<std::string, int> noPass;
    int &shared = (Pass::current() ? Pass::current()->fonts : (noPass.clear(), noPass))[b.font];
    // One resource per face, named after it, so positions in other faces
    // keep theirs.
    const char *name = b.font.c_str();
    if (!pdf_dict_gets(ctx, fonts, name) && shared > 0) {
        pdf_dict_puts_drop(ctx, fonts, name, pdf_new_indirect(ctx, doc, shared, 0));
    } else if (!pdf_dict_gets(ctx, fonts, name) && b.system) {
        // Embedded, with the glyphs' text for extraction.
        pdf_obj *ref = pdf_add_cid_font(ctx, doc, b.system.get());
        pdf_dict_puts_drop(ctx, fonts, name, ref);
        shared = pdf_to_num(ctx, ref);
    } else if (!pdf_dict_gets(ctx, fonts, name)) {
        pdf_obj *f = pdf_new_dict(ctx, doc, 4);
        pdf_dict_put(ctx, f, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, f, PDF_NAME(Subtype), PDF_NAME(Type1));
        pdf_dict_put_name(ctx, f, PDF_NAME(BaseFont), b.font.c_str());
        pdf_dict_put(ctx, f, PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
        pdf_obj *ref = pdf_add_object_drop(ctx, doc, f);
        pdf_dict_puts_drop(ctx, fonts, name, ref);
        shared = pdf_to_num(ctx, ref);
    }
}

// Draws a text block with its lower-left corner at (x, y).
void drawText(fz_context *ctx, fz_buffer *buf, pdf_obj *res, const Element &e, const TextBlock &b, float x, float y)
{
    const char *name = b.font.c_str();
    // The placements of a pass share their resources: the face is named in them once.
    if (b.use->fontIn != res)
        fontResource(ctx, res, b);
    if (Pass::current())
        b.use->fontIn = res;
    const float lineHeight = b.size * 1.2f, h = b.height();
    if (e.borderWidth > 0 || !e.borderFill.components.empty()) {
        const float pad = b.size * 0.2f;
        fz_append_string(ctx, buf, "q\n");
        colourOp(ctx, buf, e.borderFill, false);
        colourOp(ctx, buf, e.borderStroke, true);
        fz_append_printf(ctx, buf, "%d w\n", e.borderWidth);
        fz_append_string(ctx, buf, dashOp(e.borderDash).c_str());
        const char *op = e.borderFill.components.empty() ? "S" : e.borderWidth > 0 ? "B" : "f";
        fz_append_printf(ctx, buf, "%g %g %g %g re %s\nQ\n", x - pad, y - pad, b.width + 2 * pad, h + 2 * pad, op);
    }
    if (!b.use->coloured) {
        fz_buffer *ops = fz_new_buffer(ctx, 32);
        fz_try(ctx)
        {
            colourOp(ctx, ops, e.color, false);
            colourOp(ctx, ops, e.color, true);
            unsigned char *data = nullptr;
            const size_t n = fz_buffer_storage(ctx, ops, &data);
            b.use->colours.assign(reinterpret_cast<const char *>(data), n);
            b.use->coloured = true;
        }
        fz_always(ctx) fz_drop_buffer(ctx, ops);
        fz_catch(ctx) fz_rethrow(ctx);
    }
    // Made up in a string kept by the thread and appended at once: the
    // buffer's formatter goes through a call per character.
    // (Bound once: each use of a thread's own object looks it up again.)
    thread_local std::string kept;
    std::string &out = kept;
    out.assign("q\n");
    out += b.use->colours;
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < b.lines.size(); ++i) {
        float lx = x;
        if (e.textStyle == 1)
            lx += (b.width - b.widths[i]) / 2;
        else if (e.textStyle == 2)
            lx += b.width - b.widths[i];
        const float ly = y + h - lineHeight * float(i + 1) + b.size * 0.25f;
        out += "BT /";
        out += name;
        out += ' ';
        appendNumber(out, b.size);
        out += " Tf ";
        if (b.system) {
            if (b.boldToMake) { // stroked as well, in the text colour
                out += "2 Tr ";
                appendNumber(out, b.size * 0.03f);
                out += " w ";
            }
            // A slant of about 12 degrees stands in for an italic face.
            out += "1 0 ";
            appendNumber(out, b.italicToMake ? 0.21f : 0.f);
            out += " 1 ";
            appendNumber(out, lx);
            out += ' ';
            appendNumber(out, ly);
            out += " Tm <";
            for (char c : b.lines[i]) {
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 15];
            }
            out += "> Tj ET\n";
        } else {
            appendNumber(out, lx);
            out += ' ';
            appendNumber(out, ly);
            out += " Td (";
            for (char c : b.lines[i]) {
                if (c == '(' || c == ')' || c == '\\')
                    out += '\\';
                out += c;
            }
            out += ") Tj ET\n";
        }
        if (e.underlineWidth > 0 && b.widths[i] > 0) {
            out += dashOp(e.underlineDash);
            out += std::to_string(e.underlineWidth);
            out += " w ";
            appendNumber(out, lx);
            out += ' ';
            appendNumber(out, ly - b.size * 0.12f);
            out += " m ";
            appendNumber(out, lx + b.widths[i]);
            out += ' ';
            appendNumber(out, ly - b.size * 0.12f);
            out += " l S\n";
        }
    }
    out += "Q\n";
    fz_append_data(ctx, buf, out.data(), out.size());
}

// Natural size of a background/watermark element.
fz_rect naturalBounds(fz_context *ctx, const Element &e, const TextBlock *text, const PageContext &page)
{
    switch (e.kind) {
    case 0:
        return {0, 0, text->width, text->height()};
    case 1: {
        fz_rect r = pdf_to_rect(ctx, pdf_dict_get(ctx, e.form->obj(), PDF_NAME(BBox)));
        return r;
    }
    case 2: {
        float w = pdf_to_real(ctx, pdf_dict_get(ctx, e.image->obj(), PDF_NAME(Width)));
        float h = pdf_to_real(ctx, pdf_dict_get(ctx, e.image->obj(), PDF_NAME(Height)));
        return {0, 0, w, h};
    }
    default:
        if (e.points.empty())
            return page.box;
        fz_rect r = fz_empty_rect;
        for (auto &p : e.points)
            r = fz_include_point_in_rect(r, fz_make_point(p.first, p.second));
        return r;
    }
}

void drawElementAtOrigin(fz_context *ctx, fz_buffer *buf, pdf_obj *res, const Element &e, const TextBlock *text,
                         fz_rect natural)
{
    pdf_document *doc = pdf_get_bound_document(ctx, res);
    switch (e.kind) {
    case 0:
        drawText(ctx, buf, res, e, *text, 0, 0);
        break;
    case 1: {
        if (!pdf_dict_gets(ctx, subDict(ctx, res, "XObject"), "Fm0"))
            pdf_dict_puts_drop(ctx, subDict(ctx, res, "XObject"), "Fm0", copyInto(ctx, doc, e.form->obj()));
        fz_append_printf(ctx, buf, "q 1 0 0 1 %g %g cm /Fm0 Do Q\n", -natural.x0, -natural.y0);
        break;
    }
    case 2:
        if (!pdf_dict_gets(ctx, subDict(ctx, res, "XObject"), "Im0"))
            pdf_dict_puts_drop(ctx, subDict(ctx, res, "XObject"), "Im0", copyInto(ctx, doc, e.image->obj()));
        fz_append_printf(ctx, buf, "q %g 0 0 %g 0 0 cm /Im0 Do Q\n", natural.x1, natural.y1);
        break;
    default: {
        fz_append_string(ctx, buf, "q\n");
        colourOp(ctx, buf, e.fill, false);
        fz_append_printf(ctx, buf, "1 0 0 1 %g %g cm\n", -natural.x0, -natural.y0);
        if (e.points.empty()) {
            fz_append_printf(ctx, buf, "%g %g %g %g re f\nQ\n", natural.x0, natural.y0, natural.x1 - natural.x0,
                             natural.y1 - natural.y0);
            break;
        }
        for (size_t i = 0; i < e.points.size(); ++i) {
            const auto &p = e.points[i];
            const int t = e.pointTypes[i];
            if (t == 6)
                fz_append_printf(ctx, buf, "%g %g m\n", p.first, p.second);
            else if (t == 4 && i + 2 < e.points.size()) {
                fz_append_printf(ctx, buf, "%g %g %g %g %g %g c\n", p.first, p.second, e.points[i + 1].first,
                                 e.points[i + 1].second, e.points[i + 2].first, e.points[i + 2].second);
                i += 2;
            } else
                fz_append_printf(ctx, buf, "%g %g l%s\n", p.first, p.second, t == 3 ? " h" : "");
        }
        fz_append_string(ctx, buf, "f\nQ\n");
    }
    }
}

void drawBackground(fz_context *ctx, fz_buffer *buf, pdf_obj *res, const Decoration &d, const PageContext &page)
{
    const Element &e = *d.element;
    TextBlock text;
    if (e.kind == 0)
        text = layoutText(ctx, e, d, page);
    if ((e.kind == 1 && !e.form) || (e.kind == 2 && !e.image))
        return;
    const fz_rect natural = naturalBounds(ctx, e, e.kind == 0 ? &text : nullptr, page);
    float w = natural.x1 - natural.x0, h = natural.y1 - natural.y0;
    if (w <= 0 || h <= 0)
        return;
    const float bw = page.box.x1 - page.box.x0, bh = page.box.y1 - page.box.y0;
    const float s = d.scale > 0 ? d.scale * std::min(bw / w, bh / h) : 1.f;
    // Scale, then turn counter-clockwise about the centre.
    fz_matrix m = fz_concat(fz_translate(-w / 2, -h / 2), fz_scale(s, s));
    m = fz_concat(m, fz_rotate(float(d.rotation)));
    const fz_rect turned = fz_transform_rect(fz_make_rect(0, 0, w, h), fz_concat(fz_translate(-w / 2, -h / 2),
                                                                                    fz_concat(fz_scale(s, s), fz_rotate(float(d.rotation)))));
    const float tw = turned.x1 - turned.x0, th = turned.y1 - turned.y0;
    float cx, cy;
    switch (d.horizontal) {
    case 0: cx = page.box.x0 + d.horizontalDistance + tw / 2; break;
    case 2: cx = page.box.x1 - d.horizontalDistance - tw / 2; break;
    default: cx = (page.box.x0 + page.box.x1) / 2 + d.horizontalDistance; break;
    }
    switch (d.vertical) {
    case 3: cy = page.box.y1 - d.verticalDistance - th / 2; break;
    case 4: cy = page.box.y0 + d.verticalDistance + th / 2; break;
    default: cy = (page.box.y0 + page.box.y1) / 2 + d.verticalDistance; break;
    }
    m = fz_concat(m, fz_translate(cx, cy));
    fz_append_printf(ctx, buf, "q %g %g %g %g %g %g cm\n", m.a, m.b, m.c, m.d, m.e, m.f);
    drawElementAtOrigin(ctx, buf, res, e, e.kind == 0 ? &text : nullptr, natural);
    fz_append_string(ctx, buf, "Q\n");
}

void drawHeaderFooter(fz_context *ctx, fz_buffer *buf, pdf_obj *res, const Decoration &d, const PageContext &page)
{
    const float bw = page.box.x1 - page.box.x0, bh = page.box.y1 - page.box.y0;
    const float left = page.box.x0 + marginPoints(d.margin.unit, d.margin.left, bw);
    const float right = page.box.x1 - marginPoints(d.margin.unit, d.margin.right, bw);
    const float top = page.box.y1 - marginPoints(d.margin.unit, d.margin.top, bh);
    const float bottom = page.box.y0 + marginPoints(d.margin.unit, d.margin.bottom, bh);
    static const char *bandNames[] = {"Header", "Waister", "Footer"};
    for (int pos = 0; pos < 9; ++pos) {
        const auto &e = d.positions[size_t(pos)];
        if (!e || e->kind != 0 || !e->text)
            continue;
        TextBlock b = layoutText(ctx, *e, d, page);
        if (b.width <= 0)
            continue;
        const int column = pos / 3, band = pos % 3;
        const float x = column == 0 ? left : column == 1 ? (left + right - b.width) / 2 : right - b.width;
        const float y = band == 0 ? top - b.height() : band == 1 ? (top + bottom - b.height()) / 2 : bottom;
        fz_append_string(ctx, buf, "/Artifact <</Type /Pagination /Subtype /");
        fz_append_string(ctx, buf, bandNames[band]);
        fz_append_string(ctx, buf, ">> BDC\n");
        drawText(ctx, buf, res, *e, b, x, y);
        fz_append_string(ctx, buf, "EMC\n");
    }
}

// Appends the digits of value, zero-padded to width.
void appendPadded(std::u32string &out, long long value, int width)
{
    char buf[24];
    const bool negative = value < 0;
    const auto digits = std::to_chars(buf, buf + sizeof buf, negative ? -(unsigned long long)value : (unsigned long long)value);
    const int length = int(digits.ptr - buf) + (negative ? 1 : 0);
    if (negative)
        out.push_back(U'-');
    out.append(size_t(std::max(0, std::clamp(width, 0, 20) - length)), U'0');
    out.append(buf, digits.ptr);
}

void resolve(const TextNode &t, const Decoration &d, const PageContext &page, int depth, std::u32string &out)
{
    if (depth > 16)
        return;
    switch (t.kind) {
    case 1:
        out += t.string;
        return;
    case 0: {
        const long long offset = page.index - d.origin;
        switch (t.numberType) {
        case 0:
            return appendPadded(out, t.number + (d.kind != 3 || d.increment ? offset : 0), t.width);
        case 4:
            return appendPadded(out, t.number + offset, t.width);
        case 5:
            return appendPadded(out, page.count, t.width);
        default:
            return appendPadded(out, t.number, t.width);
        }
    }
    default:
        for (const auto &c : t.children)
            if (c)
                resolve(*c, d, page, depth + 1, out);
    }
}

// A new stream object of dict (without a filter) and content. pdf_add_stream
// adds the dictionary, then changes the object three times (its length,
// no filter, no parameters); without a journal to record those changes,
// the dictionary gets its length first and the object its data.
pdf_obj *addStream(fz_context *ctx, pdf_document *doc, pdf_obj *dict, fz_buffer *content)
{
    if (doc->journal || pdf_dict_get(ctx, dict, PDF_NAME(Filter)) || pdf_dict_get(ctx, dict, PDF_NAME(DecodeParms)))
        return pdf_add_stream(ctx, doc, content, dict, 0);
    const int length = int(fz_buffer_storage(ctx, content, nullptr));
    if (Pass *pass = Pass::current(); pass && length >= 0)
        pdf_dict_put(ctx, dict, PDF_NAME(Length), pass->integer(doc, length));
    else
        pdf_dict_put_int(ctx, dict, PDF_NAME(Length), length);
    pdf_obj *ref = pdf_add_object(ctx, doc, dict);
    pdf_xref_entry *entry = nullptr;
    fz_try(ctx) entry = pdf_get_xref_entry_no_null(ctx, doc, pdf_to_num(ctx, ref));
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, ref);
        fz_rethrow(ctx);
    }
    fz_drop_buffer(ctx, entry->stm_buf);
    entry->stm_buf = fz_keep_buffer(ctx, content);
    return ref;
}

// A form of the page's size with room for the keys placements add, so
// they need no regrowing; an identity matrix is left out, as it is the
// default. One is made for every page of a decoration.
pdf_obj *newForm(fz_context *ctx, pdf_document *doc, const PageContext &page, pdf_obj *res, fz_buffer *content,
                 Pass *pass, pdf_obj *settings, pdf_obj *record)
{
    pdf_obj *dict = pdf_new_dict(ctx, doc, 10);
    pdf_obj *form = nullptr;
    fz_try(ctx)
    {
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Form));
        if (pass)
            pdf_dict_put(ctx, dict, PDF_NAME(BBox), pass->rect(doc, page.box));
        else
            pdf_dict_put_rect(ctx, dict, PDF_NAME(BBox), page.box);
        if (!fz_is_identity(page.toPage))
            pdf_dict_put_matrix(ctx, dict, PDF_NAME(Matrix), page.toPage);
        pdf_dict_put(ctx, dict, PDF_NAME(Resources), res);
        if (pass)
            pdf_dict_put(ctx, dict, pass->name("PieceInfo"), pass->pieceInfo(doc, settings, record));
        else
            pdf_dict_puts_drop(ctx, dict, "PieceInfo", newPieceInfo(ctx, doc, settings, record));
        form = addStream(ctx, doc, dict, content);
    }
    fz_always(ctx) pdf_drop_obj(ctx, dict);
    fz_catch(ctx) fz_rethrow(ctx);
    return form;
}

} // namespace

std::u32string resolveText(const TextNode &text, const Decoration &decoration, const PageContext &page)
{
    std::u32string out;
    resolve(text, decoration, page, 0, out);
    return out;
}


PageContext seenPage(fz_context *ctx, pdf_obj *page, int index, int count)
{
    PageContext pc{fz_empty_rect, index, count};
    // Most pages hold their boxes themselves; the tree is climbed only for what they lack.
    auto inherited = [&](pdf_obj *key) {
        pdf_obj *own = pdf_dict_get(ctx, page, key);
        return own ? own : pdf_dict_get_inheritable(ctx, page, key);
    };
    fz_rect media = pdf_to_rect(ctx, inherited(PDF_NAME(MediaBox)));
    if (fz_is_empty_rect(media))
        media = fz_make_rect(0, 0, 612, 792);
    pdf_obj *c = inherited(PDF_NAME(CropBox));
    fz_rect crop = c ? fz_intersect_rect(pdf_to_rect(ctx, c), media) : media;
    pc.box = fz_is_empty_rect(crop) ? media : crop;
    const int rotate = pdf_to_int(ctx, inherited(PDF_NAME(Rotate)));
    if (rotate % 90 != 0 || rotate % 360 == 0)
        return pc; // MuPDF shows other angles unturned too
    // A turned page is drawn in its own upright space, [0 0 width height],
    // that the form's matrix takes to page space.
    fz_rect unused;
    fz_matrix ctm; // page space to the seen page, y down
    pdf_page_obj_transform(ctx, page, &unused, &ctm);
    const fz_rect seen = fz_transform_rect(pc.box, ctm);
    const float w = seen.x1 - seen.x0, h = seen.y1 - seen.y0;
    const fz_matrix toSeen = fz_concat(fz_concat(ctm, fz_translate(-seen.x0, -seen.y0)), fz_make_matrix(1, 0, 0, -1, 0, h));
    pc.toPage = fz_invert_matrix(toSeen);
    pc.box = fz_make_rect(0, 0, w, h);
    return pc;
}

float marginPoints(int unit, float value, float pageExtent)
{
    switch (unit) {
    case 2: return value * pageExtent;
    case 3: return value * 72.f / 2.54f;
    case 4: return value * 72.f / 25.4f;
    case 5: return value * 12.f;
    case 6: return value;
    default: return value * 72.f;
    }
}

pdf_obj *drawPlacement(fz_context *ctx, pdf_document *doc, const Decoration &d, pdf_obj *settings,
                       const PageContext &page, pdf_obj *record)
{
    fz_buffer *buf = fz_new_buffer(ctx, 512);
    pdf_obj *res = nullptr, *form = nullptr;
    fz_var(res);
    fz_var(form);
    fz_try(ctx)
    {
        // Placements of one pass draw with the same resources.
        Pass *pass = Pass::current();
        res = pass ? pdf_keep_obj(ctx, pass->resources(doc)) : pdf_new_dict(ctx, doc, 4);
        const float opacity = d.opacity;
        if (opacity < 1.f && !pdf_dict_gets(ctx, subDict(ctx, res, "ExtGState"), "GS0")) {
            pdf_obj *gs = pdf_new_dict(ctx, doc, 3);
            pdf_dict_put(ctx, gs, PDF_NAME(Type), PDF_NAME(ExtGState));
            pdf_dict_put_real(ctx, gs, PDF_NAME(ca), opacity);
            pdf_dict_put_real(ctx, gs, PDF_NAME(CA), opacity);
            pdf_dict_puts_drop(ctx, subDict(ctx, res, "ExtGState"), "GS0", gs);
        }
        if (opacity < 1.f)
            fz_append_string(ctx, buf, "/GS0 gs\n");
        if (d.isHeaderFooter())
            drawHeaderFooter(ctx, buf, res, d, page);
        else if (d.element)
            drawBackground(ctx, buf, res, d, page);
        form = newForm(ctx, doc, page, res, buf, pass && pdf_is_indirect(ctx, settings) ? pass : nullptr, settings,
                       record);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, res);
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, form);
        fz_rethrow(ctx);
    }
    return form;
}

} // namespace nsVellum::engine::decoration
