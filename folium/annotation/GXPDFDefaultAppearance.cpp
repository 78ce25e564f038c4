/*
 * Translates between Qt values and the engine's default appearance: the font tag travels as a byte
 * string, colours through the annotsupport helpers and the text matrix through GXPDFCommon.
 * Nothing is cached, so a getter reads what the engine holds at that moment.
 */
#include "GXPDFDefaultAppearance.h"

#include "GXPDFAnnotSupport.h"
#include "common/GXPDFCommon.h"

QString GXPDFDefaultAppearance::fontNameTag() const
{
    return GXPDFString::adoptedText(pdfDefaultAppearance()->GetFontNameTag());
}

void GXPDFDefaultAppearance::setFontNameTag(const QString &tag)
{
    // The lambda receives the engine string made from the tag; it should use the pointer only
    // during the call.
    annotsupport::withBytes(tag, [&](nsVellum::IPDFByteString *s) { return pdfDefaultAppearance()->SetFontNameTag(s); });
}

QColor GXPDFDefaultAppearance::fillColor() const
{
    return annotsupport::adoptedColor(pdfDefaultAppearance()->GetFillColor());
}

void GXPDFDefaultAppearance::setFillColor(const QColor &color)
{
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfDefaultAppearance()->SetFillColor(c); });
}

QColor GXPDFDefaultAppearance::strokeColor() const
{
    return annotsupport::adoptedColor(pdfDefaultAppearance()->GetStrokeColor());
}

void GXPDFDefaultAppearance::setStrokeColor(const QColor &color)
{
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfDefaultAppearance()->SetStrokeColor(c); });
}

QTransform GXPDFDefaultAppearance::textMatrix() const
{
    return GXPDFCommon::convertPDFMatrixToNSTransform(pdfDefaultAppearance()->GetTextMatrix());
}

void GXPDFDefaultAppearance::setTextMatrix(const QTransform &matrix)
{
    // Uses the inverse of the conversion in textMatrix(); change the two together.
    pdfDefaultAppearance()->SetTextMatrix(GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
}
