#pragma once
// A path object: geometry, paint kind (0 none, 1 fill, 2 stroke, 3 both) and fill rule.

#include "GXPDFContentObject.h"

class GXPDFPath;

class GXPDFContentPath : public GXPDFContentObject {
public:
    using GXPDFContentObject::GXPDFContentObject;
    nsVellum::IPDFContentPath *contentPath() const { return pdfObjectAs<nsVellum::IPDFContentPath>(); }
    std::shared_ptr<GXPDFPath> path() const;
    void setPath(const std::shared_ptr<GXPDFPath> &path);
    quint32 paintKind() const;
    void setPaintKind(quint32 kind);
    bool isEvenOdd() const;
    void setIsEvenOdd(bool evenOdd);
};
