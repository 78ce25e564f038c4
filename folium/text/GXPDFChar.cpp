/*
 * Reads one engine character and turns its values into Qt types. Each getter first checks for the
 * engine object and falls back to a null, zero or invalid value without one. Positions take a
 * second step, from the engine's storage space to the display space of the character's page.
 * Engine colours are adopted for the length of a call and only their plain colour value leaves it.
 */
#include "GXPDFChar.h"

#include "values/color/GXPDFColor.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "geometry/GXPDFQuadrangle.h"
#include "values/strings/GXPDFString.h"

GXPDFChar::GXPDFChar(nsVellum::IPDFChar *pdfChar, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfChar, std::move(page))
{
}

QString GXPDFChar::fontName() const
{
    return pdfChar() ? GXPDFString::adoptedText(pdfChar()->GetFontName()) : QString();
}

double GXPDFChar::fontSize() const { return pdfChar() ? double(pdfChar()->GetFontSize()) : 0; }

std::shared_ptr<GXPDFQuadrangle> GXPDFChar::bound() const
{
    if (!pdfChar())
        return nullptr;
    return GXPDFCommon::transformQuadrangle_Storage_To_Display(
        GXPDFQuadrangle::pdfObjectWithQuadrangle(pdfChar()->GetBound()), pdfPage().get());
}

QPointF GXPDFChar::origion() const
{
    if (!pdfChar())
        return QPointF();
    return GXPDFCommon::transformPoint_Storage_To_Display(
        GXPDFCommon::convertPDFPointToNSPoint(pdfChar()->GetOrigin()), pdfPage().get());
}

// Shared tail of the two caret getters. On failure it returns before reading c or a, which the
// callers leave unset, and leaves the outputs untouched, so callers should initialise theirs.
// Either output may be null if not wanted.
static void caretPoints(bool ok, const nsVellum::TPDFPoint<float> &c, const nsVellum::TPDFPoint<float> &a,
                        GXPDFPage *page, QPointF *caret, QPointF *ascent)
{
    if (!ok)
        return;
    if (caret)
        *caret = GXPDFCommon::transformPoint_Storage_To_Display(GXPDFCommon::convertPDFPointToNSPoint(c), page);
    if (ascent)
        *ascent = GXPDFCommon::transformPoint_Storage_To_Display(GXPDFCommon::convertPDFPointToNSPoint(a), page);
}

void GXPDFChar::caretBeforeAscent(QPointF *caret, QPointF *ascent) const
{
    nsVellum::TPDFPoint<float> c, a;
    // c and a go in by reference, so caretPoints sees what the engine call wrote, in whatever
    // order the arguments are evaluated.
    caretPoints(pdfChar() && pdfChar()->GetCaretBefore(&c, &a, 1.0f), c, a, pdfPage().get(), caret, ascent);
}

void GXPDFChar::caretAfterAscent(QPointF *caret, QPointF *ascent) const
{
    nsVellum::TPDFPoint<float> c, a;
    caretPoints(pdfChar() && pdfChar()->GetCaretAfter(&c, &a, 1.0f), c, a, pdfPage().get(), caret, ascent);
}

QString GXPDFChar::unicode() const
{
    return pdfChar() ? GXPDFString::adoptedText(pdfChar()->GetUnicode()) : QString();
}

long GXPDFChar::renderMode() const { return pdfChar() ? long(pdfChar()->GetRenderMode()) : 0; }

long GXPDFChar::scriptKind() const { return pdfChar() ? long(pdfChar()->GetScriptKind()) : 0; }

QColor GXPDFChar::fillColor() const
{
    // Adopting null gives an empty reference, so a missing character and a missing colour end in
    // the same invalid QColor.
    auto color = nsVellum::Ref<nsVellum::IPDFColor>::adopt(pdfChar() ? pdfChar()->GetFillColor() : nullptr);
    return color ? GXPDFColor(color.get()).color() : QColor();
}

QColor GXPDFChar::strokeColor() const
{
    auto color = nsVellum::Ref<nsVellum::IPDFColor>::adopt(pdfChar() ? pdfChar()->GetStrokeColor() : nullptr);
    return color ? GXPDFColor(color.get()).color() : QColor();
}
