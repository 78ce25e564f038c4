#pragma once
// One page of a pdfkit document, valid while its document lives.

#include <QSizeF>

namespace pdfkit {

class PDFDocument;

class PDFPage
{
public:
    PDFPage() = default;
    bool isNull() const { return !m_document; }
    const PDFDocument *document() const { return m_document; }
    int index() const { return m_index; }
    // The page's visible size in points (crop box, rotation applied).
    QSizeF boundsSize() const;

private:
    friend class PDFDocument;
    PDFPage(const PDFDocument *document, int index)
        : m_document(document)
        , m_index(index)
    {
    }
    const PDFDocument *m_document = nullptr;
    int m_index = -1;
};

} // namespace pdfkit
