// OCR of corpus pages against the tesseract command on the same images:
// the first pages of two corpus files drawn by the plug-in's render step at
// 144 dpi (kept as the engine reads them, and as PNG for the command), one
// OpenMP thread on both sides.
//
// One worker: each page recognised and laid out as text through the OCR
// engine alone, the model loaded beforehand (the median counts), against one
// tesseract process over the list of all pages (its model loaded once),
// total over pages. All cores: one PerformOCR of the plug-in over 4 x cores
// pages against the command in `cores` processes at once, in pages per
// minute. The words of each page are compared with the command's.
//
//   ocr_bench [pages per file, default 4]

#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include "textsight/OcrFiles.h"
#include "textsight/OcrPageImage.h"

#include <ocrengine/Engine.h>

#include <vellum/DocPage.h>
#include <vellum/DocPages.h>
#include <vellum/Document.h>
#include <vellum/Factory.h>
#include <vellum/Ocr.h>
#include <vellum/Render.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// One drawn page in both file forms. Its index in the images vector ties everything together:
// image i is page-i.bmp and page-i.png, its result is ours-i.pdf, and it is page i + 1 of
// anchor.pdf. The file and page fields serve later to assemble the long document.
struct PageImage {
    QString label; // file and page
    QString file;  // the corpus file
    int page = 0;  // 1-based
    QString bmp, png;
    double drawSeconds = 0; // drawn and written as the engine reads it (and as PNG)
};

// Words of a text, as a multiset.
QHash<QString, int> wordsOf(const QString &text)
{
    // For example "the cat the" gives the: 2, cat: 1. Case and punctuation stay, so "cat" and
    // "cat," count as different words. Empty parts from white space at either end are skipped.
    QHash<QString, int> words;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString &word : text.split(space, Qt::SkipEmptyParts))
        ++words[word];
    return words;
}

// Shared words over the anchor's words, as multisets.
double agreement(const QHash<QString, int> &ours, const QHash<QString, int> &anchor)
{
    // Example: the anchor has "the the cat", ours has "the cat dog". The total is 3, shared is 1 +
    // 1 = 2, the result 0.667. The extra "dog" costs nothing, because only the anchor's words are
    // walked; a word missing from ours reads as 0.
    int shared = 0, total = 0;
    for (auto it = anchor.begin(); it != anchor.end(); ++it) {
        total += it.value();
        shared += std::min(it.value(), ours.value(it.key()));
    }
    // An anchor without words counts as full agreement, which also avoids dividing by zero.
    return total ? double(shared) / double(total) : 1.0;
}

