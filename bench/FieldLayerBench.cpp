// The page view's field layer: building the views of a page's widgets
// (loadPageFields, up to the last view's frame read) and re-reading them
// after a zoom step (resetFieldViews), offscreen, on a real form page and on
// a generated page of 100 widgets of every kind, against MuPDF walking the
// same widgets and reading what a view reads (rectangle, type, value,
// flags, border width and colours) in the same run. Best of the rounds.
//
//   field_layer_bench [rounds] [file]

#include "BenchSupport.h"

#include "DocumentView/PageList/MVPageView.h"
#include "Forms/MVFieldBaseView.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mupdf/pdf.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One page holding `count` merged field widgets, the seven kinds in turn.
QByteArray manyWidgetsPdf(int count)
{
    // The dictionaries refer to each other by object number, which is the list position plus one:
    // catalog 1, page tree 2, page 3, first widget 4. Inserting an object ahead of these would
    // break the references.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [FIELDS] /DA (/Helv 10 Tf 0 g) >> >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [ANNOTS] >>";
    QByteArray refs;
    for (int i = 0; i < count; ++i) {
        // Five columns of 108 by 25 point boxes, 118 apart across and 37 down. Widget 7 is column
        // 2, row 1, giving [256 723 364 748]. Widget 99 has its lower edge at 760 - 19 * 37 = 57,
        // still on the page; from row 21 on the boxes would fall below it.
        const int col = i % 5, row = i / 5;
        const QByteArray rect = QByteArray("[") + QByteArray::number(20 + col * 118) + ' '
                                + QByteArray::number(760 - row * 37) + ' ' + QByteArray::number(128 + col * 118) + ' '
                                + QByteArray::number(785 - row * 37) + ']';
        QByteArray kind;
        // /FT alone does not settle the kind. For /Btn, no flags give a check box, 49152 a radio
        // button and 65536 a push button; for /Ch, 131072 gives a combo box and no flag a list
        // box. With 100 widgets the first two kinds occur 15 times and the others 14.
        switch (i % 7) {
        case 0: kind = "/FT /Tx /V (text " + QByteArray::number(i) + ")"; break;
        case 1: kind = "/FT /Btn /V /Off /AS /Off"; break;
        case 2: kind = "/FT /Btn /Ff 49152 /V /Off /AS /Off"; break;
        case 3: kind = "/FT /Ch /Ff 131072 /Opt [(one) (two) (three)] /V (two)"; break;
        case 4: kind = "/FT /Ch /Opt [(one) (two) (three)] /V (one)"; break;
        case 5: kind = "/FT /Btn /Ff 65536 /MK << /CA (Push) /BG [0.8 0.8 0.8] >>"; break;
        default: kind = "/FT /Sig"; break;
        }
        // Field and annotation share one dictionary, so the same reference list can serve both
        // /Fields and /Annots.
        objects << "<< /Type /Annot /Subtype /Widget /P 3 0 R /T (f" + QByteArray::number(i) + ") /Rect " + rect
                       + " " + kind + " /MK << /BC [0 0 1] /BG [1 1 0.9] >> /BS << /W 1 /S /S >> /DA (/Helv 0 Tf 0 g) >>";
        // Read after the append, so the size is the number of the object just added.
        refs += QByteArray::number(objects.size()) + " 0 R ";
    }
    // The placeholders are filled in last, when all the widget numbers are known.
    objects[0].replace("FIELDS", refs);
    objects[2].replace("ANNOTS", refs);
    return bench::pdfOfObjects(objects);
}

// MuPDF alone: the widgets of page 1 and what a view reads of each; only
// the page load and the walk are timed.
double walkWidgetsMuPdf(const QString &path, int *widgets)
{
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return -1;
    fz_document *doc = nullptr;
    pdf_page *page = nullptr;
    double elapsed = -1;
    fz_var(doc);
    fz_var(page);
    fz_var(elapsed);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        // The clock starts after the file is open, as it does on our side, but before the page
        // load, which brings in the widgets.
        const auto start = Clock::now();
        page = pdf_load_page(ctx, pdf_document_from_fz_document(ctx, doc), 0);
        int n = 0;
        // Sums what is read so that the compiler cannot drop the reads; the total itself has no
        // meaning.
        double sink = 0;
        for (pdf_annot *w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
            pdf_obj *obj = pdf_annot_obj(ctx, w);
            const fz_rect r = pdf_bound_widget(ctx, w);
            sink += r.x0 + int(pdf_widget_type(ctx, w)) + pdf_field_flags(ctx, obj) + pdf_annot_border(ctx, w);
            if (const char *v = pdf_field_value(ctx, obj))
                sink += v[0];
            // A colour that is not set gives a null array of length 0, so the inner loop is
            // skipped.
            for (const char *key : {"MK/BC", "MK/BG"}) {
                pdf_obj *c = pdf_dict_getp(ctx, obj, key);
                for (int i = 0; i < pdf_array_len(ctx, c); ++i)
                    sink += pdf_array_get_real(ctx, c, i);
            }
            ++n;
        }
        elapsed = seconds(start);
        *widgets = n + (sink < -1e300 ? 1 : 0);
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, &page->super);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) elapsed = -1;
    fz_drop_context(ctx);
    return elapsed;
}

