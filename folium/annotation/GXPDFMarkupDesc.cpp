/*
 * Gives access to the markup entries of an annotation. Author and subject are written as wide
 * strings, the creation date as a byte string, and the pop-up and reply notes as wrapped
 * annotations. Returned engine objects are adopted first and wrapped afterwards.
 */
#include "GXPDFMarkupDesc.h"

#include "GXPDFAnnot.h"
#include "GXPDFAnnotSupport.h"
#include "values/collections/GXPDFCollections.h"

using nsVellum::Ref;

QString GXPDFMarkupDesc::createDate() const { return GXPDFString::adoptedText(pdfMarkupDesc()->GetCreateDate()); }

void GXPDFMarkupDesc::setCreateDate(const QString &date)
{
    // The date is passed on as the caller wrote it, with no parsing or check of its format here.
    annotsupport::withBytes(date, [&](nsVellum::IPDFByteString *s) { return pdfMarkupDesc()->SetCreateDate(s); });
}

QString GXPDFMarkupDesc::author() const { return GXPDFString::adoptedText(pdfMarkupDesc()->GetAuthor()); }

void GXPDFMarkupDesc::setAuthor(const QString &author)
{
    annotsupport::withWide(author, [&](nsVellum::IPDFWideString *s) { return pdfMarkupDesc()->SetAuthor(s); });
}

QString GXPDFMarkupDesc::subject() const { return GXPDFString::adoptedText(pdfMarkupDesc()->GetSubject()); }

void GXPDFMarkupDesc::setSubject(const QString &subject)
{
    annotsupport::withWide(subject, [&](nsVellum::IPDFWideString *s) { return pdfMarkupDesc()->SetSubject(s); });
}

std::shared_ptr<GXPDFAnnot> GXPDFMarkupDesc::popupAnnot() const
{
    auto popup = Ref<nsVellum::IPDFAnnot>::adopt(pdfMarkupDesc()->GetPopupAnnot());
    return popup ? std::make_shared<GXPDFAnnot>(popup.get()) : nullptr;
}

void GXPDFMarkupDesc::setPopupAnnot(const std::shared_ptr<GXPDFAnnot> &popup)
{
    // Unlike a missing border descriptor, a null pop-up is handed on to the engine as null.
    pdfMarkupDesc()->SetPopupAnnot(popup ? popup->pdfAnnot() : nullptr);
}

std::optional<QList<std::shared_ptr<GXPDFAnnot>>> GXPDFMarkupDesc::IRTNotes() const
{
    auto list = Ref<nsVellum::IPDFReadOnlyCollection<nsVellum::IPDFAnnot *>>::adopt(pdfMarkupDesc()->GetIRTNotes());
    // No collection gives nullopt, while an existing but empty one gives an empty list; callers
    // can tell the two apart.
    if (!list)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFAnnot>> out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFAnnot *>>::adopt(list->GetBegin());
    while (it && it->Next()) {
        // Each element is adopted as well, so its reference is released after wrapping. Null
        // elements are left out.
        auto annot = Ref<nsVellum::IPDFAnnot>::adopt(it->Get());
        if (annot)
            out << std::make_shared<GXPDFAnnot>(annot.get());
    }
    return out;
}

bool GXPDFMarkupDesc::setIRTNotesRelationShipKindArray(quint32 kind, const QList<std::shared_ptr<GXPDFAnnot>> &notes)
{
    using Collection = GXPDFObjectCollectionImp<GXPDFAnnot, nsVellum::IPDFAnnot>;
    auto collection = Ref<Collection>::adopt(new Collection(notes));
    return pdfMarkupDesc()->SetIRTNotes(kind, collection.get());
}
