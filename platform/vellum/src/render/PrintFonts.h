#pragma once
// Fonts of a PDF made into TrueType fonts that Qt can draw text with, so
// that a painter writing PDF or PostScript (a printer) embeds real text:
// each glyph keeps its outline and the document's width, and maps to the
// character the document gives it, so that the printed file stays
// searchable.

#include <mupdf/fitz.h>

#include <QRawFont>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nsVellum::engine {

// Runs f inside fz_try; false when MuPDF threw (nothing is recorded). f must
// not own C++ objects that need destruction.
template <class F>
bool fzQuiet(fz_context *ctx, F &&f)
{
    bool ok = true;
    fz_try(ctx) { f(); }
    fz_catch(ctx) { ok = false; }
    return ok;
}

// The TrueType program of a set of glyphs. Outlines are in em units, y up;
// curves become quadratic splines within a thousandth of an em.
struct TrueTypeGlyph {
    std::vector<std::vector<std::pair<double, double>>> contours; // points, on and off the curve
    std::vector<std::vector<bool>> onCurve;
    double advance = 0;
    char32_t unicode = 0; // 0: none
};
QByteArray buildTrueType(const std::vector<TrueTypeGlyph> &glyphs, const QString &family);

// Glyph outline of MuPDF's path (em units) as TrueType contours.
void outlineToContours(fz_context *ctx, const fz_path *path, TrueTypeGlyph *glyph);

// The glyphs of one font drawn so far and the Qt fonts that hold them.
// A glyph standing for several characters (a ligature) becomes one glyph
// per character, the first with the outline, the others empty, so that
// each character is found in the printed text. As a Qt font maps each
// character to one glyph, glyphs whose characters are taken go to a
// further Qt font of the same face.
class PrintFont {
public:
    struct Unit {
        int layer = 0;
        quint32 index = 0; // glyph of the layer's Qt font
        double offset = 0; // along the baseline from the glyph's origin, em
    };
    // Notes a glyph (and the characters it stands for) that a page draws.
    void want(fz_context *ctx, fz_font *font, int gid, const std::u32string &chars);
    // Builds the Qt fonts again that lack a wanted glyph; false when they
    // cannot be made.
    bool ready(fz_context *ctx, fz_font *font);
    // Where the glyph is drawn from; null for a glyph never wanted.
    const std::vector<Unit> *unitsFor(int gid) const;
    QRawFont layerFont(int layer) const;

private:
    friend class PrintFontSet;
    struct Layer {
        std::map<char32_t, int> owner; // character -> unit key
        std::vector<int> order; // unit keys (gid * 8 + part) by glyph number - 1
        std::vector<char32_t> unicode; // by glyph number - 1
        bool stale = true;
        QRawFont raw;
    };
    struct Glyph {
        std::vector<Unit> units;
        int parts = 1;
        double advance = 0;
    };
    std::map<int, Glyph> m_glyphs;
    std::vector<Layer> m_layers;
    char32_t m_nextPrivate = 0xE000;
    bool m_failed = false;
    std::vector<int> m_appFonts;
};

// Every font a print has drawn with, by the font program's digest. Shared
// by the threads that print; a font's Qt fonts stay registered until the
// set is cleared.
class PrintFontSet {
public:
    static PrintFontSet &shared();
    // The entry of the font; null for fonts without outlines (Type 3).
    std::shared_ptr<PrintFont> fontFor(fz_context *ctx, fz_font *font);
    // Drops the Qt fonts of every entry.
    void clear();
    std::mutex &lock() { return m_lock; }
    static constexpr double kPixelSize = 1000.0;

private:
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<PrintFont>> m_fonts;
};

// The characters a ligature glyph stands for, as one character where
// Unicode has one (fi, fl, ff, ffi, ffl); otherwise the first.
char32_t unicodeForChars(const std::u32string &chars);

} // namespace nsVellum::engine
