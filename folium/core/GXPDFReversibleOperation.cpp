/*
 * Forwards commit and revert to the engine's edit record and reports success as a bool. A missing
 * engine object and an engine refusal both give false, but only the refusal goes to the failure
 * log. No state is kept here, so the order of commit and revert is up to the caller.
 */
#include "GXPDFReversibleOperation.h"

#include "progress/GXPDFProgress.h"

GXPDFReversibleOperation::GXPDFReversibleOperation(nsVellum::IPDFReversibleOperation *pdfObject)
    : GXPDFObject(pdfObject)
{
}

bool GXPDFReversibleOperation::commit(const std::shared_ptr<GXPDFProgress> &progress)
{
    auto *operation = pdfObjectAs<nsVellum::IPDFReversibleOperation>();
    if (!operation)
        return false;
    auto *engineProgress = progress ? progress->pdfObjectAs<nsVellum::IPDFProgress>() : nullptr;
    if (!operation->Commit(engineProgress)) {
        logEngineFailure("commit");
        return false;
    }
    return true;
}

bool GXPDFReversibleOperation::revert()
{
    auto *operation = pdfObjectAs<nsVellum::IPDFReversibleOperation>();
    if (!operation)
        return false;
    if (!operation->Revert(nullptr)) {
        logEngineFailure("revert");
        return false;
    }
    return true;
}
