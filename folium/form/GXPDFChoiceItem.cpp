/*
 * Wraps one engine choice item and moves its two strings between QString and the engine's wide
 * strings. The item may come from the engine or be the model's own, made by pdfObjectID; the
 * accessors treat both alike.
 */
#include "GXPDFChoiceItem.h"

#include "annotation/GXPDFAnnotSupport.h"
#include "GXPDFChoiceItemImp.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFChoiceItem> GXPDFChoiceItem::pdfObjectID(const QString &exportValue, const QString &text)
{
    // The new item is adopted, the wrapper adds a reference, and the adopted one ends on return.
    // The text given here is stored as the item's ID, so projectID() reads it back.
    auto imp = nsVellum::Ref<nsVellum::IPDFChoiceItem>::adopt(new nsVellum::GXPDFChoiceItemImp(exportValue, text));
    return std::make_shared<GXPDFChoiceItem>(imp.get());
}

// The item's strings are lent: read without releasing.
QString GXPDFChoiceItem::exportValue() const
{
    auto s = GXPDFString::wideString(pdfChoiceItem() ? pdfChoiceItem()->GetExportValue() : nullptr);
    return s ? s->string() : QString();
}

void GXPDFChoiceItem::setExportValue(const QString &value)
{
    annotsupport::withWide(value, [&](nsVellum::IPDFWideString *s) { return pdfChoiceItem()->SetExportValue(s); });
}

QString GXPDFChoiceItem::projectID() const
{
    auto s = GXPDFString::wideString(pdfChoiceItem() ? pdfChoiceItem()->GetID() : nullptr);
    return s ? s->string() : QString();
}

void GXPDFChoiceItem::setProjectID(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfChoiceItem()->SetID(s); });
}
