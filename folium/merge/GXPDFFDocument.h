#pragma once
// A form data file (FDF) over the engine's FDF document.

#include "core/GXPDFObject.h"

#include <vellum/FdfDocument.h>

#include <QString>

#include <memory>

class GXPDFStream;

class GXPDFFDocument : public GXPDFObject {
public:
    explicit GXPDFFDocument(nsVellum::IFDFDocument *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IFDFDocument *fdfDocumentObject() const { return pdfObjectAs<nsVellum::IFDFDocument>(); }

    // A new FDF document of the shared factory; null when it gives none.
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFFDocument> pdfObject();

    bool open(const std::shared_ptr<GXPDFStream> &stream);
    bool saveAs(const std::shared_ptr<GXPDFStream> &stream);
    // Writes beside the file at `path` and renames over it only when whole.
    bool saveAsPath(const QString &path);
    bool close();
};
