/*
 * Creates, copies and lists review marks by wrapping engine objects, and passes their texts and
 * dates straight through to the engine. References returned by the engine are adopted, so they are
 * released when the local Ref goes out of scope. The text accessors and clone need a non-null
 * engine review.
 */
#include "GXPDFReview.h"

#include "GXPDFAnnotSupport.h"
#include "resources/GXPDFDocResources.h"

using nsVellum::Ref;

// The kind is handed to the engine factory unchecked and can't be altered afterwards through this
// class. Missing resources, a missing factory or a refused kind all end in a null result.
std::shared_ptr<GXPDFReview> GXPDFReview::pdfObjectKind(GXPDFDocument *document, quint32 kind)
{
    auto resources = GXPDFDocResources::resourceManagerOf(document);
    auto factory = Ref<nsVellum::IPDFReviewFactory>::adopt(resources ? resources->pdfObjectAs<nsVellum::IPDFDocResources>()->GetReviewFactory() : nullptr);
    auto review = Ref<nsVellum::IPDFReview>::adopt(factory ? factory->NewReview(kind) : nullptr);
    return review ? std::make_shared<GXPDFReview>(review.get()) : nullptr;
}

// Each use yields a getter that converts the engine's string and a setter that wraps the value for
// the length of the engine call.
#define STRING_PROPERTY(getter, setter, Get, Set, with, Type)                                                      \
    QString GXPDFReview::getter() const { return GXPDFString::adoptedText(pdfReview()->Get()); }                   \
    void GXPDFReview::setter(const QString &value)                                                                 \
    {                                                                                                              \
        annotsupport::with(value, [&](nsVellum::Type *s) { return pdfReview()->Set(s); });                         \
    }

// Dates use the byte-string helper, free text the wide-string one, matching the lambda's parameter
// type.
STRING_PROPERTY(modifyDate, setModifyDate, GetModifyDate, SetModifyDate, withBytes, IPDFByteString)
STRING_PROPERTY(createDate, setCreateDate, GetCreateDate, SetCreateDate, withBytes, IPDFByteString)
STRING_PROPERTY(author, setAuthor, GetAuthor, SetAuthor, withWide, IPDFWideString)
STRING_PROPERTY(subject, setSubject, GetSubject, SetSubject, withWide, IPDFWideString)
STRING_PROPERTY(contents, setContents, GetContents, SetContents, withWide, IPDFWideString)
#undef STRING_PROPERTY

std::shared_ptr<GXPDFReview> GXPDFReview::clone() const
{
    // The copy is wrapped without a page, whatever page this review was made with.
    auto copy = Ref<nsVellum::IPDFReview>::adopt(pdfReview()->Clone());
    return copy ? std::make_shared<GXPDFReview>(copy.get()) : nullptr;
}

std::optional<QList<std::shared_ptr<GXPDFReview>>> GXPDFReview::reviewsFrom(nsVellum::IPDFReviewCollection *list,
                                                                           const std::shared_ptr<GXPDFPage> &page)
{
    // The list's reference is consumed here, also when the caller ignores the result.
    auto held = Ref<nsVellum::IPDFReviewCollection>::adopt(list);
    if (!held)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFReview>> out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFReview *>>::adopt(held->GetBegin());
    while (it && it->Next()) {
        auto review = Ref<nsVellum::IPDFReview>::adopt(it->Get());
        // Null elements are skipped, so the result can be shorter than the engine's list.
        if (review)
            out << std::make_shared<GXPDFReview>(review.get(), page);
    }
    return out;
}
