/*
 * Exposes an engine reply through Qt types, with the text kept in the engine and read or written
 * on each call. Objects the engine returns are adopted into a Ref, which releases that reference
 * at the end of the scope, after a wrapper has been built from the pointer. Accessors use the
 * engine pointer without a check, so a wrapper must be made from a non-null reply.
 */
#include "GXPDFReply.h"

#include "GXPDFAnnot.h"
#include "GXPDFAnnotSupport.h"
#include "values/collections/GXPDFCollections.h"
#include "resources/GXPDFDocResources.h"

using nsVellum::Ref;
using GXPDFReplyCollectionImp = GXPDFObjectCollectionImp<GXPDFReply, nsVellum::IPDFReply>;

std::shared_ptr<GXPDFReply> GXPDFReply::pdfObject(GXPDFDocument *document)
{
    // Goes from document to resources to factory to reply; a null at any step carries through to a
    // null result.
    auto resources = GXPDFDocResources::resourceManagerOf(document);
    auto factory = Ref<nsVellum::IPDFReviewFactory>::adopt(resources ? resources->pdfObjectAs<nsVellum::IPDFDocResources>()->GetReviewFactory() : nullptr);
    auto reply = Ref<nsVellum::IPDFReply>::adopt(factory ? factory->NewReply() : nullptr);
    return reply ? std::make_shared<GXPDFReply>(reply.get()) : nullptr;
}

// Generates a getter and setter pair. The getter hands the engine's returned string to
// adoptedText; the setter lets a helper supply the engine string and passes it on inside the
// lambda.
#define STRING_PROPERTY(getter, setter, Get, Set, with, Type)                                                      \
    QString GXPDFReply::getter() const { return GXPDFString::adoptedText(pdfReply()->Get()); }                     \
    void GXPDFReply::setter(const QString &value)                                                                  \
    {                                                                                                              \
        annotsupport::with(value, [&](nsVellum::Type *s) { return pdfReply()->Set(s); });                          \
    }

// The two dates travel as byte strings and the other texts as wide strings; the helper and the
// type argument must agree, since the lambda takes exactly that type.
STRING_PROPERTY(modifyDate, setModifyDate, GetModifyDate, SetModifyDate, withBytes, IPDFByteString)
STRING_PROPERTY(createDate, setCreateDate, GetCreateDate, SetCreateDate, withBytes, IPDFByteString)
STRING_PROPERTY(author, setAuthor, GetAuthor, SetAuthor, withWide, IPDFWideString)
STRING_PROPERTY(subject, setSubject, GetSubject, SetSubject, withWide, IPDFWideString)
STRING_PROPERTY(contents, setContents, GetContents, SetContents, withWide, IPDFWideString)
#undef STRING_PROPERTY

std::optional<QList<std::shared_ptr<GXPDFReply>>> GXPDFReply::repliesFrom(nsVellum::IPDFReplyCollection *list,
                                                                         const std::shared_ptr<GXPDFPage> &page)
{
    // Takes over the caller's reference to the list, so the caller must not release it as well.
    auto held = Ref<nsVellum::IPDFReplyCollection>::adopt(list);
    // No list and an empty list stay distinct: the first gives nullopt, the second an engaged
    // optional holding an empty QList.
    if (!held)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFReply>> out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFReply *>>::adopt(held->GetBegin());
    while (it && it->Next()) {
        auto reply = Ref<nsVellum::IPDFReply>::adopt(it->Get());
        if (reply)
            out << std::make_shared<GXPDFReply>(reply.get(), page);
    }
    return out;
}

std::optional<QList<std::shared_ptr<GXPDFReply>>> GXPDFReply::replyList() const
{
    // Nested replies are wrapped with a null page, even when this reply was made with one.
    return repliesFrom(pdfReply()->GetReplies(), nullptr);
}

void GXPDFReply::setReplyList(const QList<std::shared_ptr<GXPDFReply>> &replies)
{
    // Presents the Qt list to the engine as one of its own collections; the local reference is
    // dropped when this method returns.
    auto collection = Ref<GXPDFReplyCollectionImp>::adopt(new GXPDFReplyCollectionImp(replies));
    pdfReply()->SetReplies(collection.get());
}

std::shared_ptr<GXPDFAnnot> GXPDFReply::annot() const
{
    auto annot = Ref<nsVellum::IPDFAnnot>::adopt(pdfReply()->GetAnnot());
    return annot ? std::make_shared<GXPDFAnnot>(annot.get()) : nullptr;
}

std::shared_ptr<GXPDFReply> GXPDFReply::clone() const
{
    auto copy = Ref<nsVellum::IPDFReply>::adopt(pdfReply()->Clone());
    return copy ? std::make_shared<GXPDFReply>(copy.get()) : nullptr;
}
