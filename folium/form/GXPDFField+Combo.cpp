// Combo boxes, and what combo and list boxes share.
#include "GXPDFField.h"

#include "GXPDFChoiceItem.h"
#include "values/collections/GXPDFCollections.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

using GXPDFChoiceItemCollectionImp =
    GXPDFObjectCollectionImp<GXPDFChoiceItem, nsVellum::IPDFChoiceItem, nsVellum::IPDFChoiceItemCollection>;

// The kinds that share the item list, default selection, sorting and commit settings. List boxes
// reach them through pdfFieldCombo() too.
#define NEED_CHOICE() GXPDFFIELD_NEED("GXPDFField+Combo", GXPDFPageFieldKindComboBox, GXPDFPageFieldKindListBox)
// For the methods below that apply to a combo box alone: the single selected index and the edit
// setting.
#define NEED_COMBO() GXPDFFIELD_NEED("GXPDFField+Combo", GXPDFPageFieldKindComboBox)

// Reads the items from the engine on every call. The result is an empty list both for a missing
// collection and for one without items, so callers cannot tell the two apart.
QList<std::shared_ptr<GXPDFChoiceItem>> GXPDFField::items() const
{
    NEED_CHOICE();
    QList<std::shared_ptr<GXPDFChoiceItem>> result;
    auto list = Ref<nsVellum::IPDFChoiceItemCollection>::adopt(pdfFieldCombo()->GetItems());
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFChoiceItem *>>::adopt(list ? list->GetBegin() : nullptr);
    // Next() comes before the first Get(), and a null iterator skips the loop. Each item is
    // adopted and its wrapper takes a further reference, so the item outlives the collection; null
    // items are left out, which would shift the positions after them.
    while (it && it->Next())
        if (auto item = Ref<nsVellum::IPDFChoiceItem>::adopt(it->Get()))
            result << std::make_shared<GXPDFChoiceItem>(item.get());
    return result;
}

void GXPDFField::setItems(const QList<std::shared_ptr<GXPDFChoiceItem>> &items)
{
    NEED_CHOICE();
    // Wraps the list in a collection the engine can walk and holds it until SetItems has returned.
    // Changing the QList afterwards does not reach the engine; call setItems again. An empty list
    // is passed as an empty collection.
    auto list = Ref<nsVellum::IPDFChoiceItemCollection>::adopt(new GXPDFChoiceItemCollectionImp(items));
    pdfFieldCombo()->SetItems(list.get());
}

qint64 GXPDFField::defaultSelectedItem() const
{
    NEED_CHOICE();
    return pdfFieldCombo()->GetDefaultSelectedItem();
}

void GXPDFField::setDefaultSelectedItem(qint64 index)
{
    NEED_CHOICE();
    // The engine takes a 32-bit index, so the value must fit in int32_t. It is not compared with
    // the number of items here.
    pdfFieldCombo()->SetDefaultSelectedItem(int32_t(index));
}

bool GXPDFField::sortStatus() const
{
    NEED_CHOICE();
    return pdfFieldCombo()->GetSortStatus();
}

void GXPDFField::setSortStatus(bool on)
{
    NEED_CHOICE();
    pdfFieldCombo()->SetSortStatus(on);
}

bool GXPDFField::commitOnSelChangeStatus() const
{
    NEED_CHOICE();
    return pdfFieldCombo()->GetCommitOnSelChangeStatus();
}

void GXPDFField::setCommitOnSelChangeStatus(bool on)
{
    NEED_CHOICE();
    pdfFieldCombo()->SetCommitOnSelChangeStatus(on);
}

bool GXPDFField::spellCheckStatus() const
{
    // Spell checking applies to combo and text boxes but not to list boxes, so the kinds are
    // written out instead of using one of the macros above. The setter must name the same pair.
    GXPDFFIELD_NEED("GXPDFField+Combo", GXPDFPageFieldKindComboBox, GXPDFPageFieldKindTextBox);
    return pdfFieldCombo()->GetSpellCheckStatus();
}

void GXPDFField::setSpellCheckStatus(bool on)
{
    GXPDFFIELD_NEED("GXPDFField+Combo", GXPDFPageFieldKindComboBox, GXPDFPageFieldKindTextBox);
    pdfFieldCombo()->SetSpellCheckStatus(on);
}

qint64 GXPDFField::selectedIndex() const
{
    NEED_COMBO();
    return pdfFieldCombo()->GetSelectedIndex();
}

void GXPDFField::setSelectedIndex(qint64 index)
{
    NEED_COMBO();
    // Narrowed to 32 bits like the default selection, and passed on without a range test. For list
    // boxes the selection is set with setMultiSelectIndexes instead.
    pdfFieldCombo()->SetSelectedIndex(int32_t(index));
}

bool GXPDFField::editStatus() const
{
    NEED_COMBO();
    return pdfFieldCombo()->GetEditStatus();
}

void GXPDFField::setEditStatus(bool on)
{
    NEED_COMBO();
    pdfFieldCombo()->SetEditStatus(on);
}
