#pragma once
// The clip a content object is painted in: paths (default page space) and
// clipping text objects.

#include "core/GXPDFObject.h"

#include <vellum/Content.h>

#include <memory>

class GXPDFContentText;
class GXPDFPath;

class GXPDFContentClip : public GXPDFObject {
public:
    explicit GXPDFContentClip(nsVellum::IPDFContentClip *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFContentClip *contentClip() const { return pdfObjectAs<nsVellum::IPDFContentClip>(); }

    long pathCount() const { return contentClip() ? long(contentClip()->GetPathCount()) : 0; }
    std::shared_ptr<GXPDFPath> pathAtIndex(long index) const;
    bool isPathEvenOddRuleAtIndex(long index) const;
    long textCount() const { return contentClip() ? long(contentClip()->GetTextCount()) : 0; }
    std::shared_ptr<GXPDFContentText> textAtIndex(long index) const;
};
