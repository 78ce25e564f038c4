#pragma once
// Selects the text of one page by dragging: from the press to the release
// it runs its own event loop, asks the page's text layout for the pieces
// of text between the start and the current point, keeps them as the points
// of a highlight shape, and at the end holds the selected pieces and string.
// Points are the page view's (display space, y down).

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

class GXPDFPageLayout;
class MVGraphicObject;
class MVPageView;
class QMouseEvent;

class MVTextSelector {
public:
    MVTextSelector();
    ~MVTextSelector();

    // Runs the selection to the release; answers NO.
    bool mouseDownPageView(QMouseEvent *event, MVPageView *pageView);
    // The press of a selection whose drags and release the caller feeds to
    // the two steps below (a page view's tracker); endSelection after the
    // last step. NO when no selection starts.
    bool startSelectionPageView(QMouseEvent *event, MVPageView *pageView);
    void endSelection() { m_textReader.reset(); }
    // One drag step; YES when the selection has a piece.
    bool mouseDraggedByMouseDownMouseDragPointPageView(const QPointF &start, const QPointF &current,
                                                       MVPageView *pageView);
    // The last step; a release where the press was keeps the earlier results.
    bool mouseUpByMouseDownMouseUpPointPageView(const QPointF &start, const QPointF &end, MVPageView *pageView);
    // YES when there is text within 10 points of the point.
    bool textExistAtPointPageView(const QPointF &point, MVPageView *pageView);
    void selectAll(MVPageView *pageView);

    // Null when nothing is selected.
    QString selectedString() const { return m_selectedString; }
    // Empty when nothing is selected; each piece is the corners of one run.
    const QList<QList<QPointF>> &selectedRects() const { return m_selectedRects; }
    MVGraphicObject *graphicObject() const { return m_graphicObject.get(); }
    void reset();

    // Whether a selection loop runs now.
    bool isSelecting() const { return m_textReader != nullptr; }

private:
    std::shared_ptr<MVGraphicObject> newHighlightShape() const;
    void keepResults(const QString &string, const QList<QList<QPointF>> &pieces);

    std::shared_ptr<GXPDFPageLayout> m_textReader;
    std::shared_ptr<MVGraphicObject> m_graphicObject;
    QString m_selectedString;
    QList<QList<QPointF>> m_selectedRects;
};
