// New documents: a blank page through the real save panel, the clipboard,
// screen captures by a recording tool, and web pages fetched by curl from a
// loopback server.

#include "../ProgramTestSupport.h"
#include "ShellTestFixture.h"

#include "panels/FilePanel.h"
#include "common/GXPDFCommon.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/Documents/MVPasteboardReader.h"
#include "Shell/Documents/MVPasteboardReaderDelegate.h"
#include "Shell/MVProduct.h"
#include "Shell/Documents/MVScreenReader.h"
#include "Shell/MVStatusCenter.h"
#include "utils/MVUtils.h"
#include "Shell/Documents/MVWebPageDownloader.h"
#include "Shell/Documents/MVWebPageDownloaderDelegate.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace new_documents_tests {

using namespace qwapptest;

namespace {

// Fixture for the tests in this file that need a document window. The checks on tab counts rest on
// one tab being there at the start: a created document that opens makes it two, and a creation
// that fails or goes to a delegate leaves it at one.
class NewDocumentsTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        MVStatusCenter::share()->clear();
        m_window = MVDocumentWindowController::documentWindowController();
        m_window->showWindow();
    }
    // Cleans up what a test left in process-wide objects, so that the next test starts fresh even
    // when this one stopped at a failed ASSERT.
    void TearDown() override
    {
        // The answerers set by the tests capture local variables, which are gone by now, so the
        // panel must let go of them first.
        cocoa::FilePanel::setAnswerer({});
        // The delegate is a local object of the test body. It is dropped before the controller is
        // destroyed, so that nothing can call into a dead object on the way down.
        MVDocumentController::share()->setDcDelegate(nullptr);
        MVDocumentController::destroyShared();
        // Objects given to deleteLater die only when their event is delivered. Delivering those
        // events here makes them go before the base fixture takes its own surroundings away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
        ShellFixture::TearDown();
    }
    // Labels in tab order, so index 1 is the tab opened after the initial one.
    QStringList tabLabels() const
    {
        QStringList labels;
        for (int i = 0; i < m_window->tabBarView()->count(); ++i)
            labels << m_window->tabBarView()->tabText(i);
        return labels;
    }
    MVDocumentWindowController *m_window = nullptr;
};

// In its JSON, qpdf marks text strings with a leading "u:", so "u:Ann" becomes "Ann". A string
// without the mark passes unchanged, and a value that is no string gives an empty text.
QString jsonString(const QJsonValue &value)
{
    QString text = value.toString();
    return text.startsWith(QLatin1String("u:")) ? text.mid(2) : text;
}

} // namespace

