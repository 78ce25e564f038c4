#pragma once
// A two-page document with words, images, paths, a shading, a shared form,
// a note with its reply and a text field to redact, the areas that cover
// them, and outside tools that read what a save kept.

#include "annotation/GXPDFPageAnnot.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace redactfixture {

constexpr double kPageHeight = 792;

// Areas in the page's user space (y up).
struct Areas {
    static QRectF secretWord();  // "SECRET-TEXT" inside a line of kept words
    static QRectF span();        // "SECRET-SPAN" with its ActualText
    static QRectF imageTop();    // the image's top half, the invisible text and the inline image
    static QRectF paths();       // the middle of the green rectangle and of the wide line
    static QRectF formLeft();    // the left part of the form page 2 also draws
    static QRectF shading();     // a corner of the shading
    static QRectF annots();      // the note and the text field
};

// The document's bytes; `extraContent` is drawn last on page 1.
QByteArray makeDocument(const QByteArray &extraContent = {});

struct Doc {
    QTemporaryDir dir;
    QString input;
    std::shared_ptr<GXPDFDocument> doc;

    explicit Doc(const QByteArray &bytes);
    std::shared_ptr<GXPDFPage> page(int index) const;
    // A mark over the areas (user space) made through the model, with its
    // appearances; an invalid overlay colour leaves the mark without one.
    std::shared_ptr<GXPDFPageAnnot> mark(int pageIndex, const QList<QRectF> &areas, const QColor &overlay);
    QString save(const QString &name) const;
};

// The display rectangle (y down) of a user-space rectangle on these pages.
QRectF toDisplay(const QRectF &user);
// pdftotext of one page (1-based), or of the whole file for page 0.
QString popplerText(const QString &pdf, int page = 0);
QString mupdfText(const QString &pdf);
// The file as qpdf writes it with every stream uncompressed.
QByteArray qdfBytes(const QString &pdf);
// mutool's render of page 1 at 72 dpi.
QImage mupdfRender(const QString &pdf);
// The colour at a user-space point of that render.
QColor renderedAt(const QImage &image, const QPointF &user);

} // namespace redactfixture
