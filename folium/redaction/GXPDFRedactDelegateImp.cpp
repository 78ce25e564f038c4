/*
 * Takes the part of a page object that lies under a clip rectangle out of the object itself, for
 * images, fills and strokes. Each handler carries the rectangle back through the inverse of the
 * object's matrix and works there: images get covered pixels rewritten, fills are flattened to
 * polygons and reduced by a difference, strokes are sampled and rebuilt from their uncovered runs.
 * The result is set on the same object; a path both filled and stroked is first split in two.
 * Stroke segments share one pen position, which each must leave at its own end because the next
 * starts there.
 */
#include "GXPDFRedactDelegateImp.h"

#include "GPCPolygon.h"
#include "resources/GXPDFImage.h"
#include "resources/GXPDFImageManager.h"
#include "values/color/GXPDFColor.h"

#include <vellum/Color.h>
#include <vellum/Render.h>
#include <vellum/Strings.h>
#include <vellum/Resources.h>

#include <QByteArray>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace nsVellum {

namespace {

// The six numbers keep their order, so a point maps as x' = a*x + c*y + e and y' = b*x + d*y + f
// in Qt too.
QTransform toQt(const TPDFMatrix<float> &m) { return QTransform(m.a, m.b, m.c, m.d, m.e, m.f); }

// The clip's y axis points up, so Qt's "top" is the clip's bottom and the height stays positive:
// bottom 10 and top 30 give y = 10, height 20.
QRectF rectOf(const PDFRectF &r) { return QRectF(r.left, r.bottom, r.right - r.left, r.top - r.bottom); }

// The clip in the object's own space, where its geometry lies.
bool localArea(const PDFRectF &clip, IPDFContentObject *object, QPolygonF *out)
{
    bool invertible = false;
    const QTransform inverse = toQt(object->GetMatrix()).inverted(&invertible);
    // A matrix that flattens the object to a line or point has no inverse, so the clip has no
    // counterpart in its space; callers then give up with false.
    if (!invertible)
        return false;
    // The corners are taken in order round the rectangle so that the mapped outline does not cross
    // itself. It stays a polygon because rotation or skew turns it into a parallelogram. Four
    // points come out, the first not repeated at the end.
    const QRectF r = rectOf(clip);
    *out = inverse.map(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}));
    return true;
}

// Path items of ours handed to the engine.
class PathItems final : public CPdfUnknown<IPDFPathItems> {
public:
    // Points and types are parallel lists; adding to both here keeps them the same length.
    void add(const QPointF &p, uint32_t type)
    {
        m_points.push_back(p);
        m_types.push_back(type);
    }
    uint32_t Count() override { return uint32_t(m_points.size()); }
    // Coordinates narrow from double to float on the way out; an index past the end gives a zero
    // point instead of reading beyond the list.
    TPDFPoint<float> GetPoint(uint32_t i) override
    {
        return i < m_points.size() ? TPDFPoint<float>{float(m_points[i].x()), float(m_points[i].y())}
                                   : TPDFPoint<float>{};
    }
    uint32_t GetPointType(uint32_t i) override { return i < m_types.size() ? m_types[i] : uint32_t(PDFPointMove); }

private:
    // Private, so an instance cannot live on the stack or be deleted from outside: it is made with
    // new and held through a Ref.
    ~PathItems() override = default;
    std::vector<QPointF> m_points;
    std::vector<uint32_t> m_types;
};

// The stroke being rebuilt: its items and where it stands.
struct Rebuilt {
    Ref<PathItems> items = Ref<PathItems>::adopt(new PathItems);
    QPointF current;
    // Stays false until the first moveTo, so that a segment beginning at (0, 0) is not mistaken
    // for one continuing from the default position.
    bool started = false;

