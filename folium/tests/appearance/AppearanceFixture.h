#pragma once
// A one-page document to draw annotation appearances into, with renders of
// the saved file by outside tools and by our own engine.

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace appearance {

struct PageFixture {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFPageAnnots> list;

    // A 400 x 300 point page turned by `rotate`, shown at `scale`; `content`
    // is drawn on the page.
    explicit PageFixture(double scale = 1, int rotate = 0, const QByteArray &content = {});
    // A new annotation of the kind with its rectangle (display space).
    std::shared_ptr<GXPDFPageAnnot> add(quint32 kind, const QRectF &rect);
    void draw(const std::shared_ptr<GXPDFPageAnnot> &annot);
    // Saves to a new file in the fixture's folder; null on failure.
    QString save(const QString &name);
};

// Renders at 144 dpi: pdftoppm (annotations shown or hidden), mutool draw.
QImage pdftoppm(const QString &pdf, bool hideAnnotations = false);
QImage mutoolDraw(const QString &pdf);
// Our own render of the page with its annotations, at the same size as the
// 144 dpi renders whatever the document's scale.
QImage ownRender(GXPDFPage &page);
// The normal appearance streams of the saved file's annotations on a page
// (0-based), decoded, in the order of /Annots (no value for an annotation without one).
QList<std::optional<QByteArray>> normalAppearances(const QString &pdf, int pageIndex = 0);

// Whether the pixel differs clearly from white.
bool inked(const QImage &image, const QPointF &at);
// The pixel at a point in PDF points (y down from the page top) of a 144 dpi render.
QColor pixelAt(const QImage &image, const QPointF &points);

} // namespace appearance
