/*
 * Fits the generic decoration manager to backgrounds. The public methods convert between
 * backgrounds and the base's tagged type and leave the work to the base, while the protected
 * overrides turn its notifications into delegate callbacks. Delegates that do not derive from
 * GXPDFBackgroundDelegate are skipped.
 */
#pragma once
// The document's backgrounds: loaded, added and removed as undoable edits.

#include "GXPDFDecorationManagerOf.h"
#include "GXPDFBackground.h"

class GXPDFBackgroundManager;

// Virtual inheritance gives an object that implements several protocols derived this way one
// GXPDFDelegate base, so it converts to a delegate pointer without ambiguity.
class GXPDFBackgroundDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfBackgroundManagerCommittedWithDocument(GXPDFBackgroundManager *manager, GXPDFObject *document) { (void)manager; (void)document; }
    virtual void pdfBackgroundManagerPageIndexs(GXPDFBackgroundManager *manager, const QList<long> &pageIndexs) { (void)manager; (void)pageIndexs; }
};

class GXPDFBackgroundManager : public GXPDFDecorationManagerOf<nsVellum::IPDFBackgroundManager, nsVellum::IPDFBackground, GXPDFBackground, GXPDFBackgroundCollectionImp> {
public:
    GXPDFBackgroundManager(nsVellum::IPDFBackgroundManager *pdfObject, GXPDFDocument *document) : GXPDFDecorationManagerOf(pdfObject, document) {}

    // The cast is not checked at run time: it relies on the base holding objects of the model type
    // named in the template arguments. Null stays null.
    std::shared_ptr<GXPDFBackground> objectAtIndex(long index) { return std::static_pointer_cast<GXPDFBackground>(taggedAtIndex(index)); }
    std::shared_ptr<GXPDFReversibleOperation> add(const std::shared_ptr<GXPDFBackground> &decoration) { return addTagged(decoration); }
    std::shared_ptr<GXPDFReversibleOperation> remove(const std::shared_ptr<GXPDFBackground> &decoration) { return removeTagged(decoration); }

    QImage preivewMatrixBackgroundList(const std::shared_ptr<GXPDFPage> &page, const QTransform &matrix, const std::shared_ptr<GXPDFBackground> &decoration,
                 const QList<std::shared_ptr<GXPDFBackground>> &list)
    {
        // A list of derived pointers does not convert to a list of base pointers, so the pointers
        // are copied one by one; the backgrounds themselves are shared.
        QList<std::shared_ptr<GXPDFTagged>> all(list.begin(), list.end());
        return previewTagged(page, matrix, decoration, all);
    }

protected:
    bool keepsList() const override { return true; }
    bool isBates() const override { return false; }
    // The document argument is passed as null, so a delegate cannot get the document from it.
    void sendCommitted() override { commitParams(&GXPDFBackgroundDelegate::pdfBackgroundManagerCommittedWithDocument, this, nullptr); }
    void sendPages(const QList<long> &pages) override { commitParams(&GXPDFBackgroundDelegate::pdfBackgroundManagerPageIndexs, this, pages); }
};
