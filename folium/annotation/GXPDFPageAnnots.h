#pragma once
// The annotations of one page as the application sees it: the engine's
// list without the kinds the application does not edit. Every creation,
// addition, insertion and removal goes through here, is undoable and is
// reported to the delegates; a group of changes is reported once.

#include "GXPDFPageAnnotsDelegate.h"
#include "core/GXPDFPageObject.h"

#include <vellum/Annot.h>

#include <QList>

#include <memory>

class GXPDFPageAnnot;

class GXPDFPageAnnots : public GXPDFPageObject {
public:
    // Wraps and loads; recording off without a page.
    explicit GXPDFPageAnnots(nsVellum::IPDFPageAnnots *pdfObject);
    GXPDFPageAnnots(nsVellum::IPDFPageAnnots *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageAnnots() override;

    using GXPDFObject::pdfObject;
    // The page's list (its pdfPageAnnots).
    static std::shared_ptr<GXPDFPageAnnots> pdfObject(const std::shared_ptr<GXPDFPage> &page);
    nsVellum::IPDFPageAnnots *pdfPageAnnotsObject() const { return pdfObjectAs<nsVellum::IPDFPageAnnots>(); }

    void reloadAnnots();
    // Kinds 0, 15, 18, 19, 21 and 22 (mask 0x6C8001 below 23).
    static bool isNonsupportAnnotKind(quint32 kind);

    GXPDFPageAnnotList annots() const { return m_annots; }
    GXPDFPageAnnotList annotsWithoutLink() const;
    bool hasAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot) const;

    std::shared_ptr<GXPDFPageAnnot> newAnnot(quint32 kind);
    std::shared_ptr<GXPDFPageAnnot> createAnnot(quint32 kind);
    std::shared_ptr<GXPDFPageAnnot> addAnnot(std::shared_ptr<GXPDFPageAnnot> annot);
    std::shared_ptr<GXPDFPageAnnot> insertBefore(std::shared_ptr<GXPDFPageAnnot> annot,
                                                 std::shared_ptr<GXPDFPageAnnot> before);
    bool removeAnnot(std::shared_ptr<GXPDFPageAnnot> annot);
    // Removes exactly the annotations of the list, so that undo brings back
    // all it removed (elements the list leaves out stay on the page).
    bool clear();
    void addPageAnnots(GXPDFPageAnnotList annots);
    void removePageAnnots(GXPDFPageAnnotList annots);
    void updateAnnotsAppearance(const GXPDFPageAnnotList &annots);

    bool isGroup() const { return m_isGroup; }

    void beforeExecuteUodoRedo() override {}
    void afterExecuteUndoRedo() override;

private:
    // Index in the array of the annotation with that identity; -1 when none.
    qsizetype indexOf(const std::shared_ptr<GXPDFPageAnnot> &annot) const;

    GXPDFPageAnnotList m_annots;
    bool m_isGroup = false;
};
