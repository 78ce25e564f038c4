#pragma once
// The model's own destination: an explicit record, or a name.

#include <vellum/Destination.h>

#include <QString>

namespace nsVellum {

class GXPDFDestinationImp : public CPdfUnknown<IPDFDestination> {
public:
    // A named destination: type 0, page 0, coordinates 0, zoom 1.0.
    explicit GXPDFDestinationImp(const QString &name);
    // An explicit destination: no name, the record unchanged.
    explicit GXPDFDestinationImp(const PDFDestination &record);

    PDFDestination GetPdfDestination() override { return m_record; }
    // The name as UTF-8 with one reference for the caller; null without name.
    IPDFByteString *GetName() override;
    void SetPdfDestination(const PDFDestination &record) { m_record = record; }

protected:
    ~GXPDFDestinationImp() override = default;

private:
    QString m_name; // null for an explicit destination
    PDFDestination m_record;
};

} // namespace nsVellum
