#pragma once
// Draws the normal appearance stream of one page annotation from its model
// properties into new forms of the document resources and installs them in
// the annotation's appearance dictionary. A generator lives for one call of
// drawAnnotGraphicStream and keeps nothing between calls.
//
// Everything read from the annotation is in display space; it is converted to
// the page's storage space just before it is drawn, and all drawing goes into
// the form in storage coordinates.

#include "graphics/BezierPath.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <memory>
#include <optional>

class GXPDFFont;
class GXPDFGraphics;
class GXPDFImage;
class GXPDFPage;
class GXPDFPageAnnot;

// Stamp description keys: each value is its own name, except GXPDFGraphicPath.
extern const QString GXPDFGraphicBounds;
extern const QString GXPDFGraphicBorderPath;
extern const QString GXPDFGraphicBorderColor;
extern const QString GXPDFGraphicFillColor;
extern const QString GXPDFGraphicImage;
extern const QString GXPDFGraphicImageRect;
extern const QString GXPDFGraphicPathAndColorArray;
extern const QString GXPDFGraphicPath;

class GXPDFAnnotGraphic {
public:
    // Builds and installs the annotation's appearance; answers false in every case.
    static bool drawAnnotGraphicStream(const std::shared_ptr<GXPDFPageAnnot> &annot);

    explicit GXPDFAnnotGraphic(std::shared_ptr<GXPDFPageAnnot> annotItem);

    // Clears the graphics and draws the annotation's kind: what the kind's
    // drawer answered, true when there was nothing to draw.
    bool commitStreamWithGraphics(GXPDFGraphics &graphics);

    // ---- the drawing path: shapes, lines, clouds, ink, link borders ----
    // false when the annotation has no drawing path.
    bool drawBezierPath(GXPDFGraphics &graphics);
    bool drawFill(GXPDFGraphics &graphics);
    // Appends the head of the line-end style (0 to 8) at the end of the path.
    void setBezierPathEndCapStyle(cocoa::BezierPath &path, quint32 style);
    void setGraphicsRegion(GXPDFGraphics &graphics);
    void setGraphicsTransform(GXPDFGraphics &graphics);

    bool commitLinkStream(GXPDFGraphics &graphics);
    bool commitLineStream(GXPDFGraphics &graphics);
    bool commitRegionGraphicStream(GXPDFGraphics &graphics);
    bool commitPolyGraphicsStream(GXPDFGraphics &graphics);
    bool commitPolyLineStream(GXPDFGraphics &graphics);
    bool commitInkStream(GXPDFGraphics &graphics);
    bool commitFileAttachmentStream(GXPDFGraphics &graphics);
    bool commitReplaceStream(GXPDFGraphics &graphics);

    // ---- note icon and text markup ----
    bool commitCommentStream(GXPDFGraphics &graphics);
    bool drawCommonAnnot(GXPDFGraphics &graphics);
    bool commitTextMarkupStream(GXPDFGraphics &graphics);
    bool drawTextMarkAnnot(GXPDFGraphics &graphics);
    void drawHightLightTextMark(GXPDFGraphics &graphics);
    void drawUnderlineTextMark(GXPDFGraphics &graphics);
    void drawStrikeOutTextMark(GXPDFGraphics &graphics);
    // One bounding rectangle per point group (elements QList<QPointF>).
    static QList<QRectF> getRectsFromPoints(const QVariantList &points);
    static QRectF rectWithPointsPointB(const QPointF &pointA, const QPointF &pointB);
    // Whether the text under the display rectangle is written vertically.
    bool isVerticalWriting(const QRectF &rect);
    // The first element is a list of points; 180, 90, 0 or 270 degrees.
    static int getRotateFromPoints(const QVariantList &points);

    // ---- redaction marks ----
    bool commitRedactForNormalStream(GXPDFGraphics &graphics);
    bool commitRedactForOverlayStream(GXPDFGraphics &graphics);
    bool drawRedactAnnotForNormal(GXPDFGraphics &graphics);
    bool drawRedactAnnotForOverlay(GXPDFGraphics &graphics);
    // Whether the segment from point0 to point1 meets the rectangle.
    static bool isLineThroughRegionPoint0Point1(const QRectF &rect, const QPointF &point0, const QPointF &point1);

