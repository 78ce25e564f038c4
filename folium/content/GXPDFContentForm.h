/*
 * Adds typed access to the form of a placement on top of the common content object, whose
 * constructor it inherits.
 */
#pragma once
// A form XObject placement.

#include "GXPDFContentObject.h"

class GXPDFForm;

class GXPDFContentForm : public GXPDFContentObject {
public:
    using GXPDFContentObject::GXPDFContentObject;
    nsVellum::IPDFContentForm *contentForm() const { return pdfObjectAs<nsVellum::IPDFContentForm>(); }
    std::shared_ptr<GXPDFForm> form() const;
    void setForm(const std::shared_ptr<GXPDFForm> &form);
};
