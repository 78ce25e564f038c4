// Radio buttons.
#include "GXPDFField.h"

// Reads the flag from the engine each time, for radio box fields alone; the setter is bound to the
// same kind.
bool GXPDFField::radioInUnisonStatus() const
{
    GXPDFFIELD_NEED("GXPDFField+RadioBox", GXPDFPageFieldKindRadioBox);
    return pdfFieldRadioBox()->GetRadioInUnisonStatus();
}

void GXPDFField::setRadioInUnisonStatus(bool on)
{
    GXPDFFIELD_NEED("GXPDFField+RadioBox", GXPDFPageFieldKindRadioBox);
    pdfFieldRadioBox()->SetRadioInUnisonStatus(on);
}
