#pragma once
// One annotation dictionary as the engine keeps it: flags, dates, contents,
// subtype code, page, appearance block, actions and markup part, plus the
// parts of some subtypes (pop-up 20, link 2, file attachment 21, widget 22,
// note 1). A subtype-part accessor on another subtype is a caller's error: it
// throws GXPDFInternalInconsistencyException without an engine call.

#include "GXPDFAP.h"
#include "attachment/GXPDFIdentity.h"

#include <QList>
#include <QString>

#include <optional>

class GXPDFAction;
class GXPDFAdditionalActions;
class GXPDFDestination;
class GXPDFFileSpecification;
class GXPDFMarkupDesc;

// Subtype codes of annotation dictionaries (nsVellum::AnnotSubtype).
enum GXPDFAnnotSubtype : quint32 {
    GXPDFAnnotSubtypeNote = 1, GXPDFAnnotSubtypeLink = 2, GXPDFAnnotSubtypePopup = 20,
    GXPDFAnnotSubtypeFileAttachment = 21, GXPDFAnnotSubtypeWidget = 22,
};

class GXPDFAnnot : public GXPDFIdentity {
public:
    explicit GXPDFAnnot(nsVellum::IPDFAnnot *pdfObject) : GXPDFIdentity(pdfObject) {}
    GXPDFAnnot(nsVellum::IPDFAnnot *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFIdentity(pdfObject, std::move(page))
    {
    }
    nsVellum::IPDFAnnot *pdfAnnot() const { return pdfObjectAs<nsVellum::IPDFAnnot>(); }
    nsVellum::IPDFAnnotPopup *pdfAnnotPopup() const;
    nsVellum::IPDFAnnotLink *pdfAnnotLink() const;
    nsVellum::IPDFAnnotFileAttachment *pdfAnnotFileAttachment() const;
    nsVellum::IPDFAnnotWidget *pdfAnnotWidget() const;
    nsVellum::IPDFAnnotComment *pdfAnnotComment() const;

    quint32 annotFlag() const { return pdfAnnot()->GetFlags(); }
    void setAnnotFlag(quint32 flags) { pdfAnnot()->SetFlags(flags); }
    QString modifyDate() const;
    void setModifyDate(const QString &date);
    QString contents() const;
    void setContents(const QString &contents);
    quint32 kind() const { return pdfAnnot()->GetKind(); }
    // 0-based, as the engine counts; -1 without a page.
    int pageNumber() const { return pdfAnnot()->GetPageNumber(); }
    // Made on first use and kept; null when the engine has none.
    std::shared_ptr<GXPDFMarkupDesc> markupDesc();
    std::shared_ptr<GXPDFAP> appearance();
    std::shared_ptr<GXPDFAnnot> clone() const;
    // Links and widgets only: other codes answer nothing and set nothing.
    std::optional<QList<std::shared_ptr<GXPDFAction>>> actions() const;
    void setActions(const QList<std::shared_ptr<GXPDFAction>> &actions);

    // Pop-up
    std::shared_ptr<GXPDFAnnot> parentAnnot() const;
    void setParentAnnot(const std::shared_ptr<GXPDFAnnot> &parent);
    bool openStatus() const;
    void setOpenStatus(bool open);
    // Link
    std::shared_ptr<GXPDFDestination> dest() const;
    void setDest(const std::shared_ptr<GXPDFDestination> &dest);
    std::shared_ptr<GXPDFAction> URI() const;
    void setURI(const std::shared_ptr<GXPDFAction> &action);
    // File attachment
    std::shared_ptr<GXPDFFileSpecification> fileAttachmentDescription() const;
    void setFileAttachmentDescription(const std::shared_ptr<GXPDFFileSpecification> &spec);
    // Widget
    std::shared_ptr<GXPDFAdditionalActions> additionalActions() const;
    // Note: state model and state codes (nsVellum::ReviewState).
    quint32 stateMode() const;
    void setStateMode(quint32 model);
    quint32 state() const;
    void setState(quint32 state);

private:
    void need(quint32 code, const char *method, int line) const;

    std::shared_ptr<GXPDFMarkupDesc> m_markupDesc;
    std::shared_ptr<GXPDFAP> m_appearance;
};
