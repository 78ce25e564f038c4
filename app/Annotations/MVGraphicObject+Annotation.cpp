// Writing a drawn, moved or resized graphic back into its annotation. The
// caller regenerates the appearance afterwards; nothing is drawn here.

#include "MVGraphicObject.h"

#include "common/GXPDFCommon.h"
#include "annotation/GXPDFPageAnnot.h"

#include <QDateTime>

void MVGraphicObject::updateAnnotation()
{
    // Redaction marks are written by their own tool.
    if (!m_annotItem || m_markupType == 23)
        return;
    if (m_markupType == 4) {
        offsetCalloutGraphic();
        return;
    }
    GXPDFPageAnnot &annot = *m_annotItem;
    annot.beginUndoRedoGroup();
    if (m_markupType == 6 || m_markupType == 7) {
        annot.setBeginStyle(m_startCapStyle);
        annot.setEndStyle(m_endCapStyle);
    } else if (m_markupType == 3) {
        annot.setContents(m_contentText);
    }
    // Building the path refreshes bounds.
    const std::optional<cocoa::BezierPath> path = getBezierPathGraphicObj();
    annot.setPath(path ? std::make_shared<cocoa::BezierPath>(*path) : nullptr);
    QRectF r = m_bounds;
    switch (m_markupType) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 8:
    case 9:
    case 17: break;
    default: {
        // The stroke reaches half the current border width beyond the path.
        const double half = annot.borderWidth() / 2;
        r = r.adjusted(-half, -half, half, half);
        annot.setAnnotPoints(*m_points);
        break;
    }
    }
    annot.setRect(r);
    annot.setBorderWidth(m_lineWidth);
    annot.setBorderColor(m_lineColor);
    annot.setFillColor(m_fillColor);
    annot.setDashStyle(m_lineStyle);
    annot.setOpacity(m_opacity);
    annot.setModifyDate(GXPDFCommon::convertNSDateToPdfString(QDateTime::currentDateTime()));
    annot.endUndoRedoGroup();
}

void MVGraphicObject::offsetCalloutGraphic()
{
    if (!m_annotItem)
        return;
    GXPDFPageAnnot &annot = *m_annotItem;
    const QRectF rect = annot.rect();
    if (m_bounds == rect)
        return;
    const QPointF d = m_bounds.topLeft() - rect.topLeft();
    // The model's setter stores the points it is given in reverse order:
    // hand them over reversed, so that the stored line only moves.
    QList<QPointF> callout;
    for (const QPointF &p : annot.calloutPoints())
        callout.prepend(p + d);
    const QRectF textBox = annot.calloutTextRect().translated(d);
    annot.beginUndoRedoGroup();
    annot.setRect(m_bounds);
    annot.setCalloutTextRect(textBox);
    annot.setCalloutPoints(callout);
    annot.endUndoRedoGroup();
}
