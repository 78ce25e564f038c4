/*
 * Fetches the form for a state's on or off side by key; both go through formFor(), which differs
 * only in the engine getter it is given.
 */
#include "GXPDFAPAlternate.h"

#include "resources/GXPDFForm.h"
#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

namespace {
template <class Get>
std::shared_ptr<GXPDFForm> formFor(const QString &key, Get get)
{
    auto bytes = GXPDFString::string(key);
    // A key that yields no engine string ends the lookup before the getter runs.
    if (!bytes)
        return nullptr;
    auto form = Ref<nsVellum::IPDFForm>::adopt(get(bytes->pdfByteString()));
    return form ? std::make_shared<GXPDFForm>(form.get()) : nullptr;
}
} // namespace

std::shared_ptr<GXPDFForm> GXPDFAPAlternate::on(const QString &key) const
{
    return formFor(key, [&](nsVellum::IPDFByteString *k) { return pdfAPAlternate()->GetOn(k); });
}

std::shared_ptr<GXPDFForm> GXPDFAPAlternate::off(const QString &key) const
{
    return formFor(key, [&](nsVellum::IPDFByteString *k) { return pdfAPAlternate()->GetOff(k); });
}
