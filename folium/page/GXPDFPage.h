#pragma once
// One page of an open document, a document-scoped model object over the
// engine page. Boxes and sizes are in storage space (PDF points, y up); the
// crop box reads relative to the media box's lower-left corner.

#include "core/GXPDFDocObject.h"
#include "GXPDFPageDelegate.h"

#include <vellum/DocPage.h>
#include <vellum/DocPages.h>

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <QList>

#include <memory>
#include <mutex>
#include <optional>

class GXPDFContentObjectList;
class GXPDFGraphics;
class GXPDFPageAnnot;
class GXPDFPageAnnots;
class GXPDFPageFields;
class GXPDFPageLayout;
class GXPDFPageLink;
class GXPDFTextFinder;
class GXPDFTextSelector;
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
    // Pages alive now: what closing every window leaves behind.
    static long liveCount();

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
    // The matrix that shows `box` (storage space relative to the media
    // origin, as cropBox) in (0, 0, size), turned by the page rotation,
    // leaving the page's own boxes alone.
    QTransform boxDisplayMatrix(const QRectF &box, const QSizeF &size);

    // The page's display rectangle at the document's scale.
    QRectF showRect();
    // The show rectangle of a page of that shape not made into an object:
    // what showRect of a new page object answers.
    static QRectF showRectOfShape(const nsVellum::PDFPageShape &shape, double scale);

    // Made on first use; null (and asked again next time) when the engine gives none.
    std::shared_ptr<GXPDFPageFields> pdfPageFields();
    // The annotation list, made once (null, and asked again, when the engine gives none).
    std::shared_ptr<GXPDFPageAnnots> pdfPageAnnots();
    QList<std::shared_ptr<GXPDFPageAnnot>> pageAnnots();
    // The page's Link annotations in order, new wrappers on every call;
    // nullopt when the engine gives no list.
    std::optional<QList<std::shared_ptr<GXPDFPageLink>>> pageLinks();

    // Text finder and selector, made once on first use under a lock (a
    // search thread asks for them while page views read them) and handed
    // out shared. releaseTextFinder drops the finder so that the next search
    // starts afresh; holders of the old one keep it alive.
    std::shared_ptr<GXPDFTextFinder> textFinder();
    void releaseTextFinder();
    std::shared_ptr<GXPDFTextSelector> textSelector();
    // The page's text layout, made on first use; dropped when the page turns.
    std::shared_ptr<GXPDFPageLayout> textLayout();
    // Drops the layout's paragraphs so the next request analyses again.
    void updateParagraph();

    // Content objects: the list is made on first use and rebuilt when the
    // page regenerates its content.
    std::shared_ptr<GXPDFContentObjectList> pdfContentObjectList();
    void setPdfContentObjectList(const std::shared_ptr<GXPDFContentObjectList> &list);
    // Regenerates the content stream from the content objects; then the list is rebuilt.
    bool generateContent();
    void updateContent();
    // The page's drawing context, made on first use and kept; what it draws
    // is appended to the page's content on its flush. Null when the engine gives none.
    std::shared_ptr<GXPDFGraphics> pdfGraphics();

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
    // The engine's boxes and turn of the page, read once and again after
    // each change made here: the display maps the page without holding its
    // document, which a save written on a worker holds meanwhile.
    nsVellum::PDFPageShape shape() const;
    void forgetShape();
    void releaseTextMembers();
    QImage renderImage(const QSizeF &size, long contentKind);
    QImage renderImage(const QSizeF &size, long contentKind, const QTransform &matrix);

    QRectF m_cropBox; // the zero rectangle: not cached yet
    mutable std::mutex m_shapeMutex;
    mutable std::optional<nsVellum::PDFPageShape> m_shape;
    bool m_needCommitModify = false;
    std::shared_ptr<GXPDFPageFields> m_pageFields;
    std::mutex m_textMutex;
    std::shared_ptr<GXPDFTextFinder> m_textFinder;
    std::shared_ptr<GXPDFTextSelector> m_textSelector;
    std::shared_ptr<GXPDFPageLayout> m_textLayout;
    std::shared_ptr<GXPDFContentObjectList> m_contentObjectList;
    std::shared_ptr<GXPDFGraphics> m_graphics;
    std::shared_ptr<GXPDFPageAnnots> m_pageAnnots;
};