    void moveTo(const QPointF &p)
    {
        items->add(p, PDFPointMove);
        current = p;
        started = true;
    }
    void lineTo(const QPointF &p)
    {
        items->add(p, PDFPointLine);
        current = p;
    }
    // A curve takes three consecutive items of the curve type, both controls and then the end; the
    // readers below step over curves in the same threes.
    void curveTo(const QPointF &c1, const QPointF &c2, const QPointF &p)
    {
        items->add(c1, PDFPointCurve);
        items->add(c2, PDFPointCurve);
        items->add(p, PDFPointCurve);
        current = p;
    }
    // QPointF compares approximately, so a computed split point that differs from the pen by
    // rounding still continues the figure instead of starting a new one.
    bool standsAt(const QPointF &p) const { return started && current == p; }
};

QPointF bezier(const QPointF p[4], double t)
{
    const double u = 1 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

// The length of the control polygon is never less than that of the curve, so about this many equal
// steps of t advance one unit or less on average.
double controlLength(const QPointF p[4])
{
    return QLineF(p[0], p[1]).length() + QLineF(p[1], p[2]).length() + QLineF(p[2], p[3]).length();
}

// Inside or on the edge: a clip shares its edges with the object it was cut
// from, and points on them are covered.
bool inside(const QPolygonF &area, const QPointF &p)
{
    if (area.containsPoint(p, Qt::WindingFill))
        return true;
    // Tolerance in the units of the area. The loop pairs neighbouring points only, so the area
    // must repeat its first point at the end or its last edge goes untested.
    constexpr double kEdge = 1e-4;
    for (qsizetype i = 0; i + 1 < area.size(); ++i) {
        const QPointF a = area[i];
        const QPointF b = area[i + 1];
        const QPointF d = b - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        // Projects p onto the edge and clamps to its ends, so the distance is to the segment and
        // not to the endless line. An edge of no length uses t = 0 and measures to its one point.
        const double t = len2 > 0 ? std::clamp(((p - a).x() * d.x() + (p - a).y() * d.y()) / len2, 0.0, 1.0) : 0.0;
        const QPointF q = a + d * t;
        if (std::hypot(p.x() - q.x(), p.y() - q.y()) <= kEdge)
            return true;
    }
    return false;
}



// Whether ink of a stroke of that width between two samples meets the area:
// its centre line or its cross-section at the step's middle.
bool stepCovered(const QPolygonF &area, double width, const QPointF &a, const QPointF &b)
{
    if (GXPDFRedactDelegateImp::isLineThroughPath(area, a, b))
        return true;
    const QLineF across = GXPDFRedactDelegateImp::normalLine(width, a, b);
    return GXPDFRedactDelegateImp::isLineThroughPath(area, across.p1(), across.p2());
}

// Samples the line from s to p about every 0.1 along one axis and keeps the runs of steps that
// miss the area. It ends with the pen at p, whether or not the last step was kept.
void strokeLine(Rebuilt &out, const QPolygonF &area, double width, const QPointF &s, const QPointF &p)
{
    std::vector<QPointF> samples;
    const bool vertical = std::abs(std::lround(s.x()) - std::lround(p.x())) <= 1
        && std::fabs(p.x() - s.x()) <= std::fabs(p.y() - s.y());
    // The span is zero only when s equals p; steps is then 0 and the division in the loop is never
    // reached.
    const double span = vertical ? p.y() - s.y() : p.x() - s.x();
    const int steps = int(std::floor(std::fabs(span) / 0.1));
    for (int k = 1; k <= steps; ++k) {
        const double t = (k * 0.1) / std::fabs(span);
        samples.push_back(s + (p - s) * t);
    }
    // The last whole step usually falls short of the end: a span of 0.25 gives samples at 0.1 and
    // 0.2, and p must be added.
    if (samples.empty() || samples.back() != p)
        samples.push_back(p);
    QPointF runStart = s;
    QPointF previous = s;
    for (const QPointF &q : samples) {
        // A covered step is dropped whole. On a thin line from x = 0 to 1 with the area from 0.4
        // to 0.6, the steps from 0.3 to 0.7 touch it: the run 0 to 0.3 is written at the first of
        // them, and a new run starts at 0.7.
        if (stepCovered(area, width, previous, q)) {
            if (runStart != previous) {
                if (!out.standsAt(runStart))
                    out.moveTo(runStart);
                out.lineTo(previous);
            }
            runStart = q;
        }
        previous = q;
    }
    // Writes the run still open at the end. If there is none, the pen is only moved, since the
    // next segment takes its start from the pen.
    if (runStart != previous) {
        if (!out.standsAt(runStart))
            out.moveTo(runStart);
        out.lineTo(previous);
    } else if (!out.standsAt(previous)) {
        out.moveTo(previous);
    }
}

void appendPiece(Rebuilt &out, const QPointF p[4], double a, double b)
{
    // The piece's own first point, c[0], is not used; the start is evaluated on the curve, which
    // for a = 0 gives p[0] itself and so continues the current figure.
    const std::vector<QPointF> c = GXPDFRedactDelegateImp::originalSplitBezier(p, a, b);
    const QPointF start = bezier(p, a);
    if (!out.standsAt(start))
        out.moveTo(start);
    out.curveTo(c[1], c[2], c[3]);
}

// The curve counterpart of strokeLine: a and z bound the current uncovered run in t, and each run
// is cut out as a true Bézier piece rather than as short lines.
void strokeCurve(Rebuilt &out, const QPolygonF &area, double width, const QPointF p[4])
{
    const double length = controlLength(p);
    // A short curve, or one whose points all coincide, is tested in a single step from 0 to 1.
    const double dt = length > 0 ? std::min(1.0, 1.0 / length) : 1.0;
    double a = 0;
    double z = 0;
    QPointF previous = p[0];
    bool coveredLast = false;
    for (double t = dt;; t += dt) {
        // Repeated addition of dt drifts, so the last step is snapped to 1; otherwise the curve's
        // tail could go untested or leave a sliver of a step.
        if (t > 1 || 1 - t < 1e-9)
            t = 1;
        const QPointF q = bezier(p, t);
        const QLineF across = GXPDFRedactDelegateImp::normalLine(width, previous, q);
        coveredLast = GXPDFRedactDelegateImp::isLineThroughPath(area, across.p1(), across.p2())
            || GXPDFRedactDelegateImp::isLineThroughPath(area, previous, q);
        // With dt = 0.1 and the steps ending at 0.5 and 0.6 covered, the piece 0 to 0.4 is written
        // at 0.5, the run restarts at 0.6, and 0.6 to 1 is written after the loop.
        if (coveredLast) {
            if (a != z)
                appendPiece(out, p, a, z);
            a = z = t;
        } else {
            z = t;
        }
        previous = q;
        if (t >= 1)
            break;
    }
    if (a != z)
        appendPiece(out, p, a, z);
    // When the last step was covered the pen is still at an earlier point, and the next segment
    // would start from there.
    if (!out.standsAt(p[3]))
        out.moveTo(p[3]);
}

} // namespace

