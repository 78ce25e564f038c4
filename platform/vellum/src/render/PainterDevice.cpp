/*
 * Draws a MuPDF display list onto a QPainter for printing, as text, paths and images where Qt can
 * show the page and as a picture of it elsewhere. drawListForPrint first runs the list through a
 * probe device, which draws nothing but gathers the fonts' glyphs and looks for features the
 * painter can't take. It then runs the list again, through a painter device or, in bands, through
 * MuPDF's own renderer. The painter device's callbacks keep stacks of open containers and clip
 * bounds that must grow and shrink together. Print fonts, converted images and page counts outlive
 * a page and are shared under locks or as atomics.
 */
#include "PainterDevice.h"

#include "PrintFonts.h"

#include "core/EngineContext.h"

#include <vellum/Render.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <vector>

namespace nsVellum::engine {
namespace {

// Both libraries multiply row vectors, so the six numbers carry over in order and products read
// left to right: the first factor is applied first.
QTransform toQt(fz_matrix m) { return QTransform(m.a, m.b, m.c, m.d, m.e, m.f); }

// Written as a negated comparison so that a NaN determinant counts as degenerate too; callers skip
// such matrices, which flatten the drawing to nothing and can't be inverted.
bool degenerate(fz_matrix m) { return !(std::abs(m.a * m.d - m.b * m.c) > 1e-12f); }

// Compares with a tolerance that grows with the scale of the first matrix, because large
// placements carry larger float errors.
bool sameMatrix(fz_matrix a, fz_matrix b)
{
    // An image scaled to 600 by 800 has a tolerance of 1e-3 * 1400 = 1.4 units, applied to its
    // offsets as well; below a scale sum of 1 it stays at 1e-3.
    const float tolerance = 1e-3f * std::max(1.0f, std::abs(a.a) + std::abs(a.b) + std::abs(a.c) + std::abs(a.d));
    return std::abs(a.a - b.a) < tolerance && std::abs(a.b - b.b) < tolerance && std::abs(a.c - b.c) < tolerance &&
           std::abs(a.d - b.d) < tolerance && std::abs(a.e - b.e) < tolerance && std::abs(a.f - b.f) < tolerance;
}

// The characters each glyph of a span stands for: its own, then those of
// the glyph-less items after it (a ligature).
template <typename F>
void forEachGlyph(const fz_text_span *span, F &&f)
{
    // Glyph-less items ahead of the first glyph in a span belong to no glyph and are dropped. A
    // glyph without a positive character is still passed on, with an empty string if nothing
    // follows it.
    for (int i = 0; i < span->len; ++i) {
        const fz_text_item &item = span->items[i];
        if (item.gid < 0)
            continue;
        std::u32string chars;
        // Latin ligatures read as their letters, as text tools expect.
        static const char32_t *const ligatures[] = {U"ff", U"fi", U"fl", U"ffi", U"ffl", U"st", U"st"};
        // The table follows the code points: 0xFB03 gives index 3, "ffi". A glyph so spelled out
        // still takes the characters of the glyph-less items after it.
        if (item.ucs >= 0xFB00 && item.ucs <= 0xFB06)
            chars += ligatures[item.ucs - 0xFB00];
        else if (item.ucs > 0)
            chars += char32_t(item.ucs);
        for (int k = i + 1; k < span->len && span->items[k].gid < 0; ++k)
            if (span->items[k].ucs > 0)
                chars += char32_t(span->items[k].ucs);
        f(item, chars);
    }
}

// ---- the check ahead of drawing ----

struct ProbeDevice {
    // Must stay the first member: MuPDF hands callbacks a pointer to it, and probe() casts that
    // back to the whole struct.
    fz_device super;
    bool raster = false;
    // Clips of the image masks (true) and others (false) still open; an
    // image mask clip holds only the one image that it masks.
    std::vector<bool> clips;
    // One count for each true entry of clips, telling how many images were drawn inside that mask;
    // pushed and popped together with maskMatrices.
    std::vector<int> maskUses;
    std::vector<fz_matrix> maskMatrices;
    // Points at a map owned by listNeedsRaster, which must outlive the run. The shared pointers
    // hold the print fonts until their glyphs are made.
    std::map<fz_font *, std::shared_ptr<PrintFont>> *fonts = nullptr;
};

ProbeDevice *probe(fz_device *dev) { return reinterpret_cast<ProbeDevice *>(dev); }

// Looks through the whole stack, since an ordinary clip opened inside an image mask is still
// subject to that mask.
bool insideMask(ProbeDevice *p) { return std::find(p->clips.begin(), p->clips.end(), true) != p->clips.end(); }

// Called by the callbacks for marks and clips: harmless outside an image mask, but inside one
// anything except its single image means the page can't be drawn as vectors.
void probeMark(fz_context *, fz_device *dev)
{
    if (insideMask(probe(dev)))
        probe(dev)->raster = true;
}

// Registers each glyph with its characters before anything is drawn, so that listNeedsRaster can
// make the fonts with the glyphs of the whole page. A font that the set can't supply sends the
// page to the raster path, while the other spans are still gathered.
void probeText(fz_context *ctx, fz_device *dev, const fz_text *text)
{
    ProbeDevice *p = probe(dev);
    PrintFontSet &set = PrintFontSet::shared();
    // Held over all the spans, as fontFor and want work on fonts shared between threads. The mutex
    // isn't recursive, so no caller may already hold it.
    std::lock_guard<std::mutex> guard(set.lock());
    for (const fz_text_span *span = text->head; span; span = span->next) {
        std::shared_ptr<PrintFont> font = set.fontFor(ctx, span->font);
        if (!font) {
            p->raster = true;
            continue;
        }
        forEachGlyph(span, [&](const fz_text_item &item, const std::u32string &chars) {
            font->want(ctx, span->font, item.gid, chars);
        });
        (*p->fonts)[span->font] = font;
    }
}

void probeFillPath(fz_context *ctx, fz_device *dev, const fz_path *, int, fz_matrix, fz_colorspace *, const float *,
                   float, fz_color_params)
{
    probeMark(ctx, dev);
}
void probeStrokePath(fz_context *ctx, fz_device *dev, const fz_path *, const fz_stroke_state *, fz_matrix,
                     fz_colorspace *, const float *, float, fz_color_params)
{
    probeMark(ctx, dev);
}
// The mark comes before the push here and in the other clip callbacks, so a clip is judged by what
// encloses it and not by itself.
void probeClipPath(fz_context *ctx, fz_device *dev, const fz_path *, int, fz_matrix, fz_rect)
{
    probeMark(ctx, dev);
    probe(dev)->clips.push_back(false);
}
void probeClipStrokePath(fz_context *ctx, fz_device *dev, const fz_path *, const fz_stroke_state *, fz_matrix, fz_rect)
{
    probeMark(ctx, dev);
    probe(dev)->clips.push_back(false);
}
void probeFillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix, fz_colorspace *, const float *,
                   float, fz_color_params)
{
    probeMark(ctx, dev);
    probeText(ctx, dev, text);
}
void probeStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix,
                     fz_colorspace *, const float *, float, fz_color_params)
{
    probeMark(ctx, dev);
    probeText(ctx, dev, text);
}
void probeClipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix, fz_rect)
{
    probeMark(ctx, dev);
    probeText(ctx, dev, text);
    probe(dev)->clips.push_back(false);
}
void probeClipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix,
                         fz_rect)
{
    probeMark(ctx, dev);
    probeText(ctx, dev, text);
    probe(dev)->clips.push_back(false);
}
// Invisible text leaves no mark, so it never forces a raster by lying inside a mask, but its
// glyphs are needed for the findable text.
void probeIgnoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix)
{
    probeText(ctx, dev, text);
}
void probeFillShade(fz_context *ctx, fz_device *dev, fz_shade *, fz_matrix, float, fz_color_params)
{
    probeMark(ctx, dev);
}
void probeFillImage(fz_context *, fz_device *dev, fz_image *, fz_matrix ctm, float, fz_color_params)
{
    ProbeDevice *p = probe(dev);
    if (!insideMask(p))
        return;
    // Only the image right inside its own mask, drawn where the mask is.
    if (p->clips.back() && p->maskUses.back() == 0 && sameMatrix(p->maskMatrices.back(), ctm))
        ++p->maskUses.back();
    else
        p->raster = true;
}
void probeFillImageMask(fz_context *ctx, fz_device *dev, fz_image *, fz_matrix, fz_colorspace *, const float *, float,
                        fz_color_params)
{
    probeMark(ctx, dev);
}
void probeClipImageMask(fz_context *ctx, fz_device *dev, fz_image *, fz_matrix ctm, fz_rect)
{
    // Marked before its own push: a lone mask passes, while a mask nested in another sets raster.
    probeMark(ctx, dev);
    ProbeDevice *p = probe(dev);
    p->clips.push_back(true);
    p->maskUses.push_back(0);
    p->maskMatrices.push_back(ctm);
}
void probePopClip(fz_context *, fz_device *dev)
{
    ProbeDevice *p = probe(dev);
    // An unmatched pop is ignored, so the stacks never underflow.
    if (p->clips.empty())
        return;
    // Read before clips is popped, as this flag tells whether the two mask stacks have an entry to
    // give up.
    if (p->clips.back()) {
        p->maskUses.pop_back();
        p->maskMatrices.pop_back();
    }
    p->clips.pop_back();
}
// A soft mask sends the page to the raster path whatever it holds; the painter device has no way
// to apply one.
void probeBeginMask(fz_context *, fz_device *dev, fz_rect, int, fz_colorspace *, const float *, fz_color_params)
{
    probe(dev)->raster = true;
}
// The finished mask acts as a clip until a pop_clip ends it, so it needs an entry for probePopClip
// to remove.
void probeEndMask(fz_context *, fz_device *dev) { probe(dev)->clips.push_back(false); }
// Isolation and plain alpha are accepted, since the painter device handles alpha by opacity;
// knockout and any blend mode but normal are not.
void probeBeginGroup(fz_context *, fz_device *dev, fz_rect, fz_colorspace *, int, int knockout, int blendmode, float)
{
    if (knockout || (blendmode & FZ_BLEND_MODEMASK) != FZ_BLEND_NORMAL)
        probe(dev)->raster = true;
}
int probeBeginTile(fz_context *, fz_device *dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    probe(dev)->raster = true;
    // Zero tells MuPDF that the tile isn't cached, so the content of the tile is run too and its
    // glyphs are gathered.
    return 0;
}

