/*
 * Passes geometry, paint kind and fill rule between callers and the engine's path object; reading
 * without one answers null, 0 or false.
 */
#include "GXPDFContentPath.h"

#include "GXPDFPath.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFPath> GXPDFContentPath::path() const
{
    auto p = nsVellum::Ref<nsVellum::IPDFPath>::adopt(contentPath() ? contentPath()->GetPath() : nullptr);
    return p ? std::make_shared<GXPDFPath>(p.get()) : nullptr;
}

// A null path keeps the present geometry.
void GXPDFContentPath::setPath(const std::shared_ptr<GXPDFPath> &path)
{
    if (contentPath() && path)
        contentPath()->SetPath(path->pathItems());
    markModified();
}

// 0 also comes back when there is no engine object.
quint32 GXPDFContentPath::paintKind() const { return contentPath() ? contentPath()->GetPaintKind() : 0; }

void GXPDFContentPath::setPaintKind(quint32 kind)
{
    if (contentPath())
        contentPath()->SetPaintKind(kind);
    markModified();
}

bool GXPDFContentPath::isEvenOdd() const { return contentPath() && contentPath()->IsEvenOdd(); }

void GXPDFContentPath::setIsEvenOdd(bool evenOdd)
{
    if (contentPath())
        contentPath()->SetEvenOdd(evenOdd);
}
