/*
 * Passes page lists, kind and copies between the model and the engine's decoration, turning engine
 * collections into Qt lists and back.
 */
#include "GXPDFTagged.h"

#include "values/collections/GXPDFCollections.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

std::optional<QList<long>> GXPDFTagged::pages() const
{
    auto list = Ref<nsVellum::IPDFReadOnlyCollection<long>>::adopt(pdfTagged() ? pdfTagged()->GetPages() : nullptr);
    // No list and an empty list are different answers here; the manager treats both as no pages
    // through value_or.
    if (!list)
        return std::nullopt;
    QList<long> out;
    auto it = Ref<nsVellum::IPDFIterator<long>>::adopt(list->GetBegin());
    // The iterator starts before the first item, so Next comes before each Get.
    while (it && it->Next())
        out << it->Get();
    return out;
}

void GXPDFTagged::setPages(const QList<long> &pages)
{
    QList<QVariant> values;
    for (long p : pages)
        values << QVariant::fromValue(qlonglong(p));
    auto collection = Ref<GXPDFIndexCollectionImp>::adopt(new GXPDFIndexCollectionImp(values));
    // A refused list is logged and not returned, so the caller does not learn of it.
    if (pdfTagged() && !pdfTagged()->SetPages(collection.get()))
        logEngineFailure("setPages:");
}

long GXPDFTagged::kind() const
{
    return pdfTagged() ? pdfTagged()->GetKind() : 0;
}

// The returned pointer carries a reference, which the clone methods adopt.
nsVellum::IPDFTagged *GXPDFTagged::engineClone() const
{
    return pdfTagged() ? pdfTagged()->Clone() : nullptr;
}

std::shared_ptr<GXPDFTagged> GXPDFTagged::clone() const
{
    auto copy = Ref<nsVellum::IPDFTagged>::adopt(engineClone());
    return copy ? std::make_shared<GXPDFTagged>(copy.get()) : nullptr;
}