// ---- drawing ----

enum class Container { Nothing, Saved, ImageMask };

struct ImageMaskClip {
    fz_image *mask = nullptr;
    fz_matrix ctm = fz_identity;
};

// State of one run over a list. Each entry in containers has a matching one in bounds, and bounds
// has one more at the bottom, the page area, which is never popped. The struct lives in memory
// from MuPDF, so newPainterDevice builds the members and devDrop ends them.
struct PainterDevice {
    // First for the same reason as in ProbeDevice: painterDev() casts a pointer to it back to the
    // whole.
    fz_device super;
    QPainter *painter = nullptr;
    // The painter's transform when the device was made; each drawing call sets its world transform
    // to its own matrix followed by this one.
    QTransform base;
    VectorDrawOptions options;
    std::vector<Container> containers;
    // The units are those of the list after ctm but before base, which is why deviceBounds leaves
    // base out.
    std::vector<QRectF> bounds; // of the clips, painter units
    // Each entry owns a reference to its mask image, dropped by devPopClip or, for entries left
    // over, by devDrop.
    std::vector<ImageMaskClip> masks;
    // A depth rather than a flag, because mask definitions can nest; fills and strokes do nothing
    // while it is above zero, but clips are still pushed so that their pops match.
    int skipping = 0; // inside a soft mask's definition
};

PainterDevice *painterDev(fz_device *dev) { return reinterpret_cast<PainterDevice *>(dev); }

// Images already turned into Qt's, so that an image drawn again (a logo on
// every page) is the same image to the painter and written once.
class ImageCache {
public:
    // A hit moves to the front, so that add evicts the entry unused for longest; a miss gives a
    // null QImage. The same image under another mask is another entry, as the mask is baked into
    // the pixels.
    QImage find(fz_context *ctx, fz_image *image, fz_image *mask)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->image == image && it->mask == mask) {
                // Splicing relinks the node without invalidating the iterator, so it can still be
                // read on the next line.
                m_entries.splice(m_entries.begin(), m_entries, it);
                return it->qimage;
            }
        }
        (void)ctx;
        return {};
    }
    // Doesn't look for an existing entry, so callers try find first.
    void add(fz_context *ctx, fz_image *image, fz_image *mask, const QImage &qimage)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The entry holds references to both images. While it lives their addresses can't be
        // reused for other images, which makes comparing pointers in find sound.
        m_entries.push_front({fz_keep_image(ctx, image), fz_keep_image(ctx, mask), qimage});
        while (m_entries.size() > 48) {
            fz_drop_image(ctx, m_entries.back().image);
            fz_drop_image(ctx, m_entries.back().mask);
            m_entries.pop_back();
        }
    }

    // Gives back the references taken by add; the list must not be emptied without this, or the
    // images would leak.
    void clear(fz_context *ctx)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (Entry &entry : m_entries) {
            fz_drop_image(ctx, entry.image);
            fz_drop_image(ctx, entry.mask);
        }
        m_entries.clear();
    }

