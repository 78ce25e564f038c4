/*
 * Turns glyph outlines into TrueType fonts in memory and registers them with Qt, so that a painter
 * can draw a document's text as text. fontFor finds or makes the PrintFont of a MuPDF font, want
 * records each glyph with its characters, and ready builds and loads a font for each layer that
 * changed; only then do unitsFor and layerFont give what is needed to draw. A layer maps a
 * character to one glyph, so glyphs that compete for a character are spread over several layers.
 * outlineToContours and buildTrueType do the conversion, with outlines and advances measured in
 * ems.
 */
#include "PrintFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>

namespace nsVellum::engine {
namespace {

constexpr int kUnitsPerEm = 2048;

// Font files are big-endian. Only the low 16 bits are kept, so negative values come out in two's
// complement.
void put16(QByteArray &out, int v)
{
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, int(v >> 16));
    put16(out, int(v & 0xffff));
}

// Overwrites four bytes in place; the array must already reach past them.
void set32(QByteArray &out, int at, quint32 v)
{
    out[at] = char(v >> 24);
    out[at + 1] = char((v >> 16) & 0xff);
    out[at + 2] = char((v >> 8) & 0xff);
    out[at + 3] = char(v & 0xff);
}

// Adds the data as big-endian 32-bit words, wrapping on overflow. A short tail counts as if padded
// with zeros: the bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
quint32 checksum(const QByteArray &data)
{
    quint32 sum = 0;
    const int n = int(data.size());
    for (int i = 0; i < n; i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < n ? quint8(data[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// Ems to font units, held to the signed 16-bit range of glyph coordinates: 0.5 becomes 1024, and
// 16.5 would be 33792 but is cut to 32767.
int toUnits(double v)
{
    return int(std::clamp(std::lround(v * kUnitsPerEm), long(SHRT_MIN), long(SHRT_MAX)));
}

// The pen while a path is walked. contours and onCurve of the glyph grow in step, one flag for
// each point; x and y are the current point, startX and startY the start of the open contour.
struct Walk {
    TrueTypeGlyph *glyph = nullptr;
    double x = 0, y = 0;
    double startX = 0, startY = 0;
    bool open = false;

    // Ends the previous contour first, closed or not, since a TrueType contour has no open form.
    void begin(double px, double py)
    {
        finish();
        glyph->contours.emplace_back();
        glyph->onCurve.emplace_back();
        open = true;
        point(px, py, true);
        startX = px;
        startY = py;
    }
    void point(double px, double py, bool on)
    {
        glyph->contours.back().emplace_back(px, py);
        glyph->onCurve.back().push_back(on);
        x = px;
        y = py;
    }
    void finish()
    {
        if (!open)
            return;
        open = false;
        auto &pts = glyph->contours.back();
        auto &on = glyph->onCurve.back();
        // The closing point repeats the start.
        if (pts.size() > 1 && on.back() && std::abs(pts.back().first - startX) < 1e-6 &&
            std::abs(pts.back().second - startY) < 1e-6) {
            pts.pop_back();
            on.pop_back();
        }
        // A move with nothing drawn after it leaves a single point, which is no shape.
        if (pts.size() < 2) {
            glyph->contours.pop_back();
            glyph->onCurve.pop_back();
        }
    }
};

void walkMove(fz_context *, void *arg, float x, float y) { static_cast<Walk *>(arg)->begin(x, y); }

// After a close there may be no new move; the line then starts a contour at the point where
// walkClose left the pen.
void walkLine(fz_context *, void *arg, float x, float y)
{
    auto *w = static_cast<Walk *>(arg);
    if (!w->open)
        w->begin(w->x, w->y);
    w->point(x, y, true);
}

void walkCurve(fz_context *, void *arg, float x1, float y1, float x2, float y2, float x3, float y3)
{
    auto *w = static_cast<Walk *>(arg);
    if (!w->open)
        w->begin(w->x, w->y);
    // Copied because point moves the pen as the pieces are added, while all of them are computed
    // from the original start.
    const double x0 = w->x, y0 = w->y;
    // Error of one quadratic for the whole cubic; pieces shrink it by n^3.
    const double ex = x3 - 3 * x2 + 3 * x1 - x0;
    const double ey = y3 - 3 * y2 + 3 * y1 - y0;
    const double error = std::sqrt(3.0) / 36.0 * std::hypot(ex, ey);
    const double tolerance = 0.25 / kUnitsPerEm;
    // The tolerance is a quarter of a font unit. With x values 0, 0, 1, 1 and a flat y, ex is -2,
    // the error about 0.096 and the ratio about 788, whose cube root of 9.2 gives 10 pieces. A
    // cubic that is really a quadratic has no error and gets one piece through the clamp.
    int pieces = int(std::ceil(std::cbrt(error / tolerance)));
    pieces = std::clamp(pieces, 1, 24);
    auto at = [&](double t, double a, double b, double c, double d) {
        const double u = 1 - t;
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
    };
    auto slope = [&](double t, double a, double b, double c, double d) {
        const double u = 1 - t;
        return 3 * (u * u * (b - a) + 2 * u * t * (c - b) + t * t * (d - c));
    };
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        // A cubic's end slope is three times the distance to its control point, so a third of the
        // piece's span times the slope leads to that control.
        const double h = (t1 - t0) / 3.0;
        const double ax = at(t0, x0, x1, x2, x3), ay = at(t0, y0, y1, y2, y3);
        const double dx = at(t1, x0, x1, x2, x3), dy = at(t1, y0, y1, y2, y3);
        // The piece's own cubic controls, then the quadratic between them.
        const double bx = ax + h * slope(t0, x0, x1, x2, x3), by = ay + h * slope(t0, y0, y1, y2, y3);
        const double cx = dx - h * slope(t1, x0, x1, x2, x3), cy = dy - h * slope(t1, y0, y1, y2, y3);
        // The off-curve point of the quadratic: for evenly spaced 0, 1, 2, 3 it is (3 * 3 - 3) / 4
        // = 1.5, the middle.
        const double qx = (3 * (bx + cx) - (ax + dx)) / 4, qy = (3 * (by + cy) - (ay + dy)) / 4;
        w->point(qx, qy, false);
        w->point(dx, dy, true);
    }
}

// Puts the pen back at the contour's start, where a following command without a move must begin.
void walkClose(fz_context *, void *arg)
{
    auto *w = static_cast<Walk *>(arg);
    const double sx = w->startX, sy = w->startY;
    w->finish();
    w->x = sx;
    w->y = sy;
}

// One simple glyph record: contour count, box, contour ends, flags, then x and y steps. With no
// contours or too many points for 16-bit indices it returns nothing, sets points to 0 and leaves
// the box untouched; the caller then treats the glyph as blank.
QByteArray glyphData(const TrueTypeGlyph &glyph, int *xMin, int *yMin, int *xMax, int *yMax, int *points)
{
    QByteArray out;
    *points = 0;
    if (glyph.contours.empty())
        return out;
    std::vector<std::pair<int, int>> coords;
    std::vector<bool> on;
    std::vector<int> ends;
    for (size_t c = 0; c < glyph.contours.size(); ++c) {
        for (size_t p = 0; p < glyph.contours[c].size(); ++p) {
            coords.emplace_back(toUnits(glyph.contours[c][p].first), toUnits(glyph.contours[c][p].second));
            on.push_back(glyph.onCurve[c][p]);
        }
        // Index of the contour's last point, counted through the whole glyph: contours of 4 and 3
        // points give 3 and 6.
        ends.push_back(int(coords.size()) - 1);
    }
    if (coords.empty() || coords.size() > 0xfff0)
        return out;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const auto &[x, y] : coords) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    *xMin = x0;
    *yMin = y0;
    *xMax = x1;
    *yMax = y1;
    *points = int(coords.size());
    put16(out, int(ends.size()));
    put16(out, x0);
    put16(out, y0);
    put16(out, x1);
    put16(out, y1);
    for (int e : ends)
        put16(out, e);
    put16(out, 0); // no instructions
    // Only the on-curve bit is used. With the other bits clear, each coordinate step is a full
    // 16-bit word and no flag is repeated.
    for (bool o : on)
        out.append(char(o ? 1 : 0));
    // Coordinates are stored as steps from the previous point, starting at zero: 100, 150, 120
    // become 100, 50, -30.
    int last = 0;
    for (const auto &c : coords) {
        put16(out, c.first - last);
        last = c.first;
    }
    last = 0;
    for (const auto &c : coords) {
        put16(out, c.second - last);
        last = c.second;
    }
    while (out.size() % 4)
        out.append('\0');
    return out;
}

// The records must stay in ascending order of id. Lengths and offsets count bytes of UTF-16, not
// characters, and the strings begin after the 6-byte header and five 12-byte records, at 66.
QByteArray nameTable(const QString &family)
{
    const std::pair<int, QString> names[] = {
        {1, family}, {2, QStringLiteral("Regular")}, {3, family}, {4, family}, {6, family}};
    QByteArray strings;
    QByteArray records;
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (QChar ch : text)
            put16(utf16, ch.unicode());
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, id);
        put16(records, int(utf16.size()));
        put16(records, int(strings.size()));
        strings += utf16;
    }
    QByteArray out;
    const int count = int(std::size(names));
    put16(out, 0);
    put16(out, count);
    put16(out, 6 + 12 * count);
    return out + records + strings;
}

QByteArray cmapTable(const std::vector<TrueTypeGlyph> &glyphs)
{
    std::vector<std::pair<char32_t, int>> map;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].unicode)
            map.emplace_back(glyphs[i].unicode, int(i));
    // Groups must ascend by character. Pairs sort by character and then glyph, so of several
    // glyphs with one character the lowest index survives.
    std::sort(map.begin(), map.end());
    map.erase(std::unique(map.begin(), map.end(),
                          [](const auto &a, const auto &b) { return a.first == b.first; }),
              map.end());
    // Runs of consecutive characters on consecutive glyphs share a group.
    std::vector<std::array<quint32, 3>> groups;
    for (const auto &[uc, gid] : map) {
        // Characters 65 to 67 on glyphs 5 to 7 make one group {65, 67, 5}. Character 68 joins it
        // only on glyph 5 + 2 + 1 = 8; on any other it opens a new group.
        if (!groups.empty() && groups.back()[1] + 1 == uc &&
            groups.back()[2] + (groups.back()[1] - groups.back()[0]) + 1 == quint32(gid))
            groups.back()[1] = uc;
        else
            groups.push_back({quint32(uc), quint32(uc), quint32(gid)});
    }
    QByteArray sub;
    put16(sub, 12);
    put16(sub, 0);
    put32(sub, quint32(16 + 12 * groups.size()));
    put32(sub, 0);
    put32(sub, quint32(groups.size()));
    for (const auto &g : groups) {
        put32(sub, g[0]);
        put32(sub, g[1]);
        put32(sub, g[2]);
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 3);
    put16(out, 10);
    put32(out, 12);
    return out + sub;
}

} // namespace

