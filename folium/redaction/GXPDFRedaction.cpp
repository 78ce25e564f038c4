#include "GXPDFRedaction.h"

#include "GXPDFRedactDelegateImp.h"
#include "annotation/GXPDFAnnot.h"
#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "progress/GXPDFProgress.h"
#include "progress/GXPDFProgressImp.h"
#include "text/GXPDFPageLayout.h"

#include "notifications/NotificationCenter.h"
#include "operations/OperationQueue.h"
#include "undo/UndoManager.h"

#include <vellum/Annot.h>
#include <vellum/DocPage.h>
#include <vellum/Ref.h>
#include <vellum/StructTree.h>

#include <cmath>

using nsVellum::Ref;

const QString GXPDFRedactionFailedNotification = QStringLiteral("GXPDFRedactionFailedNotification");

namespace {

qint64 s_count = 0;
qint64 s_current = 0;

// One queued mark. It holds its page and mark weakly: a document that closes
// first cancels it, and one that is gone leaves nothing to apply.
class RedactOperation : public cocoa::Operation {
public:
    RedactOperation(std::shared_ptr<GXPDFRedaction> runner, const GXPDFDocument *document,
                    const std::shared_ptr<GXPDFPage> &page, const std::shared_ptr<GXPDFPageAnnot> &annot,
                    bool onlyText, std::shared_ptr<GXPDFProgress> progress)
        : m_runner(std::move(runner)), m_document(document), m_page(page), m_annot(annot), m_onlyText(onlyText),
          m_progress(std::move(progress))
    {
    }
    void main() override
    {
        auto page = m_page.lock();
        auto annot = m_annot.lock();
        if (page && annot && m_runner)
            m_runner->doApplyRedaction(page, annot, m_onlyText, m_progress);
    }
    const GXPDFDocument *document() const { return m_document; }

private:
    std::shared_ptr<GXPDFRedaction> m_runner;
    const GXPDFDocument *m_document;
    std::weak_ptr<GXPDFPage> m_page;
    std::weak_ptr<GXPDFPageAnnot> m_annot;
    bool m_onlyText;
    std::shared_ptr<GXPDFProgress> m_progress;
};

void setRange(const std::shared_ptr<GXPDFProgress> &progress, qint64 count)
{
    if (progress && progress->progressImp())
        progress->progressImp()->SetRange(0, float(count));
}

void setPosition(const std::shared_ptr<GXPDFProgress> &progress, qint64 position)
{
    if (progress && progress->progressImp())
        progress->progressImp()->SetPos(float(position));
}

QList<std::shared_ptr<GXPDFPageAnnot>> marksOf(const std::shared_ptr<GXPDFPage> &page)
{
    QList<std::shared_ptr<GXPDFPageAnnot>> marks;
    auto annots = page ? GXPDFPageAnnots::pdfObject(page) : nullptr;
    if (!annots)
        return marks;
    for (const auto &annot : annots->annots())
        if (annot && annot->kind() == GXPDFPageAnnotKindRedaction)
            marks.append(annot);
    return marks;
}

bool meets(const QRectF &a, const QRectF &b)
{
    const QRectF r = a.normalized().intersected(b.normalized());
    return r.width() > 0 && r.height() > 0;
}

} // namespace

namespace {

std::shared_ptr<GXPDFRedaction> &sharedRedaction()
{
    // Kept for the life of the process (never destroyed).
    static auto *shared = new std::shared_ptr<GXPDFRedaction>([] {
        auto factory = GXPDFFactory::shareFactory();
        return factory ? factory->createRedaction() : nullptr;
    }());
    return *shared;
}

} // namespace

std::shared_ptr<GXPDFRedaction> GXPDFRedaction::share() { return sharedRedaction(); }

std::shared_ptr<GXPDFRedaction> GXPDFRedaction::setShare(std::shared_ptr<GXPDFRedaction> redaction)
{
    std::swap(sharedRedaction(), redaction);
    return redaction;
}

qint64 GXPDFRedaction::count() { return s_count; }
qint64 GXPDFRedaction::current() { return s_current; }

bool GXPDFRedaction::applyRedaction(GXPDFDocument *document, bool onlyProcessText,
                                    const std::shared_ptr<GXPDFProgress> &progress)
{
    if (!document)
        return false;
    s_count = 0;
    s_current = 0;
    QList<std::pair<std::shared_ptr<GXPDFPage>, std::shared_ptr<GXPDFPageAnnot>>> jobs;
    for (long i = 0; i < document->pageCount(); ++i) {
        auto page = document->pageAtIndex(i);
        for (const auto &mark : marksOf(page))
            jobs.append({page, mark});
    }
    s_count = jobs.size();
    setRange(progress, s_count);
    auto self = std::static_pointer_cast<GXPDFRedaction>(shared_from_this());
    for (const auto &[page, mark] : jobs) {
        if (progress)
            cocoa::OperationQueue::mainQueue()->addOperation(
                std::make_shared<RedactOperation>(self, document, page, mark, onlyProcessText, progress));
        else
            doApplyRedaction(page, mark, onlyProcessText, nullptr);
    }
    return true;
}

bool GXPDFRedaction::applyWithRedactAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot, bool onlyProcessText,
                                          const std::shared_ptr<GXPDFProgress> &progress)
{
    if (!annot || annot->kind() != GXPDFPageAnnotKindRedaction)
        return false;
    auto page = annot->pdfPage();
    if (!page)
        return false;
    s_count = 1;
    s_current = 0;
    if (progress)
        cocoa::OperationQueue::mainQueue()->addOperation(
            std::make_shared<RedactOperation>(std::static_pointer_cast<GXPDFRedaction>(shared_from_this()),
                                              page->pdfDocument(), page, annot, onlyProcessText, progress));
    else
        doApplyRedaction(page, annot, onlyProcessText, nullptr);
    return true;
}

