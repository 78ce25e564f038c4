/*
 * Builds the PDF files the converter tests run on and drives the shared converter for them. One
 * three-page document is written by hand, and the cut, encrypted and scanned variants are made
 * from it with qpdf and mutool, once per process, when fixtures() is first called. convert() hangs
 * a Recorder on the runner, starts it and turns the event loop until the run ends; the recorder
 * writes each callback down as a line of text that tests compare. The page words tie both halves
 * together: they are drawn into the PDF and then looked for in the output. A static initialiser
 * moves the settings folder aside before main().
 */
#include "TransmuteFixtures.h"

#include "testsupport/PdfBuilder.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace transmutetest {

namespace {

// The configuration folder of this process, before anything reads settings.
QTemporaryDir &configFolder()
{
    // Being local to the function, the folder is created on the first call, so the initialiser
    // below can use it during static initialisation.
    static QTemporaryDir dir;
    return dir;
}
const bool kConfigured = [] {
    // Set before main(), so that the tests neither read nor change the settings of the user who
    // runs them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder().path()));
    return true;
}();

// Gives one line of page content, with the position in points from the lower left corner. The text
// goes between parentheses without escaping, so it must hold no parentheses or backslashes, and
// only Latin-1 characters.
QByteArray textAt(double x, double y, int size, const QString &text)
{
    return "BT /F1 " + QByteArray::number(size) + " Tf " + QByteArray::number(x) + ' ' + QByteArray::number(y)
           + " Td (" + text.toLatin1() + ") Tj ET\n";
}

QByteArray plainPdf()
{
    QByteArray page1 = textAt(72, 720, 24, pageWords(1).join(QLatin1Char(' ')));
    // An image fills a unit square, so the matrix scales it to 144 by 144 points at (72, 500). The
    // q and Q keep that scaling from reaching anything drawn later.
    page1 += "q 144 0 0 144 72 500 cm /Im1 Do Q\n";
    const QByteArray page2 = textAt(72, 720, 24, pageWords(2).join(QLatin1Char(' ')));
    const QStringList &w3 = pageWords(3);
    QByteArray page3 = textAt(72, 720, 24, w3.mid(0, 3).join(QLatin1Char(' ')));
    // The last six words form a table of three rows and two columns. Row 0 puts words 3 and 4,
    // "Widgets" and "42", at height 640; row 2 puts words 7 and 8 at 640 - 60 = 580.
    for (int row = 0; row < 3; ++row) {
        page3 += textAt(72, 640 - 30 * row, 14, w3[3 + 2 * row]);
        page3 += textAt(320, 640 - 30 * row, 14, w3[4 + 2 * row]);
    }
    QByteArray pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels += QByteArray(1, char(x * 16)) + char(y * 16) + char(128);
    auto stream = [](const QByteArray &dict, const QByteArray &data) {
        return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    const QByteArray resources = "/Resources << /Font << /F1 4 0 R >> /XObject << /Im1 5 0 R >> >>";
    // References such as "4 0 R" count on the position in this list, starting at 1: font 4, image
    // 5, pages 6 to 8, their contents 9 to 11. The empty third object holds its place, so taking
    // it out would shift all that follow.
    return qwtest::pdfFromObjects(
        {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [6 0 R 7 0 R 8 0 R] /Count 3 >>",
            "<< >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
            stream("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                   pixels),
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + resources + " /Contents 9 0 R >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + resources + " /Contents 10 0 R >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + resources + " /Contents 11 0 R >>",
            stream("", page1),
            stream("", page2),
            stream("", page3),
        },
        "%PDF-1.7\n");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too, so no fixture is used half written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The pages drawn by mutool at 300 dpi, placed as pictures in a new PDF.
bool makeScanned(const QString &source, const QString &folder, const QString &target)
{
    const QString pattern = QDir(folder).filePath(QStringLiteral("scan-%d.png"));
    // mutool puts the page number in place of %d, starting at 1. A tool that can't be started
    // gives a negative code, so it fails here as well.
    if (QProcess::execute(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                     QStringLiteral("300"), QStringLiteral("-o"), pattern, source})
        != 0)
        return false;
    QPdfWriter writer(target);
    // At 300 dpi a page of 612 by 792 points is 2550 by 3300 pixels, the size mutool draws it, so
    // the pictures go in with hardly any scaling.
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 1; page <= 3; ++page) {
        // The writer starts with its first page open. Asking for a new one before page 1 would put
        // a blank page in front.
        if (page > 1)
            writer.newPage();
        const QImage image(QDir(folder).filePath(QStringLiteral("scan-%1.png").arg(page)));
        if (image.isNull())
            return false;
        painter.drawImage(QRect(0, 0, writer.width(), writer.height()), image);
    }
    return painter.end();
}

} // namespace

// No word stands on two pages, so the output tells which pages were converted. The order is the
// reading order wordsInOrder() relies on, and plainPdf() picks the words of page 3 by index. Any
// number other than 1 or 2 gives the third list.
const QStringList &pageWords(int page)
{
    static const QStringList one{QStringLiteral("Amberfield"), QStringLiteral("Aquila"), QStringLiteral("Apricot")};
    static const QStringList two{QStringLiteral("Bristlecone"), QStringLiteral("Borealis"), QStringLiteral("Bramble")};
    static const QStringList three{QStringLiteral("Cormorant"), QStringLiteral("Cassiopeia"),
                                   QStringLiteral("Clementine"), QStringLiteral("Widgets"),
                                   QStringLiteral("42"),        QStringLiteral("Gadgets"),
                                   QStringLiteral("17"),        QStringLiteral("Shipped"),
                                   QStringLiteral("2024-03-15")};
    return page == 1 ? one : page == 2 ? two : three;
}

const Fixtures &fixtures()
{
    // Declared before the fixtures, so the folder exists when they are built, and kept until the
    // process ends because the paths point into it.
    static QTemporaryDir dir;
    static Fixtures f = [] {
        Fixtures made;
        made.folder = dir.path();
        made.plain = dir.filePath(QStringLiteral("plain.pdf"));
        made.userLocked = dir.filePath(QStringLiteral("locked.pdf"));
        made.ownerOnly = dir.filePath(QStringLiteral("nocopy.pdf"));
        made.truncated = dir.filePath(QStringLiteral("truncated.pdf"));
        made.scanned = dir.filePath(QStringLiteral("scanned.pdf"));
        const QByteArray pdf = plainPdf();
        // The cut file keeps the first third of the bytes. A PDF has its cross-reference table and
        // trailer at the end, so both are lost.
        if (!writeFile(made.plain, pdf) || !writeFile(made.truncated, pdf.left(pdf.size() / 3))) {
            made.problem = QStringLiteral("cannot write fixtures");
            return made;
        }
        const QString qpdf = QStringLiteral("qpdf");
        // The first file needs "user" to open. The second has an empty user password, so it opens
        // without asking, but extraction is barred until "owner" is given.
        if (QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                                     QStringLiteral("256"), QStringLiteral("--"), made.plain, made.userLocked})
                != 0
            || QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                        QStringLiteral("256"), QStringLiteral("--extract=n"), QStringLiteral("--"),
                                        made.plain, made.ownerOnly})
                   != 0) {
            made.problem = QStringLiteral("qpdf --encrypt failed");
            return made;
        }
        // Made last, as it draws the plain file. On a failure "ok" stays false and "problem" tells
        // the tests what to print when they skip.
        if (!makeScanned(made.plain, made.folder, made.scanned)) {
            made.problem = QStringLiteral("mutool draw failed");
            return made;
        }
        made.ok = true;
        return made;
    }();
    return f;
}

