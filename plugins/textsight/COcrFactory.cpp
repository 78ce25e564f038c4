/*
 * Makes OCR processors and keeps a reference to the newest, which therefore lives at least until
 * the next is made or the factory goes.
 */
#include "COcrFactory.h"

#include "COCRPdfDocument.h"

#include <new>

namespace nsVellum {

COcrFactory::~COcrFactory()
{
    if (m_last)
        m_last->Release();
}

IPDFOcrProcessor *COcrFactory::CreateOcrPdfProcesser(int32_t *code)
{
    auto *processor = new (std::nothrow) COCRPdfDocument;
    if (processor) {
        // This extra reference is m_last's; the caller owns the other.
        processor->AddRef();
        if (m_last)
            m_last->Release();
        m_last = processor;
    }
    if (code)
        *code = 0;
    return processor;
}

} // namespace nsVellum

extern "C" nsVellum::IPDFOcrFactory *CreateOcrFactory() { return new (std::nothrow) nsVellum::COcrFactory; }
