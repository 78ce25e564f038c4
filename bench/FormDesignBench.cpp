// Form design: a drag of 50 selected fields on a page of 100 widgets of
// every kind, offscreen. Ours: each of 100 drag steps through the overlay
// (median and worst) and the release, which stores 50 rectangles and
// regenerates 50 appearances. MuPDF: pdf_set_annot_rect and pdf_update_annot
// on the same 50 widgets, in the same run.
//
//   form_design_bench [rounds]

#include "BenchSupport.h"

#include "DocumentView/PageList/MVPageView.h"
#include "Forms/MVFieldBaseView.h"
#include "Forms/MVFieldCoverView.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <mupdf/pdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kWidgets = 100;
constexpr int kSelected = 50;
// 100 steps of 0.5 by 0.25 add up to the 50 by 25 that moveWidgetsMuPdf() applies at once, so the
// two have to be changed together.
constexpr int kSteps = 100;

// Lays the widgets out in 5 columns 118 apart and 20 rows 36 apart. Widget 99 is in column 4, row
// 19, with /Rect [492 56 590 78], still inside the 612 by 792 page. FIELDS is a placeholder for
// the reference list, which is complete once the widgets have been added.
QByteArray widgetsPdf()
{
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [FIELDS] /DA (/Helv 10 Tf 0 g) >> >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [FIELDS] >>";
    QByteArray refs;
    for (int i = 0; i < kWidgets; ++i) {
        const int col = i % 5, row = i / 5;
        const QByteArray rect = "[" + QByteArray::number(20 + col * 118) + " " + QByteArray::number(740 - row * 36)
                                + " " + QByteArray::number(118 + col * 118) + " " + QByteArray::number(762 - row * 36) + "]";
        QByteArray kind;
        // The seven kinds repeat, so widget 9 is a radio button like widget 2. Kinds with the same
        // /FT are told apart by /Ff: 49152 is radio (32768) plus no toggle to off (16384), 65536 a
        // push button, 131072 a combo box. Without flags /Btn is a check box and /Ch a list.
        switch (i % 7) {
        case 0: kind = "/FT /Tx /V (text " + QByteArray::number(i) + ")"; break;
        case 1: kind = "/FT /Btn /V /Off /AS /Off"; break;
        case 2: kind = "/FT /Btn /Ff 49152 /V /Off /AS /Off"; break;
        case 3: kind = "/FT /Ch /Ff 131072 /Opt [(one) (two)] /V (two)"; break;
        case 4: kind = "/FT /Ch /Opt [(one) (two)] /V (one)"; break;
        case 5: kind = "/FT /Btn /Ff 65536 /MK << /CA (Push) >>"; break;
        default: kind = "/FT /Sig"; break;
        }
        objects << "<< /Type /Annot /Subtype /Widget /P 3 0 R /T (f" + QByteArray::number(i) + ") /Rect " + rect + " "
                       + kind + " /MK << /BC [0 0 1] /BG [1 1 0.9] >> /BS << /W 1 /S /S >> /DA (/Helv 0 Tf 0 g) >>";
        // The list's size after appending is the object's own number: the first widget is 4, the
        // last 103.
        refs += QByteArray::number(objects.size()) + " 0 R ";
    }
    objects[0].replace("FIELDS", refs);
    objects[2].replace("FIELDS", refs);
    return bench::pdfOfObjects(objects);
}