void Recorder::note(const QString &event)
{
    // The callbacks all come through here, so one test of the thread covers them. The flag stays
    // set once a single event has arrived off the main thread.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        outcome.offMainThread = true;
    outcome.events << event;
}

static QString nameOf(const std::shared_ptr<DVFileItem> &item)
{
    // Only the file name goes into the events, as the folder is a temporary one that changes from
    // run to run.
    return QFileInfo(item->srcFilePath()).fileName();
}

void Recorder::converterObjectDidAllFileStart(DVConvertObject *) { note(QStringLiteral("all-start")); }
void Recorder::converterObjectWillFileStartFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &item)
{
    note(QStringLiteral("will ") + nameOf(item));
}
void Recorder::converterObjectFileItemProgress(DVConvertObject *, const std::shared_ptr<DVFileItem> &item, double p)
{
    note(QStringLiteral("progress %1 %2").arg(nameOf(item)).arg(p));
}
void Recorder::converterObjectDidFileFinishFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &item)
{
    // Read inside the callback, so a test can tell whether the status was already set when the
    // event came, not merely by the end of the run.
    statusAtFinish.push_back(item->status());
    note(QStringLiteral("finish ") + nameOf(item));
}
void Recorder::converterObjectDidFileSkippedFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &item)
{
    note(QStringLiteral("skip ") + nameOf(item) + QStringLiteral(": ") + item->skipReason());
}
void Recorder::converterObjectDidAllFileFinish(DVConvertObject *)
{
    note(QStringLiteral("all-finish"));
    // Only this event and a cancel end a run; a finished or skipped file doesn't. The waiting
    // loops watch this flag.
    ended = true;
}
void Recorder::converterObjectDidCancelFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &item)
{
    note(QStringLiteral("cancel ") + nameOf(item));
    ended = true;
}
void Recorder::converterObjectOcrInitFailed(DVConvertObject *, long id)
{
    note(QStringLiteral("ocr-failed %1").arg(id));
}