// Gives the program's standard output, or an empty string when it does not start or does not end
// in time. The exit code is not passed on, so a caller that needs a result has to look for it, as
// main does with anchor.pdf.
QString run(const QString &program, const QStringList &arguments, int timeoutMs = 600000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The largest resident size since the process started or since resetPeakResident(), in kB, or -1
// when it cannot be read. From "VmHWM:   123456 kB" the label's six characters are cut, the rest
// is trimmed, and the first word gives 123456.
long long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The peak resident size starts again from the present one.
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// One page through the engine: added, recognised with English, exported as
// its text-only PDF.
bool recognisePage(ocrengine::Engine *engine, const PageImage &image, const std::string &out)
{
    std::shared_ptr<ocrengine::FRDocument> document;
    std::shared_ptr<ocrengine::PrepareImageMode> prepare;
    std::shared_ptr<ocrengine::DocumentProcessingParams> processing;
    std::shared_ptr<ocrengine::PageProcessingParams> pageParams;
    std::shared_ptr<ocrengine::RecognizerParams> recognizer;
    std::shared_ptr<ocrengine::PDFExportParams> exportParams;
    if (engine->CreateFRDocument(&document) != ocrengine::S_OK)
        return false;
    engine->CreatePrepareImageMode(&prepare);
    // Both axes get the same fixed resolution with the automatic choice turned off, so every page
    // is recognised under one setting.
    prepare->SetOverwriteResolution(true);
    prepare->SetAutoOverwriteResolution(false);
    prepare->SetXResolutionToOverwrite(nsGXPDF::nsOcr::kOcrPageDpi);
    prepare->SetYResolutionToOverwrite(nsGXPDF::nsOcr::kOcrPageDpi);
    engine->CreateDocumentProcessingParams(&processing);
    engine->CreatePageProcessingParams(&pageParams);
    engine->CreateRecognizerParams(&recognizer);
    // The settings nest: the language goes into the recognizer's parameters, those into the
    // page's, those into the document's. Process receives only the outermost object.
    recognizer->SetTextLanguage(std::make_shared<ocrengine::TextLanguage>("eng"));
    pageParams->SetRecognizerParams(recognizer);
    processing->SetPageProcessingParams(pageParams);
    engine->CreatePDFExportParams(&exportParams);
    // The steps depend on each other and the chain stops at the first that fails. Close still runs
    // afterwards, because the result is kept in a variable instead of returned at once.
    const bool ok = document->AddImageFile(QFile::encodeName(image.bmp).toStdString(), prepare.get(), nullptr) ==
                        ocrengine::S_OK &&
                    document->Process(processing.get()) == ocrengine::S_OK &&
                    document->Export(out, ocrengine::FEF_PDF, exportParams.get()) == ocrengine::S_OK;
    document->Close();
    return ok;
}

} // namespace

