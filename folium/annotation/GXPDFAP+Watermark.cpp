/*
 * Reads and writes the fixed print descriptor of a watermark block, each method checking the
 * block's kind before it asks the engine.
 */
#include "GXPDFAP.h"

std::shared_ptr<GXPDFFixedPrintDesc> GXPDFAP::fixedPrintDesc() const
{
    GXPDFAP_NEED("GXPDFAP+Watermark.cpp", GXPDFAPKindWatermark);
    auto engine = nsVellum::Ref<nsVellum::IPDFFixedPrintDesc>::adopt(pdfAP()->GetFixedPrintDesc());
    return engine ? std::make_shared<GXPDFFixedPrintDesc>(engine.get()) : nullptr;
}

void GXPDFAP::setFixedPrintDesc(const std::shared_ptr<GXPDFFixedPrintDesc> &desc)
{
    GXPDFAP_NEED("GXPDFAP+Watermark.cpp", GXPDFAPKindWatermark);
    // Null makes no engine call, so it can't be used to clear the descriptor.
    if (desc)
        pdfAP()->SetFixedPrintDesc(desc->pdfFixedPrintDesc());
}
