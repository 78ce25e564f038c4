/*
 * Converts between Qt values and the engine's appearance block. Kind-dependent accessors list the
 * kinds they accept in GXPDFAP_NEED, which goes through need() before the engine property is
 * touched; a few let widgets past the list. Objects the engine returns are adopted into a Ref for
 * the length of the call. The appearance, border, border style and free text wrappers are built on
 * the first non-null answer and shared from then on. Point lists are read through pointsFrom() and
 * written as a GXPDFPointCollectionImp.
 */
#include "GXPDFAP.h"

#include "GXPDFAnnotSupport.h"
#include "values/collections/GXPDFCollections.h"
#include "common/GXPDFCommon.h"

using nsVellum::Ref;

void GXPDFAP::need(std::initializer_list<quint32> kinds, const char *method, const char *unit, int line) const
{
    // The method, unit and line come from the accessor through the macro, so checkKind() is told
    // where the accessor is and not where this helper is.
    annotsupport::checkKind(kind(), kinds, method, "GXPDFAP", unit, line);
}

QRectF GXPDFAP::rect() const { return GXPDFCommon::convertPDFRectToNSRect(pdfAP()->GetRect()); }
// A rectangle dragged backwards is turned round first: x 10 with width -4 becomes x 6 with width
// 4.
void GXPDFAP::setRect(const QRectF &rect) { pdfAP()->SetRect(GXPDFCommon::convertNSRectToPDFRect(rect.normalized())); }

std::shared_ptr<GXPDFAppearance> GXPDFAP::appearance()
{
    // Only a non-null answer is kept. While the engine has no appearance, each call asks it again.
    if (!m_pdfAppearance) {
        auto engine = Ref<nsVellum::IPDFAppearance>::adopt(pdfAP()->GetAppearance());
        if (engine)
            m_pdfAppearance = std::make_shared<GXPDFAppearance>(engine.get());
    }
    return m_pdfAppearance;
}

QColor GXPDFAP::color() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindNote, GXPDFAPKindTextMarkup, GXPDFAPKindStamp, GXPDFAPKindInk,
                 GXPDFAPKindFileAttachment);
    return annotsupport::adoptedColor(pdfAP()->GetColor());
}

void GXPDFAP::setColor(const QColor &color)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindNote, GXPDFAPKindTextMarkup, GXPDFAPKindStamp, GXPDFAPKindInk,
                 GXPDFAPKindFileAttachment);
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfAP()->SetColor(c); });
}

QColor GXPDFAP::fillColor() const
{
    // Widgets pass whatever their kind(), since isWidget() asks the engine directly. The macro
    // expands to one call, so it can stand as the unbraced body of the if.
    if (!isWidget())
        GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLine, GXPDFAPKindSquareCircle, GXPDFAPKindPolygon, GXPDFAPKindPolyLine);
    return annotsupport::adoptedColor(pdfAP()->GetFillColor());
}

void GXPDFAP::setFillColor(const QColor &color)
{
    if (!isWidget())
        GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLine, GXPDFAPKindSquareCircle, GXPDFAPKindPolygon, GXPDFAPKindPolyLine);
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfAP()->SetFillColor(c); });
}

QString GXPDFAP::name() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindNote, GXPDFAPKindStamp, GXPDFAPKindFileAttachment);
    return GXPDFString::adoptedText(pdfAP()->GetName());
}

void GXPDFAP::setName(const QString &name)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindNote, GXPDFAPKindStamp, GXPDFAPKindFileAttachment);
    annotsupport::withBytes(name, [&](nsVellum::IPDFByteString *s) { return pdfAP()->SetName(s); });
}

std::shared_ptr<GXPDFBorderDesc> GXPDFAP::borderDesc()
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLink, GXPDFAPKindFreeText, GXPDFAPKindCallout, GXPDFAPKindLine,
                 GXPDFAPKindSquareCircle, GXPDFAPKindPolygon, GXPDFAPKindPolyLine);
    // The kind check above runs even when the wrapper is already held, so a wrong kind never gets
    // as far as the cache.
    if (!m_pdfBorderDesc) {
        auto engine = Ref<nsVellum::IPDFBorderDesc>::adopt(pdfAP()->GetBorderDesc());
        if (engine)
            m_pdfBorderDesc = std::make_shared<GXPDFBorderDesc>(engine.get());
    }
    return m_pdfBorderDesc;
}