// Retains both objects, so they stay alive as long as the delegate holds them.
GXPDFRedactDelegateImp::GXPDFRedactDelegateImp(IPDFDocument *document, IPDFDocPage *page)
    : m_document(Ref<IPDFDocument>::retain(document)), m_page(Ref<IPDFDocPage>::retain(page))
{
}

// The segment of length |width| that crosses a-b at right angles through its middle: (0, 0) to (4,
// 0) with width 2 gives (2, -1) to (2, 1). Equal points have no direction and come back as they
// are, which also avoids dividing by zero.
QLineF GXPDFRedactDelegateImp::normalLine(double width, const QPointF &a, const QPointF &b)
{
    if (a == b)
        return QLineF(a, b);
    const QPointF mid = (a + b) / 2;
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / len * std::fabs(width) / 2, d.x() / len * std::fabs(width) / 2);
    return QLineF(mid - n, mid + n);
}

// Tests both ends first, then points one unit apart along the longer axis; from (0, 0) to (5, 2)
// these are x = 0, 1, 2, 3, 4. Choosing the longer axis keeps the slope at most 1 and the divisor
// away from zero.
bool GXPDFRedactDelegateImp::isLineThroughPath(const QPolygonF &area, const QPointF &a, const QPointF &b)
{
    if (inside(area, a) || inside(area, b))
        return true;
    if (a == b)
        return false;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (std::fabs(dx) >= std::fabs(dy)) {
        const double from = std::min(a.x(), b.x());
        const double to = std::max(a.x(), b.x());
        for (double x = from; x < to; x += 1)
            if (inside(area, QPointF(x, a.y() + (x - a.x()) * dy / dx)))
                return true;
    } else {
        const double from = std::min(a.y(), b.y());
        const double to = std::max(a.y(), b.y());
        for (double y = from; y < to; y += 1)
            if (inside(area, QPointF(a.x() + (y - a.y()) * dx / dy, y)))
                return true;
    }
    return false;
}