// Times in seconds, negative until a round has supplied one.
struct Figures {
    double load = -1, reset = -1, mupdf = -1;
    qsizetype views = 0;
    int widgets = 0;
};

// Runs both sides in each round and keeps the best in *best. Returns false as soon as our side
// cannot open the file.
bool measure(const QString &path, int rounds, Figures *best)
{
    for (int round = 0; round < rounds; ++round) {
        int widgets = 0;
        const double theirs = walkWidgetsMuPdf(path, &widgets);
        auto doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
            std::printf("cannot open %s\n", qPrintable(path));
            return false;
        }
        const auto page = doc->pageManager()->pageAtIndex(0);
        // Declared after the document and the page, so it is destroyed before them at the end of
        // each round.
        MVPageView view(QRectF(QPointF(), page->showRect().size()));
        view.setPdfPage(page);

        const auto start = Clock::now();
        view.loadPageFields();
        // Delivers queued events at once, so work the views put off falls inside the timed part.
        QCoreApplication::sendPostedEvents();
        double sink = 0;
        for (MVFieldBaseView *v : view.fieldViews())
            sink += v->formFrame().x();
        const double load = seconds(start);

        // The zoom changes before the second clock starts, so the reset alone is measured.
        doc->setScale(1.25);
        const auto resetStart = Clock::now();
        view.resetFieldViews();
        QCoreApplication::sendPostedEvents();
        for (MVFieldBaseView *v : view.fieldViews())
            sink += v->formFrame().x();
        const double reset = seconds(resetStart);

        // Load and reset are kept as a pair from the round with the smallest sum: 10 + 5 ms beats
        // 9 + 7 ms, although the second load is shorter. MuPDF's best is picked separately.
        if (best->load < 0 || load + reset < best->load + best->reset) {
            best->load = load;
            best->reset = reset;
        }
        if (theirs >= 0 && (best->mupdf < 0 || theirs < best->mupdf))
            best->mupdf = theirs;
        // Both counts come from the latest round, not from the fastest.
        best->views = view.fieldViews().size() + (sink < -1e300 ? 1 : 0);
        best->widgets = widgets;
    }
    return true;
}

void report(const char *what, const Figures &f)
{
    std::printf("%s: %lld views over %d MuPDF widgets\n", what, static_cast<long long>(f.views), f.widgets);
    std::printf("  ours: load %.2f ms, reset after a zoom step %.2f ms\n", f.load * 1e3, f.reset * 1e3);
    std::printf("  MuPDF pdf_load_page + widget walk: %.2f ms\n", f.mupdf * 1e3);
    std::printf("  ratio ours (load)/MuPDF: %.2f (goal <= 4; 100 widgets under 50 ms)\n",
                f.mupdf > 0 ? f.load / f.mupdf : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 5);
    const QString form = bench::fileArgument(argc, argv, "pdfjs-issue6127.pdf");
    QTemporaryDir dir;
    const QString generated = dir.filePath(QStringLiteral("widgets100.pdf"));
    QFile out(generated);
    // write() returns -1 on failure, and without the generated page there is nothing to measure.
    if (!out.open(QIODevice::WriteOnly) || out.write(manyWidgetsPdf(100)) < 0)
        return 1;
    // Flushes the buffered bytes, since both sides open the file by its path.
    out.close();

    // With no form file the generated page is still measured. A form that cannot be opened does
    // not stop the run either, whereas a failure on the generated page ends it with 1.
    if (!form.isEmpty()) {
        Figures f;
        if (measure(form, rounds, &f))
            report(qPrintable(QDir(form).dirName()), f);
    }
    Figures g;
    if (!measure(generated, rounds, &g))
        return 1;
    report("generated page of 100 widgets of every kind", g);
    return 0;
}