std::shared_ptr<GXPDFBorderStyleDesc> GXPDFAP::borderStyleDesc()
{
    if (!isWidget())
        GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindInk);
    if (!m_pdfBorderStyleDesc) {
        auto engine = Ref<nsVellum::IPDFBorderStyleDesc>::adopt(pdfAP()->GetBorderStyleDesc());
        if (engine)
            m_pdfBorderStyleDesc = std::make_shared<GXPDFBorderStyleDesc>(engine.get());
    }
    return m_pdfBorderStyleDesc;
}

void GXPDFAP::setBorderStyleDesc(const std::shared_ptr<GXPDFBorderStyleDesc> &desc)
{
    if (!isWidget())
        GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindInk);
    // Null is ignored and the engine keeps the style it has.
    if (desc)
        pdfAP()->SetBorderStyleDesc(desc->pdfBorderStyleDesc());
}

// Takes over the caller's reference to the collection, so the caller must not release it. A null
// collection gives an empty list, as the iterator is then null too and the loop doesn't start.
QList<QPointF> GXPDFAP::pointsFrom(nsVellum::IPDFPointCollection *points)
{
    QList<QPointF> out;
    // Declared before the iterator, and so released after it.
    auto held = Ref<nsVellum::IPDFPointCollection>::adopt(points);
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::TPDFPoint<float>>>::adopt(held ? held->GetBegin() : nullptr);
    // The iterator starts ahead of the first point: Next() has to succeed before each Get().
    while (it && it->Next())
        out << GXPDFCommon::convertPDFPointToNSPoint(it->Get());
    return out;
}

QList<QPointF> GXPDFAP::vertices() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindPolygon, GXPDFAPKindPolyLine);
    return pointsFrom(pdfAP()->GetVertices());
}

void GXPDFAP::setVertices(const QList<QPointF> &points)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindPolygon, GXPDFAPKindPolyLine);
    // The local Ref owns the new collection and gives up its reference when the setter returns.
    auto collection = Ref<GXPDFPointCollectionImp>::adopt(new GXPDFPointCollectionImp(points));
    pdfAP()->SetVertices(collection.get());
}

QList<QPointF> GXPDFAP::quadPoints() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLink, GXPDFAPKindTextMarkup);
    // The corners come back as one flat list; splitting it into quads of four points is left to
    // the caller.
    return pointsFrom(pdfAP()->GetQuadPoints());
}

void GXPDFAP::setQuadPoints(const QList<QPointF> &points)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLink, GXPDFAPKindTextMarkup);
    auto collection = Ref<GXPDFPointCollectionImp>::adopt(new GXPDFPointCollectionImp(points));
    pdfAP()->SetQuadPoints(collection.get());
}

quint64 GXPDFAP::lineEndStyle() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLine, GXPDFAPKindPolyLine);
    // Both ends travel in one number: start style 1 with end style 2 is 2 * 2^32 + 1 = 8589934593.
    return pdfAP()->GetLineEndStyle();
}

void GXPDFAP::setLineEndStyle(quint64 styles)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLine, GXPDFAPKindPolyLine);
    pdfAP()->SetLineEndStyle(styles);
}

std::shared_ptr<GXPDFFreeTextDesc> GXPDFAP::freeTextDesc()
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindFreeText, GXPDFAPKindCallout, GXPDFAPKindTypewriter);
    if (!m_pdfFreeTextDesc) {
        auto engine = Ref<nsVellum::IPDFFreeTextDesc>::adopt(pdfAP()->GetFreeTextDesc());
        if (engine)
            m_pdfFreeTextDesc = std::make_shared<GXPDFFreeTextDesc>(engine.get());
    }
    return m_pdfFreeTextDesc;
}

nsVellum::PDFRectF GXPDFAP::margin() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindCallout, GXPDFAPKindSquareCircle, GXPDFAPKindCaret);
    // Handed over in the engine's own rectangle type, without the conversion that rect() applies.
    return pdfAP()->GetMargin();
}

void GXPDFAP::setMargin(const nsVellum::PDFRectF &margin)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindCallout, GXPDFAPKindSquareCircle, GXPDFAPKindCaret);
    pdfAP()->SetMargin(margin);
}

quint32 GXPDFAP::highlightMode() const
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLink, GXPDFAPKindPushButton);
    return pdfAP()->GetHighlightMode();
}

void GXPDFAP::setHighlightMode(quint32 mode)
{
    GXPDFAP_NEED("GXPDFAP.cpp", GXPDFAPKindLink, GXPDFAPKindPushButton);
    pdfAP()->SetHighlightMode(mode);
}
