/*
 * Passes width, style and dashes to the engine's border style, converting the dash list to and
 * from the engine's integer collection.
 */
#include "GXPDFBorderStyleDesc.h"

#include "values/collections/GXPDFCollections.h"

using nsVellum::Ref;

double GXPDFBorderStyleDesc::borderWidth() const { return pdfBorderStyleDesc()->GetBorderWidth(); }
void GXPDFBorderStyleDesc::setBorderWidth(double width) { pdfBorderStyleDesc()->SetBorderWidth(float(width)); }
quint32 GXPDFBorderStyleDesc::borderStyle() const { return pdfBorderStyleDesc()->GetBorderStyle(); }
void GXPDFBorderStyleDesc::setBorderStyle(quint32 style) { pdfBorderStyleDesc()->SetBorderStyle(style); }

QList<QVariant> GXPDFBorderStyleDesc::dashArray() const
{
    QList<QVariant> out;
    auto dashes = Ref<nsVellum::IPDFIntegerCollection>::adopt(pdfBorderStyleDesc()->GetDashArray());
    auto it = Ref<nsVellum::IPDFIterator<int>>::adopt(dashes ? dashes->GetBegin() : nullptr);
    // Next() comes before the first Get(). Without a collection the iterator is null too, and the
    // list stays empty.
    while (it && it->Next())
        out << QVariant(it->Get());
    return out;
}

void GXPDFBorderStyleDesc::setDashArray(const QList<QVariant> &dashes)
{
    // The Ref takes over the new collection and releases it after the engine call.
    auto collection = Ref<GXPDFIntegerCollectionImp>::adopt(new GXPDFIntegerCollectionImp(dashes));
    pdfBorderStyleDesc()->SetDashArray(collection.get());
}
