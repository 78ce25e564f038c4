#pragma once
// Reduces the file size of one document.

#include "Export.h"
#include "Progress.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocPage;
class IPDFDocument;

class IPDFOptimizer : public IPDFUnknown {
public:
    // Encode modes of reduced images.
    enum EncodeModeEnum : int32_t {
        EncodeFlate = 1, // lossless
        EncodeJpeg = 2,
        EncodeBilevel = 4, // one bit per pixel, lossless
    };
    // Image quality of lossy encodings.
    enum ImageQualityEnum : int32_t { QualityLow = 1, QualityMedium = 2 };

    // Image parameters for colour, grey and black-and-white images. Images
    // are reduced (downSample non-zero) to ppi pixels per inch of their
    // largest placement on the page, horizontally and vertically.
    virtual void SetColorImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                                    int32_t imageQuality) = 0;
    virtual void SetGrayImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                                   int32_t imageQuality) = 0;
    virtual void SetMonoImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                                   int32_t imageQuality) = 0;

    // Drops resource entries of the pages that name nothing usable (missing
    // objects, or objects of the wrong kind).
    virtual bool RemoveInvalidResource(IPDFProgress *progress) = 0;
    // Deletes objects that nothing reachable from the trailer refers to.
    virtual bool RemoveUnusedObjects() = 0;
    // Reduces the images shown on the page. With mustReduce every image above
    // the target resolution is reduced; without it only those where it pays
    // (above 1.5 times the target).
    virtual bool ReduceImagesSize(IPDFDocPage *page, bool mustReduce) = 0;
};

} // namespace nsVellum

extern "C" {
// The optimiser of an engine document (new reference); null when it has none.
VELLUM_EXPORT nsVellum::IPDFOptimizer *CreatePdfOptimizer(nsVellum::IPDFDocument *document);
}
