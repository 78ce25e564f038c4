#pragma once
// The redaction plug-in's factory and its exported creation function.

#include <vellum/Redaction.h>

#include <atomic>

namespace nsVellum {

class CRedactionFactory : public CPdfUnknown<IPDFRedactionFactory> {
public:
    CRedactionFactory();
    IPDFRedaction *CreateRedactionObj(int32_t *code) override;
    // Factories alive in the process, so that callers can check ownership.
    static long liveCount();

protected:
    ~CRedactionFactory() override;

private:
    static std::atomic<long> s_live;
};

} // namespace nsVellum

extern "C" {
// A new factory (one reference, owned by the caller), or null when there is
// no memory for it.
__attribute__((visibility("default"))) nsVellum::IPDFRedactionFactory *CreateRedactionFactory();
}
