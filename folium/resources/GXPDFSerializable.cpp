/*
 * Turns an engine object into bytes and back through a serialising view that is fetched for each
 * call and released after it.
 */
#include "GXPDFSerializable.h"

#include "values/strings/GXPDFBufferImp.h"

#include <vellum/Content.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

QByteArray GXPDFSerializable::serialize() const
{
    auto view = Ref<nsVellum::IPDFSerializable>::adopt(
        pdfIdentityObject() ? nsVellum::GetPdfSerializable(pdfIdentityObject()) : nullptr);
    auto buffer = Ref<nsVellum::IPDFBuffer>::adopt(view ? view->Serialize() : nullptr);
    if (!buffer || !buffer->GetBytePtr())
        return {};
    // The bytes must be copied here, because the buffer holding them is released when the method
    // returns.
    return QByteArray(reinterpret_cast<const char *>(buffer->GetBytePtr()), qsizetype(buffer->Size()));
}

bool GXPDFSerializable::deserialize(const QByteArray &data)
{
    auto view = Ref<nsVellum::IPDFSerializable>::adopt(
        pdfIdentityObject() ? nsVellum::GetPdfSerializable(pdfIdentityObject()) : nullptr);
    if (!view)
        return false;
    // The engine reads from its own buffer type, so the data is wrapped in one that lives until
    // this method ends.
    auto buffer = Ref<nsVellum::IPDFBuffer>::adopt(new nsVellum::GXPDFBufferImp(data));
    return view->Deserialize(buffer.get());
}
