#pragma once

#include "vellum/Optimizer.h"
#include "vellum/Ref.h"

namespace nsVellum::engine {

class EngineDocument;

class EngineOptimizer final : public CPdfUnknown<IPDFOptimizer> {
public:
    struct ImageParam {
        int32_t downSample = 0;
        int64_t ppiX = 0;
        int64_t ppiY = 0;
        int32_t encodeMode = EncodeFlate;
        int32_t imageQuality = QualityMedium;
    };

    explicit EngineOptimizer(EngineDocument *document);

    void SetColorImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                            int32_t imageQuality) override;
    void SetGrayImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                           int32_t imageQuality) override;
    void SetMonoImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                           int32_t imageQuality) override;
    bool RemoveInvalidResource(IPDFProgress *progress) override;
    bool RemoveUnusedObjects() override;
    bool ReduceImagesSize(IPDFDocPage *page, bool mustReduce) override;

private:
    ~EngineOptimizer() override;

    EngineDocument *m_document; // one reference
    ImageParam m_color;
    ImageParam m_gray;
    ImageParam m_mono;
};

} // namespace nsVellum::engine