// Follows a blank page from the name proposal through the save panel to the file and its tab, then
// has qpdf take the file apart to check the page boxes and the document information.
TEST_F(NewDocumentsTest, BlankDocumentGetsAFreeNameAndOpensASecondLater)
{
    const QString folder = m_dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Blank Document.pdf"), "taken"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Blank Document(1).pdf"), "taken"));
    // The name goes in and comes out without its extension, but the test is made against the PDF
    // files in the folder. "Blank Document" and "Blank Document(1)" are both taken there, so the
    // answer is "Blank Document(2)"; "Other" is free and comes back as it was.
    EXPECT_EQ(MVDocumentController::panelUserEnteredFilenameConfirmed(folder, QStringLiteral("Blank Document")),
              QStringLiteral("Blank Document(2)"));
    EXPECT_EQ(MVDocumentController::panelUserEnteredFilenameConfirmed(folder, QStringLiteral("Other")),
              QStringLiteral("Other"));

    // The user keeps the proposed name: the panel asks nothing about replacing.
    bool asked = true;
    cocoa::FilePanel::setAnswerer([&](QFileDialog &d) {
        // The option is a negative one: when it is set, the dialog does not ask. The variable
        // starts as true, so the check below also fails if the panel never came up.
        asked = !d.testOption(QFileDialog::DontConfirmOverwrite);
        d.setDirectory(folder);
        d.selectFile(QStringLiteral("Blank Document.pdf"));
        // QFileDialog makes accept protected while QDialog has it public. The cast gets past that,
        // and the virtual call still runs the file dialog's own version.
        static_cast<QDialog &>(d).accept();
    });
    // Started before the creation, so the time covers the panel, the writing and the pause before
    // the tab. The bound of 900 ms leaves some slack under a full second for timer inaccuracy.
    QElapsedTimer clock;
    clock.start();
    MVDocumentController::share()->createEmptyDocument();
    const QString written = folder + QStringLiteral("/Blank Document(2).pdf");
    ASSERT_TRUE(shelltest::waitFor([&] { return QFileInfo::exists(written); }, 5000));
    EXPECT_FALSE(asked);
    // The name picked in the panel was the taken one, so this shows that the existing file was
    // left alone and the page went to the free name.
    EXPECT_EQ(readFile(folder + QStringLiteral("/Blank Document.pdf")), "taken");
    // The file is there first and the tab follows about a second later, which is why there are two
    // separate waits.
    ASSERT_TRUE(shelltest::waitFor([&] { return m_window->tabCount() == 2; }, 5000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(tabLabels().value(1), QStringLiteral("Blank Document(2).pdf"));

    qwtest::keepOutput(written, QStringLiteral("blank-document.pdf"));
    QByteArray out;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), written}, &out), 0);
    const QJsonObject json = QJsonDocument::fromJson(out).object();
    const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
    ASSERT_EQ(pages.size(), 1);
    // The "qpdf" entry is an array of two: a header with general data, then the map of all
    // objects. Index 1 is that map.
    const QJsonObject objects = json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    // Follows a reference to its dictionary: "5 0 R" is looked up as "obj:5 0 R", and the
    // dictionary sits under "value". A reference that leads nowhere gives an empty object, so the
    // checks below fail on missing values instead of crashing.
    const auto object = [&](const QString &ref) {
        return objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
    };
    const QJsonObject page = object(pages.at(0).toObject().value(QStringLiteral("object")).toString());
    // Both boxes must be present on the page itself, starting at the origin. 595 by 842 points is
    // A4 upright, rounded to whole points.
    for (const char *box : {"/MediaBox", "/CropBox"}) {
        SCOPED_TRACE(box);
        const QJsonArray numbers = page.value(QString::fromLatin1(box)).toArray();
        ASSERT_EQ(numbers.size(), 4);
        EXPECT_EQ(numbers.at(0).toDouble(), 0);
        EXPECT_EQ(numbers.at(1).toDouble(), 0);
        EXPECT_EQ(numbers.at(2).toDouble(), 595);
        EXPECT_EQ(numbers.at(3).toDouble(), 842);
    }
    // The trailer has a key of its own without the "obj:" prefix, so the lambda cannot fetch it.
    // Its /Info entry is a reference again, which the lambda does resolve.
    const QJsonObject trailer = objects.value(QStringLiteral("trailer")).toObject().value(QStringLiteral("value")).toObject();
    const QJsonObject info = object(trailer.value(QStringLiteral("/Info")).toString());
    const QString company = MVProduct::defaultProduct()->productCompany();
    EXPECT_EQ(jsonString(info.value(QStringLiteral("/Author"))), MVUtils::homeUserName());
    EXPECT_EQ(jsonString(info.value(QStringLiteral("/Creator"))), company);
    EXPECT_EQ(jsonString(info.value(QStringLiteral("/Producer"))), company);
}

