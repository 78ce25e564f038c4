#pragma once
// The engine's record of an edit, which its caller applies and reverts from
// its own undo records.

#include "GXPDFObject.h"

#include <vellum/ReversibleOperation.h>

#include <memory>

class GXPDFProgress;

class GXPDFReversibleOperation : public GXPDFObject {
public:
    explicit GXPDFReversibleOperation(nsVellum::IPDFReversibleOperation *pdfObject);

    // Applies the edit; the engine reports to the progress when one is given.
    bool commit(const std::shared_ptr<GXPDFProgress> &progress);
    // Undoes the edit.
    bool revert();
};
