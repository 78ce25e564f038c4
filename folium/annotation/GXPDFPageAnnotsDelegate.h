#pragma once
// What a page's annotation list tells its delegates.

#include "core/GXPDFObject.h"

#include <QList>

#include <memory>

class GXPDFPageAnnot;
class GXPDFPageAnnots;

using GXPDFPageAnnotList = QList<std::shared_ptr<GXPDFPageAnnot>>;

class GXPDFPageAnnotsDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfPageAnnotsNewAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) { (void)list, (void)annots; }
    virtual void pdfPageAnnotsAddAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) { (void)list, (void)annots; }
    // pos: the annotation the new one was put before; null when none.
    virtual void pdfPageAnnotsInsertAnnotsPos(GXPDFPageAnnots *list, GXPDFPageAnnotList annots,
                                              std::shared_ptr<GXPDFPageAnnot> pos)
    {
        (void)list, (void)annots, (void)pos;
    }
    virtual void pdfPageAnnotsRemoveAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots)
    {
        (void)list, (void)annots;
    }
};
