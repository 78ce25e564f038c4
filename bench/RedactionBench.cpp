// Applying redaction marks over 100 pages of text, then saving: ours against
// MuPDF's redaction of the same marks in a copy. Both outputs are read back
// with pdftotext for covered words that survived (there must be none).
//
//   redaction_bench [--corpus]   (--corpus: then a mark over page 1's first
//   line of every corpus file with text, checked with pdftotext and qpdf)

#include "BenchSupport.h"

#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "redaction/GXPDFRedaction.h"
#include "values/strings/GXPDFStream.h"
#include "progress/GXPDFProgress.h"
#include "notifications/NotificationCenter.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"

#include <mupdf/pdf.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>

namespace {

constexpr int kPages = 100;
constexpr double kHeight = 792;

// Forty lines a page; the covered ones say COVERED, the others keep.
QByteArray pageContent()
{
    QByteArray c = "BT /F1 10 Tf 12 TL 50 760 Td\n";
    for (int line = 0; line < 40; ++line) {
        QByteArray text;
        if (line < 3 || (line >= 10 && line < 16))
            text = "COVERED COVERED COVERED COVERED COVERED COVERED COVERED COVERED";
        else if (line == 20)
            text = "kept words kept words COVERED kept words kept words";
        else
            text = "kept words kept words kept words kept words kept words kept";
        c += "(" + text + ") Tj T*\n";
    }
    return c + "ET";
}

QByteArray document()
{
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < kPages; ++i)
        kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    const QByteArray content = pageContent();
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    for (int i = 0; i < kPages; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents 4 0 R >>";
        objects << "null";
    }
    return bench::pdfOfObjects(objects);
}

// The marks in user space: three lines, a paragraph, a word.
QList<QRectF> areas()
{
    auto line = [](int n) { return 760.0 - 12 * n; };
    return {QRectF(45, line(0) - 3, 400, 12),  QRectF(45, line(1) - 3, 400, 12), QRectF(45, line(2) - 3, 400, 12),
            QRectF(45, line(15) - 3, 400, 72), QRectF(150, line(20) - 3, 48, 12)};
}

int coveredLeft(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    return int(p.readAllStandardOutput().count("COVERED"));
}