// Returns the four control points of the part from a to b, with 0 <= a <= b <= 1. For a = 0.25 and
// b = 0.5 the head covers 0 to 0.5, and a / b = 0.5 then keeps its second half. With b = 0 the
// head is already the single point p[0], and the division is skipped.
std::vector<QPointF> GXPDFRedactDelegateImp::originalSplitBezier(const QPointF p[4], double a, double b)
{
    // De Casteljau: keep [0, b], then the end part of that from a / b.
    auto splitHead = [](const QPointF q[4], double t, QPointF out[4]) {
        const QPointF q01 = q[0] + (q[1] - q[0]) * t, q12 = q[1] + (q[2] - q[1]) * t, q23 = q[2] + (q[3] - q[2]) * t;
        const QPointF r0 = q01 + (q12 - q01) * t, r1 = q12 + (q23 - q12) * t;
        out[0] = q[0];
        out[1] = q01;
        out[2] = r0;
        out[3] = r0 + (r1 - r0) * t;
    };
    auto splitTail = [](const QPointF q[4], double t, QPointF out[4]) {
        const QPointF q01 = q[0] + (q[1] - q[0]) * t, q12 = q[1] + (q[2] - q[1]) * t, q23 = q[2] + (q[3] - q[2]) * t;
        const QPointF r0 = q01 + (q12 - q01) * t, r1 = q12 + (q23 - q12) * t;
        out[0] = r0 + (r1 - r0) * t;
        out[1] = r1;
        out[2] = q23;
        out[3] = q[3];
    };
    QPointF head[4];
    splitHead(p, b, head);
    QPointF piece[4];
    if (b > 0)
        splitTail(head, a / b, piece);
    else
        std::copy(head, head + 4, piece);
    return {piece[0], piece[1], piece[2], piece[3]};
}

// Flattens a curve to points that begin with p0 and end with p3. A control length of 4 gives t =
// 0, 0.25, 0.5, 0.75 and 1; rounding can stop the loop before 1, so p3 is added if missing.
// Coinciding points give p0 alone.
std::vector<QPointF> GXPDFRedactDelegateImp::bezierPoints(const QPointF &p0, const QPointF &c1, const QPointF &c2,
                                                          const QPointF &p3)
{
    const QPointF p[4] = {p0, c1, c2, p3};
    const double length = controlLength(p);
    std::vector<QPointF> out;
    if (length <= 0) {
        out.push_back(p0);
        return out;
    }
    const double dt = 1.0 / length;
    for (double t = 0; t <= 1; t += dt)
        out.push_back(bezier(p, t));
    if (out.back() != p3)
        out.push_back(p3);
    return out;
}

