/*
 * Wraps the engine's appearance dictionary: forms and key names go in as plain engine pointers,
 * and the entries that come back are turned into shared wrappers. An entry the engine returns is
 * adopted by a local Ref, which lets go of it when the method ends, so the wrapper is built while
 * that Ref still holds it. A null entry becomes a null result.
 */
#include "GXPDFAppearance.h"

#include "resources/GXPDFForm.h"
#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

std::shared_ptr<GXPDFAPUnique> GXPDFAppearance::newAPCommonForm(quint32 state, const std::shared_ptr<GXPDFForm> &form)
{
    auto entry = Ref<nsVellum::IPDFAPUnique>::adopt(
        pdfAppearance()->NewAPCommon(state, form ? form->pdfForm() : nullptr));
    return entry ? std::make_shared<GXPDFAPUnique>(entry.get()) : nullptr;
}

std::shared_ptr<GXPDFAPAlternate> GXPDFAppearance::newAPWithOptionsOnKeyOnStreamOffKeyOffStreamStatus(
    quint32 state, const QString &onKey, const std::shared_ptr<GXPDFForm> &onStream, const QString &offKey,
    const std::shared_ptr<GXPDFForm> &offStream, bool status)
{
    // These locals keep the key strings alive until the engine call returns, because only their
    // pointers are passed on.
    auto on = GXPDFString::string(onKey), off = GXPDFString::string(offKey);
    auto entry = Ref<nsVellum::IPDFAPAlternate>::adopt(pdfAppearance()->NewAPWithOptions(
        state, on ? on->pdfByteString() : nullptr, onStream ? onStream->pdfForm() : nullptr,
        off ? off->pdfByteString() : nullptr, offStream ? offStream->pdfForm() : nullptr, status));
    return entry ? std::make_shared<GXPDFAPAlternate>(entry.get()) : nullptr;
}

bool GXPDFAppearance::newAPStatePairs(const QList<StatePair> &pairs, const QString &onKey, const QString &offKey,
                                      bool status, bool *generated)
{
    auto on = GXPDFString::string(onKey), off = GXPDFString::string(offKey);
    // The engine array borrows the form pointers, so pairs must outlive the call. A pair may lack
    // either form; that side goes over as null.
    std::vector<nsVellum::APStatePair> engine;
    for (const StatePair &pair : pairs)
        engine.push_back({pair.state, pair.on ? pair.on->pdfForm() : nullptr, pair.off ? pair.off->pdfForm() : nullptr});
    bool written = false;
    const bool ok = pdfAppearance()->NewAPStatePairs(engine.data(), uint32_t(engine.size()),
                                                     on ? on->pdfByteString() : nullptr,
                                                     off ? off->pdfByteString() : nullptr, status, &written);
    // A refused call reports false here, whatever the engine put into the flag.
    if (generated)
        *generated = ok && written;
    return ok;
}

std::shared_ptr<GXPDFAPObject> GXPDFAppearance::appearance(quint32 state) const
{
    auto entry = Ref<nsVellum::IPDFAPObject>::adopt(pdfAppearance()->GetAP(state));
    if (!entry)
        return nullptr;
    // The kind decides the downcast, which has no check of its own at run time.
    if (entry->GetKind() == 0)
        return std::make_shared<GXPDFAPUnique>(static_cast<nsVellum::IPDFAPUnique *>(entry.get()));
    return std::make_shared<GXPDFAPAlternate>(static_cast<nsVellum::IPDFAPAlternate *>(entry.get()));
}

bool GXPDFAppearance::clear() { return pdfAppearance()->Clear(); }
