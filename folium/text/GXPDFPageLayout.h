#pragma once
// The text layout of one page: its paragraphs, built by the engine's
// analysis of the process-wide kind and rebuilt when that kind changes or
// the list was dropped; and the drag selection across paragraphs. Points
// and rectangles in display space.

#include "core/GXPDFPageObject.h"

#include <vellum/Layout.h>

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

class GXPDFFont;
class GXPDFParagraph;
class GXPDFProgress;
class GXPDFReversibleOperation;

#include <QString>
#include <QTransform>

class GXPDFPageLayout : public GXPDFPageObject {
public:
    GXPDFPageLayout(nsVellum::IPDFPageLayout *layout, std::shared_ptr<GXPDFPage> page);
    nsVellum::IPDFPageLayout *pdfPageLayout() const { return pdfObjectAs<nsVellum::IPDFPageLayout>(); }

    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFPageLayout> pdfObject(const std::shared_ptr<GXPDFPage> &page);
    static void setInitKind(long kind);
    static long initKind();

    bool initializeProgress(long kind, GXPDFProgress *progress);
    // Null when the engine gives no list.
    std::optional<QList<std::shared_ptr<GXPDFParagraph>>> paragraphs();
    void updateParagraphs();
    std::shared_ptr<GXPDFParagraph> paragraph(const QPointF &point);
    QList<std::shared_ptr<GXPDFParagraph>> paragraphsfromTo(const QPointF &a, const QPointF &b);
    // A paragraph turned with the page; the new paragraph through the out argument.
    std::shared_ptr<GXPDFReversibleOperation> newParagraphRectFontFontSizeText(std::shared_ptr<GXPDFParagraph> *paragraph,
                                                                              const QRectF &rect,
                                                                              const std::shared_ptr<GXPDFFont> &font,
                                                                              double fontSize, const QString &text);
    std::shared_ptr<GXPDFReversibleOperation> newParagraphWithTransformTransformRectFontFontSizeText(
        std::shared_ptr<GXPDFParagraph> *paragraph, const QTransform &transform, const QRectF &rect,
        const std::shared_ptr<GXPDFFont> &font, double fontSize, const QString &text);
    std::shared_ptr<GXPDFReversibleOperation> removeParagraph(const std::shared_ptr<GXPDFParagraph> &paragraph);

    // Drag selection: four-point arrays, one per selected rectangle.
    QList<QList<QPointF>> textBoundsEnd(const QPointF &start, const QPointF &end);
    QRectF selectedRegionEnd(const QPointF &start, const QPointF &end);
    QList<std::shared_ptr<GXPDFParagraph>> firstParagraphsEnd(const QPointF &start, const QPointF &end);
    QList<QRectF> firstParagraphsProcessStartEnd(const std::shared_ptr<GXPDFParagraph> &paragraph,
                                                 const QPointF &start, const QPointF &end);
    QList<QRectF> endParagraphsProcessStartEnd(const std::shared_ptr<GXPDFParagraph> &paragraph,
                                               const QPointF &start, const QPointF &end);
    void getRectByPageRotateOrigionEnd(const QRectF &rect, QPointF *origin, QPointF *end) const;
    static long dragDirectionEnd(const QPointF &start, const QPointF &end);
    static bool pointInRectRect(const QPointF &point, const QRectF &rect);
    static double distanceStartEnd(const QRectF &rect, const QPointF &start, const QPointF &end);
    static QList<QPointF> getPointsFromRect(const QRectF &rect);

private:
    // Bounding rectangles of the paragraph's text between two points.
    QList<QRectF> boundsBetween(const std::shared_ptr<GXPDFParagraph> &paragraph, const QPointF &a,
                                const QPointF &b);
    std::optional<QList<std::shared_ptr<GXPDFParagraph>>> m_pdfParagraphs;
    long m_textLayoutInitKind = 0;
};