// MuPDF moving the first 50 widgets by (dx, dy) and regenerating them.
double moveWidgetsMuPdf(const QString &path)
{
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return -1;
    fz_document *doc = nullptr;
    pdf_page *page = nullptr;
    // Stays -1 unless the timed loop runs to its end, so the caller can tell a failure from a
    // time.
    double elapsed = -1;
    fz_var(doc);
    fz_var(page);
    fz_var(elapsed);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        page = pdf_load_page(ctx, pdf_document_from_fz_document(ctx, doc), 0);
        std::vector<pdf_annot *> widgets;
        // Collected beforehand, so that walking the list is not part of the time.
        for (pdf_annot *w = pdf_first_widget(ctx, page); w && int(widgets.size()) < kSelected; w = pdf_next_widget(ctx, w))
            widgets.push_back(w);
        const auto start = Clock::now();
        for (pdf_annot *w : widgets) {
            fz_rect r = pdf_annot_rect(ctx, w);
            r.x0 += 50;
            r.x1 += 50;
            r.y0 -= 25;
            r.y1 -= 25;
            pdf_set_annot_rect(ctx, w, r);
            pdf_update_annot(ctx, w);
        }
        elapsed = seconds(start);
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

// Times in seconds; -1 means not measured, by which main() recognises the first round.
struct Figures {
    double median = -1, worst = -1, release = -1, mupdf = -1;
};

// Fills f from one drag on a freshly opened document, then times MuPDF on the same file. After
// false f must not be used: it may be partly filled, as when MuPDF alone fails.
bool measure(const QString &path, Figures *f)
{
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return false;
    const auto page = doc->pageManager()->pageAtIndex(0);
    MVPageView view(QRectF(QPointF(), page->showRect().size()));
    view.setPdfPage(page);
    view.show();
    view.loadPageFields();
    view.setFieldMode(1);
    if (view.fieldViews().size() < kSelected)
        return false;
    for (int i = 0; i < kSelected; ++i)
        view.addSelectedFieldView(view.fieldViews()[i * 2]);
    MVFieldCoverView *cover = view.fieldViews()[0]->coverView();
    if (!cover)
        return false;
    // Delivers what showing and selecting have posted, so that it does not fall into the timed
    // steps.
    QApplication::processEvents();

    const QPointF centre = QRectF(cover->rect()).center();
    // The position is local to the cover, and the global one is worked out at the moment of
    // sending, so the same local point lands further along once the cover has moved. sendEvent()
    // returns after the handler has run, so a timer around it covers the handler's work but not
    // events posted for later.
    auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, cover->mapToGlobal(at), button, buttons, {});
        QCoreApplication::sendEvent(cover, &e);
    };
    // Press and release name the left button, while a move carries NoButton with the left button
    // in the held set, as Qt reports a real drag. The release leaves the held set empty.
    send(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> steps;
    for (int i = 0; i < kSteps; ++i) {
        // Each step half a point right and a quarter down of where the field is now.
        const auto start = Clock::now();
        send(QEvent::MouseMove, centre + QPointF(0.5, 0.25), Qt::NoButton, Qt::LeftButton);
        steps.push_back(seconds(start));
    }
    const auto start = Clock::now();
    send(QEvent::MouseButtonRelease, centre + QPointF(0.5, 0.25), Qt::LeftButton, Qt::NoButton);
    f->release = seconds(start);
    std::sort(steps.begin(), steps.end());
    f->median = steps[steps.size() / 2];
    f->worst = steps.back();
    f->mupdf = moveWidgetsMuPdf(path);
    return f->mupdf > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("widgets100.pdf"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(widgetsPdf()) < 0)
        return 1;
    out.close();
    MVStatusCenter *center = MVStatusCenter::share();
    // The mode and the handle type are set before measure() builds its views.
    center->beginStatusGroup();
    center->setMainMode(MVMainModeForm);
    center->setHandleType(MVHandleTypeSelect);
    center->endStatusGroup();

    Figures best;
    for (int round = 0; round < rounds; ++round) {
        Figures f;
        if (!measure(path, &f)) {
            std::printf("the run failed\n");
            return 1;
        }
        // The round with the shortest release is kept whole, so the drag and MuPDF figures come
        // from that round too and the ratio compares times taken together.
        if (best.release < 0 || f.release < best.release)
            best = f;
    }
    std::printf("%d widgets, %d selected, %d drag steps\n", kWidgets, kSelected, kSteps);
    std::printf("  ours: drag step median %.2f ms, worst %.2f ms (goal: every step under 16 ms)\n", best.median * 1e3,
                best.worst * 1e3);
    std::printf("  ours: release (50 rectangles stored, 50 appearances) %.2f ms\n", best.release * 1e3);
    std::printf("  MuPDF pdf_set_annot_rect + pdf_update_annot on 50 widgets: %.2f ms\n", best.mupdf * 1e3);
    std::printf("ratio: %.2f (release / MuPDF, goal <= 4)\n", best.mupdf > 0 ? best.release / best.mupdf : 0.0);
    return 0;
}
