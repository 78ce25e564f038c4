// The find bar on a page: while the bar shows, the page is veiled; while it
// is expanded, each hit of the page shows undimmed and the focused hit is
// filled blue.

#include "MVPageView.h"

#include "Panels/Find/MVFinder.h"
#include "MVPageViewDelegate.h"

#include "page/GXPDFPage.h"
#include "text/GXPDFTextFinder.h"

#include <QPainter>

void MVPageView::drawTextFind(QPainter &p)
{
    MVFinder *finder = m_delegate ? m_delegate->finder(this) : nullptr;
    if (!finder || !finder->isShowing())
        return;
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.5));
    if (!finder->isExpanding() || !m_pdfPage)
        return;
    const auto textFinder = m_pdfPage->textFinder();
    if (!textFinder)
        return;
    const QList<QRectF> rects = textFinder->currentAllFindRects();
    // The image lands where paintEvent put it.
    for (const QRectF &r : rects) {
        const QRectF e = extendRectOffset(r, 2);
        p.save();
        p.setClipRect(e);
        p.fillRect(e, Qt::white);
        drawPageImage(p);
        p.restore();
    }
    const qint64 k = finder->focusRectIndex();
    if (finder->focusPageIndex() != m_pdfPage->pageNum() - 1 || k < 0)
        return;
    const GXPDFRange range = textFinder->highlightRangeAtIndex(k);
    const QColor blue = QColor::fromRgbF(0.1 / 255, 56.0 / 255, 1.0, 0.5);
    for (quint64 i = range.location; i < range.location + range.length && i < quint64(rects.size()); ++i)
        p.fillRect(extendRectOffset(rects[qsizetype(i)], 2), blue);
}
