#include "GXPDFDocResources.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFFontManager> GXPDFDocResources::fontManager()
{
    if (m_pdfFontManager)
        return m_pdfFontManager;
    auto *res = pdfObjectAs<nsVellum::IPDFDocResources>();
    auto fonts = nsVellum::Ref<nsVellum::IPDFFontResources>::adopt(res ? res->GetFontResources() : nullptr);
    if (fonts)
        m_pdfFontManager = std::make_shared<GXPDFFontManager>(fonts.get(), pdfDocument());
    return m_pdfFontManager;
}
