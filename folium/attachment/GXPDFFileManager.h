#pragma once
// The document's attached files, keyed by name. Records no undo steps.

#include "core/GXPDFDocObject.h"

#include <vellum/FileSpec.h>

#include <QString>

#include <memory>

class GXPDFFileSpecification;

class GXPDFFileManager : public GXPDFDocObject {
public:
    GXPDFFileManager(nsVellum::IPDFFileSpecs *pdfObject, GXPDFDocument *document);
    // The document's attached files (a manager of its own over the engine list).
    static std::shared_ptr<GXPDFFileManager> pdfObject(GXPDFDocument *document);
    using GXPDFDocObject::pdfObject;

    nsVellum::IPDFFileSpecs *pdfFileSpecs() const { return pdfObjectAs<nsVellum::IPDFFileSpecs>(); }

    long size() const;
    bool clear();
    QString fileNameAtIndex(long index) const;
    std::shared_ptr<GXPDFFileSpecification> fileAtIndex(long index) const;
    std::shared_ptr<GXPDFFileSpecification> fileByName(const QString &name) const;
    bool appendFileSpec(const QString &name, const std::shared_ptr<GXPDFFileSpecification> &fileSpec);
    bool modifyFileFileSpec(const QString &name, const std::shared_ptr<GXPDFFileSpecification> &fileSpec);
    bool replaceFileNameNewName(const QString &oldName, const QString &newName);
    bool removeFileAtIndex(long index);
    bool removeFileByName(const QString &name);
};