private:
    struct Entry {
        fz_image *image;
        fz_image *mask;
        QImage qimage;
    };
    std::mutex m_lock;
    std::list<Entry> m_entries;
};

ImageCache &imageCache()
{
    static ImageCache cache;
    return cache;
}

// A missing colour space or colour gives black. The clamps matter because fromRgbF doesn't accept
// components outside 0 to 1, and a conversion may stray past the ends.
QColor toColor(fz_context *ctx, fz_colorspace *cs, const float *color, float alpha, fz_color_params params)
{
    float rgb[3] = {0, 0, 0};
    if (cs && color)
        fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params);
    return QColor::fromRgbF(std::clamp(rgb[0], 0.0f, 1.0f), std::clamp(rgb[1], 0.0f, 1.0f),
                            std::clamp(rgb[2], 0.0f, 1.0f), std::clamp(alpha, 0.0f, 1.0f));
}

struct PathBuild {
    QPainterPath path;
};

void pathMove(fz_context *, void *arg, float x, float y) { static_cast<PathBuild *>(arg)->path.moveTo(x, y); }
void pathLine(fz_context *, void *arg, float x, float y) { static_cast<PathBuild *>(arg)->path.lineTo(x, y); }
void pathCurve(fz_context *, void *arg, float x1, float y1, float x2, float y2, float x3, float y3)
{
    static_cast<PathBuild *>(arg)->path.cubicTo(x1, y1, x2, y2, x3, y3);
}
void pathClose(fz_context *, void *arg) { static_cast<PathBuild *>(arg)->path.closeSubpath(); }

// Replays a MuPDF path into a Qt path in the same coordinates. The walker's optional callbacks
// stay null, so rectangles and shorthand curves arrive through these four as well.
QPainterPath toPath(fz_context *ctx, const fz_path *path, bool evenOdd)
{
    fz_path_walker walker = {};
    walker.moveto = pathMove;
    walker.lineto = pathLine;
    walker.curveto = pathCurve;
    walker.closepath = pathClose;
    PathBuild build;
    fz_walk_path(ctx, path, &walker, &build);
    // Set explicitly, since a QPainterPath starts out with the odd-even rule.
    build.path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return build.path;
}

// Turns MuPDF's stroke settings into a pen whose width is in the path's own units, so the matrix
// set on the painter scales it along with the path.
QPen toPen(const fz_stroke_state *stroke, const QBrush &brush)
{
    const double width = stroke->linewidth;
    QPen pen(brush, width);
    // A QPen has a single cap style, so the start cap stands for the end and dash caps too; styles
    // other than round and square become flat.
    switch (stroke->start_cap) {
    case FZ_LINECAP_ROUND:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case FZ_LINECAP_SQUARE:
        pen.setCapStyle(Qt::SquareCap);
        break;
    default:
        pen.setCapStyle(Qt::FlatCap);
        break;
    }
    switch (stroke->linejoin) {
    case FZ_LINEJOIN_ROUND:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case FZ_LINEJOIN_BEVEL:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    default:
        // This join falls back to a bevel when the miter limit is passed, as PDF does; Qt's plain
        // miter join would cut the tip off at the limit instead.
        pen.setJoinStyle(Qt::SvgMiterJoin);
        pen.setMiterLimit(stroke->miterlimit);
        break;
    }
    if (stroke->dash_len > 0) {
        // Qt's dashes are in line widths.
        const double unit = width > 0 ? width : 1.0;
        QList<qreal> dashes;
        bool any = false;
        for (int i = 0; i < stroke->dash_len && i < 32; ++i) {
            dashes << std::max(0.0, double(stroke->dash_list[i])) / unit;
            any = any || stroke->dash_list[i] > 0;
        }
        // Qt wants an even number of entries. Repeating an odd list keeps PDF's meaning, where
        // dashes and gaps swap roles on each round: 1 2 3 becomes 1 2 3 1 2 3.
        if (dashes.size() % 2)
            dashes += dashes;
        // A pattern of nothing but zeros would never advance, so the line stays solid.
        if (any) {
            pen.setDashPattern(dashes);
            pen.setDashOffset(stroke->dash_phase / unit);
        }
    }
    return pen;
}

void setMatrix(PainterDevice *d, fz_matrix ctm) { d->painter->setWorldTransform(toQt(ctm) * d->base); }

// For a rotated or skewed matrix this is the box around the mapped shape, so the bounds may be
// larger than the clip but never smaller.
QRectF deviceBounds(const QTransform &ctm, const QRectF &r) { return ctm.mapRect(r); }

// Opens a real clip: the painter's save, the bounds entry and the container entry belong together
// and are undone together by devPopClip.
void pushClip(PainterDevice *d, const QPainterPath &path, const QTransform &ctm)
{
    const QRectF area = deviceBounds(ctm, path.boundingRect()) & d->bounds.back();
    d->bounds.push_back(area);
    d->painter->save();
    // The clip path is read under the current transform, so this must come before setClipPath. The
    // restore later brings back the old transform as well.
    d->painter->setWorldTransform(ctm * d->base);
    d->painter->setClipPath(path, Qt::IntersectClip);
    d->containers.push_back(Container::Saved);
}

// Collects the glyphs of all the spans in one path, in text space before ctm. A glyph that gives
// no outline is left out, and reported through missing when the caller passes it.
QPainterPath glyphOutlines(fz_context *ctx, const fz_text *text, bool *missing)
{
    QPainterPath all;
    // With the winding rule, glyphs that overlap in the same direction stay filled; odd-even would
    // punch holes where they cross.
    all.setFillRule(Qt::WindingFill);
    for (const fz_text_span *span = text->head; span; span = span->next) {
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            if (item.gid < 0)
                continue;
            // The span's matrix gives size and slant, and its offset is replaced by the glyph's
            // own position.
            fz_matrix trm = span->trm;
            trm.e = item.x;
            trm.f = item.y;
            fz_path *path = nullptr;
            if (fzQuiet(ctx, [&] { path = fz_outline_glyph(ctx, span->font, item.gid, trm); }) && path)
                all.addPath(toPath(ctx, path, false));
            else if (missing)
                *missing = true;
            fz_drop_path(ctx, path);
        }
    }
    return all;
}

