#pragma once
// One font registered with the document's form, and the resource name under
// which default-appearance strings refer to it.

#include "core/GXPDFObject.h"

#include <vellum/AcroForm.h>

#include <QString>

#include <memory>

class GXPDFFont;

class GXPDFFormFont : public GXPDFObject {
public:
    explicit GXPDFFormFont(nsVellum::IPDFFormFont *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFFormFont *pdfFormFont() const { return pdfObjectAs<nsVellum::IPDFFormFont>(); }

    std::shared_ptr<GXPDFFont> font() const;
    QString nameTag() const;
};