void outlineToContours(fz_context *ctx, const fz_path *path, TrueTypeGlyph *glyph)
{
    fz_path_walker walker = {};
    walker.moveto = walkMove;
    walker.lineto = walkLine;
    walker.curveto = walkCurve;
    walker.closepath = walkClose;
    Walk walk;
    walk.glyph = glyph;
    fz_walk_path(ctx, path, &walker, &walk);
    // A path may end without a close; its last contour is still open here.
    walk.finish();
}

// A glyph's index is its place in the vector, and index 0 is what a character without a mapping
// shows. The tables are built first, because the directory ahead of them needs their sizes and
// checksums.
QByteArray buildTrueType(const std::vector<TrueTypeGlyph> &glyphs, const QString &family)
{
    const int count = int(glyphs.size());
    QByteArray glyf;
    QByteArray loca;
    QByteArray hmtx;
    int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
    int maxPoints = 0, maxContours = 0, maxAdvance = 0, minLsb = INT_MAX, minRsb = INT_MAX, maxExtent = INT_MIN;
    for (const TrueTypeGlyph &g : glyphs) {
        // Each offset is taken before the glyph is added, and one more follows the loop, so a
        // glyph's length is the gap to the next offset. A blank glyph has a gap of zero.
        put32(loca, quint32(glyf.size()));
        int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0, points = 0;
        const QByteArray data = glyphData(g, &gx0, &gy0, &gx1, &gy1, &points);
        glyf += data;
        const int advance = std::clamp(int(std::lround(g.advance * kUnitsPerEm)), 0, 0xffff);
        maxAdvance = std::max(maxAdvance, advance);
        put16(hmtx, advance);
        put16(hmtx, data.isEmpty() ? 0 : gx0);
        // Blank glyphs stay out of the extremes, or their zeros would stretch the box and the
        // bearings.
        if (!data.isEmpty()) {
            xMin = std::min(xMin, gx0);
            yMin = std::min(yMin, gy0);
            xMax = std::max(xMax, gx1);
            yMax = std::max(yMax, gy1);
            maxPoints = std::max(maxPoints, points);
            maxContours = std::max(maxContours, int(g.contours.size()));
            minLsb = std::min(minLsb, gx0);
            minRsb = std::min(minRsb, advance - gx1);
            maxExtent = std::max(maxExtent, gx1);
        }
    }
    put32(loca, quint32(glyf.size()));
    // No glyph had an outline, so the extremes still hold their start values, which do not fit 16
    // bits; a box of one em stands in.
    if (xMin > xMax) {
        xMin = yMin = 0;
        xMax = yMax = kUnitsPerEm;
        minLsb = minRsb = maxExtent = 0;
    }

    QByteArray head;
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0); // checksum adjustment, set below
    put32(head, 0x5F0F3CF5);
    put16(head, 0x000B);
    put16(head, kUnitsPerEm);
    for (int i = 0; i < 4; ++i)
        put32(head, 0); // created, modified
    put16(head, xMin);
    put16(head, yMin);
    put16(head, xMax);
    put16(head, yMax);
    put16(head, 0);
    put16(head, 8);
    put16(head, 2);
    put16(head, 1); // long offsets
    put16(head, 0);

    QByteArray hhea;
    put32(hhea, 0x00010000);
    put16(hhea, yMax);
    put16(hhea, yMin);
    put16(hhea, 0);
    put16(hhea, maxAdvance);
    put16(hhea, minLsb);
    put16(hhea, minRsb);
    put16(hhea, maxExtent);
    put16(hhea, 1);
    put16(hhea, 0);
    put16(hhea, 0);
    for (int i = 0; i < 4; ++i)
        put16(hhea, 0);
    put16(hhea, 0);
    // As many metric pairs as glyphs, so each glyph has its own advance in hmtx.
    put16(hhea, count);

    QByteArray maxp;
    put32(maxp, 0x00010000);
    put16(maxp, count);
    put16(maxp, maxPoints);
    put16(maxp, maxContours);
    put16(maxp, 0);
    put16(maxp, 0);
    put16(maxp, 2);
    for (int i = 0; i < 8; ++i)
        put16(maxp, 0);

    QByteArray post;
    put32(post, 0x00030000);
    put32(post, 0);
    put16(post, -kUnitsPerEm / 10);
    put16(post, kUnitsPerEm / 20);
    for (int i = 0; i < 5; ++i)
        put32(post, 0);

    // Keep these sorted by tag; readers may search the directory by halves.
    std::vector<std::pair<QByteArray, QByteArray>> tables = {
        {"cmap", cmapTable(glyphs)}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx},
        {"loca", loca},              {"maxp", maxp}, {"name", nameTable(family)}, {"post", post}};
    const int numTables = int(tables.size());
    int searchRange = 1, entrySelector = 0;
    // The largest power of two within the table count: nine tables give 8 and 3, so the fields
    // below are 128, 3 and 16.
    while (searchRange * 2 <= numTables) {
        searchRange *= 2;
        ++entrySelector;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, numTables);
    put16(font, searchRange * 16);
    put16(font, entrySelector);
    put16(font, numTables * 16 - searchRange * 16);
    int offset = 12 + 16 * numTables;
    int headOffset = 0;
    for (auto &[tag, data] : tables) {
        font += tag;
        put32(font, checksum(data));
        put32(font, quint32(offset));
        // The directory holds the unpadded length while the offset moves on by the padded one: 10
        // bytes are listed as 10 but take 12. The loop that writes the tables pads in the same
        // way.
        put32(font, quint32(data.size()));
        if (tag == "head")
            headOffset = offset;
        offset += int((data.size() + 3) & ~3);
    }
    for (auto &[tag, data] : tables) {
        font += data;
        while (font.size() % 4)
            font.append('\0');
    }
    // Must come last: the sum covers the whole font with this field still zero. The field lies 8
    // bytes into head, after two 32-bit versions.
    set32(font, headOffset + 8, 0xB1B0AFBA - checksum(font));
    return font;
}