// Draws the spans whose fonts are ready as text; answers false for a span
// that must be drawn as outlines.
bool drawSpanAsText(fz_context *ctx, PainterDevice *d, const fz_text_span *span, fz_matrix ctm, const QColor &color)
{
    // Vertical writing goes to the outlines.
    if (span->wmode)
        return false;
    fz_matrix lin = span->trm;
    lin.e = lin.f = 0;
    // Nothing would show, and the inverse below needs a matrix that can be inverted.
    if (degenerate(lin) || degenerate(ctm))
        return true;
    const fz_matrix inv = fz_invert_matrix(lin);
    const double size = PrintFontSet::kPixelSize;
    // Runs of glyphs of one Qt font, in the order of the text.
    struct Run {
        int layer;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<Run> runs;
    std::vector<QRawFont> fonts;
    {
        PrintFontSet &set = PrintFontSet::shared();
        std::lock_guard<std::mutex> guard(set.lock());
        // Asking for the glyphs again lets this work when no probe ran before; ready must follow
        // the requests, and unitsFor must follow ready.
        std::shared_ptr<PrintFont> font = set.fontFor(ctx, span->font);
        if (!font)
            return false;
        forEachGlyph(span, [&](const fz_text_item &item, const std::u32string &chars) {
            font->want(ctx, span->font, item.gid, chars);
        });
        if (!font->ready(ctx, span->font))
            return false;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            const std::vector<PrintFont::Unit> *units = item.gid >= 0 ? font->unitsFor(item.gid) : nullptr;
            if (!units)
                continue;
            // Takes the position back into glyph space, where the em is 1. With a 12-unit matrix,
            // an item at (24, 36) becomes (2, 3), is stored as (2 * size, -3 * size), and the
            // transform set for drawing brings it back to (24, 36).
            const fz_point at = fz_transform_point_xy(item.x, item.y, inv);
            // One glyph may be made of several units, each shifted sideways by its offset in ems.
            for (const PrintFont::Unit &unit : *units) {
                if (runs.empty() || runs.back().layer != unit.layer)
                    runs.push_back({unit.layer, {}, {}});
                runs.back().glyphs << unit.index;
                runs.back().positions << QPointF((at.x + unit.offset) * size, -at.y * size);
            }
        }
        // Layers are numbered from 0 without gaps, so the first invalid font ends the list.
        for (size_t layer = 0;; ++layer) {
            QRawFont raw = font->layerFont(int(layer));
            if (!raw.isValid())
                break;
            fonts.push_back(raw);
        }
    }
    // Undoes the pixel size of the raw fonts and flips y, as Qt's glyphs grow downwards and the
    // text's upwards.
    const QTransform unit(1.0 / size, 0, 0, -1.0 / size, 0, 0);
    d->painter->setWorldTransform(unit * toQt(lin) * toQt(ctm) * d->base);
    // Qt paints glyph runs with the pen, not the brush.
    d->painter->setPen(QPen(color));
    d->painter->setBrush(Qt::NoBrush);
    for (const Run &run : runs) {
        // A run whose layer gave no valid font is skipped rather than indexing past the end.
        if (size_t(run.layer) >= fonts.size())
            continue;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(fonts[size_t(run.layer)]);
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.positions);
        d->painter->drawGlyphRun(QPointF(0, 0), glyphRun);
    }
    return true;
}

// Decides span by span, so one font without Qt outlines doesn't turn the rest of the text into
// paths.
void drawText(fz_context *ctx, PainterDevice *d, const fz_text *text, fz_matrix ctm, const QColor &color)
{
    for (const fz_text_span *span = text->head; span; span = span->next) {
        if (drawSpanAsText(ctx, d, span, ctm, color))
            continue;
        // A font without outlines for Qt: its glyphs as filled paths.
        fz_text one = {};
        // A shallow copy with its link cut, so that glyphOutlines sees this span alone. It borrows
        // the items of the original and must not be dropped.
        fz_text_span copy = *span;
        copy.next = nullptr;
        one.head = one.tail = &copy;
        const QPainterPath outlines = glyphOutlines(ctx, &one, nullptr);
        setMatrix(d, ctm);
        d->painter->setPen(Qt::NoPen);
        d->painter->setBrush(color);
        d->painter->drawPath(outlines);
    }
}

void devFillPath(fz_context *ctx, fz_device *dev, const fz_path *path, int evenOdd, fz_matrix ctm, fz_colorspace *cs,
                 const float *color, float alpha, fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    setMatrix(d, ctm);
    // Without this the pen left by an earlier call would also stroke the outline.
    d->painter->setPen(Qt::NoPen);
    d->painter->setBrush(toColor(ctx, cs, color, alpha, params));
    d->painter->drawPath(toPath(ctx, path, evenOdd));
}

void devStrokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm,
                   fz_colorspace *cs, const float *color, float alpha, fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    setMatrix(d, ctm);
    d->painter->setPen(toPen(stroke, toColor(ctx, cs, color, alpha, params)));
    d->painter->setBrush(Qt::NoBrush);
    d->painter->drawPath(toPath(ctx, path, false));
}

// Unlike the fills, clip callbacks don't return early for a degenerate matrix or inside a mask
// definition: a pop follows each of them, so an entry has to be pushed in any case.
void devClipPath(fz_context *ctx, fz_device *dev, const fz_path *path, int evenOdd, fz_matrix ctm, fz_rect)
{
    PainterDevice *d = painterDev(dev);
    const QPainterPath qpath = toPath(ctx, path, evenOdd);
    const QTransform m = toQt(ctm);
    // A rectangle that holds everything drawn so far clips nothing.
    if (qpath.elementCount() <= 6 && m.isAffine() && !m.isRotating()) {
        const QRectF rect = qpath.boundingRect();
        QPainterPath box;
        box.addRect(rect);
        const QRectF onDevice = m.mapRect(rect);
        // Both subtractions must come out empty: only then is the path its own bounding box and
        // not, say, a triangle within it.
        if (onDevice.contains(d->bounds.back()) && (qpath.subtracted(box).isEmpty()) &&
            (box.subtracted(qpath).isEmpty())) {
            // The bounds are repeated and an empty container pushed so that the matching pop stays
            // balanced.
            d->bounds.push_back(d->bounds.back());
            d->containers.push_back(Container::Nothing);
            return;
        }
    }
    pushClip(d, qpath, m);
}

