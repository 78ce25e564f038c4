/*
 * Fetches the entry's single form and wraps it anew on each call.
 */
#include "GXPDFAPUnique.h"

#include "resources/GXPDFForm.h"

std::shared_ptr<GXPDFForm> GXPDFAPUnique::stream() const
{
    auto form = nsVellum::Ref<nsVellum::IPDFForm>::adopt(pdfAPUnique()->GetStream());
    return form ? std::make_shared<GXPDFForm>(form.get()) : nullptr;
}
