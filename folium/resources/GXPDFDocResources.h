#pragma once
// The document's resource manager: owns the font manager, made on first use.

#include "GXPDFDocObject.h"
#include "GXPDFFontManager.h"

#include <vellum/Resources.h>

#include <memory>

class GXPDFDocResources : public GXPDFDocObject {
public:
    GXPDFDocResources(nsVellum::IPDFDocResources *pdfObject, GXPDFDocument *document)
        : GXPDFDocObject(pdfObject, document)
    {
    }

    // Null (and nothing kept) when the engine gives no font resources.
    std::shared_ptr<GXPDFFontManager> fontManager();

private:
    std::shared_ptr<GXPDFFontManager> m_pdfFontManager;
};
