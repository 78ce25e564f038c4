/*
 * Converts an ink block's strokes between nested Qt lists, one inner list per stroke, and the
 * engine's collections.
 */
#include "GXPDFAP.h"

#include "values/collections/GXPDFCollections.h"

using nsVellum::Ref;

QList<QList<QPointF>> GXPDFAP::inkList() const
{
    GXPDFAP_NEED("GXPDFAP+Ink.cpp", GXPDFAPKindInk);
    QList<QList<QPointF>> strokes;
    auto list = Ref<nsVellum::IPDFPointsCollection>::adopt(pdfAP()->GetInkList());
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFPointCollection *>>::adopt(list ? list->GetBegin() : nullptr);
    // Next() comes before each Get(), the first included. Without a list there is no iterator, and
    // the result is empty.
    while (it && it->Next())
        strokes << pointsFrom(it->Get());
    return strokes;
}

void GXPDFAP::setInkList(const QList<QList<QPointF>> &strokes)
{
    GXPDFAP_NEED("GXPDFAP+Ink.cpp", GXPDFAPKindInk);
    auto collection = Ref<GXPDFPointsCollectionImp>::adopt(new GXPDFPointsCollectionImp(strokes));
    pdfAP()->SetInkList(collection.get());
}
