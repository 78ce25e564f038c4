#pragma once
// Reduces a document's file size through the engine's optimiser: removes
// invalid resources and unused objects and reduces the images of chosen
// pages with one of ten presets.

#include "core/GXPDFDocObject.h"

#include <vellum/Optimizer.h>

#include <QList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class GXPDFPage;
class GXPDFProgress;

struct GXPDFImageParam {
    int32_t downSample = 0;
    int64_t ppi = 0;
    int32_t encodeMode = 0;
    int32_t imageQuality = 0;
    bool operator==(const GXPDFImageParam &) const = default;
};

// Told how far a run has got; a monitor that does not derive from it hears nothing.
class GXPDFOptimizerPageProgressMonitor : public virtual GXPDFDelegate {
public:
    virtual void setMaxPageProgressValue(long) {}
    virtual void setPageProgressValue(long) {}
};

class GXPDFOptimaizer : public GXPDFDocObject {
public:
    GXPDFOptimaizer(nsVellum::IPDFOptimizer *pdfObject, GXPDFDocument *document);
    nsVellum::IPDFOptimizer *optimizerObject() const { return pdfObjectAs<nsVellum::IPDFOptimizer>(); }

    // A new optimiser over the document's engine optimiser; null when it has none.
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFOptimaizer> pdfObject(GXPDFDocument *document);

    // One preset per index: colour and grey, then black-and-white.
    struct Preset {
        GXPDFImageParam colorAndGrey;
        GXPDFImageParam mono;
    };
    static const std::array<Preset, 10> &presets();

    // Applies preset 0..9 and passes it to the engine; other indexes change nothing.
    void setImageParamWithIndex(long index);
    void setImageParamWithDefaultConfig(long index) { setImageParamWithIndex(index); }

    GXPDFImageParam colorImageParam() const { return m_color; }
    void setColorImageParam(const GXPDFImageParam &p) { m_color = p; }
    GXPDFImageParam grepImageParam() const { return m_grey; }
    void setGrepImageParam(const GXPDFImageParam &p) { m_grey = p; }
    GXPDFImageParam monoImageParam() const { return m_mono; }
    void setMonoImageParam(const GXPDFImageParam &p) { m_mono = p; }
    QList<std::shared_ptr<GXPDFPage>> pages() const { return m_pages; }
    void setPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_pages = pages; }
    GXPDFDelegate *pageProgressMonitor() const { return m_monitor; }
    void setPageProgressMonitor(GXPDFDelegate *monitor) { m_monitor = monitor; }

    void RemoveInvalidateResource(const std::shared_ptr<GXPDFProgress> &progress);
    void removeUnlessObjects();
    void reduceImagesSizeMustReduceSize(const std::shared_ptr<GXPDFPage> &page, bool mustReduceSize);
    // The whole run on the calling thread; the arguments are not used.
    void startOptimizeProgress(const std::shared_ptr<GXPDFObject> & = nullptr,
                               const std::shared_ptr<GXPDFObject> & = nullptr);

private:
    GXPDFImageParam m_color;
    GXPDFImageParam m_grey;
    GXPDFImageParam m_mono;
    QList<std::shared_ptr<GXPDFPage>> m_pages;
    GXPDFDelegate *m_monitor = nullptr;
};
