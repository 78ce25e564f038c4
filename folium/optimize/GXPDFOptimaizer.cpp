/*
 * Shrinks a document by handing the work to the engine's optimiser, which this class wraps. A
 * preset fills the colour, grey and mono parameters and passes them to the engine, so it has to be
 * applied before the run whose images it should govern. The run first clears invalid resources and
 * unused objects from the whole document, then reduces the images page by page while telling the
 * monitor how far it is. A step the engine refuses is logged and the run goes on.
 */
#include "GXPDFOptimaizer.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "progress/GXPDFProgress.h"

#include <vellum/Ref.h>

GXPDFOptimaizer::GXPDFOptimaizer(nsVellum::IPDFOptimizer *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
}

std::shared_ptr<GXPDFOptimaizer> GXPDFOptimaizer::pdfObject(GXPDFDocument *document)
{
    if (!document || !document->pdfDocumentObject())
        return nullptr;
    auto engine = nsVellum::Ref<nsVellum::IPDFOptimizer>::adopt(CreatePdfOptimizer(document->pdfDocumentObject()));
    if (!engine) {
        logEngineFailure("pdfObject:");
        return nullptr;
    }
    return std::make_shared<GXPDFOptimaizer>(engine.get(), document);
}

const std::array<GXPDFOptimaizer::Preset, 10> &GXPDFOptimaizer::presets()
{
    // Built once on first use, and C++ makes that thread-safe. Two neighbouring indexes share a
    // resolution and differ in encode mode and quality: index 5 takes ppi[5 / 2] = 150 and, being
    // odd, mode 1 with quality 2, while index 4 has 150 with mode 2 and quality 1.
    static const std::array<Preset, 10> table = [] {
        std::array<Preset, 10> t;
        const int64_t ppi[] = {50, 75, 150, 300, 600};
        for (int i = 0; i < 10; ++i) {
            const bool jpegFirst = i % 2 == 0;
            t[size_t(i)].colorAndGrey = {1, ppi[i / 2], jpegFirst ? 2 : 1, jpegFirst ? 1 : 2};
            t[size_t(i)].mono = {1, ppi[i / 2], 4, 2};
        }
        return t;
    }();
    return table;
}

void GXPDFOptimaizer::setImageParamWithIndex(long index)
{
    if (index < 0 || index > 9)
        return;
    const Preset &p = presets()[size_t(index)];
    m_color = p.colorAndGrey;
    m_grey = p.colorAndGrey;
    m_mono = p.mono;
    nsVellum::IPDFOptimizer *engine = optimizerObject();
    if (!engine)
        return;
    // Each resolution goes in twice because the engine call takes two values and a preset holds
    // one.
    engine->SetColorImageParam(m_color.downSample, m_color.ppi, m_color.ppi, m_color.encodeMode, m_color.imageQuality);
    engine->SetGrayImageParam(m_grey.downSample, m_grey.ppi, m_grey.ppi, m_grey.encodeMode, m_grey.imageQuality);
    engine->SetMonoImageParam(m_mono.downSample, m_mono.ppi, m_mono.ppi, m_mono.encodeMode, m_mono.imageQuality);
}

void GXPDFOptimaizer::RemoveInvalidateResource(const std::shared_ptr<GXPDFProgress> &progress)
{
    if (nsVellum::IPDFOptimizer *engine = optimizerObject()) {
        if (!engine->RemoveInvalidResource(progress ? progress->pdfObjectAs<nsVellum::IPDFProgress>() : nullptr))
            logEngineFailure("RemoveInvalidateResource:");
    }
}

void GXPDFOptimaizer::removeUnlessObjects()
{
    if (nsVellum::IPDFOptimizer *engine = optimizerObject()) {
        if (!engine->RemoveUnusedObjects())
            logEngineFailure("removeUnlessObjects");
    }
}

void GXPDFOptimaizer::reduceImagesSizeMustReduceSize(const std::shared_ptr<GXPDFPage> &page, bool mustReduceSize)
{
    nsVellum::IPDFOptimizer *engine = optimizerObject();
    if (engine && page && !engine->ReduceImagesSize(page->pdfPageObject(), mustReduceSize))
        logEngineFailure("reduceImagesSize:mustReduceSize:");
}

void GXPDFOptimaizer::startOptimizeProgress(const std::shared_ptr<GXPDFObject> &, const std::shared_ptr<GXPDFObject> &)
{
    // The cast gives null for an unset monitor as well as for one of another type, so both run
    // silently.
    auto *monitor = dynamic_cast<GXPDFOptimizerPageProgressMonitor *>(m_monitor);
    // The page list may not change under the run.
    const QList<std::shared_ptr<GXPDFPage>> pages = m_pages;
    if (monitor)
        monitor->setMaxPageProgressValue(long(pages.size()));
    RemoveInvalidateResource(nullptr);
    removeUnlessObjects();
    long done = 0;
    // A null page is skipped by the reduction but still counted, so the last value reported equals
    // the maximum announced above.
    for (const auto &page : pages) {
        reduceImagesSizeMustReduceSize(page, true);
        if (monitor)
            monitor->setPageProgressValue(++done);
    }
}
