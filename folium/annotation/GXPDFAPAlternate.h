#pragma once
// A state entry with an on form and an off form, each under its own key.

#include "GXPDFAPObject.h"

#include <QString>

#include <memory>

class GXPDFForm;

class GXPDFAPAlternate : public GXPDFAPObject {
public:
    explicit GXPDFAPAlternate(nsVellum::IPDFAPAlternate *pdfObject) : GXPDFAPObject(pdfObject) {}
    nsVellum::IPDFAPAlternate *pdfAPAlternate() const { return pdfObjectAs<nsVellum::IPDFAPAlternate>(); }
    std::shared_ptr<GXPDFForm> on(const QString &key) const;
    std::shared_ptr<GXPDFForm> off(const QString &key) const;
};
