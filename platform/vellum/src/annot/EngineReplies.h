#pragma once
// Replies and reviews: Text annotations of the page's /Annots whose /IRT
// names what they answer; a review also carries /State and /StateModel.
// A reply not yet on a page keeps its own replies under /QWReplies until it
// is placed.

#include "EngineAnnot.h"

namespace nsVellum::engine {

// Replies and reviews are notes with the markup entries.
template <class Interface>
using AnswerView = MarkupEntries<NoteEntries<AnnotView<Interface>>>;

class EngineReply final : public AnswerView<IPDFReply> {
public:
    using MarkupEntries::MarkupEntries;
    static AnnotObject *objectOf(IPDFReply *reply);

    IPDFReplyCollection *GetReplies() override;
    bool SetReplies(IPDFReplyCollection *replies) override;
    IPDFReply *Clone() override;
    IPDFAnnot *GetAnnot() override { return new (std::nothrow) EngineAnnot(m_owner); }
};

class EngineReview final : public AnswerView<IPDFReview> {
public:
    using MarkupEntries::MarkupEntries;
    static AnnotObject *objectOf(IPDFReview *review);

    uint32_t GetReviewKind() override;
    IPDFReview *Clone() override;
};

class EngineReviewFactory final : public CPdfUnknown<IPDFReviewFactory> {
public:
    explicit EngineReviewFactory(DocHandlePtr doc) : m_doc(std::move(doc)) {}
    IPDFReply *NewReply() override;
    IPDFReview *NewReview(uint32_t state) override;

private:
    // A new Text annotation in no page's /Annots, with /State when given.
    template <class Interface, class Handle>
    Interface *newAnswer(const char *state);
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
