/*
 * Gives indexed access to the paths and texts of a clip, wrapping each engine object in a new
 * GXPDFPath or GXPDFContentText per call. A missing clip or an index out of range yields null or
 * false.
 */
#include "GXPDFContentClip.h"

#include "GXPDFContentText.h"
#include "GXPDFPath.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFPath> GXPDFContentClip::pathAtIndex(long index) const
{
    // The range is checked while the index is still signed; cast to uint32_t, -1 would become
    // 4294967295.
    if (!contentClip() || index < 0 || index >= pathCount())
        return nullptr;
    auto path = Ref<nsVellum::IPDFPath>::adopt(contentClip()->GetPath(uint32_t(index)));
    return path ? std::make_shared<GXPDFPath>(path.get()) : nullptr;
}

bool GXPDFContentClip::isPathEvenOddRuleAtIndex(long index) const
{
    // False also stands for a bad index.
    return contentClip() && index >= 0 && index < pathCount() && contentClip()->IsPathEvenOdd(uint32_t(index));
}

std::shared_ptr<GXPDFContentText> GXPDFContentClip::textAtIndex(long index) const
{
    if (!contentClip() || index < 0 || index >= textCount())
        return nullptr;
    auto text = Ref<nsVellum::IPDFContentText>::adopt(contentClip()->GetText(uint32_t(index)));
    return text ? std::make_shared<GXPDFContentText>(text.get(), nullptr) : nullptr;
}
