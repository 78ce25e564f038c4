/*
 * Turns drawing calls in platform types into calls on the engine's graphics object and returns the
 * engine's success as a bool. A method that reaches the engine checks graphics() first and answers
 * false without it. Paths, strings and tags are wrapped in objects that live just for the call,
 * while images, forms and fonts lend the engine object they already hold. Nothing here balances
 * saveState with restoreState, or a marked content begin with markedContentEnd, so the caller must
 * pair them.
 */
#include "GXPDFGraphics.h"

#include "common/GXPDFCommon.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFForm.h"
#include "resources/GXPDFImage.h"
#include "GXPDFPathImp.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

#include "values/strings/GXPDFByteStringImp.h"

#include <vector>

using nsVellum::Ref;

namespace {

// Path items made for one engine call; the engine adds a reference of its own when it keeps them.
Ref<nsVellum::IPDFPathItems> itemsOf(const cocoa::BezierPath &path)
{
    // The new object starts with one reference, which adopt takes over without adding another;
    // otherwise the items would never be freed.
    return Ref<nsVellum::IPDFPathItems>::adopt(new nsVellum::GXPDFPathImp(path));
}

} // namespace

bool GXPDFGraphics::clear() { return graphics() && graphics()->Clear(); }
bool GXPDFGraphics::saveState() { return graphics() && graphics()->SaveState(); }
bool GXPDFGraphics::restoreState() { return graphics() && graphics()->RestoreState(); }

bool GXPDFGraphics::modifyCTM(const std::optional<QTransform> &transform)
{
    if (!graphics())
        return false;
    // The six numbers go in PDF order with the translation last: a shift by 10 and 20 is 1 0 0 1
    // 10 20.
    const auto m = GXPDFCommon::convertNSTransformToPDFMatrix(transform);
    return graphics()->ModifyCTM(m.a, m.b, m.c, m.d, m.e, m.f);
}