// The limit is put in the environment and the program replaces itself with the same arguments; the
// second start finds the variable and skips the block. A value set by the caller is kept. The
// tesseract processes started later inherit the same limit.
int main(int argc, char **argv)
{
    // Tesseract's OpenMP reads its limit as the library loads: before main.
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
        // Reached only when execv fails, since a successful call does not return.
        std::printf("cannot start again with OMP_THREAD_LIMIT=1\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as it is printed even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Zero, a negative number or text that is no number ends up as 1 page per file.
    const int perFile = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    QTemporaryDir dir;

    // The pages as the plug-in draws them for recognition.
    std::vector<PageImage> images;
    nsVellum::IPDFFactory *factory = CreateFactory();
    nsVellum::IPDFRender *render = factory ? factory->CreateRender() : nullptr;
    if (!render) {
        std::printf("no renderer\n");
        return 1;
    }
    for (const char *name : {"pdfjs-tracemonkey.pdf", "pdfjs-freeculture.pdf"}) {
        const QString path = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + QLatin1String(name);
        // A missing corpus ends the run with success, so the benchmark counts as skipped and not
        // as failed.
        if (!QFile::exists(path)) {
            std::printf("no corpus\n");
            return 0;
        }
        auto document = GXPDFDocument::newDocument();
        if (!document || document->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1) {
            std::printf("%s does not open\n", name);
            continue;
        }
        nsVellum::IPDFDocPages *pages = document->pdfDocumentObject()->GetDocPages();
        // A short file gives all its pages, and a missing page list gives none.
        const int count = std::min<int>(perFile, pages ? pages->GetPageCount() : 0);
        for (int i = 0; i < count; ++i) {
            QElapsedTimer drawing;
            drawing.start();
            nsVellum::IPDFDocPage *page = pages->GetPage(i);
            std::vector<uint8_t> samples;
            int32_t width = 0, height = 0;
            const bool drawn = nsGXPDF::nsOcr::DrawOcrPageImage(render, page, &samples, &width, &height);
            // The samples lie in our own vector, so the page can go before they are written to
            // disk. A page that could not be drawn is left out, and the benchmark goes on with the
            // others.
            if (page)
                page->Release();
            if (!drawn)
                continue;
            PageImage image;
            image.label = QStringLiteral("%1 p%2").arg(QLatin1String(name)).arg(i + 1);
            image.file = path;
            image.page = i + 1;
            // The number is the image's place in the vector, not its page in the file. Names
            // therefore do not clash between the two files and have no gaps; after a failed write
            // the next page takes the same number.
            image.bmp = dir.filePath(QStringLiteral("page-%1.bmp").arg(images.size()));
            image.png = dir.filePath(QStringLiteral("page-%1.png").arg(images.size()));
            const std::u32string bmp = nsGXPDF::nsOcr::str_convert(QFile::encodeName(image.bmp).toStdString());
            // The QImage only wraps the samples, with four bytes to a pixel, so a row of 1224
            // pixels takes 4896 bytes. The vector must live until save returns.
            if (!SaveImage(samples.data(), samples.size(), width, height, bmp) ||
                !QImage(samples.data(), width, height, width * 4, QImage::Format_RGB32).save(image.png)) {
                std::printf("cannot keep the image of %s\n", qPrintable(image.label));
                continue;
            }
            image.drawSeconds = seconds(drawing);
            images.push_back(image);
        }
        if (pages)
            pages->Release();
    }
    render->Release();
    factory->Release();
    const int n = int(images.size());
    // Everything below relies on at least one image: images[0] for the warm-up, the divisions by n
    // and the k % n that repeats the pages.
    if (n == 0) {
        std::printf("no pages\n");
        return 1;
    }

    // One worker: the engine with its model loaded.
    ocrengine::StartupValues values;
    ocrengine::Engine *engine = nullptr;
    if (ocrengine::GetEngineObjectEx(&values, &engine) != ocrengine::S_OK || !engine) {
        std::string error;
        ocrengine::GetFREngineErrorInfo(&error);
        std::printf("the OCR engine does not start: %s\n", error.c_str());
        return 1;
    }
    // An untimed pass over the first page, so that work done once at the first recognition stays
    // out of the times. Its PDF is not read again.
    if (!recognisePage(engine, images[0], dir.filePath(QStringLiteral("warm.pdf")).toStdString())) {
        std::printf("recognition fails\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer timer;
        timer.start();
        // One failure ends the run, since times must hold an entry for every image: it is later
        // read by the image's index.
        if (!recognisePage(engine, images[size_t(i)],
                           QFile::encodeName(dir.filePath(QStringLiteral("ours-%1.pdf").arg(i))).toStdString())) {
            std::printf("recognition fails on %s\n", qPrintable(images[size_t(i)].label));
            return 1;
        }
        times.push_back(seconds(timer));
    }
    delete engine;
    ocrengine::DeinitializeEngine();
    // A sorted copy, because times has to keep the page order for the report. With 8 pages the
    // median is the mean of sorted[3] and sorted[4], with 5 it is sorted[2].
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = n % 2 ? sorted[size_t(n / 2)] : (sorted[size_t(n / 2 - 1)] + sorted[size_t(n / 2)]) / 2;

    // The command over the same images: one process, its model loaded once.
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    {
        // The block closes the file before tesseract starts, which writes out what is still
        // buffered; otherwise the command could read a cut list.
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (const PageImage &image : images)
            file.write(QFile::encodeName(image.png) + "\n");
    }
    QElapsedTimer timer;
    timer.start();
    // Resolution and language match our side, and the PDF holds only text, as ours does. The time
    // includes the start of the process and the loading of its model. Tesseract adds ".pdf" to the
    // output name itself.
    run(QStringLiteral("tesseract"), {list, dir.filePath(QStringLiteral("anchor")), QStringLiteral("--dpi"),
                                      QStringLiteral("144"), QStringLiteral("-l"), QStringLiteral("eng"),
                                      QStringLiteral("-c"), QStringLiteral("textonly_pdf=1"), QStringLiteral("pdf")});
    const double anchorTotal = seconds(timer);
    if (!QFile::exists(dir.filePath(QStringLiteral("anchor.pdf")))) {
        std::printf("the tesseract command made nothing\n");
        return 1;
    }

    std::printf("%d pages at 144 dpi, one OpenMP thread each side\n", n);
    double worst = 1.0;
    for (int i = 0; i < n; ++i) {
        const PageImage &image = images[size_t(i)];
        const QString ours = run(QStringLiteral("pdftotext"),
                                 {dir.filePath(QStringLiteral("ours-%1.pdf").arg(i)), QStringLiteral("-")});
        // A separate run for the plain text, outside the timing. It shows what the command reads
        // without the detour through a PDF.
        const QString anchor = run(QStringLiteral("tesseract"), {image.png, QStringLiteral("stdout"),
                                                                 QStringLiteral("--dpi"), QStringLiteral("144"),
                                                                 QStringLiteral("-l"), QStringLiteral("eng")});
        // The same page taken from the command's PDF. It passes through pdftotext just like ours,
        // so effects of that extraction touch both sides of the second comparison.
        const QString anchorPdf = run(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-f"), QString::number(i + 1), QStringLiteral("-l"),
                                       QString::number(i + 1), dir.filePath(QStringLiteral("anchor.pdf")),
                                       QStringLiteral("-")});
        const double agreed = agreement(wordsOf(ours), wordsOf(anchor));
        // The lowest value follows the agreement with the plain text only; the one with the PDF is
        // just printed.
        worst = std::min(worst, agreed);
        std::printf("  %-26s ours %.2f s (drawn in %.2f s); word agreement with the command's text %.3f, with "
                    "its PDF's %.3f\n",
                    qPrintable(image.label), times[size_t(i)], image.drawSeconds, agreed,
                    agreement(wordsOf(ours), wordsOf(anchorPdf)));
    }
    std::printf("word agreement: lowest %.3f (goal >= 0.98)\n", worst);
    std::printf("one worker, per page: ours %.3f s (median), anchor %.3f s (one process, %.2f s for %d pages)\n",
                median, anchorTotal / n, anchorTotal, n);
    double oursTotal = 0;
    for (double t : times)
        oursTotal += t;
    std::printf("one worker, all pages: ours %.2f s summed (mean %.3f s a page)\n", oursTotal, oursTotal / n);
    // One process over the whole list gives no time per page, so our median is set against its
    // mean. The second figure compares the totals, where the number of pages cancels out.
    std::printf("ratio: ours/anchor %.2f (median over the anchor's mean, goal <= 1.1); means %.2f\n",
                median / (anchorTotal / n), oursTotal / anchorTotal);

    // All cores: one run of the plug-in over 4 x cores pages.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // hardware_concurrency may answer 0 when it does not know, so at least one core is assumed.
    const int total = 4 * cores;
    QStringList assemble{QStringLiteral("--empty"), QStringLiteral("--pages")};
    for (int k = 0; k < total; ++k) {
        // The images are repeated in turn until the total is reached: with 8 images and 4 cores,
        // 16 pages, each image twice. qpdf takes the arguments as pairs of a file and a page
        // number.
        const PageImage &image = images[size_t(k % n)];
        assemble << image.file << QString::number(image.page);
    }
    const QString many = dir.filePath(QStringLiteral("many.pdf"));
    assemble << QStringLiteral("--") << many;
    QProcess::execute(QStringLiteral("qpdf"), assemble);
    // Each step down to the processor yields null when the one before it did, so a single test
    // below covers a library that does not load, a missing symbol and a refused object.
    void *plugin = ::dlopen(QW_TEXTSIGHT_PATH, RTLD_LAZY | RTLD_LOCAL);
    auto create = plugin ? reinterpret_cast<nsVellum::IPDFOcrFactory *(*)()>(::dlsym(plugin, "CreateOcrFactory"))
                         : nullptr;
    nsVellum::IPDFOcrFactory *ocrFactory = create ? create() : nullptr;
    nsVellum::IPDFOcrProcessor *processor = ocrFactory ? ocrFactory->CreateOcrPdfProcesser(nullptr) : nullptr;
    auto document = GXPDFDocument::newDocument();
    // The page count also reveals a qpdf run that failed or left pages out, as its exit code is
    // not looked at.
    if (!processor || !document ||
        document->openPassword(GXPDFStream::pdfObjectMode(many, 0), QString()) != 1 ||
        int(document->pageCount()) != total) {
        std::printf("no OCR plug-in or no document of %d pages\n", total);
        return 1;
    }
    // Clears the peak left by the single-worker part, so the value read next is about the present
    // size and the later one belongs to PerformOCR.
    resetPeakResident();
    const long long before = peakResidentKb();
    timer.restart();
    const int32_t result = processor->PerformOCR(document->pdfDocumentObject(), nullptr);
    const double ours = seconds(timer);
    const long long peak = peakResidentKb();

    // The command in `cores` processes at once over the same images.
    QList<QProcess *> processes;
    timer.restart();
    for (int c = 0; c < cores; ++c) {
        const QString part = dir.filePath(QStringLiteral("list-%1.txt").arg(c));
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // The pages are dealt out in turn: with 4 cores, process 1 gets k = 1, 5, 9 and 13. As the
        // total is 4 x cores, each process has exactly four.
        for (int k = c; k < total; k += cores)
            file.write(QFile::encodeName(images[size_t(k % n)].png) + "\n");
        file.close();
        // A QProcess cannot be copied, so the list holds pointers; qDeleteAll frees them once all
        // have ended.
        auto *process = new QProcess;
        process->start(QStringLiteral("tesseract"),
                       {part, dir.filePath(QStringLiteral("anchor-%1").arg(c)), QStringLiteral("--dpi"),
                        QStringLiteral("144"), QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("-c"),
                        QStringLiteral("textonly_pdf=1"), QStringLiteral("pdf")});
        processes << process;
    }
    // Their resident sizes together, sampled while they run.
    long long anchorPeakKb = 0;
    for (;;) {
        long long sum = 0;
        bool running = false;
        for (QProcess *process : processes) {
            if (process->state() == QProcess::NotRunning)
                continue;
            running = true;
            QFile status(QStringLiteral("/proc/%1/status").arg(process->processId()));
            // A process may end between the state check and this read; its status file is then
            // gone and it adds nothing to the sum.
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray &line : status.readAll().split('\n'))
                    if (line.startsWith("VmRSS:"))
                        sum += line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        anchorPeakKb = std::max(anchorPeakKb, sum);
        if (!running)
            break;
        // No event loop runs here, so this short wait is what lets each QProcess notice its end.
        // Without it state() would go on saying running and the loop would not stop.
        for (QProcess *process : processes)
            process->waitForFinished(5);
        QThread::msleep(20);
    }
    const double anchor = seconds(timer);
    qDeleteAll(processes);

    // For example 32 pages in 16 s are 60 x 32 / 16 = 120 pages a minute.
    const double oursPerMinute = 60.0 * total / ours, anchorPerMinute = 60.0 * total / anchor;
    std::printf("all cores (%d workers, %d pages): ours %.1f pages/min (PerformOCR %.2f s, result %d: drawing, "
                "recognition, text laid over the pages), anchor %.1f pages/min (%d processes, %.2f s)\n",
                cores, total, oursPerMinute, ours, int(result), anchorPerMinute, cores, anchor);
    // With a median of 2 s one worker makes 30 pages a minute, so 120 on all cores would be a
    // speed-up of 4.
    std::printf("speed-up over one worker: %.1f x (one worker %.1f pages/min)\n", oursPerMinute / (60.0 / median),
                60.0 / median);
    std::printf("peak resident: ours %.0f MB (%.0f MB before the run); the command's %d processes together %.0f MB\n",
                double(peak) / 1024, double(before) / 1024, cores, double(anchorPeakKb) / 1024);
    // This ratio compares pages per minute, so higher is better; the single-worker ratio above
    // compares times, where lower is better.
    std::printf("ratio (all cores): ours/anchor %.2f (goal >= 0.9)\n", oursPerMinute / anchorPerMinute);
    processor->Release();
    ocrFactory->Release();
    return 0;
}
