#pragma once
// Redraws every page of the merged inputs onto the paper: the page fills the
// paper's width or height, is centred vertically and starts at the left edge.
// Pages are placed as vector content, never rasterised.

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

namespace pdfkit {
class PDFDocument;
}
class RPDFCreator;

class RPDFCreatorView
{
public:
    // An empty paper keeps every page's own size.
    RPDFCreatorView(const QSizeF &paperSize, RPDFCreator *delegate);

    QByteArray dataRepresentation(const std::vector<std::unique_ptr<pdfkit::PDFDocument>> &documents);

    static double pageSeparatorHeight() { return 5; }
    QRectF pageRectForPageNumber(long number) const;
    static QRectF displayRectWithAttrubutes(const QSizeF &size) { return QRectF(QPointF(0, 0), size); }

    // The smaller of the two ratios (equal ratios take the height's); not
    // finite for a page with a zero side.
    static double fitScale(const QSizeF &page, const QSizeF &paper);
    // Where the scaled page's lower left corner goes (y up): left edge,
    // centred vertically.
    static QPointF fitOffset(const QSizeF &page, const QSizeF &paper, double scale);

private:
    QSizeF m_paperSize;
    RPDFCreator *m_delegate;
};
