#pragma once
// Replies and reviews: Text annotations of the page's /Annots whose /IRT
// names what they answer; a review also carries /State and /StateModel.
// A reply not yet on a page keeps its own replies under /QWReplies until it
// is placed.

#include "EngineAnnot.h"

namespace nsVellum::engine {

class EngineReply final : public CPdfUnknown<IPDFReply> {
public:
    explicit EngineReply(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    static AnnotObject *objectOf(IPDFReply *reply);

    uint64_t GetID() override { return m_owner->id(); }
    IPDFByteString *GetModifyDate() override { return newByteEntry(m_owner, "M"); }
    bool SetModifyDate(IPDFByteString *date) override { return writeByte(m_owner, "M", date); }
    IPDFWideString *GetContents() override { return newWideEntry(m_owner, "Contents"); }
    bool SetContents(IPDFWideString *contents) override { return writeWide(m_owner, "Contents", contents); }
    IPDFByteString *GetCreateDate() override { return newByteEntry(m_owner, "CreationDate"); }
    bool SetCreateDate(IPDFByteString *date) override { return writeByte(m_owner, "CreationDate", date); }
    IPDFWideString *GetAuthor() override { return newWideEntry(m_owner, "T"); }
    bool SetAuthor(IPDFWideString *author) override { return writeWide(m_owner, "T", author); }
    IPDFWideString *GetSubject() override { return newWideEntry(m_owner, "Subj"); }
    bool SetSubject(IPDFWideString *subject) override { return writeWide(m_owner, "Subj", subject); }
    IPDFReplyCollection *GetReplies() override;
    bool SetReplies(IPDFReplyCollection *replies) override;
    IPDFReply *Clone() override;
    IPDFAnnot *GetAnnot() override { return new (std::nothrow) EngineAnnot(m_owner); }

private:
    AnnotObjectPtr m_owner;
};

class EngineReview final : public CPdfUnknown<IPDFReview> {
public:
    explicit EngineReview(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    static AnnotObject *objectOf(IPDFReview *review);

    uint64_t GetID() override { return m_owner->id(); }
    uint32_t GetReviewKind() override;
    IPDFByteString *GetModifyDate() override { return newByteEntry(m_owner, "M"); }
    bool SetModifyDate(IPDFByteString *date) override { return writeByte(m_owner, "M", date); }
    IPDFByteString *GetCreateDate() override { return newByteEntry(m_owner, "CreationDate"); }
    bool SetCreateDate(IPDFByteString *date) override { return writeByte(m_owner, "CreationDate", date); }
    IPDFWideString *GetAuthor() override { return newWideEntry(m_owner, "T"); }
    bool SetAuthor(IPDFWideString *author) override { return writeWide(m_owner, "T", author); }
    IPDFWideString *GetSubject() override { return newWideEntry(m_owner, "Subj"); }
    bool SetSubject(IPDFWideString *subject) override { return writeWide(m_owner, "Subj", subject); }
    IPDFWideString *GetContents() override { return newWideEntry(m_owner, "Contents"); }
    bool SetContents(IPDFWideString *contents) override { return writeWide(m_owner, "Contents", contents); }
    IPDFReview *Clone() override;

private:
    AnnotObjectPtr m_owner;
};

class EngineReviewFactory final : public CPdfUnknown<IPDFReviewFactory> {
public:
    explicit EngineReviewFactory(DocHandlePtr doc) : m_doc(std::move(doc)) {}
    IPDFReply *NewReply() override;
    IPDFReview *NewReview(uint32_t state) override;

private:
    DocHandlePtr m_doc;
};

// ---- the reply tree in a page's /Annots (locked; ctx of the lock) ----

// The replies (or reviews) answering parent, in /Annots order.
std::vector<pdf_obj *> answersOf(fz_context *ctx, pdf_obj *annots, pdf_obj *parent, bool reviews);
IPDFReplyCollection *newReplyCollection(const DocHandlePtr &doc, const std::vector<pdf_obj *> &dicts);
IPDFReviewCollection *newReviewCollection(const DocHandlePtr &doc, const std::vector<pdf_obj *> &dicts);
// Replaces the replies (or reviews) of parent, which is on page. Each given
// dictionary must be an indirect object of the document.
bool replaceAnswers(fz_context *ctx, pdf_obj *page, pdf_obj *parent, const std::vector<pdf_obj *> &answers,
                    bool reviews);
// The dictionaries behind a reply or review list of this document; false
// when one is foreign or direct.
bool replyObjects(fz_context *ctx, const DocHandlePtr &doc, IPDFReplyCollection *list, std::vector<pdf_obj *> *out);
bool reviewObjects(fz_context *ctx, const DocHandlePtr &doc, IPDFReviewCollection *list, std::vector<pdf_obj *> *out);

} // namespace nsVellum::engine