// The stroke's outline is built in the path's own space and transformed afterwards, so its width
// scales as it would when painted. The pen's colour plays no part.
void devClipStrokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke,
                       fz_matrix ctm, fz_rect)
{
    PainterDevice *d = painterDev(dev);
    const QPen pen = toPen(stroke, Qt::black);
    QPainterPathStroker stroker(pen);
    pushClip(d, stroker.createStroke(toPath(ctx, path, false)), toQt(ctm));
}

void devFillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
                 const float *color, float alpha, fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    drawText(ctx, d, text, ctm, toColor(ctx, cs, color, alpha, params));
}

// Stroked text is painted as paths, so Qt receives shapes here and not characters.
void devStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke, fz_matrix ctm,
                   fz_colorspace *cs, const float *color, float alpha, fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    const QPainterPath outlines = glyphOutlines(ctx, text, nullptr);
    setMatrix(d, ctm);
    d->painter->setPen(toPen(stroke, toColor(ctx, cs, color, alpha, params)));
    d->painter->setBrush(Qt::NoBrush);
    d->painter->drawPath(outlines);
}

void devClipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_rect)
{
    PainterDevice *d = painterDev(dev);
    pushClip(d, glyphOutlines(ctx, text, nullptr), toQt(ctm));
}

void devClipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke,
                       fz_matrix ctm, fz_rect)
{
    PainterDevice *d = painterDev(dev);
    QPainterPathStroker stroker(toPen(stroke, Qt::black));
    pushClip(d, stroker.createStroke(glyphOutlines(ctx, text, nullptr)), toQt(ctm));
}

// Painted as text with zero alpha. A span that can't be drawn as text is dropped, since invisible
// outlines would add nothing to find.
void devIgnoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm)
{
    // Invisible text (a scan's recognised words) stays findable.
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    for (const fz_text_span *span = text->head; span; span = span->next)
        drawSpanAsText(ctx, d, span, ctm, QColor(0, 0, 0, 0));
}

// Copies the samples, so the pixmap can be dropped afterwards. Layouts without a matching Qt
// format, such as four colour components without alpha, give a null image; callers must convert
// first.
QImage fromPixmap(fz_context *ctx, fz_pixmap *pix, bool coverage = false)
{
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix);
    const int n = fz_pixmap_components(ctx, pix);
    const int alpha = fz_pixmap_alpha(ctx, pix);
    const unsigned char *samples = fz_pixmap_samples(ctx, pix);
    const int stride = fz_pixmap_stride(ctx, pix);
    QImage::Format format = QImage::Format_Invalid;
    // The component count includes alpha, so 1 with alpha is a pure stencil and 4 with alpha is
    // RGB plus alpha. For coverage the stencil is labelled grey, so that its values can be read as
    // intensities.
    if (n == 1 && !alpha)
        format = QImage::Format_Grayscale8;
    else if (n == 1 && alpha)
        format = coverage ? QImage::Format_Grayscale8 : QImage::Format_Alpha8;
    else if (n == 3 && !alpha)
        format = QImage::Format_RGB888;
    else if (n == 4 && alpha)
        format = QImage::Format_RGBA8888_Premultiplied;
    if (format == QImage::Format_Invalid || w <= 0 || h <= 0)
        return {};
    QImage image(w, h, format);
    if (image.isNull())
        return {};
    // Row lengths differ: an RGB row 5 pixels wide is 15 bytes, while Qt pads it to 16. Only the
    // bytes both sides have are copied.
    const int row = std::min<int>(int(image.bytesPerLine()), w * n);
    for (int y = 0; y < h; ++y)
        memcpy(image.scanLine(y), samples + size_t(y) * stride, size_t(row));
    return image;
}

// The image in sRGB at its own resolution (grey stays grey).
QImage imageToQt(fz_context *ctx, fz_image *image, fz_color_params params)
{
    fz_pixmap *pix = nullptr;
    fz_pixmap *converted = nullptr;
    const bool ok = fzQuiet(ctx, [&] {
        pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        fz_colorspace *cs = fz_pixmap_colorspace(ctx, pix);
        // Grey with alpha doesn't count here: it is converted to RGB with alpha, because
        // fromPixmap has no format for two components.
        const bool grey = cs && fz_colorspace_is_gray(ctx, cs) && !fz_pixmap_alpha(ctx, pix);
        if (cs && !grey && cs != fz_device_rgb(ctx))
            converted = fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, params, 1);
    });
    const QImage answer = ok && pix ? fromPixmap(ctx, converted ? converted : pix) : QImage();
    fz_drop_pixmap(ctx, converted);
    fz_drop_pixmap(ctx, pix);
    return answer;
}

// One channel of coverage (a stencil or a soft mask image), 255 painted.
QImage coverageOf(fz_context *ctx, fz_image *image)
{
    fz_pixmap *pix = nullptr;
    fz_pixmap *grey = nullptr;
    const bool ok = fzQuiet(ctx, [&] {
        pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        // A colour mask image: its luminosity.
        if (fz_pixmap_components(ctx, pix) != 1)
            grey = fz_convert_pixmap(ctx, pix, fz_device_gray(ctx), nullptr, nullptr, fz_default_color_params, 0);
    });
    const QImage answer = ok && pix ? fromPixmap(ctx, grey ? grey : pix, true) : QImage();
    fz_drop_pixmap(ctx, grey);
    fz_drop_pixmap(ctx, pix);
    return answer;
}

// Images the document keeps as JPEG may be written so again; any other
// stays lossless.
bool lossyImage(fz_context *ctx, fz_image *image)
{
    const fz_compressed_buffer *buffer = fz_compressed_image_buffer(ctx, image);
    return buffer && (buffer->params.type == FZ_IMAGE_JPEG || buffer->params.type == FZ_IMAGE_JPX);
}

