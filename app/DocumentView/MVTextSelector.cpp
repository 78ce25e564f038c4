/*
 * Turns a drag over a page view into highlighted pieces and a string. A press takes the page's
 * layout into m_textReader and makes a fresh highlight shape; each drag step replaces the points
 * of that shape, and the release also reads the text. The steps are driven either by
 * mouseDownPageView, which runs a nested event loop with SelectionFilter, or by a caller that
 * begins with startSelectionPageView and finishes with endSelection. A non-null m_textReader marks
 * a selection in progress and refuses a second one.
 */
#include "MVTextSelector.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"
#include "text/GXPDFTextSelector.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>

namespace {

constexpr int kHighlightType = 13;
constexpr long kTextAnalysisKind = 2;

// Each piece becomes one variant that holds its whole point list, so the shape receives a list of
// pieces and not one flat list of points.
QVariantList piecesAsVariants(const QList<QList<QPointF>> &pieces)
{
    QVariantList list;
    list.reserve(pieces.size());
    for (const auto &piece : pieces)
        list << QVariant::fromValue(piece);
    return list;
}

// Feeds the page view's moves and the left release to the selector while
// its loop runs; other mouse input waits.
class SelectionFilter : public QObject {
public:
    SelectionFilter(MVTextSelector *selector, MVPageView *pageView, const QPointF &start, QEventLoop *loop)
        : m_selector(selector)
        , m_pageView(pageView)
        , m_start(start)
        , m_loop(loop)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A release lost outside the program (or a press after it) ends the
        // selection as it stands.
        if (type == QEvent::ApplicationDeactivate) {
            // Answers false so that the application still receives its own deactivation event.
            m_loop->quit();
            return false;
        }
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress &&
            type != QEvent::MouseButtonDblClick)
            return false;
        if (!m_pageView || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            m_loop->quit();
            // While the page view lives, the extra press is swallowed and cannot start another
            // action; once the view is gone, the event goes on to its receiver.
            return m_pageView != nullptr;
        }
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The filter sits on the application, so the event may be addressed to another widget or
        // to a window. Mapping from the global position gives page view coordinates whichever
        // object it was meant for.
        const QPointF point = m_pageView->mapFromGlobal(mouse->globalPosition());
        if (type == QEvent::MouseMove) {
            if (m_selector->mouseDraggedByMouseDownMouseDragPointPageView(m_start, point, m_pageView))
                m_pageView->update();
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            if (m_selector->mouseUpByMouseDownMouseUpPointPageView(m_start, point, m_pageView))
                m_pageView->update();
            m_loop->quit();
        }
        // A release of another button ends up here too: it is swallowed, and the loop goes on
        // until the left one is released.
        return true;
    }

private:
    MVTextSelector *m_selector;
    QPointer<MVPageView> m_pageView;
    QPointF m_start;
    QEventLoop *m_loop;
};

} // namespace

MVTextSelector::MVTextSelector() = default;
MVTextSelector::~MVTextSelector() = default;

std::shared_ptr<MVGraphicObject> MVTextSelector::newHighlightShape() const
{
    auto shape = std::make_shared<MVGraphicObject>();
    shape->setGraphicType(kHighlightType);
    shape->setLineColor(QColor::fromRgbF(0.5f, 0.5f, 0.8f, 0.8f));
    shape->setFillColor(QColor::fromRgbF(0.f, 0.f, 1.f, 0.3f));
    return shape;
}

void MVTextSelector::keepResults(const QString &string, const QList<QList<QPointF>> &pieces)
{
    // An empty string is stored as a null one, so callers can test for "nothing selected" with
    // isNull().
    m_selectedString = string.isEmpty() ? QString() : string;
    m_selectedRects = pieces;
}

bool MVTextSelector::mouseDownPageView(QMouseEvent *event, MVPageView *pageView)
{
    // The m_textReader test matters because the loop below delivers events: a press that arrives
    // here again while a selection runs is turned away before it can replace the reader and shape
    // in use.
    if (!event || !pageView || !pageView->pdfPage() || m_textReader)
        return false;
    const QPointF start = pageView->mapFromGlobal(event->globalPosition());
    m_textReader = GXPDFPageLayout::pdfObject(pageView->pdfPage());
    if (!m_textReader)
        return false;
    m_textReader->initializeProgress(kTextAnalysisKind, nullptr);
    m_graphicObject = newHighlightShape();
    // The shape stays incomplete while the drag goes on; the release step marks it complete.
    m_graphicObject->setComplete(false);

    QEventLoop loop;
    SelectionFilter filter(this, pageView, start, &loop);
    QPointer<MVPageView> guard(pageView);
    // Without this connection the loop could wait for a release that never comes, if the page view
    // is deleted during the drag. The guard pointer then turns null and keeps releaseMouse from
    // touching the deleted view.
    QObject::connect(pageView, &QObject::destroyed, &loop, &QEventLoop::quit);
    pageView->grabMouse();
    qApp->installEventFilter(&filter);
    loop.exec();
    qApp->removeEventFilter(&filter);
    if (guard)
        guard->releaseMouse();
    // Dropping the reader makes isSelecting() false and lets the next press begin a selection. The
    // shape and the results stay for the caller to read.
    m_textReader.reset();
    return false;
}