// Builds a new colour image and a soft mask of the same size and sets them on the object in the
// last step, so an earlier false return leaves the object with its old image.
bool GXPDFRedactDelegateImp::ProcessImage(PDFRectF &clip, IPDFColor *color, IPDFContentImage *object)
{
    if (!object)
        return false;
    auto engineImage = Ref<IPDFImage>::adopt(object->GetImage());
    if (!engineImage)
        return false;
    bool invertible = false;
    const QTransform inverse = toQt(object->GetMatrix()).inverted(&invertible);
    if (!invertible)
        return false;
    const TPDFSize<uint32_t> pixels = engineImage->GetImageSize();
    const int w = int(pixels.width);
    const int h = int(pixels.height);
    if (w <= 0 || h <= 0)
        return false;
    QPainterPath area;
    area.addRect(rectOf(clip));
    // An image fills the unit square of its own space, so the inverse matrix followed by a scale
    // of w by h takes the clip to pixel units, with y still pointing up.
    area = (inverse * QTransform::fromScale(w, h)).map(area);
    area.setFillRule(Qt::WindingFill);
    const QPolygonF polygon = area.toFillPolygon();

    // One bit per pixel and no colour space marks a stencil, which has no colours of its own to
    // rewrite.
    auto space = Ref<IPDFColorSpace>::adopt(GetPdfImageColorSpace(engineImage.get()));
    if (!space && engineImage->GetBitPerComponent() == 1)
        return processStencil(object, engineImage.get(), area);

    QImage picture = std::make_shared<GXPDFImage>(engineImage.get())->image();
    if (picture.isNull())
        return false;
    // The loops below walk w by h pixels and the area is in those units, so a picture decoded at
    // another size must be brought to it first.
    if (picture.size() != QSize(w, h))
        picture = picture.scaled(w, h);
    // This format fixes the byte order as red, green, blue, alpha, which the copying of px relies
    // on.
    picture = picture.convertToFormat(QImage::Format_RGBA8888);

    // Stays invalid when no colour is given; covered pixels then become transparent instead of
    // painted.
    QColor overlay;
    if (color) {
        overlay = std::make_shared<GXPDFColor>(color)->color();
        if (overlay.isValid())
            overlay = overlay.toRgb();
    }
    QByteArray rgb;
    QByteArray alpha;
    rgb.reserve(qsizetype(w) * h * 3);
    alpha.reserve(qsizetype(w) * h);
    for (int r = 0; r < h; ++r) {
        const uchar *line = picture.constScanLine(r);
        for (int c = 0; c < w; ++c) {
            const uchar *px = line + c * 4;
            // Rows run from the top while y points up: with h = 10, row 0 is tested at y = 10 and
            // row 9 at y = 1. Either branch replaces the covered pixel's colour bytes, so they do
            // not survive beneath the mask.
            if (inside(polygon, QPointF(c, h - r))) {
                if (overlay.isValid()) {
                    rgb.append(char(int(overlay.redF() * 255)));
                    rgb.append(char(int(overlay.greenF() * 255)));
                    rgb.append(char(int(overlay.blueF() * 255)));
                    alpha.append(char(255));
                } else {
                    rgb.append(3, char(0));
                    alpha.append(char(0));
                }
            } else {
                rgb.append(reinterpret_cast<const char *>(px), 3);
                alpha.append(char(px[3]));
            }
        }
    }
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(m_document.get()));
    auto images = resources ? Ref<IPDFImageResources>::adopt(resources->GetImageResources()) : Ref<IPDFImageResources>();
    if (!images)
        return false;
    auto manager = std::make_shared<GXPDFImageManager>(images.get(), nullptr);
    auto colorImage = manager->pdfImageSizeKindColorSpace(rgb, QSizeF(w, h), PDFImageRaw, PDFImageRGB);
    auto maskImage = manager->pdfImageSizeKindColorSpace(alpha, QSizeF(w, h), PDFImageRaw, PDFImageGray);
    if (!colorImage || !maskImage || !colorImage->pdfImage()->SetSoftMask(maskImage->pdfImage()))
        return false;
    return object->SetImage(colorImage->pdfImage());
}

// The area arrives in pixel units with y up, and pixels are tested at the same points as in
// ProcessImage.
bool GXPDFRedactDelegateImp::processStencil(IPDFContentImage *object, IPDFImage *image, const QPainterPath &area)
{
    const QPolygonF polygon = area.toFillPolygon();
    // A stencil paints the fill colour where it is set: it stays a stencil,
    // and covered pixels stop painting.
    auto pixmap = Ref<IPDFPixmap>::adopt(GetPdfImagePixmap(image));
    if (!pixmap || pixmap->GetFormat() != IPDFPixmap::Format8)
        return false;
    const int w = pixmap->GetWidth();
    const int h = pixmap->GetHeight();
    QByteArray coverage(qsizetype(w) * h, 0);
    const uint8_t *samples = pixmap->GetSamples();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Source rows may be longer than w, so they are addressed by the pixmap's row size;
            // the coverage buffer is packed with w bytes a row.
            const uint8_t v = samples[size_t(r) * size_t(pixmap->GetBytesPerRow()) + size_t(c)];
            coverage[qsizetype(r) * w + c] = inside(polygon, QPointF(c, h - r)) ? char(0) : char(v);
        }
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(m_document.get()));
    auto images = resources ? Ref<IPDFImageResources>::adopt(resources->GetImageResources()) : Ref<IPDFImageResources>();
    if (!images)
        return false;
    auto manager = std::make_shared<GXPDFImageManager>(images.get(), nullptr);
    auto stencil = manager->pdfImageSizeKindColorSpace(coverage, QSizeF(w, h), PDFImageRaw, PDFImageStencil);
    return stencil && object->SetImage(stencil->pdfImage());
}

