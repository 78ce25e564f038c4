// Signature fields: the signature and lock dictionaries, and a new signature.
#include "GXPDFField.h"

#include "signature/GXPDFSigFieldLock.h"
#include "signature/GXPDFSignature.h"

#include <vellum/Signature.h>

#include <cstdint>

using nsVellum::Ref;

// Gives the signature interface of the field, or an empty Ref when the field is of another kind or
// the engine does not offer it. The kind is tested first, so other fields are never queried. The
// pointer QueryProperty fills in carries a reference, which adopt takes over.
Ref<nsVellum::IPDFFieldSig> GXPDFField::pdfFieldSig() const
{
    void *out = nullptr;
    if (kind() != GXPDFPageFieldKindSignature || !pdfField()->QueryProperty(nsVellum::IID_IPDFFieldSig, &out))
        return {};
    return Ref<nsVellum::IPDFFieldSig>::adopt(static_cast<nsVellum::IPDFFieldSig *>(out));
}

std::shared_ptr<GXPDFSigFieldLock> GXPDFField::fieldLock() const
{
    auto sig = pdfFieldSig();
    auto lock = Ref<nsVellum::IPDFSigFieldLock>::adopt(sig ? sig->GetFieldLock() : nullptr);
    if (!lock)
        return nullptr;
    // The lock is tied to the field's page when there is one; a field without a page gets a lock
    // without one.
    return pdfPage() ? std::make_shared<GXPDFSigFieldLock>(lock.get(), pdfPage())
                     : std::make_shared<GXPDFSigFieldLock>(lock.get());
}

// Asks the engine for a new lock where fieldLock() reads the present one; null when the field is
// no signature field or the engine makes none.
std::shared_ptr<GXPDFSigFieldLock> GXPDFField::newFieldLock()
{
    auto sig = pdfFieldSig();
    auto lock = Ref<nsVellum::IPDFSigFieldLock>::adopt(sig ? sig->NewFieldLock() : nullptr);
    if (!lock)
        return nullptr;
    return pdfPage() ? std::make_shared<GXPDFSigFieldLock>(lock.get(), pdfPage())
                     : std::make_shared<GXPDFSigFieldLock>(lock.get());
}

void GXPDFField::removeFieldLock()
{
    // Does nothing, and reports nothing, when the field has no signature interface.
    if (auto sig = pdfFieldSig())
        sig->RemoveFieldLock();
}

std::shared_ptr<GXPDFSignature> GXPDFField::signatureValue() const
{
    auto sig = pdfFieldSig();
    auto value = Ref<nsVellum::IPDFSignature>::adopt(sig ? sig->GetSignatureValue() : nullptr);
    // Null stands both for a field that is not a signature field and for one without a signature
    // value.
    return value ? std::make_shared<GXPDFSignature>(value.get()) : nullptr;
}

std::shared_ptr<GXPDFSignature> GXPDFField::newSignature(qint64 size)
{
    auto sig = pdfFieldSig();
    // The size is tested before it is narrowed to 32 bits: 2147483647 passes, while 0, negative
    // values and 2147483648 give null without a call to the engine.
    if (!sig || size <= 0 || size > INT32_MAX)
        return nullptr;
    auto value = Ref<nsVellum::IPDFSignature>::adopt(sig->NewSignature(int32_t(size)));
    return value ? std::make_shared<GXPDFSignature>(value.get()) : nullptr;
}