// Blocks the caller but keeps the event loop turning, so callbacks can arrive. On a timeout it
// returns what was recorded so far, without an end event. The recorder is local, so both ways out
// take it off the shared runner first.
Outcome convert(const std::vector<std::shared_ptr<DVFileItem>> &items, int timeoutMs)
{
    Recorder recorder;
    DVConvertObject &runner = DVConvertObject::shareInstance();
    runner.setDelegate(&recorder);
    runner.setFileList(QList<std::shared_ptr<DVFileItem>>(items.begin(), items.end()));
    if (!runner.start()) {
        runner.setDelegate(nullptr);
        // A refused start comes back as an event of its own, so a comparison of events fails with
        // a readable cause.
        return {{QStringLiteral("not started")}, false};
    }
    (void)QTest::qWaitFor([&] { return recorder.ended; }, timeoutMs);
    // Anything after the end would show here.
    QTest::qWait(50);
    runner.setDelegate(nullptr);
    return recorder.outcome;
}

QByteArray tool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(program, arguments);
    // Allows two minutes. A program that didn't start, ran over or crashed has no exit code of its
    // own, so -1 stands for all three.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    // A null array means failure. A program that succeeds without printing gives an empty array
    // that isn't null, so callers can tell the two apart.
    return process.exitCode() == 0 ? (out.isNull() ? QByteArray("") : out) : QByteArray();
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool wordsInOrder(const QString &text, const QStringList &words, QString *why)
{
    qsizetype at = 0;
    for (const QString &w : words) {
        const qsizetype found = text.indexOf(w, at);
        if (found < 0) {
            *why = QStringLiteral("\"%1\" missing or out of order in: %2").arg(w, text.left(600));
            return false;
        }
        // The search goes on behind the word just found: a match at 0 with 10 letters moves it to
        // 10. That enforces the order, and a word listed twice has to occur twice.
        at = found + w.size();
    }
    return true;
}

// Looks for plain substrings, so a word inside a longer one counts as present. Empty text passes,
// so a caller should also check that the wanted words are there. The reason is written only on
// failure.
bool noneOf(const QString &text, const QStringList &words, QString *why)
{
    for (const QString &w : words) {
        if (text.contains(w)) {
            *why = QStringLiteral("\"%1\" should not be in the output").arg(w);
            return false;
        }
    }
    return true;
}

} // namespace transmutetest
