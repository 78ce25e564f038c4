#pragma once
// The PDF framework page creation needs: documents opened from a file or
// data (and unlocked), new documents built from copied pages, image pages and
// pages placed onto paper of another size. One document is used by one thread
// at a time; different documents may be used on different threads.

#include <pdfkit/PDFPage.h>

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace pdfkit {

class PDFDocument
{
public:
    ~PDFDocument();
    PDFDocument(const PDFDocument &) = delete;
    PDFDocument &operator=(const PDFDocument &) = delete;

    // A new document without pages.
    static std::unique_ptr<PDFDocument> create();
    // Null when the file or data is not a PDF that can be read at all.
    static std::unique_ptr<PDFDocument> openFile(const QString &path);
    static std::unique_ptr<PDFDocument> openData(const QByteArray &data);

    // The file is encrypted (with or without a password to open it).
    bool isEncrypted() const;
    // A password is still needed before the pages can be read.
    bool isLocked() const;
    bool unlockWithPassword(const QString &password);
    bool allowsPrinting() const;

    int pageCount() const;
    PDFPage pageAtIndex(int index) const;

    // Appends copies of every page of `source`, in order.
    bool appendPagesOf(const PDFDocument &source);
    // Appends one page of size `paper` holding `image` (encoded image bytes)
    // drawn in `placed` (points, y up from the page's lower left). JPEG bytes
    // are kept as they are; any other format is written losslessly.
    bool appendImagePage(const QByteArray &image, const QSizeF &paper, const QRectF &placed);
    // Appends a page of size `paper` on which the source page is drawn as a
    // form XObject (its annotations drawn in) scaled by `scale` with its lower
    // left corner at `offset` (points, y up), clipped to the paper.
    bool appendPlacedPage(const PDFPage &page, const QSizeF &paper, double scale, const QPointF &offset);
    // One page of size `paper` holding several placements (a web page's
    // slice that spans two printed pages); a placement whose scale is not
    // finite or whose page has a zero side draws nothing.
    struct Placement {
        PDFPage page;
        double scale = 1;
        QPointF offset;
    };
    bool appendComposedPage(const QList<Placement> &placements, const QSizeF &paper);
    // Appends a blank page of size `paper`.
    bool appendBlankPage(const QSizeF &paper);

    // The document as PDF data, unencrypted; empty on failure.
    QByteArray dataRepresentation() const;

    struct Impl;

private:
    explicit PDFDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
    friend class PDFPage;
};

} // namespace pdfkit
