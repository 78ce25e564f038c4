/*
 * Provides the C entry point that hands out a factory, whose methods forward to the engine's
 * creator functions. The factory keeps no state of its own: its one property is a pointer to a
 * process-wide switch, shared by all factories.
 */
#include "Creators.h"
#include "EngineContext.h"
#include "color/ColorCreators.h"

#include "vellum/Factory.h"

#include <new>

namespace nsVellum::engine {
namespace {

class PdfFactory final : public CPdfUnknown<IPDFFactory> {
public:
    bool QueryProperty(const IID &iid, void **out) override
    {
        // A null out fails like an unknown property: the last error becomes NoInterface and
        // nothing is written. Success leaves the last error as it was.
        if (iid == use_crt_heap_guid && out) {
            *out = crtHeapSwitch();
            return true;
        }
        setLastError(Result::NoInterface);
        return false;
    }
    IPDFDocument *CreateDocument() override { return newDocument(); }
    IPDFDocMerge *CreateDocMerge() override { return newDocMerge(); }
    IPDFRender *CreateRender() override { return newRender(); }
    IFDFDocument *CreateFdfDocument() override { return newFdfDocument(); }
    IPDFTaggedFactory *CreateTaggedFactory() override { return newTaggedFactory(); }
    IPDFColorSpace *CreateColorSpace(int kind) override { return newColorSpace(kind); }
    IPDFColorSpace *CreateICCColorSpace(const uint8_t *profile, size_t size) override
    {
        return newICCColorSpace(profile, size);
    }
    IPDFColor *CreateColor(IPDFColorSpace *space, const float *components, int count) override
    {
        return newColor(space, components, count);
    }
};

} // namespace
} // namespace nsVellum::engine

extern "C" VELLUM_EXPORT nsVellum::IPDFFactory *CreateFactory()
{
    using namespace nsVellum::engine;
    // A factory is only useful when MuPDF can start on this thread.
    if (!threadContext()) {
        setLastError(nsVellum::Result::TypeInitialization);
        return nullptr;
    }
    // The nothrow form keeps an allocation failure from throwing through the C entry point; the
    // caller gets null and a last error instead.
    auto *factory = new (std::nothrow) PdfFactory;
    if (!factory)
        setLastError(nsVellum::Result::OutOfMemory);
    return factory;
}
