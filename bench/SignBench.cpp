// Times signing a large PDF with one signature field: the whole signing
// (read, ByteRange, digest, CMS, write) and the digest and CMS alone, against
// `openssl cms -sign` over the same signed bytes written to a file before
// (not timed), in the same run; then the peak memory over the file size.
//
//   sign_bench [megabytes] [file]   (default: 300 MB of page images written
//   here; a file given must hold an unsigned signature field)
//   sign_bench --dialog [megabytes]   (by hand: signs through the signing
//   dialog offscreen; prints the longest main-thread stretch while signing
//   and how long Cancel takes to end a run)
//
// The signing runs in a child process of this program, so that its peak
// memory is the signing's alone.

#include "document/GXPDFDocument.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "signature/GXPDFSignature.h"
#include "signature/GXPDFSignatureManager.h"
#include "signature/GXPDFSignatureCrypto.h"
#include "signature/GXPDFSignedData.h"
#include "values/strings/GXPDFStream.h"

#include "DocumentView/MVWindowController.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "panels/FilePanel.h"
#include "PageTools/Signatures/MVSignDocumentWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "windows/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
// Seconds gone by since the given point; the steady clock does not jump when the system time is
// set.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One password serves the PKCS #12 export, its loading and the dialog's prompt, so these have to
// agree.
const char kPassword[] = "bench-password";

