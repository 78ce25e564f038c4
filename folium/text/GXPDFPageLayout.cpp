/*
 * Keeps a page's paragraph list and finds paragraphs by point or by dragged rectangle. Both
 * lookups go through paragraphs(), which hands back the kept list while it still fits the
 * process-wide kind; otherwise it runs the engine's analysis, updates the page content and wraps
 * what the engine returns. A simple lookup may therefore start a full analysis. updateParagraphs()
 * drops the list, so the next query builds it anew.
 */
#include "GXPDFPageLayout.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "GXPDFParagraph.h"
#include "progress/GXPDFProgress.h"
#include "geometry/GXPDFQuadrangle.h"

#include <vellum/Progress.h>
#include <vellum/Ref.h>

#include <atomic>

using nsVellum::Ref;

namespace {

// Process-wide; only the main thread changes it.
std::atomic<long> s_initKind{0};

// The half-open test: the larger edges are outside.
bool insideHalfOpen(const QPointF &p, const QRectF &r)
{
    // Of two rectangles meeting at x = 100, a point at x = 100 falls only in the right one; an
    // empty rectangle holds no point.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

QRectF boundRect(const std::shared_ptr<GXPDFParagraph> &paragraph)
{
    auto b = paragraph ? paragraph->bound() : nullptr;
    return b ? b->rect() : QRectF();
}

} // namespace

GXPDFPageLayout::GXPDFPageLayout(nsVellum::IPDFPageLayout *layout, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(layout, std::move(page))
{
}

std::shared_ptr<GXPDFPageLayout> GXPDFPageLayout::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return page ? page->textLayout() : nullptr;
}

void GXPDFPageLayout::setInitKind(long kind) { s_initKind = kind; }

long GXPDFPageLayout::initKind() { return s_initKind; }

bool GXPDFPageLayout::initializeProgress(long kind, GXPDFProgress *progress)
{
    if (!pdfPageLayout())
        return false;
    const bool ok = pdfPageLayout()->Initialize(int32_t(kind), 0, progress ? progress->pdfObjectAs<nsVellum::IPDFProgress>() : nullptr);
    // A failed analysis leaves the kept list and its kind as they were.
    if (ok) {
        m_pdfParagraphs.reset();
        m_textLayoutInitKind = kind;
    }
    return ok;
}

std::optional<QList<std::shared_ptr<GXPDFParagraph>>> GXPDFPageLayout::paragraphs()
{
    // An empty list is not reused, so a page without paragraphs is analysed again on each call.
    if (m_pdfParagraphs && !m_pdfParagraphs->isEmpty() && m_textLayoutInitKind == s_initKind)
        return m_pdfParagraphs;
    m_pdfParagraphs.reset();
    initializeProgress(s_initKind, nullptr);
    pdfPage()->updateContent();
    if (!pdfPageLayout())
        return std::nullopt;
    auto list = Ref<nsVellum::IPDFParagraphList>::adopt(pdfPageLayout()->GetParagraphs());
    if (!list)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFParagraph>> made;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        auto paragraph = Ref<nsVellum::IPDFParagraph>::adopt(list->Get(i));
        if (paragraph)
            made.append(std::make_shared<GXPDFParagraph>(paragraph.get(), pdfPage()));
    }
    m_pdfParagraphs = made;
    return m_pdfParagraphs;
}

void GXPDFPageLayout::updateParagraphs()
{
    // Dropping the list forces the rebuild; kind 0 is also the initial process-wide kind, so
    // resetting the kind alone could still match.
    m_pdfParagraphs.reset();
    m_textLayoutInitKind = 0;
}

std::shared_ptr<GXPDFParagraph> GXPDFPageLayout::paragraph(const QPointF &point)
{
    for (const auto &p : paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>())) {
        // Where bounds overlap, the first paragraph in the engine's order wins.
        if (insideHalfOpen(point, boundRect(p)))
            return p;
    }
    return nullptr;
}

QList<std::shared_ptr<GXPDFParagraph>> GXPDFPageLayout::paragraphsfromTo(const QPointF &a, const QPointF &b)
{
    const QRectF d = GXPDFCommon::rectWithPoints(a, b);
    QList<std::shared_ptr<GXPDFParagraph>> found;
    for (const auto &p : paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>())) {
        // intersects() is false for a rectangle without width or height, so a paragraph without a
        // bound is left out.
        if (d.intersects(boundRect(p)))
            found.append(p);
    }
    return found;
}
