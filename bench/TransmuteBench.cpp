// The converter against the programs people compare it with, on one long
// file: text against pdftotext, HTML against mutool convert, PNG at 150 dpi
// against mutool draw (wall time, best of N rounds, each side in the same
// run). Then the text fidelity: how closely the words of our text and Word
// outputs follow pdftotext -cropbox, beside mutool's own text.
//
// usage: transmute_bench [rounds] [file.pdf]
#include "BenchSupport.h"

#include "transmute/DVConverterObjectDelegate.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"
#include "transmute/DVTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <limits>

namespace {

// Turns the converter's callbacks into a blocking wait: wait() runs a local event loop, and
// whichever callback comes first, all files finished or one cancelled, ends it. A quit() issued
// before exec() has no effect in Qt, so the callback has to arrive after wait() has been entered.
class Waiter : public DVConverterObjectDelegate {
public:
    void converterObjectDidAllFileFinish(DVConvertObject *) override { m_loop.quit(); }
    // With a single item in the list, a cancel ends the run, so the loop is left here too and does
    // not depend on a finish callback following.
    void converterObjectDidCancelFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) override
    {
        m_loop.quit();
    }
    void wait() { m_loop.exec(); }

private:
    QEventLoop m_loop;
};

// Seconds for one conversion; the output lands at dest.
double ours(const QString &source, int format, const QString &dest, QString *written)
{
    // The item carries the whole request: source, format and destination go in before the run, and
    // the final path and status are read back from it afterwards.
    auto item = DVFileItem::fileItemWithFile(source);
    item->setOutFormat(format);
    item->setDestFilePath(dest);
    Waiter waiter;
    DVConvertObject &runner = DVConvertObject::shareInstance();
    runner.setDelegate(&waiter);
    runner.setFileList({item});
    // The clock starts after the item and runner are set up, so it covers start(), the conversion
    // and the return to this event loop.
    QElapsedTimer timer;
    timer.start();
    if (!runner.start())
        return -1;
    waiter.wait();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // The runner is a shared instance that outlives this call, while waiter lives on this stack
    // frame, so the pointer is taken back once the wait is over.
    runner.setDelegate(nullptr);
    if (written)
        *written = item->destFilePath();
    // Status 1 counts as success; with any other value the measured time is dropped and -1 tells
    // main() that the conversion failed.
    return item->status() == 1 ? seconds : -1;
}

