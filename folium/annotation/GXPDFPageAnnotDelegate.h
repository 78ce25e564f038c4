#pragma once
// What a page annotation tells its delegates.

#include "core/GXPDFObject.h"

#include <QString>

class GXPDFPageAnnot;

class GXPDFPageAnnotDelegate : public virtual GXPDFDelegate {
public:
    // selector: the setter's name with its colon ("setAuthor:").
    virtual void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
    {
        (void)annot;
        (void)selector;
    }
};
