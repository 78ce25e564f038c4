/*
 * A thin typed layer over an engine review: it declares no fields of its own, so copies of the
 * wrapper's data can't go stale, and changes go directly to the engine object.
 */
#pragma once
// One review mark of a markup annotation; its review-state code is fixed
// when it is made (nsVellum::ReviewState).

#include "attachment/GXPDFIdentity.h"

#include <vellum/Annot.h>

#include <QList>
#include <QString>

#include <optional>

class GXPDFDocument;

class GXPDFReview : public GXPDFIdentity {
public:
    explicit GXPDFReview(nsVellum::IPDFReview *pdfObject) : GXPDFIdentity(pdfObject) {}
    // Used when the review is listed for a page, so that the wrapper knows where it belongs.
    GXPDFReview(nsVellum::IPDFReview *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFIdentity(pdfObject, std::move(page))
    {
    }
    nsVellum::IPDFReview *pdfReview() const { return pdfObjectAs<nsVellum::IPDFReview>(); }

    using GXPDFIdentity::pdfObject;
    // Null when the document yields no review factory or the engine makes no review.
    static std::shared_ptr<GXPDFReview> pdfObjectKind(GXPDFDocument *document, quint32 kind);

    // Read from the engine on each call; there is no setter to match.
    quint32 reviewKind() const { return pdfReview()->GetReviewKind(); }
    QString modifyDate() const;
    void setModifyDate(const QString &date);
    QString createDate() const;
    void setCreateDate(const QString &date);
    QString author() const;
    void setAuthor(const QString &author);
    QString subject() const;
    void setSubject(const QString &subject);
    QString contents() const;
    void setContents(const QString &contents);
    std::shared_ptr<GXPDFReview> clone() const;

    // Takes ownership of the list reference. A null list gives nullopt, an empty one an empty
    // QList.
    static std::optional<QList<std::shared_ptr<GXPDFReview>>> reviewsFrom(nsVellum::IPDFReviewCollection *list,
                                                                         const std::shared_ptr<GXPDFPage> &page);
};
