/*
 * Narrows the shared decoration manager to Bates numbers: the typed calls forward to the tagged
 * ones, and the overrides set how the base behaves. With no kept list, counts and items come from
 * the engine, and a delegate hears of changed pages through sendPages.
 */
#pragma once
// The document's Bates numbers: loaded, added and removed as undoable edits.

#include "GXPDFDecorationManagerOf.h"
#include "GXPDFBatesNumber.h"

class GXPDFBatesNumberManager;

class GXPDFBatesNumberDelegate : public virtual GXPDFDelegate {
public:

    virtual void pdfBatesNumberManagerPageIndexs(GXPDFBatesNumberManager *manager, const QList<long> &pageIndexs) { (void)manager; (void)pageIndexs; }
};

class GXPDFBatesNumberManager : public GXPDFDecorationManagerOf<nsVellum::IPDFBatesNumberManager, nsVellum::IPDFBatesNumber, GXPDFBatesNumber, GXPDFBatesNumberCollectionImp> {
public:
    GXPDFBatesNumberManager(nsVellum::IPDFBatesNumberManager *pdfObject, GXPDFDocument *document) : GXPDFDecorationManagerOf(pdfObject, document) {}

    // The cast holds because wrap builds a GXPDFBatesNumber for this manager. Each call gives a
    // new wrapper, or null when the index is out of range.
    std::shared_ptr<GXPDFBatesNumber> objectAtIndex(long index) { return std::static_pointer_cast<GXPDFBatesNumber>(taggedAtIndex(index)); }
    std::shared_ptr<GXPDFReversibleOperation> add(const std::shared_ptr<GXPDFBatesNumber> &decoration) { return addTagged(decoration); }
    std::shared_ptr<GXPDFReversibleOperation> remove(const std::shared_ptr<GXPDFBatesNumber> &decoration) { return removeTagged(decoration); }

    QImage preivewMatrixObjectList(const std::shared_ptr<GXPDFPage> &page, const QTransform &matrix, const std::shared_ptr<GXPDFBatesNumber> &decoration,
                 const QList<std::shared_ptr<GXPDFBatesNumber>> &list)
    {
        QList<std::shared_ptr<GXPDFTagged>> all(list.begin(), list.end());
        return previewTagged(page, matrix, decoration, all);
    }

protected:
    bool keepsList() const override { return false; }
    // Makes the base register undo straight with the undo manager and call debugMessageWithTitle
    // on each add and remove, so items must really be GXPDFBatesNumber objects.
    bool isBates() const override { return true; }

    void sendPages(const QList<long> &pages) override { commitParams(&GXPDFBatesNumberDelegate::pdfBatesNumberManagerPageIndexs, this, pages); }
};