// Draws at the image's own pixel size and lets the transform shrink it: for 200 by 100 pixels, the
// corner (200, 100) lands on (1, 1) before ctm. The image must not be null, as its size is divided
// by.
void drawUnitImage(PainterDevice *d, const QImage &image, fz_matrix ctm, float alpha, bool lossless)
{
    // The image fills the unit square, its first row at the top.
    const QTransform unit = QTransform::fromScale(1.0 / image.width(), 1.0 / image.height());
    d->painter->save();
    d->painter->setWorldTransform(unit * toQt(ctm) * d->base);
    // Multiplied rather than set, so that the alpha of an enclosing group still counts; the
    // restore below undoes it.
    d->painter->setOpacity(d->painter->opacity() * std::clamp(alpha, 0.0f, 1.0f));
    d->painter->setRenderHint(QPainter::LosslessImageRendering, lossless);
    d->painter->drawImage(QPointF(0, 0), image);
    d->painter->restore();
}

void devFillImage(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, float alpha,
                  fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    // The mask applies when it is the innermost container, the one arrangement that the probe lets
    // through inside an image mask.
    fz_image *mask = nullptr;
    if (!d->masks.empty() && d->containers.back() == Container::ImageMask)
        mask = d->masks.back().mask;
    QImage qimage = imageCache().find(ctx, image, mask);
    if (qimage.isNull()) {
        qimage = imageToQt(ctx, image, params);
        // An image that can't be decoded is left out, and the rest of the page goes on.
        if (qimage.isNull())
            return;
        if (mask) {
            QImage coverage = coverageOf(ctx, mask);
            if (!coverage.isNull()) {
                // setAlphaChannel needs equal sizes, so a mask of another resolution is scaled to
                // the image's. If the mask can't be read, the image is drawn without it.
                if (coverage.size() != qimage.size())
                    coverage = coverage.scaled(qimage.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                qimage = qimage.convertToFormat(QImage::Format_ARGB32);
                qimage.setAlphaChannel(coverage);
            }
        }
        // Stored with the mask already applied, so a repeat finds it and skips both decodings.
        imageCache().add(ctx, image, mask, qimage);
    }
    drawUnitImage(d, qimage, ctm, alpha, !lossyImage(ctx, image));
}

// Paints a stencil in the current colour. The cached bitmap holds no colour, so one entry serves
// every colour the stencil is painted in.
void devFillImageMask(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, fz_colorspace *cs,
                      const float *color, float alpha, fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping || degenerate(ctm))
        return;
    QImage stencil = imageCache().find(ctx, image, nullptr);
    if (stencil.isNull()) {
        const QImage coverage = coverageOf(ctx, image);
        if (coverage.isNull())
            return;
        // One bit a pixel, painted in the brush's colour: the stencil stays
        // as small as the document's.
        stencil = QImage(coverage.size(), QImage::Format_Mono);
        stencil.setColorTable({QColor(Qt::black).rgba(), QColor(Qt::white).rgba()});
        const int w = coverage.width(), h = coverage.height();
        const int bytes = int(stencil.bytesPerLine());
        for (int y = 0; y < h; ++y) {
            const uchar *in = coverage.constScanLine(y);
            uchar *out = stencil.scanLine(y);
            memset(out, 0, size_t(bytes));
            // Qt writes set bits as the unpainted ones.
            for (int x = 0; x < w; ++x)
                out[x >> 3] |= uchar((in[x] < 128) << (7 - (x & 7)));
        }
        imageCache().add(ctx, image, nullptr, stencil);
    }
    d->painter->save();
    // Alpha travels in the brush's colour here, not in the painter's opacity as for ordinary
    // images.
    d->painter->setBrush(toColor(ctx, cs, color, alpha, params));
    d->painter->setPen(Qt::NoPen);
    d->painter->setWorldTransform(QTransform::fromScale(1.0 / stencil.width(), 1.0 / stencil.height()) *
                                  toQt(ctm) * d->base);
    d->painter->drawImage(QPointF(0, 0), stencil);
    d->painter->restore();
}

void devClipImageMask(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, fz_rect)
{
    // Kept for the image it masks (checked ahead: nothing else is drawn
    // inside); clipped meanwhile to where the mask lies.
    PainterDevice *d = painterDev(dev);
    // The reference keeps the mask alive until the pop. The painter itself isn't saved or clipped,
    // so popping this entry restores nothing on it.
    d->masks.push_back({fz_keep_image(ctx, image), ctm});
    QPainterPath unit;
    unit.addRect(0, 0, 1, 1);
    d->bounds.push_back(deviceBounds(toQt(ctm), unit.boundingRect()) & d->bounds.back());
    d->containers.push_back(Container::ImageMask);
}

// Undoes exactly one entry, of whatever kind; ends of groups and tiles come here too. A pop with
// nothing open is ignored.
void devPopClip(fz_context *ctx, fz_device *dev)
{
    PainterDevice *d = painterDev(dev);
    if (d->containers.empty())
        return;
    const Container kind = d->containers.back();
    d->containers.pop_back();
    // Keeps the page area at the bottom, since other callbacks read bounds.back() without
    // checking.
    if (d->bounds.size() > 1)
        d->bounds.pop_back();
    if (kind == Container::Saved)
        d->painter->restore();
    else if (kind == Container::ImageMask && !d->masks.empty()) {
        fz_drop_image(ctx, d->masks.back().mask);
        d->masks.pop_back();
    }
}

