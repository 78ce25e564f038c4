/*
 * Turns a rectangle and content bytes into a form for each kind of decoration. The four public
 * methods differ in the engine creator they name; make does the shared work and gives null when
 * the resources, the stream or the engine's form is missing.
 */
#include "resources/GXPDFDocResources.h"

#include "common/GXPDFCommon.h"
#include "resources/GXPDFForm.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/Ref.h>
#include <vellum/Resources.h>
#include <vellum/Stream.h>

namespace {
using Maker = nsVellum::IPDFForm *(nsVellum::IPDFDocResources::*)(const nsVellum::PDFRectF &, nsVellum::IPDFStream *);

// maker is a pointer to a member function, which works because the four creators share one
// signature. The bytes are wrapped in a stream first, and the local pointer keeps it alive through
// the call.
std::shared_ptr<GXPDFForm> make(nsVellum::IPDFDocResources *resources, Maker maker, const QRectF &rect,
                                const QByteArray &data)
{
    auto stream = GXPDFStream::pdfObject(data);
    if (!resources || !stream)
        return nullptr;
    auto form = nsVellum::Ref<nsVellum::IPDFForm>::adopt((resources->*maker)(
        GXPDFCommon::convertNSRectToPDFRect(rect), stream->pdfObject()));
    return form ? std::make_shared<GXPDFForm>(form.get()) : nullptr;
}
} // namespace

std::shared_ptr<GXPDFForm> GXPDFDocResources::createWatermarkData(const QRectF &rect, const QByteArray &data)
{
    return make(resources(), &nsVellum::IPDFDocResources::CreateWatermark, rect, data);
}
std::shared_ptr<GXPDFForm> GXPDFDocResources::createBackgroundData(const QRectF &rect, const QByteArray &data)
{
    return make(resources(), &nsVellum::IPDFDocResources::CreateBackground, rect, data);
}
std::shared_ptr<GXPDFForm> GXPDFDocResources::createHeaderFooterData(const QRectF &rect, const QByteArray &data)
{
    return make(resources(), &nsVellum::IPDFDocResources::CreateHeaderFooter, rect, data);
}
std::shared_ptr<GXPDFForm> GXPDFDocResources::createBatesData(const QRectF &rect, const QByteArray &data)
{
    return make(resources(), &nsVellum::IPDFDocResources::CreateBates, rect, data);
}
