#pragma once

#include "vellum/Optimizer.h"
#include "vellum/Ref.h"

#include <mupdf/pdf.h>

#include <cstdint>
#include <map>
#include <set>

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

    // The largest size (points) at which the document shows an image.
    struct Placement {
        float width = 0;
        float height = 0;
    };

private:
    ~EngineOptimizer() override;
    void surveyDocument(fz_context *ctx, pdf_document *doc);

    EngineDocument *m_document; // one reference
    ImageParam m_color;
    ImageParam m_gray;
    ImageParam m_mono;
    // Made before the first reduction: image object number -> largest placement.
    std::map<int, Placement> m_largest;
    std::set<int> m_reduced; // images already reduced by this optimiser
    uint64_t m_surveyed = ~uint64_t(0); // the document generation surveyed
};

} // namespace nsVellum::engine
