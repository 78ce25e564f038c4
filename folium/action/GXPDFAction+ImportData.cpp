/*
 * Reads and writes the file specification of an import-data action, after a check of the action's
 * kind.
 */
#include "GXPDFAction.h"

#include "attachment/GXPDFFileSpecification.h"

using nsVellum::Ref;

#define CHECK_IMPORT() checkKind(nsVellum::IPDFAction::KindImportData, __func__, "ImportData", __LINE__)

nsVellum::IPDFActionImportData *GXPDFAction::pdfActionImportData() const
{
    CHECK_IMPORT();
    return static_cast<nsVellum::IPDFActionImportData *>(pdfAction());
}

std::shared_ptr<GXPDFFileSpecification> GXPDFAction::importFile() const
{
    CHECK_IMPORT();
    // adopt takes over the reference GetFileSpec returned, so it is given back when fileSpec goes
    // out of scope.
    auto fileSpec = Ref<nsVellum::IPDFFileSpecification>::adopt(pdfActionImportData()->GetFileSpec());
    return fileSpec ? std::make_shared<GXPDFFileSpecification>(fileSpec.get()) : nullptr;
}

void GXPDFAction::setImportFile(const std::shared_ptr<GXPDFFileSpecification> &fileSpec)
{
    CHECK_IMPORT();
    // A null argument is passed on as null.
    pdfActionImportData()->SetFileSpec(fileSpec ? fileSpec->pdfFileSpecification() : nullptr);
}
