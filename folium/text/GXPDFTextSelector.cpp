/*
 * Answers questions about a page's characters by passing them on to the engine's text selector.
 * Points and rectangles from callers are converted from display to storage space on the way in,
 * except in boundedText, and the engine's rectangles go back through toDisplay. When there is no
 * engine selector, each query answers a neutral value instead: 0, -1, an empty rectangle or a null
 * string.
 */
#include "GXPDFTextSelector.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFString.h"

GXPDFTextSelector::GXPDFTextSelector(nsVellum::IPDFTextSelector *selector, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(selector, std::move(page))
{
}

std::shared_ptr<GXPDFTextSelector> GXPDFTextSelector::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return page ? page->textSelector() : nullptr;
}

// Converts in two steps, first the engine's struct to a QRectF, still in storage space, then that
// to display space with the page's geometry.
QRectF GXPDFTextSelector::toDisplay(const nsVellum::PDFRectF &rect) const
{
    return GXPDFCommon::transformRect_Storage_To_Display(GXPDFCommon::convertPDFRectToNSRect(rect),
                                                         pdfPage().get());
}

long GXPDFTextSelector::countChars() const
{
    return pdfTextSelector() ? long(pdfTextSelector()->CountChars()) : 0;
}

unsigned short GXPDFTextSelector::charAtIndex(long index) const
{
    return pdfTextSelector() ? pdfTextSelector()->GetChar(int32_t(index)) : 0;
}

double GXPDFTextSelector::fontSizeAtIndex(long index) const
{
    return pdfTextSelector() ? double(pdfTextSelector()->GetFontSize(int32_t(index))) : 0;
}

QRectF GXPDFTextSelector::charBoxAtIndex(long index) const
{
    return pdfTextSelector() ? toDisplay(pdfTextSelector()->GetCharBox(int32_t(index))) : QRectF();
}

// Answers -1 without a selector, since 0 is a valid character index. Only the point is converted;
// the tolerances reach the engine unchanged, so they are not scaled with the page's display.
long GXPDFTextSelector::charIndexAtPosTorelanceXTorelanceY(const QPointF &point, double toleranceX,
                                                           double toleranceY) const
{
    if (!pdfTextSelector())
        return -1;
    const QPointF p = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
    return pdfTextSelector()->GetCharIndexAtPos(float(p.x()), float(p.y()), float(toleranceX), float(toleranceY));
}

long GXPDFTextSelector::countRectsAtIndexCount(long index, long count) const
{
    return pdfTextSelector() ? long(pdfTextSelector()->CountRects(int32_t(index), int32_t(count))) : 0;
}

// Names no character range: which rectangles the index counts is decided in the engine, not here.
QRectF GXPDFTextSelector::rectAtIndex(long index) const
{
    return pdfTextSelector() ? toDisplay(pdfTextSelector()->GetRect(int32_t(index))) : QRectF();
}

QString GXPDFTextSelector::textAtIndexCount(long index, long count) const
{
    if (!pdfTextSelector())
        return QString();
    return GXPDFString::adoptedText(pdfTextSelector()->GetText(int32_t(index), int32_t(count)));
}

long GXPDFTextSelector::countBoundRects(const QRectF &rect) const
{
    if (!pdfTextSelector())
        return 0;
    const QRectF r = GXPDFCommon::transformRect_Display_To_Storage(rect, pdfPage().get());
    // The engine takes the lower edge before the upper one. In storage space top() is the smaller
    // y, so a rectangle at y 100 with height 20 passes 100, then 120.
    return pdfTextSelector()->CountBoundedRects(float(r.left()), float(r.top()), float(r.right()),
                                                float(r.bottom()));
}

QRectF GXPDFTextSelector::boundedRectAtIndex(long index) const
{
    return pdfTextSelector() ? toDisplay(pdfTextSelector()->GetBoundedRect(int32_t(index))) : QRectF();
}

// A caller holding a display rectangle must convert it first, as countBoundRects does for itself;
// otherwise the text comes from another area of the page.
QString GXPDFTextSelector::boundedText(const QRectF &rect) const
{
    if (!pdfTextSelector())
        return QString();
    // Storage space, y up: the rectangle's top() is its bottom edge.
    return GXPDFString::adoptedText(pdfTextSelector()->GetBoundedText(float(rect.left()), float(rect.top()),
                                                                      float(rect.right()), float(rect.bottom())));
}

QRectF GXPDFTextSelector::rectWithPointsPointB(const QPointF &pointA, const QPointF &pointB)
{
    return GXPDFCommon::rectWithPoints(pointA, pointB);
}