// Calls the writing step directly with a URL, without the save panel, to see how a failed write is
// reported.
TEST_F(NewDocumentsTest, AnUnwritableFolderGetsTheMessageAndNoTab)
{
    // File permissions do not hold root back, so the write would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Read and execute stay, so the folder can still be entered and listed; without the write bit
    // no file can be created in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    ModalScript script;
    QStringList texts;
    // The click has to be queued before the call, because the message box is modal and the call
    // does not return until someone answers it.
    script.clickInBox(QStringLiteral("OK"), &texts);
    EXPECT_FALSE(MVDocumentController::share()->createBlankDocument(
        QUrl::fromLocalFile(folder + QStringLiteral("/Blank Document.pdf"))));
    // The write bit comes back before the first check, so the folder is an ordinary one again
    // whatever the checks say.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(script.shown(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("This folder is not writable. You can save to another location.")));
    // A created document opens its tab about a second later, so counting at once would miss a
    // wrong one. 1300 ms is past that point.
    QTest::qWait(1300);
    EXPECT_EQ(m_window->tabCount(), 1);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // found.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// Records what the clipboard reader hands on.
struct ReaderLog : MVPasteboardReaderDelegate {
    // One entry per callback, in order of arrival: the kind, then the content, then the show flag
    // as 0 or 1, as in "string words 0". An image is noted without its content and an array only
    // by its size.
    QStringList calls;
    void pasteboardReaderReadNothing() override { calls << QStringLiteral("nothing"); }
    void pasteboardReaderReadSingleImageIsShow(const QImage &, bool show) override
    {
        calls << QStringLiteral("image %1").arg(show);
    }
    void pasteboardReaderReadSingleStringIsShow(const QString &s, bool show) override
    {
        calls << QStringLiteral("string %1 %2").arg(s).arg(show);
    }
    void pasteboardReaderReadSingleURLIsShow(const QUrl &u, bool show) override
    {
        calls << QStringLiteral("url %1 %2").arg(u.toString()).arg(show);
    }
    void pasteboardReaderReadArrayOfObjectsIsShow(const QVariantList &objects, bool show) override
    {
        calls << QStringLiteral("array %1 %2").arg(objects.size()).arg(show);
    }
};

// Stands in for a receiver of created documents. With it set, the tests get the path of each new
// file here and expect no tab for it.
struct CreatedLog : MVDocumentControllerDelegate {
    QStringList paths;
    void documentControllerCreatedDocumentAtPath(const QString &path) override { paths << path; }
};

} // namespace

