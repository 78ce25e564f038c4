/*
 * Fetches the font and the text matrix of an engine text state, giving null and the identity
 * matrix without one.
 */
#include "GXPDFTextState.h"

#include "common/GXPDFCommon.h"
#include "font/GXPDFFont.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFFont> GXPDFTextState::font() const
{
    auto f = nsVellum::Ref<nsVellum::IPDFFont>::adopt(textState() ? nsVellum::GetPdfTextStateFont(textState()) : nullptr);
    return f ? std::make_shared<GXPDFFont>(f.get()) : nullptr;
}

QTransform GXPDFTextState::textMatrix() const
{
    return textState() ? GXPDFCommon::convertPDFMatrixToNSTransform(textState()->GetTextMatrix()) : QTransform();
}
