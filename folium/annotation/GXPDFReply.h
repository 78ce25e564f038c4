#pragma once
// One reply of a markup annotation; replies nest.

#include "attachment/GXPDFIdentity.h"

#include <vellum/Annot.h>

#include <QList>
#include <QString>

#include <optional>

class GXPDFAnnot;
class GXPDFDocument;

class GXPDFReply : public GXPDFIdentity {
public:
    explicit GXPDFReply(nsVellum::IPDFReply *pdfObject) : GXPDFIdentity(pdfObject) {}
    GXPDFReply(nsVellum::IPDFReply *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFIdentity(pdfObject, std::move(page))
    {
    }
    nsVellum::IPDFReply *pdfReply() const { return pdfObjectAs<nsVellum::IPDFReply>(); }

    // A new reply of the document; null when the engine makes none.
    using GXPDFIdentity::pdfObject;
    static std::shared_ptr<GXPDFReply> pdfObject(GXPDFDocument *document);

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
    // Its own replies in engine order; nullopt when the engine gives no list.
    std::optional<QList<std::shared_ptr<GXPDFReply>>> replyList() const;
    void setReplyList(const QList<std::shared_ptr<GXPDFReply>> &replies);
    std::shared_ptr<GXPDFAnnot> annot() const;
    std::shared_ptr<GXPDFReply> clone() const;

    // Wraps an engine list (each made with page); nullopt for none.
    static std::optional<QList<std::shared_ptr<GXPDFReply>>> repliesFrom(nsVellum::IPDFReplyCollection *list,
                                                                        const std::shared_ptr<GXPDFPage> &page);
};
