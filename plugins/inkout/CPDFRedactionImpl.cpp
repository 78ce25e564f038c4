#include "CPDFRedactionImpl.h"

#include <vellum/Annot.h>
#include <vellum/Content.h>
#include <vellum/DocPage.h>
#include <vellum/Ref.h>
#include <vellum/Strings.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nsVellum {

namespace {

using ObjectIterator = IPDFIterator<IPDFContentObject *>;
using Matrix = TPDFMatrix<float>;

// Row vectors, as the engine: X = a*x + c*y + e. concat(m, n) applies m first.
Matrix concat(const Matrix &m, const Matrix &n)
{
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d, m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

bool invert(const Matrix &m, Matrix *out)
{
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    const double a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
    *out = {float(a), float(b), float(c), float(d), float(-(m.e * a + m.f * c)), float(-(m.e * b + m.f * d))};
    return true;
}

PDFRectF transformed(const PDFRectF &r, const Matrix &m)
{
    if (r.left > r.right || r.bottom > r.top)
        return r;
    const float xs[2] = {r.left, r.right};
    const float ys[2] = {r.bottom, r.top};
    PDFRectF out{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (float x : xs)
        for (float y : ys) {
            const float px = x * m.a + y * m.c + m.e;
            const float py = x * m.b + y * m.d + m.f;
            out.left = std::min(out.left, px);
            out.right = std::max(out.right, px);
            out.bottom = std::min(out.bottom, py);
            out.top = std::max(out.top, py);
        }
    return out;
}

// Where the objects of a list are drawn: a page's own list is in page space;
// a form's list goes through the form's matrix and the placement of the form
// object (and those of the forms around it).
struct Space {
    Matrix toPage{};
    Matrix fromPage{};
    bool identity = true;

    PDFRectF pageRect(const PDFRectF &local) const { return identity ? local : transformed(local, toPage); }
    // The bounds of a page rectangle in the list's space; for a rotated or
    // skewed form this covers a little more than the rectangle itself.
    PDFRectF localRect(const PDFRectF &page) const { return identity ? page : transformed(page, fromPage); }
};

struct Walk {
    IPDFRedactContentsDel *callback;
    IPDFAP *appearance;
    bool onlyText;
};

bool walkList(const Walk &walk, IPDFContentObjectList *list, const PDFRectF &area, const Space &space);

// Cuts the characters whose boxes meet the clip out of a text object.
bool cutText(IPDFContentObjectList *list, ObjectIterator *at, IPDFContentText *text, const PDFRectF &clip,
             const Space &space)
{
    const uint32_t count = text->GetCount();
    int64_t first = -1;
    int64_t last = -1;
    for (uint32_t i = 0; i < count; ++i) {
        PDFRectF overlap;
        if (CPDFRedactionImpl::IntersectRect(overlap, space.pageRect(text->GetCharRect(i)), clip)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return true;
    if (first == 0 && last == int64_t(count) - 1)
        return list->Remove(at);
    if (first == 0)
        return text->CutKeepTail(uint32_t(last + 1), true, nullptr);
    if (last == int64_t(count) - 1)
        return text->CutKeepHead(uint32_t(first), true, nullptr);
    // The covered characters lie inside: the head stays here, the tail
    // follows right after it in the list.
    IPDFContentText *rest = nullptr;
    if (!text->CutKeepHead(uint32_t(first), false, &rest) || !rest)
        return false;
    auto tail = Ref<IPDFContentText>::adopt(rest);
    return tail->CutKeepTail(uint32_t(last - first + 1), true, nullptr);
}

bool processPath(const Walk &walk, IPDFContentObjectList *list, ObjectIterator *at, IPDFContentPath *path,
                 const PDFRectF &clip)
{
    PDFRectF local = clip;
    if (path->GetPaintKind() != PDFPaintFillStroke)
        return walk.callback->ProcessPath(local, path);
    // Fill and stroke are cut by different rules: the fill goes into a copy
    // placed just below the object, in the same list, and the object keeps
    // the stroke, so that the stroke still paints over the fill.
    auto data = Ref<IPDFBuffer>::adopt(path->Serialize());
    auto copyAt = data ? Ref<ObjectIterator>::adopt(list->InsertSerialized(at, data.get())) : Ref<ObjectIterator>();
    auto copy = copyAt ? Ref<IPDFContentObject>::adopt(copyAt->Get()) : Ref<IPDFContentObject>();
    if (!copy || copy->GetKind() != PDFContentPath)
        return false;
    auto *fill = static_cast<IPDFContentPath *>(copy.get());
    if (!fill->SetPaintKind(PDFPaintFill) || !path->SetPaintKind(PDFPaintStroke))
        return false;
    PDFRectF fillClip = clip;
    return walk.callback->ProcessPath(fillClip, fill) && walk.callback->ProcessPath(local, path);
}

bool walkForm(const Walk &walk, IPDFContentObjectList *list, ObjectIterator *at, IPDFContentObject *object,
              const PDFRectF &clip, const Space &space)
{
    const PDFRectF box = space.pageRect(object->GetRect());
    if (box.left >= clip.left && box.bottom >= clip.bottom && box.right <= clip.right && box.top <= clip.top)
        return list->Remove(at);
    auto *placed = static_cast<IPDFContentForm *>(object);
    auto form = Ref<IPDFForm>::adopt(placed->GetForm());
    if (!form)
        return false;
    // Other pages and placements may draw the same form: this placement
    // draws a copy, which is the one cut.
    auto copy = Ref<IPDFForm>::adopt(form->Copy());
    if (!copy || !placed->SetForm(copy.get()))
        return false;
    auto inner = Ref<IPDFContentObjectList>::adopt(copy->GetContentList());
    if (!inner)
        return false;
    Space formSpace;
    formSpace.identity = false;
    formSpace.toPage = concat(copy->GetMatrix(), concat(object->GetMatrix(), space.toPage));
    if (!invert(formSpace.toPage, &formSpace.fromPage))
        return false;
    if (!walkList(walk, inner.get(), clip, formSpace))
        return false;
    return copy->GenerateContent() && copy->DropUnusedResources();
}

bool handle(const Walk &walk, IPDFContentObjectList *list, ObjectIterator *at, IPDFContentObject *object,
            const PDFRectF &clip, const Space &space)
{
    const uint32_t kind = object->GetKind();
    if (kind == PDFContentText)
        return cutText(list, at, static_cast<IPDFContentText *>(object), clip, space);
    if (walk.onlyText)
        return true;
    switch (kind) {
    case PDFContentPath: {
        const PDFRectF local = space.localRect(clip);
        return processPath(walk, list, at, static_cast<IPDFContentPath *>(object), local);
    }
    case PDFContentImage: {
        PDFRectF local = space.localRect(clip);
        auto color = Ref<IPDFColor>::adopt(walk.appearance->GetOverlayColor());
        return walk.callback->ProcessImage(local, color.get(), static_cast<IPDFContentImage *>(object));
    }
    case PDFContentShade:
        return list->Remove(at);
    case PDFContentForm:
        return walkForm(walk, list, at, object, clip, space);
    default:
        return true;
    }
}

// Last to first, the number of visits fixed first: a removal or a cut at the
// current position leaves the objects still to be visited where they were.
bool walkList(const Walk &walk, IPDFContentObjectList *list, const PDFRectF &area, const Space &space)
{
    auto at = Ref<ObjectIterator>::adopt(list->GetEnd());
    if (!at)
        return false;
    const uint32_t n = list->GetCount();
    at->Previous();
    for (uint32_t i = 0; i < n; ++i) {
        auto object = Ref<IPDFContentObject>::adopt(at->Get());
        if (object) {
            PDFRectF clip;
            if (CPDFRedactionImpl::IntersectRect(clip, area, space.pageRect(object->GetRect()))
                && !handle(walk, list, at.get(), object.get(), clip, space))
                return false;
        }
        at->Previous();
    }
    return true;
}

// The areas of the mark: each group of four overlay points spans the
// rectangle of its second and third point; without a whole group, the
// mark's rectangle.
std::vector<PDFRectF> markAreas(IPDFAP *appearance)
{
    std::vector<PDFRectF> areas;
    auto quads = Ref<IPDFPointCollection>::adopt(appearance->GetOverlayQuadPoints());
    if (quads && quads->GetSize() >= 4) {
        std::vector<TPDFPoint<float>> points;
        auto it = Ref<IPDFPointCollection::Iterator>::adopt(quads->GetBegin());
        while (it && it->Next())
            points.push_back(it->Get());
        // The second and third corners are opposite in rows (TL, TR, BL, BR);
        // a quad listed round (TL, TR, BR, BL) has them on one edge, and
        // then the box of all four is the area.
        for (size_t g = 0; g + 3 < points.size(); g += 4) {
            const TPDFPoint<float> &p = points[g + 1];
            const TPDFPoint<float> &q = points[g + 2];
            PDFRectF box{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y)};
            if (box.left == box.right || box.bottom == box.top)
                for (size_t k = g; k < g + 4; k += 3) {
                    box.left = std::min(box.left, points[k].x);
                    box.right = std::max(box.right, points[k].x);
                    box.bottom = std::min(box.bottom, points[k].y);
                    box.top = std::max(box.top, points[k].y);
                }
            areas.push_back(box);
        }
    }
    if (areas.empty())
        areas.push_back(appearance->GetRect());
    return areas;
}

int32_t drawOverlay(IPDFDocPage *page, IPDFAP *appearance)
{
    auto list = Ref<IPDFContentObjectList>::adopt(page->GetContentList());
    if (!list)
        return -1;
    auto end = Ref<ObjectIterator>::adopt(list->GetEnd());
    auto overlay = Ref<IPDFForm>::adopt(appearance->GetOverlayAppearance());
    if (!end || !overlay || !overlay->ParseContent())
        return -1;
    Matrix placement = overlay->GetMatrix();
    placement.e = -placement.e;
    placement.f = -placement.f;
    auto at = Ref<ObjectIterator>::adopt(list->InsertForm(end.get(), placement, overlay.get()));
    if (!at)
        return -1;
    auto placed = Ref<IPDFContentObject>::adopt(at->Get());
    if (!placed || !placed->RecalculateRect())
        return -1;
    page->GenerateContent();
    return 0;
}

} // namespace

std::atomic<long> CPDFRedactionImpl::s_live{0};

CPDFRedactionImpl::CPDFRedactionImpl() { s_live.fetch_add(1, std::memory_order_relaxed); }

CPDFRedactionImpl::~CPDFRedactionImpl() { s_live.fetch_sub(1, std::memory_order_relaxed); }

long CPDFRedactionImpl::liveCount() { return s_live.load(std::memory_order_relaxed); }

bool CPDFRedactionImpl::IntersectRect(PDFRectF &result, const PDFRectF &a, const PDFRectF &b)
{
    result.left = std::max(a.left, b.left);
    result.right = std::min(a.right, b.right);
    result.bottom = std::max(a.bottom, b.bottom);
    result.top = std::min(a.top, b.top);
    return result.left <= result.right && result.bottom <= result.top;
}

int32_t CPDFRedactionImpl::ApplyRedaction(IPDFDocPage *page, IPDFAnnotRedact *mark, IPDFRedactContentsDel *callback,
                                          bool onlyProcessText)
{
    if (!page || !mark || !callback)
        return -1;
    auto list = Ref<IPDFContentObjectList>::adopt(page->GetContentList());
    if (!list)
        return -1;
    auto appearance = Ref<IPDFAP>::adopt(mark->GetAP());
    if (!appearance)
        return -1;
    const Walk walk{callback, appearance.get(), onlyProcessText};
    for (const PDFRectF &area : markAreas(appearance.get()))
        if (!walkList(walk, list.get(), area, Space{}))
            return -1;
    return drawOverlay(page, appearance.get());
}

} // namespace nsVellum
