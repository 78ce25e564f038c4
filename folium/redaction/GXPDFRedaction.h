#pragma once
// Applies the redaction marks of a document: the plug-in burns each mark
// into its page (what lies under it is removed, the overlay drawn), the
// annotations and fields it covers go, and so do the page's decorations
// when it covers the whole page. The mark is then gone and the document can
// only be saved as a whole new file.

#include "core/GXPDFObject.h"

#include <vellum/Redaction.h>

#include <QRectF>
#include <QString>

#include <atomic>
#include <memory>

class GXPDFDocument;
class GXPDFPage;
class GXPDFPageAnnot;
class GXPDFProgress;

// Posted (object: the page; user information "Redact_Annot_Key": the mark's
// index among the page's annotations) when a mark could not be applied; the
// mark and what it covers are then kept.
extern const QString GXPDFRedactionFailedNotification;

class GXPDFRedaction : public GXPDFObject {
public:
    using GXPDFObject::GXPDFObject;

    // The process's redaction object, made once by the shared factory's
    // createRedaction; null when that failed.
    static std::shared_ptr<GXPDFRedaction> share();
    // Puts another object in the shared one's place (a test's double of the
    // plug-in); answers the one it replaced.
    static std::shared_ptr<GXPDFRedaction> setShare(std::shared_ptr<GXPDFRedaction> redaction);

    nsVellum::IPDFRedaction *pdfRedaction() const { return pdfObjectAs<nsVellum::IPDFRedaction>(); }

    // Marks of the current run, and those applied so far.
    static qint64 count();
    static qint64 current();

    // Every mark of the document, in page order. With a progress object one
    // operation per mark is queued on the main queue (the call returns
    // first); without, all are applied before it returns. NO for no document.
    bool applyRedaction(GXPDFDocument *document, bool onlyProcessText, const std::shared_ptr<GXPDFProgress> &progress);
    // One mark; NO when the annotation is not a redaction mark.
    bool applyWithRedactAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot, bool onlyProcessText,
                              const std::shared_ptr<GXPDFProgress> &progress);
    // Every mark of the document, burnt in on a worker thread while this
    // thread goes on with its events but leaves the document alone; what
    // the marks cover and the marks themselves go here once the worker is
    // done. The progress moves per mark and reaches the count last, after
    // that. A set `cancel` stops the worker before its next mark: the marks
    // burnt by then are applied, the others stay as they are. Call on the
    // main thread; NO for no document or a run of it already going.
    bool applyRedactionOnWorker(GXPDFDocument *document, bool onlyProcessText,
                                const std::shared_ptr<GXPDFProgress> &progress,
                                std::shared_ptr<std::atomic_bool> cancel);
    // Whether a worker run of the document is going.
    static bool isRunningOnWorker(const GXPDFDocument *document);
    // Drops the queued marks of a document that is closing, and stops and
    // waits for its worker run (whose marks then stay where not burnt).
    static void cancelQueuedMarks(const GXPDFDocument *document);

    // Applies one mark; answers whether it was burnt in. A mark that fails
    // stays with everything it covers.
    bool doApplyRedaction(const std::shared_ptr<GXPDFPage> &page, const std::shared_ptr<GXPDFPageAnnot> &annot,
                          bool onlyProcessText, const std::shared_ptr<GXPDFProgress> &progress);
    // The plug-in's answer: 0 on success, -1 on failure.
    int applyRedaction(const std::shared_ptr<GXPDFPage> &page, nsVellum::IPDFAnnotRedact *redact,
                       nsVellum::IPDFRedactContentsDel *delegate, bool onlyProcessText);
    // Removes the page's other annotations (not marks) whose rectangle meets
    // the region (touching does not count), with their pop-ups and replies.
    bool applyRedactForAnnot(const std::shared_ptr<GXPDFPage> &page, const QRectF &region);
    // Removes the page's field widgets whose rectangle meets the region.
    bool applyRedactForField(const std::shared_ptr<GXPDFPage> &page, const QRectF &region);
    // Takes the page out of every watermark, background, header and footer
    // and Bates number of the document.
    bool applyRedactForTagged(const std::shared_ptr<GXPDFPage> &page, const QRectF &region);
    // Within one unit in x, y, width and height.
    static bool isEqualTo(const QRectF &a, const QRectF &b);
};