void devFillShade(fz_context *ctx, fz_device *dev, fz_shade *shade, fz_matrix ctm, float alpha,
                  fz_color_params params)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping)
        return;
    // No shading of Qt's matches PDF's in general: drawn as an image at the
    // raster resolution over the part that the clips leave.
    fz_rect box = fz_bound_shade(ctx, shade, ctm);
    // Starts from the clips' bounds, because a shading may be unbounded; a finite box narrows them
    // further.
    QRectF area = d->bounds.back();
    if (!fz_is_infinite_rect(box))
        area &= QRectF(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    if (area.isEmpty() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return;
    double k = d->options.rasterScale;
    const double pixels = area.width() * area.height() * k * k;
    // Caps the picture at 32 million pixels. The square root is there because k counts in both
    // directions: 1000 by 1000 units at scale 8 are 6.4e7 pixels, so k falls to about 5.66, which
    // gives 3.2e7.
    if (pixels > 3.2e7)
        k *= std::sqrt(3.2e7 / pixels);
    const QRect r = QRectF(area.x() * k, area.y() * k, area.width() * k, area.height() * k).toAlignedRect();
    if (r.isEmpty())
        return;
    fz_pixmap *pix = nullptr;
    // QRect's right and bottom are the last pixels inside, while MuPDF's box ends one past them.
    const fz_irect bbox = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    const bool ok = fzQuiet(ctx, [&] {
        // Has alpha and is cleared to transparent, so parts the shading doesn't reach leave the
        // page below visible.
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), bbox, nullptr, 1);
        fz_clear_pixmap(ctx, pix);
        fz_paint_shade(ctx, shade, nullptr, fz_concat(ctm, fz_scale(float(k), float(k))), pix, params, bbox, nullptr,
                       nullptr);
    });
    const QImage image = ok && pix ? fromPixmap(ctx, pix) : QImage();
    fz_drop_pixmap(ctx, pix);
    if (image.isNull())
        return;
    d->painter->save();
    // Only the scale is undone here: ctm went into the pixels already, and applying it again would
    // move the shading twice.
    d->painter->setWorldTransform(QTransform::fromScale(1.0 / k, 1.0 / k) * d->base);
    d->painter->setOpacity(d->painter->opacity() * std::clamp(alpha, 0.0f, 1.0f));
    d->painter->drawImage(r.topLeft(), image);
    d->painter->restore();
}

void devBeginMask(fz_context *, fz_device *dev, fz_rect, int, fz_colorspace *, const float *, fz_color_params)
{
    // Not drawn (a page with soft masks is drawn as a raster instead).
    ++painterDev(dev)->skipping;
}

// The mask stays in force as a clip until a later pop, so an entry is pushed for that pop to take.
void devEndMask(fz_context *, fz_device *dev)
{
    PainterDevice *d = painterDev(dev);
    if (d->skipping)
        --d->skipping;
    d->bounds.push_back(d->bounds.back());
    d->containers.push_back(Container::Nothing);
}

// The group's alpha is applied to the objects in it through the painter's opacity, and nested
// groups multiply: 0.5 inside 0.5 gives 0.25. The save is made even at full alpha, so that the end
// always has one to restore.
void devBeginGroup(fz_context *, fz_device *dev, fz_rect, fz_colorspace *, int, int, int, float alpha)
{
    PainterDevice *d = painterDev(dev);
    d->painter->save();
    if (alpha < 1.0f)
        d->painter->setOpacity(d->painter->opacity() * std::clamp(alpha, 0.0f, 1.0f));
    d->bounds.push_back(d->bounds.back());
    d->containers.push_back(Container::Saved);
}

void devEndGroup(fz_context *ctx, fz_device *dev) { devPopClip(ctx, dev); }

int devBeginTile(fz_context *, fz_device *dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    PainterDevice *d = painterDev(dev);
    d->bounds.push_back(d->bounds.back());
    d->containers.push_back(Container::Nothing);
    return 0;
}

void devEndTile(fz_context *ctx, fz_device *dev) { devPopClip(ctx, dev); }

// Unwinds whatever the list left open, so that each save on the painter gets its restore, then
// returns the painter to the transform it came with.
void devClose(fz_context *ctx, fz_device *dev)
{
    PainterDevice *d = painterDev(dev);
    while (!d->containers.empty())
        devPopClip(ctx, dev);
    d->painter->setWorldTransform(d->base);
}

// Drops the references to masks still open and ends the C++ members; MuPDF frees the block itself.
// Open saves on the painter are the business of devClose, not of this.
void devDrop(fz_context *ctx, fz_device *dev)
{
    PainterDevice *d = painterDev(dev);
    for (auto &mask : d->masks)
        fz_drop_image(ctx, mask.mask);
    d->~PainterDevice();
}

void probeDrop(fz_context *, fz_device *dev) { probe(dev)->~ProbeDevice(); }

} // namespace

// Answers whether the page must be drawn as a picture, and makes its fonts on the way. A probe
// that fails also answers true, as nothing is then known about the page.
bool listNeedsRaster(fz_context *ctx, fz_display_list *list)
{
    ProbeDevice *p = nullptr;
    std::map<fz_font *, std::shared_ptr<PrintFont>> fonts;
    bool ran = fzQuiet(ctx, [&] {
        p = fz_new_derived_device(ctx, ProbeDevice);
        // MuPDF allocates the block as plain memory, so the vectors have to be constructed before
        // any callback or probeDrop touches them.
        new (&p->clips) std::vector<bool>();
        new (&p->maskUses) std::vector<int>();
        new (&p->maskMatrices) std::vector<fz_matrix>();
        p->raster = false;
        p->fonts = &fonts;
        p->super.drop_device = probeDrop;
        p->super.fill_path = probeFillPath;
        p->super.stroke_path = probeStrokePath;
        p->super.clip_path = probeClipPath;
        p->super.clip_stroke_path = probeClipStrokePath;
        p->super.fill_text = probeFillText;
        p->super.stroke_text = probeStrokeText;
        p->super.clip_text = probeClipText;
        p->super.clip_stroke_text = probeClipStrokeText;
        p->super.ignore_text = probeIgnoreText;
        p->super.fill_shade = probeFillShade;
        p->super.fill_image = probeFillImage;
        p->super.fill_image_mask = probeFillImageMask;
        p->super.clip_image_mask = probeClipImageMask;
        p->super.pop_clip = probePopClip;
        p->super.begin_mask = probeBeginMask;
        p->super.end_mask = probeEndMask;
        p->super.begin_group = probeBeginGroup;
        p->super.begin_tile = probeBeginTile;
    });
    if (ran)
        ran = fzQuiet(ctx, [&] {
            // Identity and an infinite area keep anything from being skipped as out of view, so
            // the glyphs of the whole list are seen.
            fz_run_display_list(ctx, list, &p->super, fz_identity, fz_infinite_rect, nullptr);
            fz_close_device(ctx, &p->super);
        });
    // Read before the device is dropped, as p is gone afterwards.
    const bool raster = !ran || !p || p->raster;
    if (p)
        fz_drop_device(ctx, &p->super);
    // Every font the page needs is made once, with all its glyphs.
    PrintFontSet &set = PrintFontSet::shared();
    // Taken only now: probeText locks the same mutex during the run, and holding it there would
    // deadlock.
    std::lock_guard<std::mutex> guard(set.lock());
    for (auto &[font, entry] : fonts)
        entry->ready(ctx, font);
    return raster;
}

