/*
 * Binds the shared manager to headers and footers with typed wrappers around the tagged calls. A
 * successful add or remove first reports the commit to the delegate and then the pages; a
 * successful replace reports two commits, one for each half, and then one merged page list. Undo
 * takes the ordinary route, not the direct one used for Bates numbers.
 */
#pragma once
// The document's headers and footers: loaded, added and removed as undoable edits.

#include "GXPDFDecorationManagerOf.h"
#include "GXPDFHeaderFooter.h"

class GXPDFHeaderFooterManager;

// Both callbacks have empty bodies, so a delegate overrides just those it needs. Virtual
// inheritance lets one class take on several delegates with a single GXPDFDelegate base.
class GXPDFHeaderFooterDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfHeaderFooterManagerCommittedWithDocument(GXPDFHeaderFooterManager *manager, GXPDFObject *document) { (void)manager; (void)document; }
    virtual void pdfHeaderFooterManagerPageIndexs(GXPDFHeaderFooterManager *manager, const QList<long> &pageIndexs) { (void)manager; (void)pageIndexs; }
};

class GXPDFHeaderFooterManager : public GXPDFDecorationManagerOf<nsVellum::IPDFHeaderFooterManager, nsVellum::IPDFHeaderFooter, GXPDFHeaderFooter, GXPDFHeaderFooterCollectionImp> {
public:
    GXPDFHeaderFooterManager(nsVellum::IPDFHeaderFooterManager *pdfObject, GXPDFDocument *document) : GXPDFDecorationManagerOf(pdfObject, document) {}

    std::shared_ptr<GXPDFHeaderFooter> objectAtIndex(long index) { return std::static_pointer_cast<GXPDFHeaderFooter>(taggedAtIndex(index)); }
    std::shared_ptr<GXPDFReversibleOperation> add(const std::shared_ptr<GXPDFHeaderFooter> &decoration) { return addTagged(decoration); }
    std::shared_ptr<GXPDFReversibleOperation> remove(const std::shared_ptr<GXPDFHeaderFooter> &decoration) { return removeTagged(decoration); }
    bool replaceOldHeaderFooter(const std::shared_ptr<GXPDFHeaderFooter> &added, const std::shared_ptr<GXPDFHeaderFooter> &old) { return replaceTagged(added, old); }
    QImage preivewMatrixHeaderFooterList(const std::shared_ptr<GXPDFPage> &page, const QTransform &matrix, const std::shared_ptr<GXPDFHeaderFooter> &decoration,
                 const QList<std::shared_ptr<GXPDFHeaderFooter>> &list)
    {
        // A list of derived pointers does not convert to a list of base pointers, so each pointer
        // is converted in turn.
        QList<std::shared_ptr<GXPDFTagged>> all(list.begin(), list.end());
        return previewTagged(page, matrix, decoration, all);
    }

protected:
    // Counts and items come from the engine's last load, so an edit shows after initialize runs
    // again.
    bool keepsList() const override { return false; }
    bool isBates() const override { return false; }
    // The document argument is passed as null.
    void sendCommitted() override { commitParams(&GXPDFHeaderFooterDelegate::pdfHeaderFooterManagerCommittedWithDocument, this, nullptr); }
    void sendPages(const QList<long> &pages) override { commitParams(&GXPDFHeaderFooterDelegate::pdfHeaderFooterManagerPageIndexs, this, pages); }
};