// Calls the controller's reader callbacks directly, leaving the clipboard out, so each mix of
// objects is exact and does not depend on what the desktop adds. Each case must give one file,
// reported once to the delegate.
TEST_F(NewDocumentsTest, ClipboardObjectsBecomeTextOrHtmlFiles)
{
    MVDocumentController *controller = MVDocumentController::share();
    CreatedLog created;
    controller->setDcDelegate(&created);
    const QUrl link(QStringLiteral("https://example.invalid/a?x=1&y=<2>\"q\""));
    // Two encodings lie on top of each other: the URL form turns the angle brackets and quotes
    // into %3C, %3E and %22, and the HTML escaping then turns the ampersand into &amp;.
    const QString linkText = QStringLiteral("https://example.invalid/a?x=1&amp;y=%3C2%3E%22q%22");
    // A link standing in a text makes the result HTML only when it is set off by a line feed
    // followed by a carriage return; with carriage returns alone the text is kept byte for byte as
    // txt. When several objects come and the text already lists the links, only the text is
    // written. In the mixed case a local file appears as a plain path, a web link as an anchor,
    // and the image leaves no line at all.
    struct Case {
        const char *name;
        QVariantList objects;
        const char *extension;
        QString content;
    } cases[] = {
        {"text with a link between line feed and carriage return",
         {QStringLiteral("first words\n\rhttps://example.invalid/p\n\rlast & <words>")}, "html",
         QStringLiteral("<html>\n<body>\n<br>first words\n<br><a href=\"https://example.invalid/p\">"
                        "https://example.invalid/p</a>\n<br>last &amp; &lt;words&gt;\n</body>\n</html>")},
        {"carriage returns alone do not split", {QStringLiteral("one\rhttps://example.invalid/p\rtwo")}, "txt",
         QStringLiteral("one\rhttps://example.invalid/p\rtwo")},
        {"a text listing the links stands for them",
         {QStringLiteral("plain words\rhttps://a.invalid/\rhttps://b.invalid/"), QUrl(QStringLiteral("https://a.invalid/")),
          QUrl(QStringLiteral("https://b.invalid/"))},
         "txt", QStringLiteral("plain words\rhttps://a.invalid/\rhttps://b.invalid/")},
        {"one link", {link}, "html",
         QStringLiteral("<html>\n<body>\n<br><a href=\"") + linkText + QStringLiteral("\">") + linkText +
             QStringLiteral("</a>\n</body>\n</html>")},
        {"mixed objects", {QStringLiteral("a \"note\""), QUrl::fromLocalFile(QStringLiteral("/tmp/a&b.pdf")), link,
                           QImage(2, 2, QImage::Format_RGB32)},
         "html",
         QStringLiteral("<html>\n<body>\n<br>a &quot;note&quot;\n<br>/tmp/a&amp;b.pdf\n<br><a href=\"") + linkText +
             QStringLiteral("\">") + linkText + QStringLiteral("</a>\n</body>\n</html>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the log, which lives through the loop, so without clearing the count
        // of one would hold only for the first case.
        created.paths.clear();
        // A single text and a single link have callbacks of their own, and anything longer goes in
        // as an array. A case with one object that is no text is taken to be a link.
        if (c.objects.size() == 1 && c.objects.first().typeId() == QMetaType::QString)
            controller->pasteboardReaderReadSingleStringIsShow(c.objects.first().toString(), false);
        else if (c.objects.size() == 1)
            controller->pasteboardReaderReadSingleURLIsShow(c.objects.first().toUrl(), false);
        else
            controller->pasteboardReaderReadArrayOfObjectsIsShow(c.objects, false);
        ASSERT_EQ(created.paths.size(), 1);
        const QString path = created.paths.first();
        // Only the start of the name is fixed, because a number is added when a file from
        // elsewhere already holds the plain name.
        EXPECT_TRUE(path.startsWith(GXPDFCommon::privateTempFolder() + QStringLiteral("/From Clipboard")));
        EXPECT_EQ(QFileInfo(path).suffix(), QString::fromLatin1(c.extension));
        EXPECT_EQ(QString::fromUtf8(readFile(path)), c.content);
        QFile::remove(path);
    }
    EXPECT_EQ(m_window->tabCount(), 1);
}

// First logs what the reader makes of different clipboard contents, then lets the controller turn
// a clipboard image into files.
TEST_F(NewDocumentsTest, TheClipboardIsReadAsImageTextOrLinks)
{
    MVPasteboardReader *reader = MVPasteboardReader::sharedPasteboardReader();
    ReaderLog log;
    reader->setDelegate(&log);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    reader->reloadWithFlag(false);
    clipboard->setText(QStringLiteral("words"));
    // The flag comes out reversed: a reload with true reports show as 0, and the reloads with
    // false further down report 1. The empty clipboard before this is reported without a flag.
    reader->reloadWithFlag(true);
    // The clipboard takes ownership of the mime data when it is set, so neither of the two objects
    // is deleted here.
    auto *links = new QMimeData;
    links->setUrls({QUrl(QStringLiteral("https://a.invalid/")), QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf"))});
    clipboard->setMimeData(links);
    reader->reloadWithFlag(false);
    auto *one = new QMimeData;
    one->setUrls({QUrl(QStringLiteral("https://a.invalid/"))});
    clipboard->setMimeData(one);
    reader->reloadWithFlag(false);
    // The desktop offers copied links as text too: the text comes first.
    ASSERT_EQ(log.calls.size(), 4);
    EXPECT_EQ(log.calls.mid(0, 2), (QStringList{QStringLiteral("nothing"), QStringLiteral("string words 0")}));
    // Covers both link reads, the pair and the single one. Only the start and the end are
    // compared, which leaves open how the text separates the links.
    for (const QString &call : log.calls.mid(2)) {
        EXPECT_TRUE(call.startsWith(QStringLiteral("string https://a.invalid/"))) << call.toStdString();
        EXPECT_TRUE(call.endsWith(QStringLiteral(" 1"))) << call.toStdString();
    }
    EXPECT_TRUE(log.calls[2].contains(QStringLiteral("file:///tmp/x.pdf")));

    // Insert mode with an image: the PNG goes to the delegate, no tab; a
    // second read gets a name of its own.
    MVDocumentController *controller = MVDocumentController::share();
    CreatedLog created;
    controller->setDcDelegate(&created);
    // Files left by an earlier run would push the numbering on, and the exact names expected below
    // would not come out.
    for (const char *name : {"/From Clipboard.png", "/From Clipboard_1.png"})
        QFile::remove(GXPDFCommon::privateTempFolder() + QString::fromLatin1(name));
    // Unequal sides would show width and height being swapped, and the one pixel of another colour
    // would show a picture reduced to its fill. Full opacity keeps the pixel values exact through
    // the PNG.
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    image.setPixelColor(3, 2, QColor(250, 0, 0));
    clipboard->setImage(image);
    // Both reads come before any file is removed, so the second finds "From Clipboard.png" taken
    // and has to use "From Clipboard_1.png".
    controller->createDocumentFromClipboradInsert(true);
    controller->createDocumentFromClipboradInsert(true);
    ASSERT_EQ(created.paths.size(), 2);
    EXPECT_EQ(QFileInfo(created.paths[0]).fileName(), QStringLiteral("From Clipboard.png"));
    EXPECT_EQ(QFileInfo(created.paths[1]).fileName(), QStringLiteral("From Clipboard_1.png"));
    const QImage back(created.paths[0]);
    // The sizes must agree before the loops, since they read both images at the same coordinates.
    ASSERT_EQ(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(back.pixel(x, y), image.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(m_window->tabCount(), 1);
    for (const QString &path : created.paths)
        QFile::remove(path);
    // The clipboard is shared by the whole process, and on a desktop beyond it, so the test image
    // is not left for others to find.
    clipboard->clear();
}

// Puts a shell script in the place of the capture tool and goes through three outcomes for each of
// the three kinds of capture.
TEST_F(NewDocumentsTest, CapturesRunTheToolPerKindAndOpenOnlyARealPicture)
{
    // A capture tool that records its arguments and answers what it is told.
    const QString tool = m_dir.filePath(QStringLiteral("capture.sh"));
    const QString record = m_dir.filePath(QStringLiteral("arguments.txt"));
    // The script appends its arguments to the record, each followed by a bar, and takes the last
    // one as the output file. The first argument says whether to write that file and the second is
    // the exit status. A screen capture thus records "write|0|screen|<path>|", which puts the kind
    // at index 2 and the path at index 3 after splitting.
    ASSERT_TRUE(writeFile(tool, "#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + record.toUtf8() +
                                    "\"\necho >> \"" + record.toUtf8() +
                                    "\"\nfor a; do file=\"$a\"; done\n"
                                    "[ \"$1\" = write ] && printf 'picture' > \"$file\"\nexit $2\n"));
    // The script is started as a program, so it needs the execute bit.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case {
        const char *name;
        const char *mode;
        const char *status;
        // True only where the tool both wrote a file and ended with status 0; either one alone
        // does not count as a capture.
        bool opens;
    } cases[] = {{"written, status 0", "write", "0", true},
                 {"cancelled: status 0, nothing written", "none", "0", false},
                 {"failed: status 1", "write", "1", false}};
    const QString names[] = {QStringLiteral("From Screen Capture"), QStringLiteral("From Window Capture"),
                             QStringLiteral("From Selection Capture")};
    ModalScript script;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One list per kind, program first. The "%@" stands for the output file: the program puts
        // the real path there, as the check of the fourth recorded argument shows.
        const QStringList lists[] = {{tool, QString::fromLatin1(c.mode), QString::fromLatin1(c.status),
                                      QStringLiteral("screen"), QStringLiteral("%@")},
                                     {tool, QString::fromLatin1(c.mode), QString::fromLatin1(c.status),
                                      QStringLiteral("window"), QStringLiteral("%@")},
                                     {tool, QString::fromLatin1(c.mode), QString::fromLatin1(c.status),
                                      QStringLiteral("area"), QStringLiteral("%@")}};
        // The kind number is the index into this outer list: 0 for the screen, 1 for a window, 2
        // for an area.
        defaults().setObjectForKey(QVariantList{lists[0], lists[1], lists[2]}, MVScreenReader::MVScreenCaptureCommandsKey);
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kind);
            // The record is appended to, so an old one would supply the arguments of an earlier
            // run. The capture file goes as well, because the name and the existence of the new
            // one are checked below.
            QFile::remove(record);
            QFile::remove(GXPDFCommon::privateTempFolder() + u'/' + names[kind] + QStringLiteral(".png"));
            // The tool's file is no picture: a shown capture reports that it cannot open.
            if (c.opens)
                script.clickInBox(QStringLiteral("OK"));
            // The script counts boxes over the whole test, so each round compares with the count
            // from before it.
            const int before = script.shown();
            MVDocumentController::share()->createDocumentFromScreenArea(kind);
            // The message comes once the creation thread is back.
            if (c.opens) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return script.shown() - before == 1; }, 5000));
                QTest::qWait(20);
            }
            const QList<QByteArray> args = readFile(record).trimmed().split('|');
            // Guards the reads at index 2 and 3. If the tool was never started the record is
            // missing and the split gives a single empty entry.
            ASSERT_GE(args.size(), 4);
            EXPECT_EQ(args[2], kind == 0 ? "screen" : kind == 1 ? "window" : "area");
            const QString file = QString::fromUtf8(args[3]);
            EXPECT_EQ(QFileInfo(file).fileName(), names[kind] + QStringLiteral(".png"));
            EXPECT_TRUE(file.startsWith(GXPDFCommon::privateTempFolder()));
            EXPECT_EQ(script.shown() - before, c.opens ? 1 : 0);
            // With status 1 the script did write its file, so its absence means the program
            // removed it. The accepted capture stays on disk even though it could not be opened.
            EXPECT_EQ(QFileInfo::exists(file), c.opens);
            QFile::remove(file);
        }
    }
    // Nothing queued is left over, so each expected message really came and was answered.
    EXPECT_EQ(script.remaining(), 0);
    // The bytes "picture" are no image format, so not even an accepted capture gets a tab.
    EXPECT_EQ(m_window->tabCount(), 1);
}