// One character to stand for several: "fi" gives U+FB01, other sequences give their first
// character and an empty one gives 0.
char32_t unicodeForChars(const std::u32string &chars)
{
    static const std::pair<const char32_t *, char32_t> ligatures[] = {
        {U"ff", 0xFB00}, {U"fi", 0xFB01}, {U"fl", 0xFB02}, {U"ffi", 0xFB03}, {U"ffl", 0xFB04}};
    if (chars.size() > 1) {
        for (const auto &[text, code] : ligatures)
            if (chars == text)
                return code;
    }
    return chars.empty() ? 0 : chars.front();
}

// The first call for a glyph settles its characters; later calls with others change nothing. Each
// character becomes a unit with an equal share of the advance, so three characters on an advance
// of 0.9 start at 0, 0.3 and 0.6.
void PrintFont::want(fz_context *ctx, fz_font *font, int gid, const std::u32string &chars)
{
    if (gid < 0 || m_glyphs.count(gid))
        return;
    Glyph &glyph = m_glyphs[gid];
    // At least one unit even without characters, and at most eight, because the key below leaves
    // room for parts 0 to 7. Characters past the eighth are dropped.
    glyph.parts = int(std::clamp<size_t>(chars.size(), 1, 8));
    if (!fzQuiet(ctx, [&] { glyph.advance = fz_advance_glyph(ctx, font, gid, 0); }))
        glyph.advance = 0;
    for (int part = 0; part < glyph.parts; ++part) {
        char32_t uc = part < int(chars.size()) ? chars[size_t(part)] : 0;
        // Control characters, surrogates, U+FFFD and a missing character cannot serve as a
        // mapping, so the unit takes the next number from m_nextPrivate.
        const bool plain = uc >= 0x20 && uc < 0x110000 && uc != 0xFFFD && !(uc >= 0xD800 && uc < 0xE000);
        if (!plain)
            uc = m_nextPrivate++;
        size_t layer = 0;
        // The first layer where the character is free. If glyphs 5 and 9 both stand for "A", the
        // second goes to layer 1; the second f of an "ff" glyph also moves on, since its first f
        // already owns the character.
        while (layer < m_layers.size() && m_layers[layer].owner.count(uc))
            ++layer;
        if (layer == m_layers.size())
            m_layers.emplace_back();
        Layer &l = m_layers[layer];
        // Glyph 37, part 2 becomes 298; ready gets both back by dividing by 8.
        const int key = gid * 8 + part;
        l.owner[uc] = key;
        l.order.push_back(key);
        l.unicode.push_back(uc);
        l.stale = true;
        Unit unit;
        unit.layer = int(layer);
        // Taken after the push, so it starts at 1; ready puts a blank glyph at index 0.
        unit.index = quint32(l.order.size());
        unit.offset = glyph.advance * part / glyph.parts;
        glyph.units.push_back(unit);
    }
}

