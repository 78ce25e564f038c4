// Printing: a corpus document printed at 300 dpi to a PDF file through the
// print view (each page rendered through the engine in bands at the
// printer's resolution), against `mutool draw -r 300` of the same file to
// PNG, timed in the same run. The ratio should stay within 3.
//
//   print_bench [rounds] [file]

#include "BenchSupport.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Printing/MVPDFPrintView.h"
#include "Shell/Printing/MVPrintAccessoryController.h"

#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-tracemonkey.pdf");
    if (path.isEmpty())
        return 1;
    QTemporaryDir dir;
    auto document = MVDocument::document();
    if (!document || document->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
        std::printf("could not open %s\n", qPrintable(path));
        return 1;
    }
    MVPrintAccessoryController accessory;
    double best = 0, bestMutool = 0;
    for (int round = 0; round < rounds; ++round) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setResolution(300);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        MVPDFPrintView view(document.get(), &accessory);
        const auto start = Clock::now();
        if (!view.printToPrinter(&printer)) {
            std::printf("printing failed\n");
            return 1;
        }
        const double printed = seconds(start);

        const auto mutoolStart = Clock::now();
        const int code = QProcess::execute(QStringLiteral("mutool"),
                                           {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                            QStringLiteral("300"), QStringLiteral("-o"),
                                            dir.filePath(QStringLiteral("page-%d.png")), path});
        const double drawn = seconds(mutoolStart);
        if (code != 0) {
            std::printf("mutool failed (%d)\n", code);
            return 1;
        }
        best = round == 0 ? printed : std::min(best, printed);
        bestMutool = round == 0 ? drawn : std::min(bestMutool, drawn);
    }
    std::printf("pages %ld\n", document->pageCount());
    std::printf("print view, 300 dpi to PDF: %.3f s\n", best);
    std::printf("mutool draw -r 300 to PNG: %.3f s\n", bestMutool);
    std::printf("ratio %.2f\n", best / bestMutool);
    return 0;
}
