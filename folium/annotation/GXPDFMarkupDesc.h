#pragma once
// The markup part of an annotation dictionary: creation date, author,
// subject, pop-up and the one in-reply-to relation.

#include "core/GXPDFPageObject.h"

#include <vellum/Annot.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class GXPDFAnnot;

class GXPDFMarkupDesc : public GXPDFPageObject {
public:
    explicit GXPDFMarkupDesc(nsVellum::IPDFMarkupDesc *pdfObject) : GXPDFPageObject(pdfObject) {}
    nsVellum::IPDFMarkupDesc *pdfMarkupDesc() const { return pdfObjectAs<nsVellum::IPDFMarkupDesc>(); }

    QString createDate() const;
    void setCreateDate(const QString &date);
    QString author() const;
    void setAuthor(const QString &author);
    QString subject() const;
    void setSubject(const QString &subject);
    // A new object on every call.
    std::shared_ptr<GXPDFAnnot> popupAnnot() const;
    void setPopupAnnot(const std::shared_ptr<GXPDFAnnot> &popup);
    std::optional<QList<std::shared_ptr<GXPDFAnnot>>> IRTNotes() const;
    // 1 reply, 2 group; 0 without a relation.
    quint32 relationShipKind() const { return pdfMarkupDesc()->GetRelationShipKind(); }
    // PDF has one in-reply-to: a longer list is refused (false).
    bool setIRTNotesRelationShipKindArray(quint32 kind, const QList<std::shared_ptr<GXPDFAnnot>> &notes);
    bool clearIRTNotes(quint32 kind) { return pdfMarkupDesc()->ClearIRTNotes(kind); }
};
