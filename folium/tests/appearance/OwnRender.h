#pragma once
// Our own engine's render of a fixture's page at 144 dpi (two pixels a point
// at document scale 1), to probe beside the outside tools' renders.

#include "AppearanceFixture.h"
#include "render/GXPDFContentRender.h"
#include "core/GXPDFFactory.h"

inline QImage ownRender(const appearance::PageFixture &f)
{
    const auto factory = GXPDFFactory::shareFactory();
    auto render = factory ? factory->createRender() : nullptr;
    return render ? render->renderPageScale(f.page, 2).convertToFormat(QImage::Format_RGB32) : QImage();
}