// The same marks applied through the document view as the Apply command
// runs them: burnt in on a worker under the progress sheet, finished on the
// main thread a mark at a time. The window stays live when nothing holds
// the main thread long: a 1 ms timer measures its longest stretch.
void viewApply(const QString &marked)
{
    auto document = MVDocument::document();
    document->setFilePath(marked);
    auto controller = std::make_unique<MVDocumentViewController>(document);
    MVStatusCenter::share()->registerStatusStatus(controller.get(), MVStatus::status());
    controller->view()->resize(1200, 800);
    controller->view()->show();
    QCoreApplication::processEvents();
    controller->openDocument();
    QCoreApplication::processEvents();
    QElapsedTimer clock, sinceTick;
    qint64 longest = 0;
    int positions = 0;
    auto &center = cocoa::NotificationCenter::defaultCenter();
    center.addObserver(&longest, GXPDFProgressValueNotification, [&](const cocoa::Notification &) { ++positions; });
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longest = std::max(longest, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    tick.start();
    controller->doApplyRedaction();
    while (controller->isRedactAnnotsExisted() && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (GXPDFRedaction::isRunningOnWorker(document.get()) && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    tick.stop();
    const double total = clock.nsecsElapsed() / 1e6;
    center.removeObserver(&longest);
    std::printf("applyToRedact through the document view: %lld marks in %.1f ms (%d positions), longest "
                "main-thread stretch %.1f ms (goal <= 100)\n",
                GXPDFRedaction::count(), total, positions, longest / 1e6);
    controller->closeDocument();
    controller.reset();
    MVStatusCenter::share()->clear();
}

// pdftotext's words of page 1 (points, y down from the top) and the box
// of its first line.
struct Word {
    QRectF box;
    QString text;
};

QByteArray toolOutput(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

QList<Word> firstPageWords(const QString &pdf, QRectF *firstLine = nullptr)
{
    const QString xml = QString::fromUtf8(toolOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
    static const QRegularExpression box(QStringLiteral(
        "<(line|word) xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)"));
    QList<Word> words;
    bool lineSeen = false;
    for (auto it = box.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        const QRectF r(QPointF(m.captured(2).toDouble(), m.captured(3).toDouble()),
                       QPointF(m.captured(4).toDouble(), m.captured(5).toDouble()));
        if (m.captured(1) == QLatin1String("line")) {
            if (!lineSeen && firstLine)
                *firstLine = r;
            lineSeen = true;
        } else {
            words.append({r, m.captured(6)});
        }
    }
    return words;
}

// Every corpus file with text on page 1 (not turned, not cropped away from
// the origin): a region mark over its first line, applied and saved. The
// line's area must read empty, the words clear of it stay, and so does the
// page count.
int corpusSweep()
{
    const QDir folder(QStringLiteral(QW_SHARED_DIR "/corpus/pdf"));
    const QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::printf("no corpus\n");
        return 0;
    }
    QTemporaryDir dir;
    int swept = 0, passed = 0, skipped = 0;
    for (const QString &name : files) {
        const QString file = folder.filePath(name);
        QRectF line;
        const QList<Word> before = firstPageWords(file, &line);
        auto doc = GXPDFDocument::newDocument();
        if (before.size() < 4 || line.isEmpty() || !doc
            || doc->openPassword(GXPDFStream::pdfObjectMode(file, 0), QString()) != GXPDFDocument::Opened) {
            ++skipped;
            continue;
        }
        auto page = doc->pageAtIndex(0);
        // pdftotext places words from the media box's corner, the page's
        // display from the crop box's: a crop box inside the media box
        // would put the mark beside the line.
        if (!page || page->rotate() != 0 || page->showRect().topLeft() != QPointF(0, 0)
            || page->showRect().size() != page->cropBox().size() || page->cropBox() != page->mediaBox()) {
            ++skipped;
            continue;
        }
        ++swept;
        const long pages = doc->pageCount();
        auto list = page->pdfPageAnnots();
        auto mark = list ? list->newAnnot(GXPDFPageAnnotKindRedaction) : nullptr;
        const QRectF area = line.adjusted(-1, -1, 1, 1);
        // Annotations and fields the mark meets go whole, and their words
        // with them: those are no loss of text outside the mark.
        QList<QRectF> goWhole;
        const auto meets = [&area](const QRectF &r) {
            const QRectF both = r.normalized().intersected(area);
            return both.width() > 0 && both.height() > 0;
        };
        for (const auto &annot : list ? list->annots() : GXPDFPageAnnotList())
            if (annot && meets(annot->rect()))
                goWhole << annot->rect().normalized();
        if (auto fields = page->pdfPageFields())
            for (const auto &field : fields->pageFields())
                if (field && meets(field->rect()))
                    goWhole << field->rect().normalized();
        int wentWhole = 0;
        QString problem;
        const QString out = dir.filePath(QStringLiteral("redacted-") + name);
        if (!mark) {
            problem = QStringLiteral("no mark");
        } else {
            mark->setRect(area);
            mark->setAnnotPoints({QVariant::fromValue(GXPDFPageAnnot::getPointsFromRect(area))});
            mark->setOverlayColor(Qt::black);
            list->updateAnnotsAppearance({mark});
            if (!GXPDFRedaction::share()->applyRedaction(doc.get(), false, nullptr)
                || !doc->saveToPathSecurityProgress(out, nullptr, nullptr))
                problem = QStringLiteral("not applied or not saved");
        }
        if (problem.isEmpty()) {
            // The line's box shrunk a little, never to nothing (pdftotext
            // reads a zero or negative size as the whole page): a font
            // without heights gives a line a fraction of a point tall.
            QRectF inner = line.adjusted(1, 1, -1, -1);
            if (inner.width() < 1)
                inner = QRectF(line.center().x() - 0.5, inner.y(), 1, inner.height());
            if (inner.height() < 1)
                inner = QRectF(inner.x(), line.center().y() - 0.5, inner.width(), 1);
            const QString left = QString::fromUtf8(toolOutput(
                QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), QString::number(int(inner.x())),
                 QStringLiteral("-y"), QString::number(int(inner.y())), QStringLiteral("-W"),
                 QString::number(std::max(1, int(inner.width()))), QStringLiteral("-H"),
                 QString::number(std::max(1, int(inner.height()))),
                 out, QStringLiteral("-")})).trimmed();
            if (!left.isEmpty())
                problem = QStringLiteral("text left under the mark: ") + left.left(40);
            const long after = toolOutput(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), out}).trimmed().toLong();
            if (problem.isEmpty() && after != pages)
                problem = QStringLiteral("%1 pages, was %2").arg(after).arg(pages);
            QStringList kept;
            for (const Word &w : firstPageWords(out))
                kept << w.text;
            for (const Word &w : before) {
                // A glyph of no advance still stands somewhere: QRectF meets nothing with a zero side.
                const QRectF box = w.box.adjusted(w.box.width() > 0 ? 0 : -0.01, w.box.height() > 0 ? 0 : -0.01,
                                                  w.box.width() > 0 ? 0 : 0.01, w.box.height() > 0 ? 0 : 0.01);
                if (!problem.isEmpty() || box.intersects(area.adjusted(-2, -2, 2, 2)) || kept.removeOne(w.text))
                    continue;
                if (std::any_of(goWhole.cbegin(), goWhole.cend(), [&box](const QRectF &r) { return r.intersects(box); }))
                    ++wentWhole;
                else
                    problem = QStringLiteral("word outside lost: ") + w.text;
            }
        }
        if (problem.isEmpty())
            ++passed;
        const QString whole = wentWhole ? QStringLiteral("ok (%1 words went with the fields and annotations the mark meets)").arg(wentWhole) : QStringLiteral("ok");
        std::printf("  %-40s %s\n", qPrintable(name), problem.isEmpty() ? qPrintable(whole) : qPrintable(problem));
        QFile::remove(out);
    }
    std::printf("corpus: %d files with text swept, %d as they should be, %d skipped (no text on page 1, turned or "
                "cropped)\n",
                swept, passed, skipped);
    return passed == swept ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.pdf"));
    const QString marked = dir.filePath(QStringLiteral("marked.pdf"));
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    const QString theirs = dir.filePath(QStringLiteral("mupdf.pdf"));
    {
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(document());
    }
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(input, 0), QString()) != GXPDFDocument::Opened) {
        std::printf("cannot open the input\n");
        return 1;
    }
    for (long i = 0; i < doc->pageCount(); ++i) {
        auto list = doc->pageAtIndex(i)->pdfPageAnnots();
        for (const QRectF &a : areas()) {
            auto mark = list->newAnnot(GXPDFPageAnnotKindRedaction);
            const QRectF shown(a.x(), kHeight - a.y() - a.height(), a.width(), a.height());
            mark->setRect(shown);
            mark->setAnnotPoints({QVariant::fromValue(GXPDFPageAnnot::getPointsFromRect(shown))});
            mark->setOverlayColor(Qt::black);
            list->updateAnnotsAppearance({mark});
        }
    }
    doc->saveToPathSecurityProgress(marked, nullptr, nullptr);

    QElapsedTimer timer;
    timer.start();
    GXPDFRedaction::share()->applyRedaction(doc.get(), false, nullptr);
    doc->saveToPathSecurityProgress(ours, nullptr, nullptr);
    const double oursMs = double(timer.nsecsElapsed()) / 1e6;

    fz_context *ctx = bench::quietMuPDFContext();
    timer.restart();
    fz_try(ctx)
    {
        pdf_document *pdf = pdf_open_document(ctx, marked.toLocal8Bit().constData());
        pdf_redact_options opts{0, PDF_REDACT_IMAGE_PIXELS};
        for (int i = 0; i < pdf_count_pages(ctx, pdf); ++i) {
            pdf_page *page = pdf_load_page(ctx, pdf, i);
            pdf_redact_page(ctx, pdf, page, &opts);
            fz_drop_page(ctx, &page->super);
        }
        pdf_write_options wopts = pdf_default_write_options;
        wopts.do_garbage = 1;
        pdf_save_document(ctx, pdf, theirs.toLocal8Bit().constData(), &wopts);
        pdf_drop_document(ctx, pdf);
    }
    fz_catch(ctx) std::printf("MuPDF failed: %s\n", fz_caught_message(ctx));
    const double theirsMs = double(timer.nsecsElapsed()) / 1e6;
    fz_drop_context(ctx);

    std::printf("ours (apply and save, %d pages): %.1f ms\n", kPages, oursMs);
    std::printf("MuPDF (pdf_redact_page and write): %.1f ms\n", theirsMs);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 3)\n", theirsMs > 0 ? oursMs / theirsMs : 0.0);
    std::printf("covered words left: ours %d, MuPDF %d\n", coveredLeft(ours), coveredLeft(theirs));
    viewApply(marked);
    return argc > 1 && QByteArray(argv[1]) == "--corpus" ? corpusSweep() : 0;
}
