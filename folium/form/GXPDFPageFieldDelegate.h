#pragma once
// What a page field tells its delegates (the page views).

#include "core/GXPDFObject.h"

#include <QString>

class GXPDFPageField;

class GXPDFPageFieldDelegate : public virtual GXPDFDelegate {
public:
    // A script was given to one of the field's triggers.
    virtual void pdfPageFieldSetCalculateJavaScript(GXPDFPageField *field, QString script)
    {
        (void)field, (void)script;
    }
};