// Call after the last want and before drawing. Only layers with new glyphs are rebuilt, each as a
// whole new font. A failure is final for this PrintFont: later calls return false at once.
bool PrintFont::ready(fz_context *ctx, fz_font *font)
{
    if (m_failed)
        return false;
    // Shared by all PrintFonts, so no two fonts built in this process carry the same family name
    // and a lookup by name cannot find an older one.
    static std::atomic<int> serial{0};
    for (Layer &layer : m_layers) {
        if (!layer.stale && layer.raw.isValid())
            continue;
        std::vector<TrueTypeGlyph> glyphs(1);
        glyphs[0].advance = 0.5;
        for (size_t i = 0; i < layer.order.size(); ++i) {
            const int gid = layer.order[i] / 8, part = layer.order[i] % 8;
            const Glyph &glyph = m_glyphs[gid];
            TrueTypeGlyph g;
            g.unicode = layer.unicode[i];
            g.advance = glyph.advance / glyph.parts;
            // The first part carries the whole outline and the others are blank with just an
            // advance. An outline that cannot be loaded leaves the first part blank too.
            if (part == 0) {
                fz_path *path = nullptr;
                if (fzQuiet(ctx, [&] { path = fz_outline_glyph(ctx, font, gid, fz_identity); }) && path)
                    outlineToContours(ctx, path, &g);
                fz_drop_path(ctx, path);
            }
            glyphs.push_back(std::move(g));
        }
        const QString family = QStringLiteral("QwPrintFace%1").arg(++serial);
        const int id = QFontDatabase::addApplicationFontFromData(buildTrueType(glyphs, family));
        if (id < 0) {
            m_failed = true;
            return false;
        }
        // Earlier versions stay registered: a painter may still hold them,
        // and a new font in a freed place would pass for the old one.
        m_appFonts.push_back(id);
        QFont qfont(family);
        qfont.setPixelSize(int(PrintFontSet::kPixelSize));
        // With merging off, Qt does not fill gaps from other fonts. Hinting and kerning would
        // shift shapes and positions that the document has already fixed.
        qfont.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
        qfont.setHintingPreference(QFont::PreferNoHinting);
        qfont.setKerning(false);
        QRawFont raw = QRawFont::fromFont(qfont);
        // Qt may answer a request with a substitute font instead of an error, so the family name
        // is compared as well.
        if (!raw.isValid() || raw.familyName() != family) {
            m_failed = true;
            return false;
        }
        layer.raw = raw;
        layer.stale = false;
    }
    return true;
}