bool GXPDFGraphics::clipRectangle(const QRectF &r)
{
    // The engine takes an origin and a size, not two corners: a 30 by 40 rectangle at (10, 20)
    // passes 10, 20, 30, 40 and not 10, 20, 40, 60.
    return graphics() && graphics()->ClipRectangle(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

bool GXPDFGraphics::clipPath(const cocoa::BezierPath &path)
{
    // The temporary items live until the end of this whole expression, so the raw pointer stays
    // valid during the call; without graphics they are not built at all.
    return graphics() && graphics()->ClipPath(itemsOf(path).get());
}

bool GXPDFGraphics::drawPathPoints(long mode, const cocoa::BezierPath &path)
{
    // The mode is cast and handed on unchecked, so a value outside the enum is left for the engine
    // to judge.
    return graphics() && graphics()->DrawPath(uint32_t(mode), itemsOf(path).get());
}

bool GXPDFGraphics::drawLineTo(const QPointF &a, const QPointF &b)
{
    return graphics() && graphics()->DrawLine(float(a.x()), float(a.y()), float(b.x()), float(b.y()));
}

bool GXPDFGraphics::drawRectangle(const QRectF &r)
{
    return graphics() && graphics()->DrawRectangle(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

bool GXPDFGraphics::fillRectangle(const QRectF &r)
{
    return graphics() && graphics()->FillRectangle(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

bool GXPDFGraphics::drawImageRect(const std::shared_ptr<GXPDFImage> &image, const QRectF &r)
{
    // A missing image is not refused here: the engine receives null and its answer is returned.
    return graphics()
        && graphics()->DrawImage(image ? image->pdfImage() : nullptr, float(r.x()), float(r.y()), float(r.width()),
                                 float(r.height()));
}

bool GXPDFGraphics::drawFormMatrix(const std::shared_ptr<GXPDFForm> &form, const std::optional<QTransform> &matrix)
{
    return graphics()
        && graphics()->DrawForm(form ? form->pdfForm() : nullptr, GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
}

bool GXPDFGraphics::drawAnyStringSizePositionContentEmbedded(const std::shared_ptr<GXPDFFont> &font, double size,
                                                             const QPointF &position, const QString &text,
                                                             bool embedded)
{
    // The wrapper is kept in a local because the engine is given only a raw pointer to its string,
    // which must stay valid until the call returns.
    auto wide = GXPDFString::string(text);
    // A missing font or string goes to the engine as null, unlike in
    // drawStringSizePositionContent, which refuses both itself.
    return graphics()
        && graphics()->DrawAnyString(font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr,
                                     wide ? wide->pdfWideString() : nullptr, embedded, float(size),
                                     float(position.x()), float(position.y()));
}

bool GXPDFGraphics::drawStringSizePositionContent(const std::shared_ptr<GXPDFFont> &font, double size,
                                                  const QPointF &position, const QString &text)
{
    auto *engineFont = font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr;
    auto wide = GXPDFString::string(text);
    nsVellum::IPDFWideString *w = wide ? wide->pdfWideString() : nullptr;
    // Both the font and the string are dereferenced next, so a missing one has to end the call
    // here.
    if (!graphics() || !engineFont || !w)
        return false;
    // The font turns the wide characters into its own character codes, and those codes are what
    // gets drawn. A null result means there is nothing to draw, and the method answers false.
    auto codes = Ref<nsVellum::IPDFByteString>::adopt(engineFont->EncodeString(w->GetBuffer(), w->GetLength()));
    return codes && graphics()->DrawString(engineFont, codes.get(), float(size), float(position.x()),
                                           float(position.y()));
}

bool GXPDFGraphics::color(bool stroke, const QColor &color)
{
    // An invalid colour is refused before the engine is touched, so the current colour stays in
    // force.
    if (!graphics() || !color.isValid())
        return false;
    // A colour held in another model, such as HSV or CMYK, is brought to RGB so that the three
    // components below describe it.
    const QColor rgb = color.toRgb();
    if (!rgb.isValid())
        return false;
    // Components run from 0 to 1: a colour of 255, 0, 51 becomes 1, 0, 0.2.
    const float components[] = {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF())};
    return stroke ? graphics()->SetStrokeColor(2, components, 3) : graphics()->SetFillColor(2, components, 3);
}

bool GXPDFGraphics::setFillColor(const QColor &c) { return color(false, c); }
bool GXPDFGraphics::setStrokeColor(const QColor &c) { return color(true, c); }

bool GXPDFGraphics::setAlphaStrokeAlpha(double fillAlpha, double strokeAlpha)
{
    return graphics() && graphics()->SetAlpha(float(fillAlpha), float(strokeAlpha));
}

bool GXPDFGraphics::setBlendMultiply() { return graphics() && graphics()->SetBlendMultiply(); }

bool GXPDFGraphics::setLineWidth(double width) { return graphics() && graphics()->SetLineWidth(float(width)); }
bool GXPDFGraphics::setLineMiterLimit(double limit) { return graphics() && graphics()->SetLineMiterLimit(float(limit)); }
bool GXPDFGraphics::setLineCapStyle(long cap) { return graphics() && graphics()->SetLineCapStyle(uint32_t(cap)); }
bool GXPDFGraphics::setLineJoinStyle(long join) { return graphics() && graphics()->SetLineJoinStyle(uint32_t(join)); }

bool GXPDFGraphics::setLineDashPhase(const std::optional<QList<double>> &dash, double phase)
{
    if (!graphics() || !dash)
        return false;
    std::vector<float> values;
    values.reserve(size_t(dash->size()));
    for (double v : *dash)
        values.push_back(float(v));
    // An empty vector may return any pointer from data(), so null is passed explicitly with a
    // count of 0. A dash of 3 and 2 passes two floats and a count of 2.
    return graphics()->SetLineDash(values.empty() ? nullptr : values.data(), uint32_t(values.size()), float(phase));
}

bool GXPDFGraphics::markedContentBegin(const QString &tag)
{
    if (!graphics())
        return false;
    // The named Ref owns the tag's byte string until the method returns, which keeps the raw
    // pointer valid during the call.
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(new nsVellum::GXPDFByteStringImp(tag));
    return graphics()->MarkedContentBegin(bytes.get());
}

bool GXPDFGraphics::markedContentEnd() { return graphics() && graphics()->MarkedContentEnd(); }
bool GXPDFGraphics::markedWatermarkContentBegin() { return graphics() && graphics()->MarkedWatermarkContentBegin(); }
bool GXPDFGraphics::markedBackgroundContentBegin() { return graphics() && graphics()->MarkedBackgroundContentBegin(); }
bool GXPDFGraphics::markedBatesNumberContentBegin()
{
    return graphics() && graphics()->MarkedBatesNumberContentBegin();
}
bool GXPDFGraphics::markedHeaderContentBegin() { return graphics() && graphics()->MarkedHeaderContentBegin(); }
bool GXPDFGraphics::markedFooterContentBegin() { return graphics() && graphics()->MarkedFooterContentBegin(); }
bool GXPDFGraphics::markedWaisterContentBegin() { return graphics() && graphics()->MarkedWaisterContentBegin(); }

bool GXPDFGraphics::markedContentBeginWithPropertyProperty(const QVariant &, const QVariant &) { return false; }

bool GXPDFGraphics::flush() { return graphics() && graphics()->Flush(); }
