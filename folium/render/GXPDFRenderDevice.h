#pragma once
// Where a render goes: an engine pixmap or a painter.

#include "core/GXPDFObject.h"

#include <vellum/Render.h>

class GXPDFRenderDevice : public GXPDFObject {
public:
    explicit GXPDFRenderDevice(nsVellum::IPDFRenderDevice *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFRenderDevice *renderDeviceObject() const { return pdfObjectAs<nsVellum::IPDFRenderDevice>(); }
};
