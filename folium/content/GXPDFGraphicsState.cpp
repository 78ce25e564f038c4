#include "GXPDFGraphicsState.h"

#include "GXPDFColor.h"
#include "GXPDFCommon.h"
#include "GXPDFStrokeState.h"

#include <vellum/Color.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFStrokeState> GXPDFGraphicsState::strokeState() const
{
    auto s = Ref<nsVellum::IPDFStrokeState>::adopt(state() ? state()->GetStrokeState() : nullptr);
    return s ? std::make_shared<GXPDFStrokeState>(s.get()) : nullptr;
}

void GXPDFGraphicsState::setStrokeState(const std::shared_ptr<GXPDFStrokeState> &strokeState)
{
    if (state() && strokeState)
        state()->SetStrokeState(strokeState->strokeState());
}

namespace {

QColor platformColor(nsVellum::IPDFColor *color, float alpha)
{
    if (!color)
        return QColor();
    QColor c = GXPDFColor(color).color();
    if (c.isValid())
        c.setAlphaF(alpha);
    return c;
}

} // namespace

QColor GXPDFGraphicsState::fillColor() const
{
    auto c = Ref<nsVellum::IPDFColor>::adopt(state() ? state()->GetFillColor() : nullptr);
    return platformColor(c.get(), state() ? state()->GetFillAlpha() : 1);
}

QColor GXPDFGraphicsState::strokeColor() const
{
    auto c = Ref<nsVellum::IPDFColor>::adopt(state() ? state()->GetStrokeColor() : nullptr);
    return platformColor(c.get(), state() ? state()->GetStrokeAlpha() : 1);
}

void GXPDFGraphicsState::setFillColor(const QColor &color)
{
    if (!state() || !color.isValid())
        return;
    auto engine = GXPDFColor::pdfObject(color);
    if (engine && state()->SetFillColor(engine->pdfColor()))
        state()->SetFillAlpha(float(color.alphaF()));
}

void GXPDFGraphicsState::setStrokeColor(const QColor &color)
{
    if (!state() || !color.isValid())
        return;
    auto engine = GXPDFColor::pdfObject(color);
    if (engine && state()->SetStrokeColor(engine->pdfColor()))
        state()->SetStrokeAlpha(float(color.alphaF()));
}

QTransform GXPDFGraphicsState::matrix() const
{
    return state() ? GXPDFCommon::convertPDFMatrixToNSTransform(state()->GetMatrix()) : QTransform();
}

void GXPDFGraphicsState::setMatrix(const QTransform &matrix)
{
    if (state())
        state()->SetMatrix(GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
}
