/*
 * Reads and swaps the form resource behind a placement; with no engine object, reading answers
 * null and setting does nothing.
 */
#include "GXPDFContentForm.h"

#include "resources/GXPDFForm.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFForm> GXPDFContentForm::form() const
{
    auto f = nsVellum::Ref<nsVellum::IPDFForm>::adopt(contentForm() ? contentForm()->GetForm() : nullptr);
    return f ? std::make_shared<GXPDFForm>(f.get()) : nullptr;
}

void GXPDFContentForm::setForm(const std::shared_ptr<GXPDFForm> &form)
{
    if (contentForm() && form)
        contentForm()->SetForm(form->pdfForm());
}
