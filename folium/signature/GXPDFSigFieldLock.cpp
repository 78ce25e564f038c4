/*
 * Passes the lock action through as a number and converts the field names between a QStringList
 * and the engine's string collection. The methods use pdfSigFieldLock() untested, so the wrapper
 * must have been made with an engine object.
 */
#include "GXPDFSigFieldLock.h"

#include "values/collections/GXPDFCollections.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

quint32 GXPDFSigFieldLock::lockState() const { return pdfSigFieldLock()->GetLockState(); }
void GXPDFSigFieldLock::setLockState(quint32 action) { pdfSigFieldLock()->SetLockState(action); }

QStringList GXPDFSigFieldLock::names() const
{
    auto list = Ref<nsVellum::IPDFWideStringCollection>::adopt(pdfSigFieldLock()->GetNames());
    QStringList out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFWideString *>>::adopt(list ? list->GetBegin() : nullptr);
    // The iterator starts before the first name, so Next() has to come before each Get().
    while (it && it->Next())
        out << GXPDFString::adoptedText(it->Get());
    return out;
}

void GXPDFSigFieldLock::setNames(const QStringList &names)
{
    QList<std::shared_ptr<GXPDFString>> strings;
    // A null name is swapped for an empty one, so string() is not handed a null QString.
    for (const QString &name : names)
        strings << GXPDFString::string(name.isNull() ? QStringLiteral("") : name);
    auto collection = Ref<GXPDFWideStringCollectionImp>::adopt(new GXPDFWideStringCollectionImp(strings));
    pdfSigFieldLock()->SetNames(collection.get());
}