    // free text, stamps and redaction
    bool commitFreeTextPlainStream(GXPDFGraphics &graphics);
    bool commitFreeTextCalloutStream(GXPDFGraphics &graphics);
    bool commitFreeTextWriterStream(GXPDFGraphics &graphics);
    bool drawFreeText(GXPDFGraphics &graphics);
    void drawCalloutPath(GXPDFGraphics &graphics);
    void drawCalloutText(GXPDFGraphics &graphics);
    void drawWriterText(GXPDFGraphics &graphics);
    // In storage space, for text laid out unturned in the display rectangle:
    // turns it by the annotation's rotation within the rectangle.
    QTransform matrixForDrawText(const QRectF &rect);
    // Writes the annotation's contents cluster by cluster into the display rectangle.
    void drawTextRect(GXPDFGraphics &graphics, const QRectF &rect);
    // The engine's wide strings: UTF-32 little-endian.
    static constexpr quint32 wstringEncoding() { return 0x9C000100; }

    bool commitStampStream(GXPDFGraphics &graphics);
    void drawStampFill(GXPDFGraphics &graphics);
    void drawStampBorder(GXPDFGraphics &graphics);
    void drawStampImage(GXPDFGraphics &graphics);
    void drawStampPaths(GXPDFGraphics &graphics);
    // An image of the annotation's document; null when it cannot be made.
    std::shared_ptr<GXPDFImage> pdfImageSizeKindColorSpace(const QByteArray &data, const QSizeF &size, long kind,
                                                          long colorSpace);
    static QImage rotateImageRotate(const QImage &image, double degrees);
    static QImage transformImageTransform(const QImage &image, const QTransform *transform);
    // A turn by the page's rotation about the rectangle's centre.
    QTransform matrixForDrawStampImage(const QRectF &rect);

    // The overlay text in one display area, laid out in a box of
    // textViewSize with the alignment code; offset is the line step. Answers
    // the text left over for the next area (empty when all of it was
    // walked), null for a null text.
    QString drawRedactTextContentFontRectOffsetTextViewSize(GXPDFGraphics &graphics, const QString &content,
                                                            const QFont &font, const QRectF &rect, double offset,
                                                            const QSizeF &textViewSize, quint32 alignment);
    // The same family at the size whose line height fits the rectangle.
    static QFont fontSizeToFitRect(const QFont &font, const QRectF &rect);
    static Qt::Alignment switchAlignment(quint32 alignment);

private:
    // One text walk: where and how the clusters of a layout are written.
    struct TextWalk {
        QRectF rect;  // display area
        QSizeF box;   // layout box (width and height swapped on turned pages)
        double lineStep = 0;
        int pageRotation = 0;
        std::shared_ptr<GXPDFFont> engineFont;
        double drawSize = 0;
        double lift = 0; // baseline above the line box's bottom, storage units
        QTransform toStorage; // display to storage, of the page
    };
    // The storage position of a cluster's rectangle; counts line changes.
    QPointF textPosition(const TextWalk &walk, const QRectF &glyph, int *line, std::optional<double> *lastY) const;
    std::shared_ptr<GXPDFFont> engineFontFor(const QFont &font) const;
    // |descent| of the font program, in thousandths of an em.
    static double descentOf(const std::shared_ptr<GXPDFFont> &font);
    QVariant stampValue(const QString &key) const;
    void drawRedactOverlayText(GXPDFGraphics &graphics, const QList<QRectF> &areas);

private:
    // A colour counts as absent when it is invalid (nil) or the clear colour.
    static bool isColorPresent(const QColor &color);
    GXPDFPage *page() const;
    double documentScale() const;
    QRectF toStorage(const QRectF &rect) const;
    QPointF toStorage(const QPointF &point) const;
    cocoa::BezierPath toStorage(const cocoa::BezierPath &path) const;

    // The page's rotation, the document's scale and the display-to-storage
    // transform, as GXPDFCommon reads them, read once per drawing.
    struct PageGeometry {
        int rotation = 0;
        double scale = 1;
        QTransform toStorage;
    };
    const PageGeometry &pageGeometry() const;

    std::shared_ptr<GXPDFPageAnnot> _annotItem;
    // Whether the page has fonts that write vertically; asked once per drawing.
    std::optional<bool> m_pageMayWriteVertically;
    mutable std::optional<PageGeometry> m_pageGeometry;
};