// Checks the built-in commands, which apply when the settings hold none. They are only built here,
// not run, so the path need not exist.
TEST_F(NewDocumentsTest, DefaultCaptureArgumentLists)
{
    defaults().removeObjectForKey(MVScreenReader::MVScreenCaptureCommandsKey);
    const QString p = QStringLiteral("/x/From Screen Capture.png");
    const QStringList screen = MVScreenReader::commandForKind(0, p);
    ASSERT_FALSE(screen.isEmpty());
    // Which tool is proposed can differ between machines, so the test first sees which one it got
    // and then holds all three kinds to that tool's options.
    if (screen.first() == QLatin1String("gnome-screenshot")) {
        EXPECT_EQ(screen.mid(1), (QStringList{QStringLiteral("-f"), p}));
        EXPECT_EQ(MVScreenReader::commandForKind(1, p).mid(1), (QStringList{QStringLiteral("-w"), QStringLiteral("-f"), p}));
        EXPECT_EQ(MVScreenReader::commandForKind(2, p).mid(1), (QStringList{QStringLiteral("-a"), QStringLiteral("-f"), p}));
    } else {
        // For the whole screen import is told to take the root window. Without a window option it
        // lets the user click a window or drag an area, so kinds 1 and 2 share one command.
        EXPECT_EQ(screen, (QStringList{QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"), p}));
        EXPECT_EQ(MVScreenReader::commandForKind(1, p), (QStringList{QStringLiteral("import"), p}));
        EXPECT_EQ(MVScreenReader::commandForKind(2, p), (QStringList{QStringLiteral("import"), p}));
    }
}

namespace {

// Keeps the thread of each call next to its path, so a test can tell whether the result was handed
// over on the main thread.
struct DownloadLog : MVWebPageDownloaderDelegate {
    QStringList paths;
    QList<QThread *> threads;
    void webPageDownloaderDoneWithPath(const QString &path) override
    {
        paths << path;
        threads << QThread::currentThread();
    }
};

} // namespace

// Adds the shared downloader and a log as its delegate. The log is a member, so it lives until
// after TearDown, and the tests share the one way of typing an address.
class WebPageDownloadTest : public NewDocumentsTest {
protected:
    void SetUp() override
    {
        NewDocumentsTest::SetUp();
        m_downloader = MVWebPageDownloader::sharedDownloader();
        m_downloader->setWpdDelegate(&m_log);
    }
    void TearDown() override
    {
        // The shared downloader outlives the fixture, so it must forget the log before the log is
        // destroyed with it.
        m_downloader->setWpdDelegate(nullptr);
        NewDocumentsTest::TearDown();
    }
    // Types the address into the address sheet and presses Continue.
    void enter(const QString &address)
    {
        // This brings up the address sheet; the field and the button used next belong to it.
        m_downloader->start();
        // ASSERT needs a function that returns void, and on failure it leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(m_downloader->addressSheet()->isVisible());
        m_downloader->urlTextField()->setText(address);
        click(m_downloader->addressSheet()->findChild<QPushButton *>(QStringLiteral("goon")));
    }
    // Both parts are needed, since the window stays up for a while after the transfer has ended to
    // show its status.
    bool finished() const { return !m_downloader->isDownloading() && !m_downloader->downloadWindow()->isVisible(); }

    MVWebPageDownloader *m_downloader = nullptr;
    DownloadLog m_log;
};

TEST_F(WebPageDownloadTest, PagesArriveInThePrivateFolder)
{
    const QByteArray page = "<html><body>page</body></html>";
    m_server.setRoute("/a/page.html", 200, page, "text/html");
    m_server.setRoute("/", 200, "<html>root</html>", "text/html");
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    // Leftovers under these names could be mistaken for fresh downloads.
    for (const QString &name : {QStringLiteral("page.html"), host + QStringLiteral(".html")})
        QFile::remove(GXPDFCommon::privateTempFolder() + u'/' + name);
    enter(m_server.url(QStringLiteral("/a/page.html")));
    EXPECT_TRUE(m_downloader->downloadWindow()->isVisible());
    ASSERT_TRUE(shelltest::waitFor([&] { return finished(); }));
    ASSERT_EQ(m_log.paths.size(), 1);
    // Delegates may touch windows, which Qt allows only on the main thread, so the call has to
    // arrive there.
    EXPECT_EQ(m_log.threads.first(), QThread::currentThread());
    EXPECT_EQ(m_log.paths.first(), GXPDFCommon::privateTempFolder() + QStringLiteral("/page.html"));
    EXPECT_EQ(readFile(m_log.paths.first()), page);
    EXPECT_EQ(m_downloader->downloadStatus(), QStringLiteral("Download succeeded"));
    // Gives a second, mistaken report time to arrive before the count is checked again.
    QTest::qWait(200);
    EXPECT_EQ(m_log.paths.size(), 1);
    QFile::remove(m_log.paths.first());

    // A bare host, no scheme: a file named after the host.
    m_log.paths.clear();
    enter(host);
    ASSERT_TRUE(shelltest::waitFor([&] { return finished(); }));
    ASSERT_EQ(m_log.paths.size(), 1);
    EXPECT_EQ(QFileInfo(m_log.paths.first()).fileName(), host + QStringLiteral(".html"));
    EXPECT_EQ(readFile(m_log.paths.first()), "<html>root</html>");
    QFile::remove(m_log.paths.first());
}

// Four addresses that must not yield a page: one the server does not know, one shaped like an
// option, one with the file scheme and one that is cancelled midway.
TEST_F(WebPageDownloadTest, ErrorsCancelAndUnsafeAddressesHandNothingOn)
{
    // An HTTP error page is a failed download; the status stays a second.
    enter(m_server.url(QStringLiteral("/missing.html")));
    ASSERT_TRUE(shelltest::waitFor([&] { return m_downloader->downloadStatus() == QLatin1String("Download failed"); }));
    // The failure must still be readable, so the window is checked before waiting for it to go.
    EXPECT_TRUE(m_downloader->downloadWindow()->isVisible());
    ASSERT_TRUE(shelltest::waitFor([&] { return finished(); }, 3000));
    EXPECT_FALSE(QFileInfo::exists(GXPDFCommon::privateTempFolder() + QStringLiteral("/missing.html")));

    // An address made to look like options creates nothing anywhere.
    const QString outside = m_dir.filePath(QStringLiteral("planted.html"));
    // Were curl to read this text as options, it would write its output to the path given here.
    // The file's absence shows that the text was taken as an address only.
    enter(QStringLiteral("-o ") + outside);
    ASSERT_TRUE(shelltest::waitFor([&] { return finished(); }));
    EXPECT_FALSE(QFileInfo::exists(outside));
    enter(QStringLiteral("file:///etc/passwd/x.html"));
    QTest::qWait(100);
    // Covers the three addresses so far; none of them reached the delegate.
    EXPECT_TRUE(m_log.paths.isEmpty());

    // Cancelling a page that never comes ends the sheet at once.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The sockets are kept to see later whether the other side hung up. They are children of the
    // server and go with it.
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    const QString slowFile = GXPDFCommon::privateTempFolder() + QStringLiteral("/slow.html");
    QFile::remove(slowFile);
    enter(QStringLiteral("http://127.0.0.1:%1/slow.html").arg(silent.serverPort()));
    // Waiting for the connection makes sure that curl has really started; a cancel before that
    // would not test the stopping of a running transfer.
    ASSERT_TRUE(shelltest::waitFor([&] { return !held.isEmpty(); }));
    EXPECT_TRUE(m_downloader->isDownloading());
    click(m_downloader->downloadWindow()->findChild<QPushButton *>(QStringLiteral("cancelDownload")));
    // Checked without any wait: the click itself must have ended the download and closed the
    // window.
    EXPECT_FALSE(m_downloader->downloadWindow()->isVisible());
    EXPECT_FALSE(m_downloader->isDownloading());
    // curl was stopped: its connection closes.
    EXPECT_TRUE(
        shelltest::waitFor([&] { return held.first()->state() != QAbstractSocket::ConnectedState; }, 5000));
    // A result still on its way from the stopped download would turn up in this time.
    QTest::qWait(300);
    EXPECT_TRUE(m_log.paths.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(slowFile));
}

// Covers the ways through the address sheet that need no network; the last check confirms that the
// server saw no request.
TEST_F(WebPageDownloadTest, LocalFilesSkipTheDownloadAndAnEmptyAddressBeeps)
{
    // With nothing typed, Continue leaves the sheet open and the user can still cancel it.
    enter(QString());
    EXPECT_TRUE(m_downloader->addressSheet()->isVisible());
    click(m_downloader->addressSheet()->findChild<QPushButton *>(QStringLiteral("cancel")));
    EXPECT_FALSE(m_downloader->addressSheet()->isVisible());

    // The blank in the name shows that the path reaches the delegate as it is, not in URL
    // encoding.
    const QString local = m_dir.filePath(QStringLiteral("local page.html"));
    ASSERT_TRUE(writeFile(local, "<html>local</html>"));
    m_downloader->start();
    cocoa::FilePanel::setAnswerer([local](QFileDialog &d) {
        d.selectFile(local);
        static_cast<QDialog &>(d).accept();
    });
    click(m_downloader->addressSheet()->findChild<QPushButton *>(QStringLiteral("chooseLocalFile")));
    // The chosen path reaches the field some time after the click, and Continue would find it
    // empty if pressed too early.
    ASSERT_TRUE(shelltest::waitFor([&] { return !m_downloader->urlTextField()->text().isEmpty(); }, 5000));
    click(m_downloader->addressSheet()->findChild<QPushButton *>(QStringLiteral("goon")));
    // The delegate is called within the click, so no wait is needed, and it gets the original path
    // rather than a copy in the private folder.
    EXPECT_EQ(m_log.paths, QStringList{local});
    EXPECT_FALSE(m_downloader->downloadWindow()->isVisible());
    EXPECT_TRUE(m_server.requestedPaths().isEmpty());
}

// Needs no fixture, since both functions are static and work on text alone.
TEST(DownloadArguments, TheAddressIsNeverAnOption)
{
    const QStringList args =
        MVWebPageDownloader::curlArgumentsForAddressOutput(QStringLiteral("-o /tmp/x"), QStringLiteral("/p/x.html"));
    ASSERT_GE(args.size(), 2);
    // Placed straight after --url, the address is taken by curl as that option's value, even when
    // it begins with a dash.
    EXPECT_EQ(args.mid(args.size() - 2), (QStringList{QStringLiteral("--url"), QStringLiteral("-o /tmp/x")}));
    // --fail turns HTTP error pages into failed downloads. --location follows redirects, and
    // --proto-redir is there because the redirect targets need a limit of their own. The equals
    // sign in "=http,https" allows just these two protocols instead of adding them to the
    // defaults.
    for (const char *needed : {"--fail", "--location", "--proto", "=http,https", "--proto-redir"})
        EXPECT_TRUE(args.contains(QString::fromLatin1(needed))) << needed;
    // The name is the last part of the path, without query and fragment: "/p.htm?q=1#x" gives
    // "p.htm". A part with no such ending gets ".html", a closing slash is ignored so "/dir/"
    // gives "dir.html", and with no path the host is used.
    struct Case {
        const char *address, *name;
    } cases[] = {{"http://h.invalid/a/page.html", "page.html"}, {"h.invalid", "h.invalid.html"},
                 {"https://h.invalid/", "h.invalid.html"},       {"http://h.invalid/dir/", "dir.html"},
                 {"http://h.invalid/p.htm?q=1#x", "p.htm"},      {"http://h.invalid/page", "page.html"}};
    for (const Case &c : cases)
        EXPECT_EQ(MVWebPageDownloader::fileNameForAddress(QString::fromLatin1(c.address)), QString::fromLatin1(c.name))
            << c.address;
}

} // namespace new_documents_tests
