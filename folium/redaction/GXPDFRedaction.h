#pragma once
// The redaction model object over the redaction plug-in's object. Applying
// a redaction arrives with the rest of the redaction model.

#include "core/GXPDFObject.h"

#include <vellum/Redaction.h>

#include <memory>

class GXPDFRedaction : public GXPDFObject {
public:
    using GXPDFObject::GXPDFObject;

    // The process's redaction object, made once by the shared factory's
    // createRedaction; null when that failed.
    static std::shared_ptr<GXPDFRedaction> share();
};
