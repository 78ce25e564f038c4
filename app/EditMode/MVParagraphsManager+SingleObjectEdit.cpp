/*
 * Stretches or moves the one selected object. A paragraph in text mode gets a new frame and wraps
 * again, while anything else is scaled through the same call the multiple selection uses.
 */
#include "MVParagraphsManager.h"

#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFParagraph.h"

void MVParagraphsManager::dragSingleObjectBorderToPoint(const QPointF &point)
{
    const Object single = singleObject();
    if (!single)
        return;
    auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(single);
    if (paragraph && m_singleEditSubMode == MVSingleEditSubModeText) {
        // The frame changes and the text wraps into it at its own size.
        const auto frame = boundForDragRectSelectHandPosToPoint(rectForObject(single), m_selectHandPos, point);
        auto g = std::make_shared<GXPDFQuadrangle>();
        // The corners go 4 units inward, so a frame of 0 to 100 by 0 to 50 becomes 4 to 96 by 4 to
        // 46.
        g->setPoint0(frame->point0() + QPointF(4, 4));
        g->setPoint1(frame->point1() + QPointF(-4, 4));
        g->setPoint2(frame->point2() + QPointF(-4, -4));
        g->setPoint3(frame->point3() + QPointF(4, -4));
        const bool reflow = paragraph->autoReflow();
        // Reflow is forced on just for this change of bound, and the paragraph's own setting is
        // put back below.
        paragraph->setAutoReflow(true);
        if (auto op = paragraph->setBound(g))
            m_paragraphOperations.prepend(op);
        paragraph->setAutoReflow(reflow);
        // Caret and selection are dropped along with the old line layout.
        setTextEditBeginCursorPosition(nullptr);
        setEditTextLength(0);
    } else {
        dragObjectFromRectToPoint(single, rectForObject(single), point);
    }
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
    logInfo(QStringLiteral("Stretch Paragraph"), describe(single));
}

void MVParagraphsManager::moveSingleObjectFromPointToPoint(const QPointF &from, const QPointF &to)
{
    if (from == to)
        return;
    const Object single = singleObject();
    if (!single)
        return;
    moveObjectFromPointToPoint(single, from, to);
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
    logInfo(QStringLiteral("Drag Paragraph"), describe(single));
}
