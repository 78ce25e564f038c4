#pragma once
// What the four decoration managers share: loading, adding and removing as
// undoable edits, replacing, removing one page from every decoration, and
// previews. Each manager fills in how it differs (list kept or asked for,
// callbacks, undo registration, log lines).

#include "core/GXPDFDocObject.h"
#include "GXPDFTagged.h"

#include <QImage>
#include <QList>
#include <QTransform>

#include <memory>

class GXPDFPage;
class GXPDFProgress;
class GXPDFReversibleOperation;

class GXPDFDecorationManager : public GXPDFDocObject {
public:
    GXPDFDecorationManager(nsVellum::IPDFUnknown *pdfObject, GXPDFDocument *document);

    std::shared_ptr<GXPDFProgress> progress() const { return m_progress; }
    void setProgress(const std::shared_ptr<GXPDFProgress> &progress) { m_progress = progress; }

    bool initialize(const std::shared_ptr<GXPDFObject> &options);
    long count();
    std::shared_ptr<GXPDFTagged> taggedAtIndex(long index);
    std::shared_ptr<GXPDFReversibleOperation> addTagged(const std::shared_ptr<GXPDFTagged> &decoration);
    std::shared_ptr<GXPDFReversibleOperation> removeTagged(const std::shared_ptr<GXPDFTagged> &decoration);
    bool replaceTagged(const std::shared_ptr<GXPDFTagged> &added, const std::shared_ptr<GXPDFTagged> &old);
    void removeAll();
    void removeAllWithPageNum(long pageNum);
    QImage previewTagged(const std::shared_ptr<GXPDFPage> &page, const QTransform &matrix,
                         const std::shared_ptr<GXPDFTagged> &decoration,
                         const QList<std::shared_ptr<GXPDFTagged>> &list);

    bool hasInit() const { return m_hasInit; }

protected:
    // The member's engine manager, as the shared interface of all four.
    using EngineManager = nsVellum::IPDFDecorationManager<nsVellum::IPDFTagged>;
    virtual bool keepsList() const { return false; }
    virtual bool isBates() const { return false; }
    virtual std::shared_ptr<GXPDFTagged> wrap(nsVellum::IPDFTagged *engine) const = 0;
    virtual void sendCommitted() {}
    virtual void sendPages(const QList<long> &pages) = 0;
    // Engine calls of the member, through its typed interface.
    virtual bool engineLoad() = 0;
    virtual int32_t engineCount() = 0;
    virtual nsVellum::IPDFTagged *engineAt(int32_t index) = 0;
    virtual nsVellum::IPDFReversibleOperation *engineAdd(nsVellum::IPDFTagged *d) = 0;
    virtual nsVellum::IPDFReversibleOperation *engineRemove(nsVellum::IPDFTagged *d) = 0;
    virtual nsVellum::IPDFPixmap *enginePreview(nsVellum::IPDFDocPage *page, const nsVellum::TPDFMatrix<float> &m,
                                                nsVellum::IPDFTagged *d,
                                                const QList<std::shared_ptr<GXPDFTagged>> &list) = 0;

    QList<std::shared_ptr<GXPDFTagged>> m_list;

private:
    void registerStep(std::shared_ptr<GXPDFReversibleOperation> (GXPDFDecorationManager::*method)(
                          const std::shared_ptr<GXPDFTagged> &),
                      const std::shared_ptr<GXPDFTagged> &decoration);
    std::shared_ptr<GXPDFReversibleOperation> commitOperation(nsVellum::IPDFReversibleOperation *engine);

    std::shared_ptr<GXPDFProgress> m_progress;
    bool m_hasInit = false;
};
