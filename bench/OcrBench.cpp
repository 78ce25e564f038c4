// OCR of corpus pages through the plug-in against the tesseract command on
// the same pages drawn at 144 dpi, one OpenMP thread on both sides.
// Arguments: [pages per file, default 4].

#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/Ocr.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char **argv)
{
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    QCoreApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    void *plugin = ::dlopen(QW_TEXTSIGHT_PATH, RTLD_LAZY | RTLD_LOCAL);
    auto create = plugin ? reinterpret_cast<nsVellum::IPDFOcrFactory *(*)()>(::dlsym(plugin, "CreateOcrFactory"))
                         : nullptr;
    nsVellum::IPDFOcrFactory *factory = create ? create() : nullptr;
    nsVellum::IPDFOcrProcessor *processor = factory ? factory->CreateOcrPdfProcesser(nullptr) : nullptr;
    if (!processor) {
        std::printf("no OCR plug-in: %s\n", ::dlerror());
        return 1;
    }
    double oursTotal = 0, anchorTotal = 0;
    int pagesTotal = 0;
    for (const char *name : {"pdfjs-tracemonkey.pdf", "pdfjs-freeculture.pdf"}) {
        const QString path = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + QLatin1String(name);
        if (!QFile::exists(path)) {
            std::printf("no corpus\n");
            return 0;
        }
        QTemporaryDir dir;
        // The first pages only, as their own document.
        const QString part = dir.filePath(QStringLiteral("part.pdf"));
        QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), path,
                                                   QStringLiteral("1-%1").arg(pages), QStringLiteral("--"), part});
        auto document = GXPDFDocument::newDocument();
        if (!document || document->openPassword(GXPDFStream::pdfObjectMode(part, 0), QString()) != 1) {
            std::printf("%s does not open\n", name);
            continue;
        }
        const int n = int(document->pageCount());
        processor->Reset();
        QElapsedTimer timer;
        timer.start();
        const int32_t result = processor->PerformOCR(document->pdfDocumentObject(), nullptr);
        const double ours = seconds(timer);

        // The anchor: the same pages drawn at 144 dpi, one tesseract process.
        QProcess::execute(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                     QStringLiteral("144"), QStringLiteral("-o"),
                                                     dir.filePath(QStringLiteral("page-%d.png")), part});
        QFile list(dir.filePath(QStringLiteral("list.txt")));
        list.open(QIODevice::WriteOnly);
        for (int i = 1; i <= n; ++i)
            list.write(QFile::encodeName(dir.filePath(QStringLiteral("page-%1.png").arg(i))) + "\n");
        list.close();
        timer.restart();
        QProcess::execute(QStringLiteral("tesseract"),
                          {list.fileName(), dir.filePath(QStringLiteral("out")), QStringLiteral("--dpi"),
                           QStringLiteral("144"), QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("-c"),
                           QStringLiteral("textonly_pdf=1"), QStringLiteral("pdf")});
        const double anchor = seconds(timer);
        std::printf("%s: %d pages, result %d, ours %.2f s (render, workers = min(cores, pages), text layer), "
                    "tesseract %.2f s (one process)\n",
                    name, n, result, ours, anchor);
        oursTotal += ours;
        anchorTotal += anchor;
        pagesTotal += n;
    }
    if (pagesTotal > 0 && anchorTotal > 0)
        std::printf("per page: ours %.3f s, anchor %.3f s; ratio: ours/anchor %.2f\n", oursTotal / pagesTotal,
                    anchorTotal / pagesTotal, oursTotal / anchorTotal);
    return 0;
}
