/*
 * Cuts copies of the ink strokes while the button is down and writes to the annotations' points
 * only at the release. The lists of annotations, cut strokes, original strokes and Hidden flags
 * are filled together at the press and share one index. Press, drag and release each hand the
 * pointer position to the cutting code, which replaces an ink's strokes by the pieces left outside
 * the circle. A non-empty m_points marks a running gesture: the handlers and the drawing test it,
 * and clearing it in finish() ends the gesture.
 */
#include "MVGraphicEraser.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "annotation/GXPDFSmoothBezier.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotPermission.h"
#include "DocumentView/MVCursors.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "undo/UndoManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

MVGraphicEraser::Strokes strokesOf(const QVariantList &points)
{
    MVGraphicEraser::Strokes out;
    for (const QVariant &v : points)
        out.append(MVGraphicObject::pointListOf(v));
    return out;
}

QPainterPath circleAround(const QPointF &c)
{
    QPainterPath path;
    // The crossing points are computed with this same radius, so the cut ends lie on the circle
    // that is tested and drawn.
    const double r = MVGraphicEraser::kRadius;
    path.addEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    return path;
}

// A square root whose argument rounding may push below zero.
double rootOf(double v) { return std::sqrt(std::max(0.0, v)); }

} // namespace

MVGraphicEraser::MVGraphicEraser() = default;
MVGraphicEraser::~MVGraphicEraser() = default;

// Recording is reopened only if it was open on entry, so an annotation that was not recording
// stays that way.
void MVGraphicEraser::setHiddenUnrecorded(GXPDFPageAnnot &annot, bool hidden)
{
    const bool recording = annot.canUndoRedo();
    annot.closeUndoRedo();
    annot.setIsHidden(hidden);
    if (recording)
        annot.openUndoRedo();
}

// Finds the view by identity of the annotation, not by its contents. Answers null when no view on
// the page shows it, so callers must check.
MVAnnotBaseView *MVGraphicEraser::annotBaseViewPageView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                        MVPageView *pageView)
{
    if (!annot || !pageView)
        return nullptr;
    for (MVAnnotBaseView *v : pageView->annotViews())
        if (v->pdfPageAnnot() == annot)
            return v;
    return nullptr;
}

void MVGraphicEraser::mouseDownInView(QMouseEvent *event, MVPageView *pageView)
{
    // A second press during a gesture is refused here; it would otherwise read the Hidden flags
    // that the gesture itself has set and lose the real ones.
    if (!event || !pageView || isTracking() || !MVAnnotPermission::canChangeAnnots())
        return;
    m_pageView = pageView;
    m_lastPoint = event->position();
    m_eraserItems.clear();
    m_originalItems.clear();
    m_annotItems.clear();
    m_wasHidden.clear();
    m_points = {m_lastPoint};

    pageView->removeAllSelectedAnnotViews();
    // The loop runs over its own list, since it changes the page view's selection as it goes.
    const QList<MVAnnotBaseView *> views = pageView->annotViews();
    for (MVAnnotBaseView *v : views) {
        const auto &annot = v->pdfPageAnnot();
        if (!annot || annot->kind() != GXPDFPageAnnotKindInk)
            continue;
        const Strokes strokes = strokesOf(annot->annotPoints());
        m_eraserItems.append(strokes);
        m_originalItems.append(strokes);
        // Must be read before the ink is hidden on the next step, or the release would restore the
        // wrong flag.
        m_wasHidden.append(annot->isHidden());
        // The page image stops showing it; the eraser draws it meanwhile.
        setHiddenUnrecorded(*annot, true);
        m_annotItems.append(annot);
        pageView->addSelectedAnnotView(v);
    }
    if (!m_annotItems.isEmpty())
        if (auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage()))
            list->updateAnnotsAppearance(m_annotItems);
    // Cutting at the press already lets a click without any drag erase.
    erase(m_lastPoint);
    pageView->update();
}

bool MVGraphicEraser::mouseDraggedInView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !isTracking() || pageView != m_pageView)
        return false;
    m_lastPoint = event->position();
    erase(m_lastPoint);
    pageView->update();
    return true;
}

