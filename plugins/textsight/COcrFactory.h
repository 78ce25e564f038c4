#pragma once
// The OCR plug-in's entry: its factory and version object.

#include <vellum/Ocr.h>

namespace nsVellum {

class COcrUtility : public CPdfUnknown<OcrUtility> {
public:
    OcrVersion GetVersion() override { return {5, 0, 1, 228}; }
    OcrVersion GetCompatibilityVersion() override { return {5, 0, 0, 1}; }
    // Embedded in its factory: never deleted through its count.
    ~COcrUtility() override = default;
};

class COcrFactory : public CPdfUnknown<IPDFOcrFactory> {
public:
    IPDFOcrProcessor *CreateOcrPdfProcesser(int32_t *code) override;
    OcrUtility *utility() { return &m_utility; }

protected:
    ~COcrFactory() override;

private:
    COcrUtility m_utility;
    IPDFOcrProcessor *m_last = nullptr;
};

} // namespace nsVellum

extern "C" {
// A new factory (one reference, owned by the caller), or null without memory.
__attribute__((visibility("default"))) nsVellum::IPDFOcrFactory *CreateOcrFactory();
}
