#pragma once
// Rendering pages and form XObjects into pixel buffers or painters.

#include "Export.h"
#include "Types.h"
#include "Unknown.h"

#include <cstdint>

class QPainter;

namespace nsVellum {

class IPDFDocPage;
class IPDFDocument;

// A pixel buffer. 32-bit pixmaps hold one 32-bit word per pixel whose bytes
// are blue, green, red and one ignored byte (set to 255 by the engine);
// 24-bit pixmaps hold blue, green, red.
class IPDFPixmap : public IPDFUnknown {
public:
    // Format8 (one grey byte per pixel) comes only from decoded images.
    enum FormatKindEnum : int32_t { Format8 = 8, Format24 = 24, Format32 = 32 };

    // Sets every byte of the pixels to the low byte of value (-1: white).
    virtual bool Clear(int32_t value) = 0;
    // Converts the pixels in place to another format; false when it cannot.
    virtual bool Convert(FormatKindEnum format) = 0;
    virtual FormatKindEnum GetFormat() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetBytesPerRow() = 0;
    // The pixel memory, GetHeight() * GetBytesPerRow() bytes, lent.
    virtual uint8_t *GetSamples() = 0;
    // The alpha mask of the pixmap (new reference); null when it has none.
    virtual IPDFPixmap *GetAlphaMask() = 0;
};

// Where a render goes: a pixmap, or a painter.
class IPDFRenderDevice : public IPDFUnknown {
};

// Polled on the rendering thread while a render runs; answering true stops it.
class IPDFRenderPause : public IPDFUnknown {
public:
    virtual bool NeedToPauseNow() = 0;
};

class IPDFRender : public IPDFUnknown {
public:
    // What is drawn: bit 0 the page content, bit 1 form fields, bit 2
    // annotations of every kind (form fields included). The system uses 1
    // (content only), 5 (content and annotations) and 7 (previews and page
    // images: the same as 5).
    enum ContentKindEnum : int32_t {
        ContentPage = 1,
        ContentWidgets = 2,
        ContentAnnots = 4,
        ContentPageAndAnnots = 5,
        ContentAll = 7,
    };
    // Why it is drawn; printing honours the print flags and print-only layers.
    enum UsageKindEnum : int32_t { UsageScreen = 0, UsageMediaBox = 1, UsagePrint = 2 };
    // Kind of painter a painter device draws into.
    enum ContextKindEnum : int32_t { ContextViewBitmap = 1, ContextPrinting = 2 };
    // GetStatus: the state of the last render of this renderer.
    enum StatusEnum : int32_t {
        StatusReady = 0,     // nothing rendered yet
        StatusRendering = 1, // a render runs
        StatusPaused = 2,    // the last render was stopped by its pause; ContinueRender redoes it
        StatusFinished = 3,  // the last render completed
        StatusFailed = 4,    // the last render failed
    };

    // A pixmap over memory of the engine's own, not cleared (new reference).
    virtual IPDFPixmap *CreatePixmap(IPDFPixmap::FormatKindEnum format, int32_t width, int32_t height) = 0;
    // A pixmap over the caller's memory, which must outlive it.
    virtual IPDFPixmap *CreatePixmapOnBuffer(IPDFPixmap::FormatKindEnum format, int32_t width, int32_t height,
                                             uint8_t *buffer, int32_t bytesPerRow) = 0;
    // A device drawing into the pixmap (which it keeps a reference to).
    virtual IPDFRenderDevice *CreateRenderDevice(IPDFPixmap *pixmap) = 0;
    // A device drawing into a painter, which must outlive it. Device pixels of
    // a render's matrix are the painter's logical coordinates. A printing
    // painter gets vector content (text as text in fonts of the document's
    // glyphs, images at their own resolution); a page using what a painter
    // cannot show faithfully comes as one raster of at most 300 dpi.
    virtual IPDFRenderDevice *CreatePainterRenderDevice(QPainter *painter, ContextKindEnum contextKind) = 0;

    // Renders the page with a matrix from page space (points, y up) to
    // device pixels. The pause (may be null) is polled while drawing; when it
    // stops the render the answer is false and the status StatusPaused.
    virtual bool RenderPage(IPDFDocPage *page, int32_t contentKind, int32_t usageKind, IPDFRenderDevice *device,
                            const TPDFMatrix<float> &matrix, IPDFRenderPause *pause) = 0;
    // The same for a form XObject (the engine object of a form, an IPDFForm),
    // its form matrix applied and clipped to its box.
    virtual bool RenderForm(IPDFUnknown *form, int32_t usageKind, IPDFRenderDevice *device,
                            const TPDFMatrix<float> &matrix, IPDFRenderPause *pause) = 0;
    // Redoes the render that this pause stopped, from its start (an
    // interrupted render cannot be resumed where it stopped); false when
    // there is none or it fails or stops again.
    virtual bool ContinueRender(IPDFRenderPause *pause) = 0;
    virtual StatusEnum GetStatus() = 0;
    // Widgets (by annotation identity, IPDFFieldControl::GetID) that the
    // next screen renders of pages leave out, because views over the page
    // draw them; printing renders keep every widget. Count 0 clears it.
    virtual void SetSkippedWidgets(const uint64_t *ids, int32_t count) = 0;
};

// Where the time of page renders went, summed over every thread since the
// last reset; for measuring only.
struct TPDFRenderTimings {
    int64_t renders = 0; // pages rendered
    int64_t fromCopies = 0; // of them, drawn from a render thread's own copy
    double lockWaitSeconds = 0; // waiting for the document's lock
    double recordSeconds = 0; // recording the page under the lock
    double drawSeconds = 0; // drawing, without the lock
    double copyOpenSeconds = 0; // of the drawing, opening the threads' own copies
    int64_t copiesOpened = 0; // threads' own copies opened, ahead of renders or by them
    int64_t copiesAhead = 0; // of them, opened beside the document's own opening
};
VELLUM_EXPORT TPDFRenderTimings GetPdfRenderTimings();

// Pages drawn into printing painters since the last reset, and of them those
// drawn as one raster; for measuring only.
struct TPDFPrintCounts {
    int64_t pages = 0;
    int64_t rasterPages = 0;
};
VELLUM_EXPORT TPDFPrintCounts GetPdfPrintCounts();
VELLUM_EXPORT void ResetPdfPrintCounts();

// Lets go of the fonts that printing painters were given (they are
// registered with Qt's font database while a print runs) and of the images
// kept for pages that draw them again; called once a print has ended its
// painter.
VELLUM_EXPORT void ReleasePrintFonts();
VELLUM_EXPORT void ResetPdfRenderTimings();

// Opens the calling render thread's own copy of the document now, so that
// the thread's first page render finds it ready instead of opening it then;
// the copy a long document's opening started beside it is taken over.
// True when the thread holds a copy of the document as it is; false on the
// main thread (it draws through the document) and for a document that gives
// no copy (changed since opening, or its source unreadable). A copy of bytes
// that change later is dropped by the next render, as one opened by a render.
VELLUM_EXPORT bool PrepareRenderCopy(IPDFDocument *document);

} // namespace nsVellum
