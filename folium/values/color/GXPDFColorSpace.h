#pragma once
// An engine colour space in the model.

#include "core/GXPDFObject.h"

#include <vellum/Color.h>

#include <memory>
#include <optional>

class GXPDFColorSpace : public GXPDFObject {
public:
    // The platform's device colour spaces, by engine kind.
    enum DeviceColorSpace { DeviceGray = 1, DeviceRGB = 2, DeviceCMYK = 3 };

    explicit GXPDFColorSpace(nsVellum::IPDFColorSpace *pdfObject);

    // A device space of ours: 1 gray, 3 CMYK, any other kind RGB.
    static std::shared_ptr<GXPDFColorSpace> pdfObject(int kind);
    using GXPDFObject::pdfObject;

    nsVellum::IPDFColorSpace *pdfColorSpace() const { return pdfObjectAs<nsVellum::IPDFColorSpace>(); }
    // 0 without an engine space.
    int kind() const;
    int componentCount() const;
    // The device space of the kind; none for any other kind.
    std::optional<DeviceColorSpace> colorSpace() const;
};