// Runs an outside program to its end, without a time limit, and returns the wall time in seconds,
// process start included. A program that cannot start or exits with a nonzero code gives -1. Its
// error output goes through to this process's stderr, so the cause stays visible.
double anchor(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The system interpreter is preferred over whichever python3 comes first on PATH; the bare name is
// the fallback.
QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

// Word-sequence similarity (difflib's ratio) of each file to the reference;
// .docx files are read with python-docx.
QString similarity(const QString &reference, const QStringList &files)
{
    // Both sides are split on whitespace into word lists, so line breaks and spacing do not count.
    // The ratio is twice the matched words over the words of both lists: 3 matches between two
    // lists of 4 words give 6 / 8 = 0.750. The docx import sits inside the .docx branch, so plain
    // text files do not need that package.
    static const char *script = R"(
import difflib, sys
def words(path):
    if path.endswith('.docx'):
        # Paragraphs and tables in the order the body holds them.
        import docx
        from docx.table import Table
        from docx.text.paragraph import Paragraph
        document = docx.Document(path)
        out = []
        for child in document.element.body.iterchildren():
            if child.tag.endswith('}p'):
                out.append(Paragraph(child, document).text)
            elif child.tag.endswith('}tbl'):
                out.extend(cell.text for row in Table(child, document).rows for cell in row.cells)
        return ' '.join(out).split()
    return open(path, encoding='utf-8', errors='replace').read().split()
ref = words(sys.argv[1])
print(' '.join('%.3f' % difflib.SequenceMatcher(None, ref, words(f)).ratio() for f in sys.argv[2:]))
)";
    QProcess process;
    // With -c, sys.argv[0] is "-c" itself, so the reference arrives as argv[1] and the files from
    // argv[2] on. The figures come back in the order of files.
    process.start(python(), QStringList{QStringLiteral("-c"), QString::fromLatin1(script), reference} + files);
    process.waitForFinished(-1);
    // The script prints once, after all ratios are computed, so an exception in it leaves this
    // string empty. The caller detects that by counting the figures.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv);
    const QString source = bench::fileArgument(argc, argv, "pdfjs-freeculture.pdf");
    if (source.isEmpty())
        return 1;
    // Checked before anything is timed, so a missing program does not end the run halfway. Python
    // is not checked here, as only the closing fidelity figures need it.
    for (const char *tool : {"pdftotext", "mutool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("%s is not installed\n", tool);
            return 1;
        }
    }
    QTemporaryDir dir;
    std::printf("%s, %ld pages, best of %d\n", qPrintable(QFileInfo(source).fileName()),
                DVFileItem::fileItemWithFile(source)->pageCount(), rounds);

    // One comparison: our output format, the program it is measured against, a function building
    // that program's arguments from an output stem, and the highest acceptable ratio of our time
    // to the program's.
    struct Case {
        const char *name;
        int format;
        QString program;
        std::function<QStringList(const QString &out)> arguments;
        double goal;
    };
    const std::vector<Case> cases = {
        {"txt", DVOutputFormatTxt, QStringLiteral("pdftotext"),
         [&](const QString &out) { return QStringList{source, out + QStringLiteral(".txt")}; }, 1.5},
        {"html", DVOutputFormatHtml, QStringLiteral("mutool"),
         [&](const QString &out) {
             // With its pictures, as ours has them.
             return QStringList{QStringLiteral("convert"), QStringLiteral("-F"), QStringLiteral("html"),
                                QStringLiteral("-O"), QStringLiteral("preserve-images"),
                                QStringLiteral("-o"), out + QStringLiteral(".html"), source};
         },
         1.5},
        {"png 150 dpi", DVOutputFormatImage, QStringLiteral("mutool"),
         [&](const QString &out) {
             // The folder for the pages is made while the argument list is built, which happens
             // before anchor() is entered, so it is not part of the measured time. The %d in the
             // name below is left for mutool to fill with the page number.
             QDir().mkpath(out);
             return QStringList{QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("150"),
                                QStringLiteral("-o"), out + QStringLiteral("/page-%d.png"), source};
         },
         1.3},
    };
    QString ourText;
    for (const Case &c : cases) {
        // Starting from the largest double lets the first round replace both values.
        double best = std::numeric_limits<double>::max();
        double bestAnchor = best;
        for (int round = 0; round < rounds; ++round) {
            // Format and round are both part of the name, so no run writes over the output of
            // another; the "-anchor" suffix below keeps the other program's files apart from ours.
            const QString stem = dir.filePath(QStringLiteral("%1-%2").arg(c.format).arg(round));
            // HTML goes to an Index.html in a directory of its own, images get the bare stem, and
            // text gets a .txt file.
            const QString dest = c.format == DVOutputFormatHtml ? stem + QStringLiteral("/Index.html")
                                 : c.format == DVOutputFormatImage ? stem
                                                                   : stem + QStringLiteral(".txt");
            QString written;
            const double t = ours(source, c.format, dest, &written);
            if (t < 0) {
                std::printf("%s: our conversion failed\n", c.name);
                return 1;
            }
            best = std::min(best, t);
            // The text of the first round is kept for the fidelity check below; its file stays in
            // dir until main() ends.
            if (c.format == DVOutputFormatTxt && ourText.isEmpty())
                ourText = written;
            const double a = anchor(c.program, c.arguments(stem + QStringLiteral("-anchor")));
            if (a < 0) {
                std::printf("%s: %s failed\n", c.name, qPrintable(c.program));
                return 1;
            }
            bestAnchor = std::min(bestAnchor, a);
        }
        std::printf("%s: ours %.3f s, %s %.3f s\n", c.name, best, qPrintable(c.program), bestAnchor);
        // The two best times may come from different rounds. For example, 3.0 s against 2.0 s
        // prints 1.50, which just meets a goal of 1.5.
        std::printf("ratio %s: %.2f (goal <= %.1f)\n", c.name, best / bestAnchor, c.goal);
    }

    // Fidelity of the words, against pdftotext -cropbox.
    const QString reference = dir.filePath(QStringLiteral("reference.txt"));
    const QString theirs = dir.filePath(QStringLiteral("mutool.txt"));
    QString docx;
    anchor(QStringLiteral("pdftotext"), {QStringLiteral("-cropbox"), source, reference});
    anchor(QStringLiteral("mutool"), {QStringLiteral("convert"), QStringLiteral("-F"), QStringLiteral("text"),
                                      QStringLiteral("-o"), theirs, source});
    // This conversion is not part of the timings; its result is used just to tell success from
    // failure.
    if (ours(source, DVOutputFormatDocx, dir.filePath(QStringLiteral("ours.docx")), &docx) < 0) {
        std::printf("docx: our conversion failed\n");
        return 1;
    }
    // The order of this list fixes the meaning of the figures: 0 is our text, 1 our docx, 2
    // mutool's text.
    const QStringList figures = similarity(reference, {ourText, docx, theirs}).split(QLatin1Char(' '));
    // Splitting an empty string still yields one empty element, so a failed script gives a size of
    // 1, not 0. The timings are already printed by then, so the run still ends with 0.
    if (figures.size() != 3) {
        std::printf("text fidelity: no figures (python3 with python3-docx needed)\n");
        return 0;
    }
    std::printf("text fidelity against pdftotext -cropbox: ours txt %s, ours docx %s, mutool text %s\n",
                qPrintable(figures[0]), qPrintable(figures[1]), qPrintable(figures[2]));
    // Above 1 means our words follow the reference more closely than mutool's do: 0.950 against
    // 0.900 gives 1.056.
    std::printf("ratio fidelity ours txt / mutool: %.3f, ours docx / mutool: %.3f (goal >= 1)\n",
                figures[0].toDouble() / figures[2].toDouble(), figures[1].toDouble() / figures[2].toDouble());
    return 0;
}