// Waits without a time limit and takes a non-zero exit code as failure. A program that could not
// be started also answers false, with nothing after the colon in the message.
bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::printf("%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Pages of noise images (incompressible, about 3 MB each) until the size
// asked for; the first page holds an unsigned signature field.
bool writeLargePdf(const QString &path, qint64 bytes)
{
    const int side = 1000;
    // A page's pixels take 1000 x 1000 x 3 = 3,000,000 bytes, so 300 MB (314,572,800 bytes) gives
    // 104 pages. A small size still gives one.
    const int pages = int(std::max<qint64>(1, bytes / (qint64(side) * side * 3)));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QList<qint64> offsets;
    // The offset is noted before the body is written, and the new list size becomes the object
    // number: the first call writes object 1. Objects must therefore be written in the order of
    // the numbers that others refer to them by.
    const auto object = [&](const QByteArray &body) {
        offsets << out.pos();
        out.write(QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    out.write("%PDF-1.7\n");
    // 1 catalog, 2 pages, 3 the field, then per page: page, content, image.
    object("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [3 0 R] /SigFlags 3 >> >>");
    QByteArray kids;
    // Page i is object 4 + 3i, so the list reads 4, 7, 10 and so on, ahead of the pages themselves
    // being written.
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 3 * i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    // The field has no /V entry, which is what makes it unsigned. It names object 4 as its page,
    // and that page lists it in /Annots.
    object("<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [50 50 250 100] /P 4 0 R /F 4 >>");
    const QByteArray content = "q 612 0 0 792 0 0 cm /Im Do Q";
    // One buffer serves all pages. It may start uninitialized because it is filled before each
    // image is written.
    QByteArray pixels(qsizetype(side) * side * 3, Qt::Uninitialized);
    for (int i = 0; i < pages; ++i) {
        const int page = 4 + 3 * i;
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im "
               + QByteArray::number(page + 2) + " 0 R >> >> /Contents " + QByteArray::number(page + 1) + " 0 R"
               + (i == 0 ? " /Annots [3 0 R]" : "") + " >>");
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
        // The 3,000,000 bytes are filled as 750,000 whole words; a side whose byte count is not a
        // multiple of 4 would leave the last bytes unfilled.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(pixels.data()), pixels.size() / 4);
        object("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(side) + " /Height "
               + QByteArray::number(side) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
               + QByteArray::number(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream");
    }
    // Taken before the table is written, since startxref must point at the word xref. Each entry
    // is exactly 20 bytes long, space and newline included, as readers find entries by
    // multiplying. Entry 0 is the head of the free list, hence the size of one more than the
    // objects.
    const qint64 xref = out.pos();
    out.write("xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (qint64 o : offsets)
        out.write(QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n");
    out.write("trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
              + QByteArray::number(xref) + "\n%%EOF\n");
    return out.error() == QFileDevice::NoError;
}

// The process's own peak resident memory (VmHWM): a new process image starts
// it afresh, where getrusage would still count the forked parent's pages.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   123456 kB" loses its 6-character label and the padding, and the
    // first word, 123456, is the answer. It stays 0 when the file or the line is missing.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The child: signs the prepared file at the given places and prints the time.
int signInChild(char **argv)
{
    // The order of the arguments is fixed by the call in main(): prepared file, PKCS #12 file,
    // location and length of the byte range, the same for the contents, then the target.
    const QString prepared = QString::fromLocal8Bit(argv[2]), p12 = QString::fromLocal8Bit(argv[3]);
    const GXPDFRange br{std::strtoull(argv[4], nullptr, 10), std::strtoull(argv[5], nullptr, 10)};
    const GXPDFRange ct{std::strtoull(argv[6], nullptr, 10), std::strtoull(argv[7], nullptr, 10)};
    auto *manager = GXPDFSignatureManager::share();
    // The clock starts before the identity is loaded, so reading the PKCS #12 file counts towards
    // the whole signing.
    const auto t = Clock::now();
    const auto identity = manager->secIdentityFromFile(p12, QLatin1String(kPassword));
    // A missing identity stops here before it is dereferenced. The line below is printed either
    // way, as seconds, a space and kilobytes, which main() splits; the exit code alone tells
    // whether the signing worked.
    const bool ok = identity && manager->signPDFFileWithSpans(prepared, br, ct, *identity, QString::fromLocal8Bit(argv[8]));
    std::printf("%.6f %ld\n", seconds(t), peakKilobytes());
    return ok ? 0 : 1;
}

// One run of the signing dialog on the file's signature field; with
// `cancelAfter` >= 0 Cancel is pressed that many milliseconds after the
// progress sheet shows. Answers the longest main-thread stretch (ms) from
// the password until the run ends, and the time from Cancel to the end.
struct DialogRun {
    bool written = false;
    // The stretch and the Cancel time are in milliseconds, the total in seconds. cancelTook stays
    // -1 in a run where Cancel was not pressed.
    double longestStretch = 0, cancelTook = -1, total = 0;
};

DialogRun runDialog(const QString &file, const QString &target, int cancelAfter)
{
    DialogRun result;
    auto document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(file));
    // A person opens the file and then signs: the window's first layout and
    // fit are done before the password is typed.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    auto page = document ? document->pageAtIndex(0) : nullptr;
    auto fields = page ? page->pdfPageFields() : nullptr;
    std::shared_ptr<GXPDFPageField> field;
    // Looks at the first page alone, where writeLargePdf() puts the field. Without a page or
    // fields the loop runs over an empty list, and with several signature fields the last one is
    // taken.
    for (const auto &f : fields ? fields->pageFields() : QList<std::shared_ptr<GXPDFPageField>>{})
        if (f && f->kind() == GXPDFPageFieldKindSignature)
            field = f;
    if (!field) {
        std::printf("no signature field in %s\n", qPrintable(file));
        return result;
    }
    // The save panel is answered with the target. Without the overwrite option an existing target
    // would raise a question that nobody answers. accept() is protected in QFileDialog, so it is
    // called through the base class.
    cocoa::FilePanel::setAnswerer([target](QFileDialog &d) {
        d.setOption(QFileDialog::DontConfirmOverwrite, true);
        d.selectFile(target);
        static_cast<QDialog &>(d).accept();
    });
    // The dialog is one shared window: answered afresh in each run.
    MVSignDocumentWindowController::share()->window()->setProperty("benchAnswered", false);
    QElapsedTimer clock, sinceTick, sinceCancel;
    bool measuring = false, cancelled = false;
    qint64 sheetShown = -1;
    // The timer both works the dialogs and measures. It can fire only when the main thread is back
    // in its event loop, so the gap between two ticks is how long the thread was held: 40 ms of
    // work shows as a gap of about 40 ms.
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The first tick has no predecessor to measure from. Measuring begins in the tick that
        // confirms the password; as sinceTick was restarted at the top of that tick, the work done
        // by the click itself falls into the first gap measured.
        if (measuring && sinceTick.isValid())
            result.longestStretch = std::max(result.longestStretch, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
        QWidget *modal = cocoa::Application::modalWindow();
        // The windows are told apart by object name. The property marks one as answered, as the
        // next tick a millisecond later would otherwise press its button again.
        if (modal && modal->isVisible() && modal->objectName() == QLatin1String("MVSignDocumentWindowController")
            && !modal->property("benchAnswered").toBool()) {
            modal->setProperty("benchAnswered", true);
            // The click waits for a later turn of the event loop, so that this handler returns
            // first. A click that opened a further modal loop would otherwise keep the handler on
            // the stack.
            QTimer::singleShot(0, [] { MVSignDocumentWindowController::share()->clickSignDocumentButton(); });
        }
        if (modal && modal->isVisible() && modal->objectName() == QLatin1String("MVCertificatePasswordPrompt")
            && !modal->property("benchAnswered").toBool()) {
            modal->setProperty("benchAnswered", true);
            // The text must be in the field before OK is pressed, as both happen in the same tick.
            modal->findChild<QLineEdit *>(QStringLiteral("certificatePassword"))->setText(QLatin1String(kPassword));
            modal->findChild<QPushButton *>(QStringLiteral("certificatePasswordOK"))->click();
            measuring = true;
            clock.start();
        }
        if (cancelAfter < 0 || cancelled)
            return;
        // The progress sheet is known by being a visible top-level widget with a progress bar in
        // it. Its first sighting is noted once: seen at 50 ms with cancelAfter 200, the button is
        // pressed in the first tick at 250 ms or later.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QProgressBar *>()) {
                if (sheetShown < 0)
                    sheetShown = clock.elapsed();
                if (clock.elapsed() - sheetShown >= cancelAfter)
                    for (QPushButton *b : w->findChildren<QPushButton *>())
                        if (b->isVisible() && !cancelled) {
                            // Set before the click, so that neither another button of the sheet
                            // nor a tick during the click presses again. The first visible button
                            // found is the one pressed, and the clock starts before it to take in
                            // the click's own work.
                            cancelled = true;
                            sinceCancel.start();
                            b->click();
                        }
            }
    });
    // The timer must be running before the next call, since it presses the buttons while that call
    // shows its dialogs. Code after the call runs once the dialog is over.
    tick.start();
    result.written = MVSignDocumentWindowController::share()->showSignDocumentWindow(document.get(), field);
    // Both clocks may never have been started: sinceCancel without a Cancel, clock when the
    // password prompt did not come up. Reading them is guarded for that.
    if (cancelled)
        result.cancelTook = double(sinceCancel.nsecsElapsed()) / 1e6;
    result.total = clock.isValid() ? double(clock.nsecsElapsed()) / 1e9 : 0;
    // The timer stops first, so that no tick meets the teardown. The workers are waited for before
    // the shared document controller goes, and the answerer is removed because it carries this
    // run's target.
    tick.stop();
    MVSignDocumentWindowController::waitForWorkers();
    cocoa::FilePanel::setAnswerer({});
    MVDocumentController::destroyShared();
    return result;
}

// Signs the same source twice through the dialog, once to the end and once with Cancel, into two
// targets, so that a file left by the cancelled run can be told from the signed one.
int dialogBench(int argc, char **argv)
{
    // Unbuffered, so that lines already printed are not lost if the process dies in a later run.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A platform set by the caller is kept, which lets the run be watched on a real screen. Like
    // the data folder below, it is set before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    // The size follows the flag, so it is the third argument. Text that is no number reads as 0
    // and becomes 1.
    const int megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const QString source = path("big.pdf");
    if (!writeLargePdf(source, qint64(megabytes) << 20))
        return 1;
    // The steps depend on one another and stop at the first failure: key and certificate, then
    // both packed as PKCS #12, then the import that makes the identity known to the signature
    // manager.
    if (!run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                         "/CN=Bench Signer", "-keyout", path("k.key"), "-out", path("k.pem")})
        || !run(QStringLiteral("openssl"), {"pkcs12", "-export", "-in", path("k.pem"), "-inkey", path("k.key"),
                                            "-out", path("bench.p12"), "-passout",
                                            QStringLiteral("pass:") + QLatin1String(kPassword)})
        || !GXPDFSignatureManager::share()->importCertificate(path("bench.p12"), QLatin1String(kPassword)))
        return 1;
    // A negative cancelAfter means that Cancel is left alone; the second run presses it 200 ms
    // after the sheet is seen.
    const DialogRun signing = runDialog(source, path("signed.pdf"), -1);
    std::printf("dialog: signed %d MB in %.3f s (written: %s)\n", megabytes, signing.total,
                signing.written ? "yes" : "no");
    std::printf("dialog: longest main-thread stretch while signing: %.1f ms (goal 100 ms)\n", signing.longestStretch);
    const DialogRun cancel = runDialog(source, path("cancelled.pdf"), 200);
    std::printf("dialog: Cancel ended the run in %.1f ms (goal 1000 ms); file left: %s\n", cancel.cancelTook,
                QFileInfo::exists(path("cancelled.pdf")) ? "yes" : "no");
    std::printf("ratio longest stretch / goal: %.2f\n", signing.longestStretch / 100.0);
    MVWindowController::destroySharedControllers();
    // Success means that the first run wrote its file and the cancelled one reported none. Missing
    // a time goal does not change the exit code.
    return signing.written && !cancel.written ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Asked before an application object exists, because dialogBench() creates a QApplication and
    // a process may hold just one application object.
    if (argc >= 2 && !std::strcmp(argv[1], "--dialog"))
        return dialogBench(argc, argv);
    QCoreApplication app(argc, argv);
    // Nine is the program name, the flag and the seven values signInChild() reads, so it can index
    // argv without checking.
    if (argc == 9 && !std::strcmp(argv[1], "--sign"))
        return signInChild(argv);
    // Binary megabytes, while the file size is printed in units of 1,000,000 bytes: 300 asked for
    // shows as about 315. When a file is given, this number has no effect but must still hold its
    // place.
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };

    QString source = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (source.isEmpty()) {
        source = path("big.pdf");
        if (!writeLargePdf(source, qint64(megabytes) << 20))
            return 1;
    }

    // Prepared as the signing window prepares it (not timed).
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(source, 0), QString()) != GXPDFDocument::Opened) {
        std::printf("cannot open %s\n", qPrintable(source));
        return 1;
    }
    std::shared_ptr<GXPDFSignature> sig;
    const auto fields = doc->docAcroForm() ? doc->docAcroForm()->fields() : std::nullopt;
    // The first signature field is taken and later ones are passed over. A document without a form
    // gives an empty list and ends in the message below.
    for (const auto &f : fields ? *fields : GXPDFAcroForm::FieldList{})
        if (!sig && f->kind() == GXPDFPageFieldKindSignature)
            sig = f->newSignature(4096);
    if (!sig) {
        std::printf("no signature field\n");
        return 1;
    }
    sig->setFilter(QStringLiteral("Adobe.PPKLite"));
    sig->setSubFilter(QStringLiteral("adbe.pkcs7.detached"));
    const QString prepared = path("prepared.pdf");
    if (!doc->saveToPathSecurityProgress(prepared, nullptr, nullptr))
        return 1;
    // The signature object is let go with its document, because the positions needed next are
    // those in the saved file. The loop below also relies on sig being empty to pick the field's
    // value from the reopened document.
    doc.reset();
    sig.reset();
    auto reopened = GXPDFDocument::newDocument();
    reopened->openPassword(GXPDFStream::pdfObjectMode(prepared, 0), QString());
    const auto again = reopened->docAcroForm()->fields();
    for (const auto &f : again ? *again : GXPDFAcroForm::FieldList{})
        if (!sig && f->kind() == GXPDFPageFieldKindSignature)
            sig = f->signatureValue();
    const GXPDFRange br = sig->byteRangeOffset(), ct = sig->contentsOffset();
    const qint64 size = QFileInfo(prepared).size();
    std::printf("file: %.1f MB\n", double(size) / 1e6);

    // A certificate for both, made by the openssl tool (not timed).
    if (!run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                         "/CN=Bench Signer", "-keyout", path("key.pem"), "-out", path("cert.pem")})
        || !run(QStringLiteral("openssl"), {"pkcs12", "-export", "-in", path("cert.pem"), "-inkey", path("key.pem"),
                                            "-out", path("bench.p12"), "-passout",
                                            QStringLiteral("pass:") + QLatin1String(kPassword)}))
        return 1;
    auto *manager = GXPDFSignatureManager::share();
    const auto identity = manager->secIdentityFromFile(path("bench.p12"), QLatin1String(kPassword));
    if (!identity)
        return 1;

    // The signed spans as a file for openssl (not timed).
    const auto text = GXPDFSignatureManager::byteRangeText(qint64(ct.location), qint64(ct.length), size,
                                                           qint64(br.length));
    QFile in(prepared);
    in.open(QIODevice::ReadOnly);
    {
        // The signed bytes are all but the contents. With the contents at 1000, 500 long, in a
        // file of 10,000 bytes, the spans are 1000 bytes from 0 and 8500 bytes from 1500. The byte
        // range's final text is handed in with its own place.
        GXPDFSignedData data(&in, {{0, qint64(ct.location)}, {qint64(ct.location + ct.length),
                                                              size - qint64(ct.location + ct.length)}},
                             {{qint64(br.location), *text}});
        QFile spans(path("spans.bin"));
        spans.open(QIODevice::WriteOnly);
        // Copied in pieces of 1 MB, so that a large file is not held in memory whole. The loop
        // ends on 0 at the end as well as on a negative error.
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (qint64 n; (n = data.read(piece.data(), piece.size())) > 0;)
            spans.write(piece.constData(), n);
    }

    QProcess child;
    // Starts this same program again with the arguments in the order signInChild() reads them;
    // numbers travel as decimal text.
    child.start(QCoreApplication::applicationFilePath(),
                {"--sign", prepared, path("bench.p12"), QString::number(br.location), QString::number(br.length),
                 QString::number(ct.location), QString::number(ct.length), path("signed.pdf")});
    const bool signedOk = child.waitForFinished(-1) && child.exitCode() == 0;
    // The child's line, such as "1.250000 102400", splits into seconds and kilobytes. value()
    // gives an empty entry where one is missing, so a child that printed nothing reads as 0 for
    // both.
    const QList<QByteArray> report = child.readAllStandardOutput().trimmed().split(' ');
    const double whole = report.value(0).toDouble();
    const double peak = report.value(1).toDouble() * 1024 / double(size);

    // Signs in this process with a second GXPDFSignedData, as the first was read to its end.
    // Nothing is written to disk, and the identity was loaded before the clock started.
    auto t = Clock::now();
    QByteArray cms;
    {
        GXPDFSignedData data(&in, {{0, qint64(ct.location)}, {qint64(ct.location + ct.length),
                                                              size - qint64(ct.location + ct.length)}},
                             {{qint64(br.location), *text}});
        cms = sigcrypto::signDetached(*identity, data.bio());
    }
    const double digestAndCms = seconds(t);

    // This time takes in starting the openssl process, loading its key and writing its output.
    // -binary keeps the tool from converting line ends, which would change the digested bytes.
    t = Clock::now();
    const bool anchorOk = run(QStringLiteral("openssl"),
                              {"cms", "-sign", "-binary", "-md", "sha256", "-nosmimecap", "-outform", "DER", "-in",
                               path("spans.bin"), "-signer", path("cert.pem"), "-inkey", path("key.pem"), "-out",
                               path("anchor.der")});
    const double anchor = seconds(t);

    std::printf("ours, whole signing: %.3f s (%s)\n", whole, signedOk ? "signed" : "FAILED");
    std::printf("ours, digest and CMS: %.3f s (%lld bytes)\n", digestAndCms, qlonglong(cms.size()));
    std::printf("openssl cms -sign: %.3f s (%s)\n", anchor, anchorOk ? "signed" : "FAILED");
    // Compares the digest and CMS alone, not the whole signing: 0.9 s against 0.6 s gives 1.50. An
    // anchor of zero prints 0.00 instead of dividing.
    std::printf("ratio ours/openssl: %.2f (goal <= 1.5)\n", anchor > 0 ? digestAndCms / anchor : 0.0);
    std::printf("peak memory of the signing over file size: %.2f (goal <= 1.2)\n", peak);
    // The exit code tells whether both signings worked; the goals printed above do not enter into
    // it.
    return signedOk && anchorOk ? 0 : 1;
}
