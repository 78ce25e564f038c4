// List boxes.
#include "GXPDFField.h"

#include "values/collections/GXPDFCollections.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

// Admits list boxes alone. What they share with combo boxes, such as the items, is in the combo
// part of the class.
#define NEED_LIST() GXPDFFIELD_NEED("GXPDFField+ListBox", GXPDFPageFieldKindListBox)

qint64 GXPDFField::topVisibleIndex() const
{
    NEED_LIST();
    return pdfFieldListBox()->GetTopVisibleIndex();
}

void GXPDFField::setTopVisibleIndex(qint64 index)
{
    NEED_LIST();
    // The index must fit in int32_t; it is not compared with the number of items.
    pdfFieldListBox()->SetTopVisibleIndex(int32_t(index));
}

QList<qint64> GXPDFField::multiSelectIndexes() const
{
    NEED_LIST();
    QList<qint64> result;
    // The collection and its iterator are both adopted. If either is null the loop does not run
    // and the list is empty, the same result as for no selection.
    auto list = Ref<nsVellum::IPDFIndexCollection>::adopt(pdfFieldListBox()->GetMultiSelectIndexes());
    auto it = Ref<nsVellum::IPDFIterator<int>>::adopt(list ? list->GetBegin() : nullptr);
    while (it && it->Next())
        result << it->Get();
    return result;
}

void GXPDFField::setMultiSelectIndexes(const QList<qint64> &indexes)
{
    NEED_LIST();
    QList<QVariant> numbers;
    // The integer collection is built from QVariants, so each index is boxed first. The order and
    // any duplicates are kept: 2, 0, 2 is handed over as 2, 0, 2.
    for (qint64 index : indexes)
        numbers << QVariant(index);
    auto list = Ref<nsVellum::IPDFIndexCollection>::adopt(new GXPDFIntegerCollectionImp(numbers));
    pdfFieldListBox()->SetMultiSelectIndexes(list.get());
}

bool GXPDFField::multiSelectStatus() const
{
    NEED_LIST();
    return pdfFieldListBox()->GetMultiSelectStatus();
}

void GXPDFField::setMultiSelectStatus(bool on)
{
    NEED_LIST();
    pdfFieldListBox()->SetMultiSelectStatus(on);
}
