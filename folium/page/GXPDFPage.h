#pragma once
// One page of an open document, a document-scoped model object over the
// engine page. Boxes and sizes are in storage space (PDF points, y up); the
// crop box reads relative to the media box's lower-left corner.

#include "GXPDFDocObject.h"
#include "GXPDFPageDelegate.h"

#include <vellum/DocPage.h>

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class GXPDFContentObjectList;
class GXPDFPageFields;
class QPainter;
class QWidget;

class GXPDFPage : public GXPDFDocObject {
public:
    explicit GXPDFPage(nsVellum::IPDFDocPage *pdfObject = nullptr);
    GXPDFPage(nsVellum::IPDFDocPage *pdfObject, GXPDFDocument *document);
    ~GXPDFPage() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFDocPage *pdfPageObject() const { return pdfObjectAs<nsVellum::IPDFDocPage>(); }

    // A new A4 page made in the document and removed again: a page object
    // that is no longer in the page list.
    static std::shared_ptr<GXPDFPage> pdfObject(GXPDFDocument *document);

    // 1-based; 0 when the page is not in its document's page list.
    long pageNum() const;
    QString description() const;
    bool isCorrupted() const;
    bool reload();

    QRectF cropBox();
    // Rectangle relative to the media origin; cached as given, even when the engine refuses it.
    void setCropBox(const QRectF &rect);
    QRectF mediaBox() const;
    void setMediaBox(const QRectF &rect);
    QRectF artBox() const;
    QRectF bleedBox() const;
    QRectF trimBox() const;
    void setArtBox(const QRectF &rect);
    void setBleedBox(const QRectF &rect);
    void setTrimBox(const QRectF &rect);
    int rotate() const;
    // Passed to the engine unchanged.
    void setRotate(int degrees);
    double userUnit() const;
    QSizeF size() const;
    // The engine's matrix mapping the crop box onto the display rectangle
    // (truncated to whole numbers), turned by the page rotation plus `rotate`.
    QTransform displayMatrixRotate(const QRectF &rect, int rotate) const;
    // The crop box in storage space itself (media origin added back).
    QRectF storageCropBox();

    // The page's display rectangle at the document's scale.
    QRectF showRect();

    // Made on first use; null (and asked again next time) when the engine gives none.
    std::shared_ptr<GXPDFPageFields> pdfPageFields();

    // Content objects: the list is made on first use and rebuilt when the
    // page regenerates its content.
    std::shared_ptr<GXPDFContentObjectList> pdfContentObjectList();
    void setPdfContentObjectList(const std::shared_ptr<GXPDFContentObjectList> &list);
    // Regenerates the content stream from the content objects; then the list is rebuilt.
    bool generateContent();
    void updateContent();

    // Images rendered by a renderer of their own (null when the engine renders nothing).
    // The whole page at 1.5 times the device resolution, annotations included.
    QImage pageImage();
    // A part of the page (display space) at the same resolution.
    QImage pageImage(const QRectF &displayRect);
    // Draws the page at its display size into the painter.
    void pageImageWithContext(QPainter *context);
    // The page fitted into `size`, aspect kept: thumbnails and previews.
    QImage previewImage(const QSizeF &size);

    bool needCommitModify() const { return m_needCommitModify; }
    void setNeedCommitModify(bool need) { m_needCommitModify = need; }

    void updatePageDisplay();
    void updatePageDisplay(const QRectF &rect);
    // The last answer of the delegates that show the page (a later null wins too).
    QWidget *pageView() const;
    // A page never pauses a render itself.
    void needToPauseRender(void *) {}

    // Drops the objects the page handed out and keeps; they hold the page in
    // turn, so the page manager calls this when its document goes.
    void releaseMembers();

private:
    QPointF mediaOrigin() const;
    QImage renderImage(const QSizeF &size, long contentKind);

    QRectF m_cropBox; // the zero rectangle: not cached yet
    bool m_needCommitModify = false;
    std::shared_ptr<GXPDFPageFields> m_pageFields;
    std::shared_ptr<GXPDFContentObjectList> m_contentObjectList;
};