// Makes the last cut, then goes through the inks one by one: restore the flag, skip if unchanged,
// delete if almost nothing is left, otherwise store the cut strokes. Every path through the loop
// reaches endUndoGrouping, which must balance the begin above it.
bool MVGraphicEraser::mouseUpInView(QMouseEvent *event, MVPageView *pageView)
{
    if (!event || !isTracking() || pageView != m_pageView)
        return false;
    m_lastPoint = event->position();
    m_points.append(m_lastPoint);
    erase(m_lastPoint);

    auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
    cocoa::UndoManager *undo = m_annotItems.isEmpty() ? nullptr : m_annotItems.first()->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // A separate list keeps the index aligned with the strokes and flags, because a deletion below
    // shortens m_annotItems.
    const QList<std::shared_ptr<GXPDFPageAnnot>> items = m_annotItems;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto &annot = items[i];
        // Its own flag back first: an undone removal brings it back as it was.
        setHiddenUnrecorded(*annot, m_wasHidden[i]);
        // An ink the circle never touched keeps its strokes and its place.
        if (m_eraserItems[i] == m_originalItems[i])
            continue;
        // Tested after the comparison above, so a short ink that was not cut, say one of three
        // points, is not deleted.
        if (isLineErasered(m_eraserItems[i])) {
            if (list)
                list->removeAnnot(annot);
            m_annotItems.removeAll(annot);
            continue;
        }
        const QVariantList inkList = MVGraphicObject::variantsOfPointLists(m_eraserItems[i]);
        annot->setAnnotPoints(inkList);
        // The annotation and its view's graphic receive the same strokes, and the path is asked of
        // the graphic only after that. Without a view or graphic, only the annotation's points
        // change.
        if (MVAnnotBaseView *view = annotBaseViewPageView(annot, pageView); view && view->graphicObject()) {
            MVGraphicObject &g = *view->graphicObject();
            g.setPoints(std::make_shared<QVariantList>(inkList));
            const std::optional<cocoa::BezierPath> path = g.getBezierPathGraphicObj();
            annot->setPath(path ? std::make_shared<cocoa::BezierPath>(*path) : nullptr);
        }
    }
    if (undo)
        undo->endUndoGrouping();
    finish(pageView);
    return true;
}

bool MVGraphicEraser::keyDownInView(QKeyEvent *event, MVPageView *pageView)
{
    if (!isTracking())
        return false;
    if (event && event->key() == Qt::Key_Escape)
        cancelInView(pageView);
    return true;
}

// Only the Hidden flags need restoring, since the cuts so far exist in m_eraserItems alone. With
// no page view given, the one remembered from the press is used.
void MVGraphicEraser::cancelInView(MVPageView *pageView)
{
    if (!isTracking())
        return;
    m_isESCKeyDown = true;
    for (qsizetype i = 0; i < m_annotItems.size(); ++i)
        setHiddenUnrecorded(*m_annotItems[i], m_wasHidden[i]);
    MVCursors::setCursorWithName(MVPDF_CURSOR_SYSTEM_ARROW);
    m_isESCKeyDown = false;
    finish(pageView ? pageView : m_pageView.data());
}

void MVGraphicEraser::finish(MVPageView *pageView)
{
    if (pageView)
        pageView->update();
    // m_eraserItems is left filled until the next press clears it; drawContents ignores it because
    // m_points is empty.
    m_annotItems.clear();
    m_originalItems.clear();
    m_wasHidden.clear();
    m_points.clear();
    m_pageView.clear();
}

// Works on the result of earlier cuts, so erasing adds up along the drag. An ink that loses all
// its strokes keeps an empty entry, which preserves the shared index.
void MVGraphicEraser::erase(const QPointF &center)
{
    for (Strokes &strokes : m_eraserItems) {
        Strokes kept;
        for (const Stroke &stroke : strokes)
            splitLineIntoByCircleCenter(stroke, kept, center);
        strokes = kept;
    }
}