void GXPDFRedaction::cancelQueuedMarks(const GXPDFDocument *document)
{
    for (const auto &operation : cocoa::OperationQueue::mainQueue()->operations()) {
        auto *redact = dynamic_cast<RedactOperation *>(operation.get());
        if (redact && redact->document() == document && !redact->isExecuting())
            redact->cancel();
    }
}

bool GXPDFRedaction::doApplyRedaction(const std::shared_ptr<GXPDFPage> &page,
                                      const std::shared_ptr<GXPDFPageAnnot> &annot, bool onlyProcessText,
                                      const std::shared_ptr<GXPDFProgress> &progress)
{
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    auto engineAnnot = annot ? annot->annot() : nullptr;
    bool applied = false;
    if (document && engineAnnot) {
        // A mark made elsewhere may come without its overlay appearance.
        auto annots = GXPDFPageAnnots::pdfObject(page);
        auto ap = annot->kind() == GXPDFPageAnnotKindRedaction ? annot->annotAP() : nullptr;
        if (annots && ap && !ap->overlayAppearance()) {
            annots->closeUndoRedo();
            annots->updateAnnotsAppearance({annot});
            annots->openUndoRedo();
        }
        const QRectF markRect = annot->rect();
        const bool wholePage = isEqualTo(markRect, page->showRect());
        auto delegate = Ref<nsVellum::GXPDFRedactDelegateImp>::adopt(
            new nsVellum::GXPDFRedactDelegateImp(document->pdfDocumentObject(), page->pdfPageObject()));
        nsVellum::IPDFAnnotRedact *mark = engineAnnot->pdfAnnot();
        applied = applyRedaction(page, mark, delegate.get(), onlyProcessText) == 0;
        if (applied) {
            applyRedactForAnnot(page, markRect);
            applyRedactForField(page, markRect);
            if (wholePage)
                applyRedactForTagged(page, markRect);
            if (auto *engine = page->pdfPageObject()) {
                engine->DropUnusedResources();
                engine->RemoveThumbnail();
            }
            if (annots) {
                annots->closeUndoRedo();
                annots->removeAnnot(annot);
                annots->openUndoRedo();
            }
            // The structure tree would keep the removed annotations in the file.
            if (auto *engine = page->pdfPageObject())
                nsVellum::DropStructureReferencesToRemovedAnnots(engine);
            // Earlier steps refer to content that is gone.
            document->undoManager()->removeAllActions();
            document->setForceDocumentSaveAs(true);
            document->setForceDocumentEdited(true);
        }
    }
    ++s_current;
    setPosition(progress, s_current);
    if (page) {
        page->updateContent();
        page->updatePageDisplay();
        if (auto layout = page->textLayout())
            layout->updateParagraphs();
    }
    if (!applied && page) {
        const qsizetype index = marksOf(page).indexOf(annot);
        cocoa::NotificationCenter::defaultCenter().postNotificationName(
            GXPDFRedactionFailedNotification, page.get(), {{QStringLiteral("Redact_Annot_Key"), qlonglong(index)}});
    }
    return applied;
}

int GXPDFRedaction::applyRedaction(const std::shared_ptr<GXPDFPage> &page, nsVellum::IPDFAnnotRedact *redact,
                                   nsVellum::IPDFRedactContentsDel *delegate, bool onlyProcessText)
{
    nsVellum::IPDFRedaction *engine = pdfRedaction();
    if (!engine || !page || !page->pdfPageObject())
        return -1;
    return engine->ApplyRedaction(page->pdfPageObject(), redact, delegate, onlyProcessText);
}

bool GXPDFRedaction::applyRedactForAnnot(const std::shared_ptr<GXPDFPage> &page, const QRectF &region)
{
    auto annots = page ? GXPDFPageAnnots::pdfObject(page) : nullptr;
    if (!annots)
        return false;
    GXPDFPageAnnotList covered;
    for (const auto &annot : annots->annots())
        if (annot && annot->kind() != GXPDFPageAnnotKindRedaction && meets(annot->rect(), region))
            covered.append(annot);
    if (covered.isEmpty())
        return true;
    annots->closeUndoRedo();
    annots->removePageAnnots(covered);
    annots->openUndoRedo();
    return true;
}

bool GXPDFRedaction::applyRedactForField(const std::shared_ptr<GXPDFPage> &page, const QRectF &region)
{
    auto fields = page ? GXPDFPageFields::pdfObject(page) : nullptr;
    if (!fields)
        return false;
    GXPDFPageFieldList covered;
    for (const auto &field : fields->pageFields())
        if (field && meets(field->rect(), region))
            covered.append(field);
    if (covered.isEmpty())
        return true;
    fields->closeUndoRedo();
    fields->removePageFields(covered);
    fields->openUndoRedo();
    return true;
}

bool GXPDFRedaction::applyRedactForTagged(const std::shared_ptr<GXPDFPage> &page, const QRectF &)
{
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    if (!document)
        return false;
    const long pageNum = page->pageNum();
    if (auto m = document->backgroundManager())
        m->removeAllWithPageNum(pageNum);
    if (auto m = document->watermarkManager())
        m->removeAllWithPageNum(pageNum);
    if (auto m = document->headerFooterManager())
        m->removeAllWithPageNum(pageNum);
    if (auto m = document->batesNumberManager())
        m->removeAllWithPageNum(pageNum);
    return true;
}

bool GXPDFRedaction::isEqualTo(const QRectF &a, const QRectF &b)
{
    return std::fabs(a.x() - b.x()) < 1 && std::fabs(a.y() - b.y()) < 1 && std::fabs(a.width() - b.width()) < 1
        && std::fabs(a.height() - b.height()) < 1;
}