bool GXPDFRedactDelegateImp::ProcessPath(PDFRectF &clip, IPDFContentPath *path)
{
    if (!path)
        return false;
    switch (path->GetPaintKind()) {
    case PDFPaintFill: return ProcessFillPath(clip, path);
    case PDFPaintStroke: return ProcessStrokePath(clip, path);
    case PDFPaintFillStroke: return splitFillStroke(clip, path);
    // Any other paint kind has neither fill nor stroke to cut, so the path is left alone and
    // counts as done.
    default: return true;
    }
}

// Fill and stroke need different geometry after the cut, closed polygons for one and open runs for
// the other, so one object cannot carry both.
bool GXPDFRedactDelegateImp::splitFillStroke(const PDFRectF &clip, IPDFContentPath *path)
{
    auto list = m_page ? Ref<IPDFContentObjectList>::adopt(m_page->GetContentList()) : Ref<IPDFContentObjectList>();
    if (!list)
        return false;
    const uint64_t id = path->GetID();
    auto at = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
    bool found = false;
    // Finds the path by ID to get an iterator at its place in the page's list; a path not in that
    // list gives false.
    while (at && at->Next()) {
        auto object = Ref<IPDFContentObject>::adopt(at->Get());
        if (object && object->GetID() == id) {
            found = true;
            break;
        }
    }
    // Serialized before the paint kinds change and before any cutting, so the copy starts with the
    // full original outline.
    auto data = found ? Ref<IPDFBuffer>::adopt(path->Serialize()) : Ref<IPDFBuffer>();
    if (!data)
        return false;
    // Inserted at the object's place, the stroke copy goes below; the fill
    // then paints first and the stroke over it, as before.
    at->Next();
    auto copyAt = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->InsertSerialized(at.get(), data.get()));
    auto copy = copyAt ? Ref<IPDFContentObject>::adopt(copyAt->Get()) : Ref<IPDFContentObject>();
    if (!copy || copy->GetKind() != PDFContentPath)
        return false;
    auto *stroke = static_cast<IPDFContentPath *>(copy.get());
    // Each object must lose one of its two paints before the cuts; otherwise the fill or the
    // stroke would be painted twice.
    return stroke->SetPaintKind(PDFPaintStroke) && path->SetPaintKind(PDFPaintFill)
        && ProcessStrokePath(clip, stroke) && ProcessFillPath(clip, path);
}