bool MVTextSelector::startSelectionPageView(QMouseEvent *event, MVPageView *pageView)
{
    // After a true answer the caller must finish with endSelection, even if the drag is given up;
    // otherwise m_textReader stays set and later presses are refused here and in
    // mouseDownPageView.
    if (!event || !pageView || !pageView->pdfPage() || m_textReader)
        return false;
    m_textReader = GXPDFPageLayout::pdfObject(pageView->pdfPage());
    if (!m_textReader)
        return false;
    m_textReader->initializeProgress(kTextAnalysisKind, nullptr);
    m_graphicObject = newHighlightShape();
    m_graphicObject->setComplete(false);
    return true;
}

bool MVTextSelector::mouseDraggedByMouseDownMouseDragPointPageView(const QPointF &start, const QPointF &current,
                                                                   MVPageView *)
{
    // A drag step exactly at the start point changes nothing, so the shape keeps the pieces of the
    // step before.
    if (current == start || !m_textReader || !m_graphicObject)
        return false;
    const auto pieces = m_textReader->textBoundsEnd(start, current);
    const QVariantList points = piecesAsVariants(pieces);
    m_graphicObject->setPoints(std::make_shared<QVariantList>(points));
    m_graphicObject->setDragOriginPoints(points);
    return !pieces.isEmpty();
}

bool MVTextSelector::mouseUpByMouseDownMouseUpPointPageView(const QPointF &start, const QPointF &end,
                                                            MVPageView *pageView)
{
    if (end == start || !m_textReader || !m_graphicObject || !pageView)
        return false;
    const auto pieces = m_textReader->textBoundsEnd(start, end);
    m_graphicObject->setPoints(std::make_shared<QVariantList>(piecesAsVariants(pieces)));
    m_graphicObject->setComplete(true);
    const auto page = pageView->pdfPage();
    const auto textSelector = GXPDFTextSelector::pdfObject(page);
    QString string;
    for (const auto &piece : pieces) {
        // Pieces come in display space, but the text is looked up in storage space, so the
        // bounding rectangle of a piece's points is converted first. The texts are joined in piece
        // order with no separator added.
        const QRectF storage = GXPDFCommon::transformRect_Display_To_Storage(GXPDFCommon::rectFromPoints(piece),
                                                                             page.get());
        if (textSelector)
            string += textSelector->boundedText(storage);
    }
    keepResults(string, pieces);
    return false;
}

bool MVTextSelector::textExistAtPointPageView(const QPointF &point, MVPageView *pageView)
{
    if (!pageView || !pageView->pdfPage())
        return false;
    GXPDFPageLayout::setInitKind(kTextAnalysisKind);
    auto layout = GXPDFPageLayout::pdfObject(pageView->pdfPage());
    if (!layout || !layout->initializeProgress(kTextAnalysisKind, nullptr))
        return false;
    // Asks for text across a square of 20 by 20 around the point: for (100, 50) it runs from (90,
    // 40) to (110, 60).
    return !layout->textBoundsEnd(point - QPointF(10, 10), point + QPointF(10, 10)).isEmpty();
}

void MVTextSelector::selectAll(MVPageView *pageView)
{
    // Clearing first means that a missing page or a failed analysis leaves nothing selected, not
    // the earlier selection.
    reset();
    if (!pageView)
        return;
    const auto page = pageView->pdfPage();
    GXPDFPageLayout::setInitKind(kTextAnalysisKind);
    auto layout = page ? GXPDFPageLayout::pdfObject(page) : nullptr;
    if (layout && layout->initializeProgress(kTextAnalysisKind, nullptr)) {
        m_graphicObject = newHighlightShape();
        const QRectF shown = page->showRect();
        // With y pointing down, these two corners span the whole shown area, as if the user had
        // dragged from its top left to its bottom right.
        const QPointF from = shown.topLeft();
        const QPointF to = shown.bottomRight();
        const auto pieces = layout->textBoundsEnd(from, to);
        m_graphicObject->setPoints(std::make_shared<QVariantList>(piecesAsVariants(pieces)));
        m_graphicObject->setComplete(true);
        QString string;
        // Here the string comes from the paragraphs themselves, from first to last cursor
        // position, so no conversion to storage space is needed as in the release step.
        for (const auto &paragraph : layout->paragraphsfromTo(from, to))
            if (paragraph)
                string += paragraph->stringTo(paragraph->beginCursorPosition(), paragraph->endCursorPosition());
        keepResults(string, pieces);
    }
    pageView->update();
}

void MVTextSelector::reset()
{
    // m_textReader is left alone, so a reset during a running selection does not end it; the
    // remaining drag and release steps answer false because the shape is gone.
    m_selectedString = QString();
    m_selectedRects.clear();
    m_graphicObject.reset();
}