// The painter is borrowed and must outlive the device, and its transform has to be set beforehand,
// because it is captured here as base. Failure to allocate is raised as a MuPDF error, so the call
// belongs inside fzQuiet.
fz_device *newPainterDevice(fz_context *ctx, QPainter *painter, const VectorDrawOptions &options)
{
    PainterDevice *d = fz_new_derived_device(ctx, PainterDevice);
    // The C allocation holds C++ members: built in place, ended by drop.
    new (&d->base) QTransform(painter->worldTransform());
    new (&d->options) VectorDrawOptions(options);
    new (&d->containers) std::vector<Container>();
    new (&d->bounds) std::vector<QRectF>();
    new (&d->masks) std::vector<ImageMaskClip>();
    d->painter = painter;
    d->skipping = 0;
    const fz_rect a = options.area;
    // The bottom entry of bounds must exist before the first callback. An infinite area becomes a
    // large finite square, as the intersections and sizes computed from it need real numbers.
    if (fz_is_infinite_rect(a))
        d->bounds.push_back(QRectF(-1e7, -1e7, 2e7, 2e7));
    else
        d->bounds.push_back(QRectF(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0));
    d->super.close_device = devClose;
    d->super.drop_device = devDrop;
    d->super.fill_path = devFillPath;
    d->super.stroke_path = devStrokePath;
    d->super.clip_path = devClipPath;
    d->super.clip_stroke_path = devClipStrokePath;
    d->super.fill_text = devFillText;
    d->super.stroke_text = devStrokeText;
    d->super.clip_text = devClipText;
    d->super.clip_stroke_text = devClipStrokeText;
    d->super.ignore_text = devIgnoreText;
    d->super.fill_shade = devFillShade;
    d->super.fill_image = devFillImage;
    d->super.fill_image_mask = devFillImageMask;
    d->super.clip_image_mask = devClipImageMask;
    d->super.pop_clip = devPopClip;
    d->super.begin_mask = devBeginMask;
    d->super.end_mask = devEndMask;
    d->super.begin_group = devBeginGroup;
    d->super.end_group = devEndGroup;
    d->super.begin_tile = devBeginTile;
    d->super.end_tile = devEndTile;
    return &d->super;
}

// Renders the area in horizontal bands, each painted and freed before the next, so memory doesn't
// grow with the page. An infinite area has no picture and counts as done. If a band ends in
// anything but Done, the loop stops and the bands already painted stay.
DrawResult drawListAsRaster(fz_context *ctx, fz_display_list *list, QPainter *painter,
                            const VectorDrawOptions &options, IPDFRenderPause *pause)
{
    fz_rect a = options.area;
    if (fz_is_infinite_rect(a))
        return DrawResult::Done;
    const double k = options.rasterScale;
    const QRect pixels = QRectF(a.x0 * k, a.y0 * k, (a.x1 - a.x0) * k, (a.y1 - a.y0) * k).toAlignedRect();
    if (pixels.isEmpty())
        return DrawResult::Done;
    const QTransform base = painter->worldTransform();
    // Bands of at most 16 MB of pixels.
    const int rows = std::clamp(int((int64_t(1) << 22) / pixels.width()), 1, pixels.height());
    DrawResult result = DrawResult::Done;
    for (int top = pixels.top(); top <= pixels.bottom() && result == DrawResult::Done; top += rows) {
        const int h = std::min(rows, pixels.bottom() + 1 - top);
        fz_pixmap *pix = nullptr;
        fz_device *draw = nullptr;
        const fz_irect bbox = {pixels.left(), top, pixels.right() + 1, top + h};
        if (!fzQuiet(ctx, [&] {
                // No alpha, and filled with white next: a band is opaque and covers whatever the
                // painter held below it.
                pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), bbox, nullptr, 0);
                fz_clear_pixmap_with_value(ctx, pix, 255);
                draw = fz_new_draw_device(ctx, fz_scale(float(k), float(k)), pix);
            })) {
            // The device is made last, so when this step fails there is only the pixmap to drop.
            fz_drop_pixmap(ctx, pix);
            return DrawResult::Failed;
        }
        result = drawListIntoDevice(ctx, list, draw, pause);
        fz_drop_device(ctx, draw);
        if (result == DrawResult::Done) {
            const QImage band = fromPixmap(ctx, pix);
            painter->save();
            painter->setWorldTransform(QTransform::fromScale(1.0 / k, 1.0 / k) * base);
            painter->drawImage(QPoint(pixels.left(), top), band);
            painter->restore();
        }
        // Dropped after the device, which draws into it.
        fz_drop_pixmap(ctx, pix);
    }
    return result;
}

namespace {
std::atomic<int64_t> g_printedPages{0};
std::atomic<int64_t> g_rasterPages{0};
} // namespace

// Runs the list twice, once to check and once to draw. Pages are counted before their outcome is
// known, so failed ones are included.
DrawResult drawListForPrint(fz_context *ctx, fz_display_list *list, QPainter *painter,
                            const VectorDrawOptions &options, IPDFRenderPause *pause)
{
    ++g_printedPages;
    if (listNeedsRaster(ctx, list)) {
        ++g_rasterPages;
        return drawListAsRaster(ctx, list, painter, options, pause);
    }
    fz_device *dev = nullptr;
    if (!fzQuiet(ctx, [&] { dev = newPainterDevice(ctx, painter, options); }))
        return DrawResult::Failed;
    const DrawResult result = drawListIntoDevice(ctx, list, dev, pause);
    fz_drop_device(ctx, dev);
    return result;
}

} // namespace nsVellum::engine

namespace nsVellum {

// The two counters are read one after the other, so while pages are printing on another thread the
// pair may not belong to the same moment.
TPDFPrintCounts GetPdfPrintCounts()
{
    TPDFPrintCounts counts;
    counts.pages = engine::g_printedPages.load();
    counts.rasterPages = engine::g_rasterPages.load();
    return counts;
}

void ResetPdfPrintCounts()
{
    engine::g_printedPages = 0;
    engine::g_rasterPages = 0;
}

void ReleasePrintFonts()
{
    engine::PrintFontSet &set = engine::PrintFontSet::shared();
    {
        // The lock ends with this block, so the font lock and the image cache's lock are never
        // held together here.
        std::lock_guard<std::mutex> guard(set.lock());
        set.clear();
    }
    // The images kept for pages that draw them again go too.
    if (fz_context *ctx = engine::threadContext())
        engine::imageCache().clear(ctx);
}

} // namespace nsVellum