// Null for a glyph that was never passed to want.
const std::vector<PrintFont::Unit> *PrintFont::unitsFor(int gid) const
{
    auto it = m_glyphs.find(gid);
    return it == m_glyphs.end() ? nullptr : &it->second.units;
}

// An unknown layer gives an invalid QRawFont; a known one gives the font from its last successful
// build, which lacks glyphs wanted since then.
QRawFont PrintFont::layerFont(int layer) const
{
    return layer >= 0 && size_t(layer) < m_layers.size() ? m_layers[size_t(layer)].raw : QRawFont();
}

PrintFontSet &PrintFontSet::shared()
{
    static PrintFontSet set;
    return set;
}

// Null for Type 3 fonts and fonts without a FreeType face, which have no outlines to take. The key
// joins name and content digest, so separately loaded copies of a font share one PrintFont;
// without a digest the object's address tells fonts apart.
std::shared_ptr<PrintFont> PrintFontSet::fontFor(fz_context *ctx, fz_font *font)
{
    if (!font || fz_font_t3_procs(ctx, font) || !fz_font_ft_face(ctx, font))
        return nullptr;
    unsigned char digest[16] = {};
    const bool digested = fzQuiet(ctx, [&] { fz_font_digest(ctx, font, digest); });
    std::string key = fz_font_name(ctx, font);
    key += '/';
    if (digested) {
        for (unsigned char b : digest) {
            static const char hex[] = "0123456789abcdef";
            key += hex[b >> 4];
            key += hex[b & 15];
        }
    } else {
        key += std::to_string(reinterpret_cast<uintptr_t>(font));
    }
    auto &entry = m_fonts[key];
    if (!entry)
        entry = std::make_shared<PrintFont>();
    return entry;
}

// Unregisters the fonts of every build, old ones included. Painters must be done with them by
// then, and a PrintFont still held by a caller survives but its fonts are no longer registered.
void PrintFontSet::clear()
{
    for (auto &[key, font] : m_fonts)
        for (int id : font->m_appFonts)
            QFontDatabase::removeApplicationFont(id);
    m_fonts.clear();
}

} // namespace nsVellum::engine
