/*
 * Joins the pages of several PDF documents, in order, into one new PDF. With a paper size each
 * page is scaled and placed on its own sheet; without one, whole documents are appended unchanged.
 * The creator is asked about a stop and told the progress before each page, or before each
 * document when sizes are kept. A stop or a failed append returns empty data instead of a partial
 * file.
 */
#include "RPDFCreatorView.h"

#include "RPDFCreator.h"

#include <pdfkit/PDFDocument.h>

#include <cmath>

RPDFCreatorView::RPDFCreatorView(const QSizeF &paperSize, RPDFCreator *delegate)
    : m_paperSize(paperSize)
    , m_delegate(delegate)
{
}

QRectF RPDFCreatorView::pageRectForPageNumber(long number) const
{
    // Numbers start at 1. With paper 800 high and the gap of 5, page 3 begins at 2 * 805 = 1610.
    return QRectF(0, double(number - 1) * (pageSeparatorHeight() + m_paperSize.height()), m_paperSize.width(),
                  m_paperSize.height());
}

double RPDFCreatorView::fitScale(const QSizeF &page, const QSizeF &paper)
{
    const double byWidth = paper.width() / page.width();
    const double byHeight = paper.height() / page.height();
    // A page of 300 x 400 on paper of 600 x 1000 has ratios 2 and 2.5. The smaller keeps the whole
    // page on the sheet, so it is drawn 600 x 800; small pages are enlarged too.
    return byHeight > byWidth ? byWidth : byHeight;
}

QPointF RPDFCreatorView::fitOffset(const QSizeF &page, const QSizeF &paper, double scale)
{
    const double drawnHeight = page.height() * scale;
    // In that example the spare height is 200, so the page starts 100 above the bottom edge.
    return QPointF(0, (paper.height() - drawnHeight) * 0.5);
}

QByteArray RPDFCreatorView::dataRepresentation(const std::vector<std::unique_ptr<pdfkit::PDFDocument>> &documents)
{
    auto output = pdfkit::PDFDocument::create();
    if (!output)
        return {};
    // Counted ahead so that progress runs over all documents together. The pointers are used
    // unchecked and must not be null.
    long total = 0;
    for (const auto &document : documents)
        total += document->pageCount();
    long done = 0;
    // A paper with either side zero or negative counts as no paper.
    const bool keepSizes = !(m_paperSize.width() > 0 && m_paperSize.height() > 0);
    for (const auto &document : documents) {
        const int count = document->pageCount();
        if (keepSizes) {
            if (m_delegate && m_delegate->needStopCreator())
                return {};
            // Documents of 2 and 3 pages report 0 and 0.4 here. The lower bound of 1 avoids
            // dividing by zero when no document has pages.
            if (m_delegate)
                m_delegate->dataRepresentationProgressValue(double(done) / double(std::max(1L, total)));
            if (!output->appendPagesOf(*document))
                return {};
            done += count;
            continue;
        }
        for (int i = 0; i < count; ++i, ++done) {
            if (m_delegate && m_delegate->needStopCreator())
                return {};
            // The total is at least 1 inside this loop. Documents of 2 and 3 pages report 0, 0.2,
            // 0.4, 0.6 and 0.8, and 1.0 follows once the output is written.
            if (m_delegate)
                m_delegate->dataRepresentationProgressValue(double(done) / double(total));
            const pdfkit::PDFPage page = document->pageAtIndex(i);
            const QSizeF size = page.boundsSize();
            const double scale = fitScale(size, m_paperSize);
            // A zero-sided box has no drawable size: a blank sheet of paper.
            const bool ok = std::isfinite(scale) && scale > 0
                                ? output->appendPlacedPage(page, m_paperSize, scale, fitOffset(size, m_paperSize, scale))
                                : output->appendBlankPage(m_paperSize);
            if (!ok)
                return {};
        }
    }
    const QByteArray data = output->dataRepresentation();
    if (m_delegate)
        m_delegate->dataRepresentationProgressValue(1.0);
    return data;
}
