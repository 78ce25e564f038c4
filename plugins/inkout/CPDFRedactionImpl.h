#pragma once
// The plug-in's redaction object: burns one redaction mark into one page
// through the engine interfaces it is given, and nothing else of the engine.

#include <vellum/Redaction.h>

#include <atomic>

namespace nsVellum {

class CPDFRedactionImpl : public CPdfUnknown<IPDFRedaction> {
public:
    CPDFRedactionImpl();
    // Objects alive in the process, so that callers can check ownership.
    static long liveCount();

    int32_t ApplyRedaction(IPDFDocPage *page, IPDFAnnotRedact *mark, IPDFRedactContentsDel *callback,
                           bool onlyProcessText) override;

    // Writes the overlap of a and b (larger left and bottom, smaller right
    // and top) and answers whether it is not empty: rectangles that only
    // touch along an edge intersect, in a clip of zero width or height.
    static bool IntersectRect(PDFRectF &result, const PDFRectF &a, const PDFRectF &b);

protected:
    ~CPDFRedactionImpl() override;

private:
    static std::atomic<long> s_live;
};

} // namespace nsVellum