bool GXPDFRedactDelegateImp::ProcessFillPath(const PDFRectF &clip, IPDFContentPath *path)
{
    auto geometry = Ref<IPDFPath>::adopt(path->GetPath());
    if (!geometry)
        return false;
    const uint32_t n = geometry->Count();
    if (n == 0)
        return true;
    QPolygonF area;
    if (!localArea(clip, path, &area))
        return false;
    QList<QList<QPointF>> figures;
    QList<QPointF> contour;
    QPointF previous;
    // Repeats the first point at the end of the contour and starts a fresh one; also called after
    // the loop, since the last figure has no move after it.
    auto closeContour = [&] {
        if (!contour.isEmpty()) {
            contour.append(contour.front());
            figures.append(contour);
            contour.clear();
        }
    };
    for (uint32_t i = 0; i < n; ++i) {
        const TPDFPoint<float> pt = geometry->GetPoint(i);
        const QPointF p(pt.x, pt.y);
        const uint32_t type = geometry->GetPointType(i);
        if (type == PDFPointMove) {
            closeContour();
            contour.append(p);
            previous = p;
        } else if (type == PDFPointCurve && i + 2 < n) {
            const TPDFPoint<float> c2 = geometry->GetPoint(i + 1);
            const TPDFPoint<float> end = geometry->GetPoint(i + 2);
            const std::vector<QPointF> flat = bezierPoints(previous, p, QPointF(c2.x, c2.y), QPointF(end.x, end.y));
            // The first flattened point is the previous one, already in the contour, so it is
            // skipped; for a curve of no length nothing is left to add.
            contour.append(QList<QPointF>(flat.begin() + 1, flat.end()));
            previous = QPointF(end.x, end.y);
            i += 2;
        } else if (type == PDFPointLine || (type & 1)) {
            contour.append(p);
            previous = p;
        }
    }
    closeContour();
    GPCPolygonSet figure(figures);
    GPCPolygon clipPolygon(QList<QPointF>(area.begin(), area.end()));
    // The path's own fill rule decides what was painted, and so what remains; the result paints
    // the same under either rule, so the path's rule need not change.
    const GPCPolygonSet rest = figure.differenceWith(GPCPolygonSet(clipPolygon),
                                                     path->IsEvenOdd() ? GPCContours::EvenOdd : GPCContours::NonZero);
    auto items = Ref<PathItems>::adopt(new PathItems);
    // Empty contours are already left out, so front() is valid. A figure wholly under the clip
    // yields no items, and the path is given empty geometry.
    for (const QList<QPointF> &c : rest.toArray()) {
        items->add(c.front(), PDFPointMove);
        for (qsizetype k = 1; k < c.size(); ++k)
            items->add(c[k], PDFPointLine);
        // A closing point carries the figure's start, as the engine codes it.
        items->add(c.front(), PDFPointClose);
    }
    return path->SetPath(items.get());
}

bool GXPDFRedactDelegateImp::ProcessStrokePath(const PDFRectF &clip, IPDFContentPath *path)
{
    auto geometry = Ref<IPDFPath>::adopt(path->GetPath());
    if (!geometry)
        return false;
    const uint32_t n = geometry->Count();
    if (n == 0)
        return true;
    double width = 1;
    auto state = Ref<IPDFGraphicsState>::adopt(path->GetGraphicsState());
    auto stroke = state ? Ref<IPDFStrokeState>::adopt(state->GetStrokeState()) : Ref<IPDFStrokeState>();
    if (stroke)
        width = stroke->GetLineWidth();
    QPolygonF polygon;
    if (!localArea(clip, path, &polygon))
        return false;
    // The mapped clip has only its four corners; the first is repeated so that the edge test in
    // inside() covers the fourth side as well.
    QPolygonF area = polygon;
    if (!area.isClosed())
        area << area.front();

    // Writes moves, lines and curves but no closing points: after a cut, a close would run back to
    // the latest move and not to the figure's own start.
    Rebuilt out;
    for (uint32_t i = 0; i < n; ++i) {
        const TPDFPoint<float> pt = geometry->GetPoint(i);
        const QPointF p(pt.x, pt.y);
        const uint32_t type = geometry->GetPointType(i);
        if (type == PDFPointMove) {
            out.moveTo(p);
        } else if (type == PDFPointCurve && i + 2 < n) {
            const TPDFPoint<float> c2 = geometry->GetPoint(i + 1);
            const TPDFPoint<float> end = geometry->GetPoint(i + 2);
            // The curve starts at the pen, which stands at the original end of the preceding
            // segment even if that segment was cut away.
            const QPointF points[4] = {out.current, p, QPointF(c2.x, c2.y), QPointF(end.x, end.y)};
            strokeCurve(out, area, width, points);
            i += 2;
        } else if (type == PDFPointLine || (type & 1)) {
            strokeLine(out, area, width, out.current, p);
        }
    }
    return path->SetPath(out.items.get());
}

} // namespace nsVellum
