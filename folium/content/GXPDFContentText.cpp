/*
 * Reads and edits the characters of one text object through the engine, answering zero, an empty
 * value, null or false when there is no engine object. Indexes are passed on unchecked as unsigned
 * 32-bit numbers, so -1 arrives as 4294967295. Font size and rendering mode come from a text state
 * fetched anew on each call, while textState hands out a wrapper over it that setTextState can
 * give back to the engine.
 */
#include "GXPDFContentText.h"

#include "common/GXPDFCommon.h"
#include "GXPDFTextState.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

long GXPDFContentText::count() const { return contentText() ? long(contentText()->GetCount()) : 0; }

nsVellum::CharCodeAndKerning GXPDFContentText::charCodeAndKerning(long index) const
{
    return contentText() ? contentText()->GetCharCodeAndKerning(uint32_t(index)) : nsVellum::CharCodeAndKerning{0, 0};
}

nsVellum::CharCodeAndPosition GXPDFContentText::charCodeAndPosition(long index) const
{
    return contentText() ? contentText()->GetCharCodeAndPosition(uint32_t(index)) : nsVellum::CharCodeAndPosition{0, {}};
}

QRectF GXPDFContentText::charRect(long index) const
{
    return contentText() ? GXPDFCommon::convertPDFRectToNSRect(contentText()->GetCharRect(uint32_t(index))) : QRectF();
}

double GXPDFContentText::charWidth(long index) const
{
    return contentText() ? contentText()->GetCharWidth(uint32_t(index)) : 0;
}

double GXPDFContentText::spaceCharWidth() const { return contentText() ? contentText()->GetSpaceCharWidth() : 0; }

QPointF GXPDFContentText::position() const
{
    return contentText() ? GXPDFCommon::convertPDFPointToNSPoint(contentText()->GetPosition()) : QPointF();
}

bool GXPDFContentText::insertString(long index, const QByteArray &codes)
{
    // The length is counted in bytes, so a zero byte inside the codes does not end the string
    // early.
    return contentText() && contentText()->Insert(uint32_t(index), codes.constData(), size_t(codes.size()));
}

std::shared_ptr<GXPDFContentText> GXPDFContentText::split(long index)
{
    // The engine hands over a reference that Ref gives up on return, so the new wrapper must hold
    // one of its own.
    auto rest = Ref<nsVellum::IPDFContentText>::adopt(contentText() ? contentText()->Split(uint32_t(index)) : nullptr);
    return rest ? std::make_shared<GXPDFContentText>(rest.get(), nullptr) : nullptr;
}

double GXPDFContentText::fontSize() const
{
    auto state = Ref<nsVellum::IPDFTextState>::adopt(contentText() ? contentText()->GetTextState() : nullptr);
    return state ? state->GetFontSize() : 0;
}

quint32 GXPDFContentText::renderingMode() const
{
    auto state = Ref<nsVellum::IPDFTextState>::adopt(contentText() ? contentText()->GetTextState() : nullptr);
    return state ? state->GetRenderingMode() : 0;
}

std::shared_ptr<GXPDFTextState> GXPDFContentText::textState() const
{
    auto state = Ref<nsVellum::IPDFTextState>::adopt(contentText() ? contentText()->GetTextState() : nullptr);
    return state ? std::make_shared<GXPDFTextState>(state.get()) : nullptr;
}

void GXPDFContentText::setTextState(const std::shared_ptr<GXPDFTextState> &state)
{
    // The object counts as modified only once the engine has accepted the state; a null or refused
    // state leaves the mark alone.
    if (contentText() && state && contentText()->SetTextState(state->textState()))
        markModified();
}