// Walks the points while tracking whether the previous one was inside; a change of side adds a
// crossing point. With the circle around (100,100), the stroke (50,100), (100,100), (150,100)
// becomes two: (50,100) to (70,100), and (130,100) to (150,100). A stroke wholly inside adds
// nothing to the output.
void MVGraphicEraser::splitLineIntoByCircleCenter(const Stroke &stroke, Strokes &out, const QPointF &center)
{
    if (stroke.isEmpty())
        return;
    const QPainterPath circle = circleAround(center);
    bool inside = circle.contains(stroke.first());
    std::optional<Stroke> segment = Stroke{stroke.first()};
    if (inside)
        segment.reset();
    for (qsizetype k = 1; k < stroke.size(); ++k) {
        const QPointF &p = stroke[k];
        const bool in = circle.contains(p);
        if (inside && !in) {
            // Leaving the circle starts a new piece at the crossing, followed by the first point
            // outside.
            segment = Stroke{calcIntersectionByPointCircleCenterRadius(p, stroke[k - 1], center, kRadius), p};
            inside = false;
        } else if (!inside && in) {
            if (!segment)
                segment = Stroke{};
            segment->append(calcIntersectionByPointCircleCenterRadius(p, stroke[k - 1], center, kRadius));
            out.append(*segment);
            segment.reset();
            inside = true;
        } else if (!inside) {
            if (!segment)
                segment = Stroke{};
            segment->append(p);
        }
    }
    if (segment && !inside)
        out.append(*segment);
}

QPointF MVGraphicEraser::calcIntersectionByPointCircleCenterRadius(const QPointF &current, const QPointF &previous,
                                                                   const QPointF &center, double r)
{
    const double x1 = current.x(), y1 = current.y(), x2 = previous.x(), y2 = previous.y();
    const double cx = center.x(), cy = center.y();
    // A vertical segment has no slope, so it is solved apart. From (100,50) to (100,100) with the
    // centre (100,100) and radius 30, d is 30; y = 130 lies beyond both ends, which makes the
    // product positive, so the answer is (100,70).
    if (x1 == x2) {
        const double d = rootOf(r * r - (x1 - cx) * (x1 - cx));
        if ((cy + d - y1) * (cy + d - y2) > 0)
            return {x1, cy - d};
        return {x1, cy + d};
    }
    // Puts the line y = kx + b into the circle's equation and solves the quadratic in x. The root
    // with the larger x is tried first and must lie between both ends; otherwise the other root is
    // returned unchecked. From (100,100) back to (50,100) with the centre (100,100), the roots are
    // 130 and 70, and 70 is chosen.
    const double k = (y2 - y1) / (x2 - x1);
    const double b = y1 - k * x1;
    const double a = k * k + 1;
    const double B = 2 * (k * b - k * cy - cx);
    const double C0 = (b - cy) * (b - cy) + cx * cx - r * r;
    const double D = rootOf(B * B - 4 * a * C0);
    double x = (D - B) / (2 * a);
    double y = k * x + b;
    if ((x - x1) * (x - x2) <= 0 && y >= 0 && x >= 0 && (y - y1) * (y - y2) <= 0)
        return {x, y};
    x = (-B - D) / (2 * a);
    y = k * x + b;
    return {x, y};
}

// The points of all strokes are added up, crossing points included: two strokes of three points
// survive, a single one of five does not.
bool MVGraphicEraser::isLineErasered(const Strokes &strokes)
{
    qsizetype points = 0;
    for (const Stroke &s : strokes)
        points += s.size();
    return strokes.isEmpty() || points <= 5;
}

void MVGraphicEraser::drawContents(QPainter &painter) const
{
    if (m_points.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath circle = circleAround(m_lastPoint);
    painter.fillPath(circle, QColor::fromRgbF(1.f, 0.f, 0.f, 0.3f));
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(circle);
    painter.restore();

    // Each ink is drawn in its own border colour, opacity and width, because the annotation itself
    // is hidden during the gesture.
    for (qsizetype i = 0; i < m_annotItems.size() && i < m_eraserItems.size(); ++i) {
        GXPDFPageAnnot &annot = *m_annotItems[i];
        QColor color = annot.borderColor();
        color.setAlphaF(float(annot.opacity()));
        QPen pen(color, annot.borderWidth());
        pen.setJoinStyle(Qt::BevelJoin);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const Stroke &s : m_eraserItems[i])
            painter.drawPath(GXPDFSmoothBezier::smoothPath(s).toQPainterPath());
        painter.restore();
    }
}
