/*
 * Reads and changes the stroke state, clip, colours and matrix of an engine graphics state. Object
 * getters return a fresh wrapper or null, and without a state the colours are invalid and the
 * matrix is the identity. A QColor carries its alpha with it while the engine keeps the two apart,
 * so a colour getter joins two engine values and a colour setter writes two.
 */
#include "GXPDFGraphicsState.h"

#include "values/color/GXPDFColor.h"
#include "common/GXPDFCommon.h"
#include "GXPDFContentClip.h"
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

std::shared_ptr<GXPDFContentClip> GXPDFGraphicsState::contentClip() const
{
    auto clip = Ref<nsVellum::IPDFContentClip>::adopt(state() ? state()->GetContentClip() : nullptr);
    return clip ? std::make_shared<GXPDFContentClip>(clip.get()) : nullptr;
}

void GXPDFGraphicsState::setContentClip(const std::shared_ptr<GXPDFContentClip> &clip)
{
    // Null is ignored rather than passed on, so this setter cannot be used to remove a clip.
    if (state() && clip)
        state()->SetContentClip(clip->contentClip());
}

namespace {

QColor platformColor(nsVellum::IPDFColor *color, float alpha)
{
    if (!color)
        return QColor();
    QColor c = GXPDFColor(color).color();
    // A colour that could not be converted is returned as it is, still invalid, without an alpha.
    if (c.isValid())
        c.setAlphaF(alpha);
    return c;
}

} // namespace

QColor GXPDFGraphicsState::fillColor() const
{
    auto c = Ref<nsVellum::IPDFColor>::adopt(state() ? state()->GetFillColor() : nullptr);
    // The fallback alpha of 1 never shows: without a state the colour is null too, and
    // platformColor returns an invalid colour first.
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
    // Colour goes first and alpha follows only if it was accepted, so a refused colour does not
    // leave the old one with a new alpha. For red with alpha 51 of 255, the second step writes
    // 0.2.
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
