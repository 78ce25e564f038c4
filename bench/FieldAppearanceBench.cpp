// Times regenerating every form field's appearance through the page field
// lists (modifyPageFields with all fields; each described from its own
// properties, as no field view exists) against MuPDF's own synthesis of the
// same widgets in a scratch copy (pdf_annot_request_resynthesis +
// pdf_update_annot). One run; the best of [rounds] is printed, then the time
// per widget kind (each widget timed on its own, best of the rounds).
//
//   field_appearance_bench [rounds] [file]

#include "BenchSupport.h"
#include "annotation/GXPDFAnnotTextLayout.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Field kinds as both sides name them: push button, check box, radio, combo
// box, list box, text, signature.
const char *const kKindNames[] = {"?", "button", "check box", "radio", "combo box", "list box", "text", "signature"};
constexpr int KindCount = 8;
struct PerKind {
    double seconds[KindCount] = {};
    int count[KindCount] = {};
};

int kindOfWidget(fz_context *ctx, pdf_annot *w)
{
    switch (pdf_widget_type(ctx, w)) {
    case PDF_WIDGET_TYPE_BUTTON: return 1;
    case PDF_WIDGET_TYPE_CHECKBOX: return 2;
    case PDF_WIDGET_TYPE_RADIOBUTTON: return 3;
    case PDF_WIDGET_TYPE_COMBOBOX: return 4;
    case PDF_WIDGET_TYPE_LISTBOX: return 5;
    case PDF_WIDGET_TYPE_TEXT: return 6;
    case PDF_WIDGET_TYPE_SIGNATURE: return 7;
    default: return 0;
    }
}

void keepBest(PerKind *best, const PerKind &run)
{
    for (int k = 0; k < KindCount; ++k)
        if (run.count[k] && (!best->count[k] || run.seconds[k] < best->seconds[k])) {
            best->seconds[k] = run.seconds[k];
            best->count[k] = run.count[k];
        }
}

// Every widget on its own, by kind.
void oursByKind(const QString &path, PerKind *out)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return;
    for (long i = 0; i < doc->pageManager()->count(); ++i)
        if (auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i)))
            for (const auto &field : list->pageFields()) {
                const int kind = field->kind() < KindCount ? int(field->kind()) : 0;
                const auto start = Clock::now();
                list->modifyPageFields({field});
                out->seconds[kind] += seconds(start);
                ++out->count[kind];
            }
    doc->close();
}

double ours(const QString &path, int *count)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    QList<std::shared_ptr<GXPDFPageFields>> lists;
    for (long i = 0; i < doc->pageManager()->count(); ++i)
        if (auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i))) {
            lists << list;
            *count += int(list->pageFields().size());
        }
    const auto start = Clock::now();
    for (const auto &list : lists)
        list->modifyPageFields(list->pageFields());
    const double t = seconds(start);
    doc->close();
    return t;
}

// The widgets of one page: marked for resynthesis, then timed while MuPDF
// writes them; throws on a MuPDF error.
double pageTime(fz_context *ctx, pdf_document *doc, int index, int *count, PerKind *byKind)
{
    pdf_page *page = pdf_load_page(ctx, doc, index);
    double t = 0;
    fz_try(ctx)
    {
        // Without an appearance MuPDF always draws one; asked to redraw, it writes it in.
        for (pdf_annot *w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
            pdf_dict_del(ctx, pdf_annot_obj(ctx, w), PDF_NAME(AP));
            pdf_annot_request_resynthesis(ctx, w);
        }
        for (pdf_annot *w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
            const int kind = kindOfWidget(ctx, w);
            const auto start = Clock::now();
            pdf_update_annot(ctx, w);
            const double one = seconds(start);
            t += one;
            byKind->seconds[kind] += one;
            ++byKind->count[kind];
            ++*count;
        }
    }
    fz_always(ctx) fz_drop_page(ctx, &page->super);
    fz_catch(ctx) fz_rethrow(ctx);
    return t;
}

// A page's time; -1 on a MuPDF error.
double guardedPageTime(fz_context *ctx, pdf_document *doc, int index, int *count, PerKind *byKind)
{
    double t = -1;
    fz_var(t);
    fz_try(ctx) t = pageTime(ctx, doc, index, count, byKind);
    fz_catch(ctx) t = -1;
    return t;
}

double muPDF(fz_context *ctx, const QString &path, const QString &scratch, int *count, PerKind *byKind)
{
    QFile::remove(scratch);
    if (!QFile::copy(path, scratch))
        return -1;
    const QByteArray native = QFile::encodeName(scratch);
    pdf_document *doc = nullptr;
    int pages = 0;
    fz_var(doc);
    fz_var(pages);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, native.constData());
        pages = pdf_count_pages(ctx, doc);
    }
    fz_catch(ctx)
    {
        pdf_drop_document(ctx, doc);
        return -1;
    }
    double total = 0;
    for (int i = 0; i < pages && total >= 0; ++i) {
        const double t = guardedPageTime(ctx, doc, i, count, byKind);
        total = t < 0 ? -1 : total + t;
    }
    pdf_drop_document(ctx, doc);
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-issue6127.pdf");
    if (path.isEmpty())
        return 0;
    QTemporaryDir scratchDir;
    fz_context *ctx = bench::quietMuPDFContext();
    double bestOurs = 1e9, bestTheirs = 1e9;
    int ourCount = 0, theirCount = 0;
    PerKind oursKinds, theirKinds;
    for (int r = 0; r < rounds; ++r) {
        ourCount = theirCount = 0;
        PerKind mine, theirs;
        // Every round lays its texts out afresh.
        GXPDFAnnotTextLayout::forgetLayouts();
        bestOurs = std::min(bestOurs, ours(path, &ourCount));
        bestTheirs = std::min(bestTheirs, muPDF(ctx, path, scratchDir.filePath("scratch.pdf"), &theirCount, &theirs));
        GXPDFAnnotTextLayout::forgetLayouts();
        oursByKind(path, &mine);
        keepBest(&oursKinds, mine);
        keepBest(&theirKinds, theirs);
    }
    fz_drop_context(ctx);
    std::printf("%s\n  ours (modifyPageFields, %d widgets): %.2f ms\n  MuPDF synthesis (%d widgets): %.2f ms\n"
                "  ratio ours/MuPDF: %.2f (goal <= 4)\n",
                qPrintable(QFileInfo(path).fileName()), ourCount, bestOurs * 1000, theirCount, bestTheirs * 1000,
                bestTheirs > 0 ? bestOurs / bestTheirs : 0.0);
    std::printf("  per kind, each widget alone (ours / MuPDF):\n");
    for (int k = 0; k < KindCount; ++k)
        if (oursKinds.count[k] || theirKinds.count[k])
            std::printf("    %-10s %3d widgets: %.3f ms / %.3f ms\n", kKindNames[k], oursKinds.count[k],
                        oursKinds.seconds[k] * 1000, theirKinds.seconds[k] * 1000);
    return 0;
}
