// Times listing the page fields of a form over all pages and reading every
// property for each one's kind, against MuPDF's widget walk reading name,
// type, flags, value, rectangle, /DA and /MK of the same widgets, in the
// same run. Each page field access builds its control chain afresh, as the
// model does, so ours is expected to be several times slower.
//
//   forms_bench [rounds] [file]   (default: pdfjs-issue6127.pdf, 98 widgets)

#include "BenchSupport.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFField.h"
#include "page/GXPDFPage.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
// The steady clock never jumps when the system time is set, so a difference of two readings is a
// true duration.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Every property of the field's kind; the sum keeps the reads from being dropped.
double readAll(GXPDFPageField &f)
{
    // The kind is read once and picks the blocks below; reading it again in each test would add
    // work to the measured time.
    const quint32 kind = f.kind();
    // Sizes, widths, alphas and flags all convert to numbers, so strings, rectangles and colours
    // can go into one sum. These properties are read for every kind, the unknown one included.
    double sum = f.name().size() + f.toolTips().size() + f.rect().width() + f.fontName().size() + f.fontSize()
               + f.fontColor().alpha() + f.rotate() + f.isReadOnly() + f.isRequired() + f.isExported()
               + f.isLocked() + f.isVisible() + f.isPrinted();
    if (kind != GXPDFPageFieldKindUnknown)
        sum += f.borderColor().alpha() + f.fillColor().alpha() + f.borderStyle() + f.borderWidth();
    if (kind == GXPDFPageFieldKindTextBox)
        sum += f.alignment() + f.isMultiline() + f.isPasswordDisplay() + f.isFileSelect() + f.isScroller()
             + f.isCombined() + f.isRichText() + f.maxTextLength() + f.isCheckSpelling();
    if (kind == GXPDFPageFieldKindComboBox)
        sum += f.isAllowEdit() + f.isCheckSpelling();
    // A combo box passes through two blocks, its own and this one, and a list box through this one
    // and the next.
    if (kind == GXPDFPageFieldKindComboBox || kind == GXPDFPageFieldKindListBox)
        sum += f.isSort() + f.isCommitOnSelected();
    if (kind == GXPDFPageFieldKindListBox)
        sum += f.isMultiSelect();
    if (kind == GXPDFPageFieldKindRadioBox)
        sum += f.isUnison();
    // A radio box adds its shape here on top of isUnison above, while a check box has only this
    // block.
    if (kind == GXPDFPageFieldKindCheckBox || kind == GXPDFPageFieldKindRadioBox)
        sum += f.innerShape();
    if (kind == GXPDFPageFieldKindButton)
        sum += f.highlightMode() + f.isFitBounds() + f.isScaleProporitional() + f.iconScaleX() + f.iconScaleY()
             + f.labelIconLocation() + f.iconScaleStyle() + f.mouseUpCaption().size() + f.mouseOnCaption().size()
             + f.mouseDownCaption().size() + f.mouseUpIcon().width() + f.mouseOnIcon().width()
             + f.mouseDownIcon().width();
    return sum;
}

// Returns the seconds of one full read and sets *count to the fields seen. The document is opened
// anew on each call, so one round cannot profit from objects the previous round left in it.
double ours(const QString &path, size_t *count)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    // The clock starts after the open call, as it does in muPDF(), so both sides time the walk and
    // the reads but not the opening.
    const auto start = Clock::now();
    double sum = 0;
    *count = 0;
    for (int i = 0; i < doc->pageManager()->count(); ++i) {
        auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i));
        // A page that gives no list is walked as an empty one. The conditional yields a list that
        // the range-for keeps alive until the loop ends.
        for (const auto &field : list ? list->pageFields() : GXPDFPageFieldList()) {
            sum += readAll(*field);
            ++*count;
        }
    }
    const double t = seconds(start);
    // The sum feeds a count that is printed, which makes the reads observable; without such a use
    // the compiler could leave work out.
    if (sum < 0)
        ++*count;
    doc->close();
    return t;
}

// The counterpart of ours(): same order of pages, a fresh document per call, the count written
// through the pointer. The context belongs to the caller.
double muPDF(fz_context *ctx, const QByteArray &path, size_t *count)
{
    pdf_document *doc = nullptr;
    pdf_page *page = nullptr;
    double t = -1;
    // fz_try rests on setjmp, so a local changed inside it has no reliable value after an error
    // unless fz_var marks it.
    fz_var(doc);
    fz_var(page);
    fz_var(t);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, path.constData());
        const auto start = Clock::now();
        double sum = 0;
        *count = 0;
        for (int i = 0, n = pdf_count_pages(ctx, doc); i < n; ++i) {
            page = pdf_load_page(ctx, doc, i);
            for (pdf_annot *w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
                pdf_obj *obj = pdf_annot_obj(ctx, w);
                // The name is a string built for the caller and must be freed, while the field
                // value below is borrowed from the document.
                char *name = pdf_field_name(ctx, obj);
                sum += std::strlen(name);
                fz_free(ctx, name);
                sum += pdf_widget_type(ctx, w) + pdf_annot_field_flags(ctx, w);
                sum += std::strlen(pdf_annot_field_value(ctx, w));
                const fz_rect r = pdf_bound_widget(ctx, w);
                sum += r.x1 - r.x0;
                // /DA may stand on a parent field, hence the inheritable lookup; /MK is taken from
                // the widget itself. A missing /DA reads as an empty string and a missing /MK has
                // length 0.
                sum += std::strlen(pdf_to_str_buf(ctx, pdf_dict_get_inheritable(ctx, obj, PDF_NAME(DA))));
                sum += pdf_dict_len(ctx, pdf_dict_get(ctx, obj, PDF_NAME(MK)));
                ++*count;
            }
            fz_drop_page(ctx, &page->super);
            // Cleared after the drop so that fz_always does not release the same page twice.
            page = nullptr;
        }
        t = seconds(start);
        if (sum < 0)
            ++*count;
    }
    fz_always(ctx)
    {
        // Still set only when an error left the loop in the middle of a page.
        if (page)
            fz_drop_page(ctx, &page->super);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) t = -1;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    // Icons read as images: a GUI application on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-issue6127.pdf");
    if (path.isEmpty())
        return 0;
    fz_context *ctx = bench::quietMuPDFContext();
    const QByteArray native = QFile::encodeName(path);
    // The starting values lie above any real time, so the first measured round replaces them.
    double bestOurs = 1e9, bestTheirs = 1e9;
    size_t ourCount = 0, theirCount = 0;
    for (int r = 0; r < rounds; ++r) {
        // The two sides take turns within each round, so a slow spell of the machine tends to hit
        // both, and the minimum drops rounds that were disturbed.
        bestOurs = std::min(bestOurs, ours(path, &ourCount));
        bestTheirs = std::min(bestTheirs, muPDF(ctx, native, &theirCount));
    }
    fz_drop_context(ctx);
    std::printf("file: %s\n", qPrintable(QFileInfo(path).fileName()));
    std::printf("ours  (page fields of every page, every property of each kind; %zu widgets): %.2f ms\n", ourCount,
                bestOurs * 1000);
    std::printf("MuPDF (pdf_first_widget/pdf_next_widget: name, type, flags, value, rect, /DA, /MK; %zu widgets): "
                "%.2f ms\n",
                theirCount, bestTheirs * 1000);
    std::printf("ratio ours/MuPDF: %.1f\n", bestTheirs > 0 ? bestOurs / bestTheirs : 0.0);
    return 0;
}
