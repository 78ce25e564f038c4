/*
 * Moves the free-text properties between Qt and the engine. Both texts go in as wide strings, and
 * the box colour goes through withColor; on reading, the adopted helpers turn the engine's
 * returned objects into Qt values.
 */
#include "GXPDFFreeTextDesc.h"

#include "GXPDFAnnotSupport.h"

QString GXPDFFreeTextDesc::textContents() const { return GXPDFString::adoptedText(pdfFreeTextDesc()->GetTextContents()); }

void GXPDFFreeTextDesc::setTextContents(const QString &text)
{
    // The engine string is lent to the lambda for the call.
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfFreeTextDesc()->SetTextContents(s); });
}

QString GXPDFFreeTextDesc::defaultStyle() const { return GXPDFString::adoptedText(pdfFreeTextDesc()->GetDefaultStyle()); }

void GXPDFFreeTextDesc::setDefaultStyle(const QString &style)
{
    annotsupport::withWide(style, [&](nsVellum::IPDFWideString *s) { return pdfFreeTextDesc()->SetDefaultStyle(s); });
}

QColor GXPDFFreeTextDesc::fillColor() const { return annotsupport::adoptedColor(pdfFreeTextDesc()->GetFillColor()); }

void GXPDFFreeTextDesc::setFillColor(const QColor &color)
{
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfFreeTextDesc()->SetFillColor(c); });
}
