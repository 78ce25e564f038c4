/*
 * Builds the list of a page's field wrappers from the engine's iterator and carries out the
 * refresh after field changes. modifyPageFields first has updateFieldsAppearance rewrite the
 * appearance streams and notify the page's delegates, then tells the list's own delegates. An
 * empty list rewrites no stream but still sends both notices, which is what afterExecuteUndoRedo
 * relies on.
 */
#include "GXPDFPageFields.h"

#include "GXPDFFieldGraphic.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageDelegate.h"
#include "resources/GXPDFDocResources.h"
#include "GXPDFPageField.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFPageFields::GXPDFPageFields(nsVellum::IPDFPageFields *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, page)
{
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFPageField *>>::adopt(pdfObject ? pdfObject->GetBegin()
                                                                                      : nullptr);
    // Next() comes before the first Get(); entries the engine returns as null are skipped.
    while (it && it->Next())
        if (auto field = Ref<nsVellum::IPDFPageField>::adopt(it->Get()))
            m_pageFields.append(std::make_shared<GXPDFPageField>(field.get(), page));
}

GXPDFPageFields::~GXPDFPageFields() = default;

std::shared_ptr<GXPDFPageFields> GXPDFPageFields::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return page ? page->pdfPageFields() : nullptr;
}

bool GXPDFPageFields::modifyPageFields(const GXPDFPageFieldList &fields)
{
    updateFieldsAppearance(fields);
    commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsModifyFields, this, fields);
    return true;
}

void GXPDFPageFields::updateFieldsAppearance(const GXPDFPageFieldList &fields)
{
    {
        // The inner block ends the hold once all streams are written, before the page's delegates
        // are told.
        const GXPDFFormReleaseHold hold(pdfPage() ? pdfPage()->pdfDocument() : nullptr);
        for (const auto &field : fields)
            GXPDFFieldGraphic::commitStreamWithFormItem(field);
    }
    if (const auto &page = pdfPage())
        page->commitParams(static_cast<void (GXPDFPageDelegate::*)(GXPDFPage *, GXPDFPageFieldList)>(
                               &GXPDFPageDelegate::pdfPageUpdateDisplay),
                           page.get(), fields);
}
