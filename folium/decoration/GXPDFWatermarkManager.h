/*
 * Fits the shared decoration manager template to watermarks. The public methods give typed access
 * to the general operations of the base, and the protected overrides answer its questions and send
 * its notices to the watermark delegate.
 */
#pragma once
// The document's watermarks: loaded, added and removed as undoable edits.

#include "GXPDFDecorationManagerOf.h"
#include "GXPDFWatermark.h"

class GXPDFWatermarkManager;

// Both notices have empty bodies, so a receiver overrides just those it wants. The virtual base
// lets one class take on several delegate interfaces with a single GXPDFDelegate part.
class GXPDFWatermarkDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfWatermarkManagerCommittedWithDocument(GXPDFWatermarkManager *manager, GXPDFObject *document) { (void)manager; (void)document; }
    virtual void pdfWatermarkManagerPageIndexs(GXPDFWatermarkManager *manager, const QList<long> &pageIndexs) { (void)manager; (void)pageIndexs; }
};

class GXPDFWatermarkManager : public GXPDFDecorationManagerOf<nsVellum::IPDFWatermarkManager, nsVellum::IPDFWatermark, GXPDFWatermark, GXPDFWatermarkCollectionImp> {
public:
    GXPDFWatermarkManager(nsVellum::IPDFWatermarkManager *pdfObject, GXPDFDocument *document) : GXPDFDecorationManagerOf(pdfObject, document) {}

    // The cast is unchecked and relies on this manager holding watermarks. A null result stays
    // null.
    std::shared_ptr<GXPDFWatermark> objectAtIndex(long index) { return std::static_pointer_cast<GXPDFWatermark>(taggedAtIndex(index)); }
    std::shared_ptr<GXPDFReversibleOperation> add(const std::shared_ptr<GXPDFWatermark> &decoration) { return addTagged(decoration); }
    std::shared_ptr<GXPDFReversibleOperation> remove(const std::shared_ptr<GXPDFWatermark> &decoration) { return removeTagged(decoration); }
    bool replaceOldWatermark(const std::shared_ptr<GXPDFWatermark> &added, const std::shared_ptr<GXPDFWatermark> &old) { return replaceTagged(added, old); }
    QImage preivewMatrixWatermarkList(const std::shared_ptr<GXPDFPage> &page, const QTransform &matrix, const std::shared_ptr<GXPDFWatermark> &decoration,
                 const QList<std::shared_ptr<GXPDFWatermark>> &list)
    {
        // A QList of watermark pointers does not convert to a QList of base pointers, so the
        // pointers are copied one by one. The watermarks themselves are shared, not cloned.
        QList<std::shared_ptr<GXPDFTagged>> all(list.begin(), list.end());
        return previewTagged(page, matrix, decoration, all);
    }

protected:
    bool keepsList() const override { return true; }
    bool isBates() const override { return false; }
    void sendCommitted() override { commitParams(&GXPDFWatermarkDelegate::pdfWatermarkManagerCommittedWithDocument, this, nullptr); }
    void sendPages(const QList<long> &pages) override { commitParams(&GXPDFWatermarkDelegate::pdfWatermarkManagerPageIndexs, this, pages); }
};
