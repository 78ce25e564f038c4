#pragma once
// The plug-in's redaction object. Applying a redaction to a page is added
// with the redaction model; for now the object carries the common operations.

#include <vellum/Redaction.h>

#include <atomic>

class CRedaction : public nsVellum::CPdfUnknown<nsVellum::IPDFRedaction> {
public:
    CRedaction();
    // Objects alive in the process, so that callers can check ownership.
    static long liveCount();

protected:
    ~CRedaction() override;

private:
    static std::atomic<long> s_live;
};
