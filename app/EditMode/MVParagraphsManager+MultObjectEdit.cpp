/*
 * Measures, stretches and moves a selection of several objects as one unit. The box around the
 * selection comes from the single rectangles, and a stretch hands that same box to every object. A
 * move goes object by object, but its undo record is folded into one step for the whole selection.
 * Both edits refresh the page, then log the objects.
 */
#include "MVParagraphsManager.h"

#include "page/GXPDFPage.h"

QRectF MVParagraphsManager::maxSelectedBounds() const
{
    const auto objects = multSelectedObjects();
    if (!objects || objects->isEmpty())
        return QRectF();
    // Single precision, the far corner starting at 0.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const Object &object : *objects) {
        const QRectF r = rectForObject(object);
        // The near corner starts from the first object, because a start of 0 would pull the box to
        // the origin: objects spanning x 50 to 80 and 100 to 120 give 50 to 120.
        if (first) {
            minX = float(r.left());
            minY = float(r.top());
            first = false;
        } else {
            minX = std::min(minX, float(r.left()));
            minY = std::min(minY, float(r.top()));
        }
        maxX = std::max(maxX, float(r.right()));
        maxY = std::max(maxY, float(r.bottom()));
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

void MVParagraphsManager::dragSelectedObjectBorderToPoint(const QPointF &point)
{
    const auto objects = multSelectedObjects();
    if (!objects)
        return;
    // Taken once: every object is scaled with the same frame.
    const QRectF frame = maxSelectedBounds();
    for (const Object &object : *objects)
        dragObjectFromRectToPoint(object, frame, point);
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
    logInfo(QStringLiteral("Stretch Content Objects"), describe(*objects));
}

void MVParagraphsManager::moveSelectedObjectsFromPointToPoint(const QPointF &from, const QPointF &to)
{
    if (from == to)
        return;
    const auto objects = multSelectedObjects();
    if (!objects)
        return;
    // Undo applies the record's transform to every recorded object: the
    // inverse of this step enters it once, not once per object.
    const RevertValue before = m_imageRevertOperation;
    bool movedContent = false;
    QTransform stepInverse;
    for (const Object &object : *objects) {
        const bool content = typeForObject(object) == MVEditObjectTypeContent;
        // Emptied before each move, so a transform found afterwards belongs to this object alone.
        m_imageRevertOperation = std::monostate();
        moveObjectFromPointToPoint(object, from, to);
        if (content) {
            // Overwritten, not multiplied: three content objects still leave one step.
            if (const QTransform *t = std::get_if<QTransform>(&m_imageRevertOperation))
                stepInverse = *t;
            movedContent = true;
        }
    }
    m_imageRevertOperation = before;
    if (movedContent) {
        // A record that already shifts x by -10 and a step of -5 end as -15.
        if (QTransform *kept = std::get_if<QTransform>(&m_imageRevertOperation))
            *kept = *kept * stepInverse;
        else
            m_imageRevertOperation = stepInverse;
    }
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
    logInfo(QStringLiteral("Drag Content Objects"), describe(*objects));
}
