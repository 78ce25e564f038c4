// Files of other kinds: the created PDF's name, images split into one file
// per frame, and the message when no PDF could be made.

#include "DocumentWindowFixture.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVWebPageDownloader.h"
#include "common/GXPDFCommon.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/TestSupport.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QImageReader>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace create_document_tests {

using namespace qwapptest;

namespace {
class CreateDocumentTest : public DocumentWindowFixture {};
} // namespace

// Only a path is worked out here: scan.png is never written, yet it gets a target name.
TEST_F(CreateDocumentTest, CreatedDocumentsTakeTheFirstFreeName)
{
    const QString folder = m_dir.path();
    const QString source = path(QStringLiteral("scan.png"));
    EXPECT_EQ(MVDocumentViewController::targetPathForSourceInFolder(source, folder), folder + "/scan.pdf");
    // With scan.pdf and scan(1).pdf both taken, the number goes up until a name is free, which
    // gives scan(2).pdf.
    ASSERT_TRUE(writeFile(folder + "/scan.pdf", "x"));
    ASSERT_TRUE(writeFile(folder + "/scan(1).pdf", "x"));
    EXPECT_EQ(MVDocumentViewController::targetPathForSourceInFolder(source, folder), folder + "/scan(2).pdf");
    EXPECT_TRUE(MVDocumentViewController::fileDirectoryPathForDocuments().startsWith(QDir::homePath() + "/Documents/"));
}

TEST_F(CreateDocumentTest, AnImageOfThreeFramesGivesThreeFiles)
{
    const QString tiff = path(QStringLiteral("frames.tiff"));
    // Given several pictures and one TIFF target, convert writes them as frames of a single file,
    // here red, lime and blue at 12x8.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("convert"),
                              {QStringLiteral("-size"), QStringLiteral("12x8"), QStringLiteral("xc:red"),
                               QStringLiteral("xc:lime"), QStringLiteral("xc:blue"), tiff}),
              0);
    const QStringList files = MVDocumentViewController::imageEntityFiles(QUrl::fromLocalFile(tiff));
    // Must stop the test on a wrong count, as the loop below indexes files up to 2.
    ASSERT_EQ(files.size(), 3);
    const QColor colours[] = {Qt::red, QColor(0, 255, 0), Qt::blue};
    for (int i = 0; i < 3; ++i) {
        QImageReader reader(files[i]);
        // One frame in each file shows that the source was really split, not copied three times.
        EXPECT_EQ(reader.imageCount(), 1);
        const QImage frame = reader.read();
        EXPECT_EQ(frame.size(), QSize(12, 8));
        // The colours are compared exactly and in frame order, so a lossy format or a shuffled
        // list would fail.
        EXPECT_EQ(frame.pixelColor(3, 3), colours[i]);
        // The files returned are left to the caller, so the test removes each one once it is read.
        QFile::remove(files[i]);
    }
    // A source that does not exist gives an empty list.
    EXPECT_TRUE(MVDocumentViewController::imageEntityFiles(QUrl::fromLocalFile(path(QStringLiteral("none.png"))))
                    .isEmpty());
}

TEST_F(CreateDocumentTest, ADamagedImageGetsTheMessageAndItsTabCloses)
{
    const QString png = path(QStringLiteral("photo.png"));
    // The length is spelled out because the bytes contain NULs: without it the array would end
    // after the first eight. 24 counts the literal's 23 characters and its terminator.
    ASSERT_TRUE(writeFile(png, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR broken", 24)));
    ModalScript script;
    QStringList texts;
    // The answer is set up before the file is opened, so it is ready whenever the message box
    // appears. The box's words are collected in texts for the check below.
    script.clickInBox(QStringLiteral("OK"), &texts);
    const auto document = openPath(png);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.remaining() == 0; }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("could not be opened"))) << texts.join(' ').toStdString();
    // The tab that remains belongs to no document, as the controller's list is empty too.
    EXPECT_EQ(m_window->tabCount(), 1);
    EXPECT_TRUE(MVDocumentController::share()->documents().isEmpty());
}

TEST_F(CreateDocumentTest, AnImageAndATextOpenAsCreatedPdfTabs)
{
    // Created documents go to ~/Documents/<company> <product>: a home of the test's own.
    const QByteArray home = qgetenv("HOME");
    // Must come before the folder is asked for and the files are opened, because QDir::homePath
    // reads HOME at the time of the call on Unix.
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    const QString jpeg = path(QStringLiteral("photo.jpg"));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(jpeg, "JPEG"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("notes.txt")), "Created words\n"));
    const auto picture = openPath(jpeg);
    const auto notes = openPath(path(QStringLiteral("notes.txt")));
    const QString folder = MVDocumentViewController::fileDirectoryPathForDocuments();
    // Both files and both tabs are awaited together: the window's first tab and two documents make
    // three.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->tabCount() == 3 && QFileInfo::exists(folder + "/photo.pdf")
                                             && QFileInfo::exists(folder + "/notes.pdf"); },
                                60000));
    // A little more time after the condition holds, so that a tab added or closed late shows up in
    // the second count.
    QTest::qWait(50);
    EXPECT_EQ(m_window->tabCount(), 3);
    ASSERT_TRUE(picture && notes);
    // The document now points at the created PDF in the Documents folder, no longer at the source
    // it was opened from.
    EXPECT_EQ(picture->filePath(), folder + "/photo.pdf");
    EXPECT_EQ(notes->filePath(), folder + "/notes.pdf");
    QByteArray text;
    qwtest::runTool(QStringLiteral("pdftotext"), {folder + "/notes.pdf", QStringLiteral("-")}, &text);
    EXPECT_TRUE(text.contains("Created words"));
    QByteArray images;
    qwtest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), folder + "/photo.pdf"}, &images);
    // The pdfimages listing names each image's encoding, so "jpeg" means the picture is stored as
    // JPEG data and was not unpacked into another form.
    EXPECT_TRUE(images.contains("jpeg")) << "the JPEG's own bytes: " << images.toStdString();
    qputenv("HOME", home);
}

TEST_F(CreateDocumentTest, ClipboardImageTextAndLinkEachBecomeAPdf)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    const QString folder = MVDocumentViewController::fileDirectoryPathForDocuments();
    // A null words marks the image case, which is checked by picture size instead of by text. The
    // link is put on the clipboard as plain text, and the .invalid domain never resolves, so no
    // page can be fetched: the words to be found are the address itself.
    struct Case {
        const char *name;
        std::function<void(QClipboard *)> fill;
        const char *words;
    } cases[] = {
        {"image",
         [](QClipboard *c) {
             QImage image(120, 80, QImage::Format_RGB32);
             image.fill(Qt::red);
             c->setImage(image);
         },
         nullptr},
        {"text", [](QClipboard *c) { c->setText(QStringLiteral("Clipboard words here")); }, "Clipboard words here"},
        {"link", [](QClipboard *c) { c->setText(QStringLiteral("https://example.invalid/page")); },
         "https://example.invalid/page"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int tabs = m_window->tabCount();
        // The listing is taken before the clipboard is filled, so that the new file can be told
        // apart from those of earlier cases. A folder that does not exist yet lists as empty,
        // which suits the first case.
        const QStringList before = QDir(folder).entryList(QDir::Files);
        c.fill(QGuiApplication::clipboard());
        MVDocumentController::share()->createDocumentFromClipboradInsert(false);
        // Exactly one more file and one more tab: a case that made two of either would time out
        // here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(folder).entryList(QDir::Files).size() == before.size() + 1
                                                 && m_window->tabCount() == tabs + 1; },
                                    60000));
        QString made;
        // The created file's name is not assumed: it is whichever entry was missing from the
        // earlier listing.
        for (const QString &file : QDir(folder).entryList(QDir::Files))
            if (!before.contains(file))
                made = QDir(folder).filePath(file);
        EXPECT_TRUE(made.endsWith(QLatin1String(".pdf")));
        if (c.words) {
            QByteArray text;
            qwtest::runTool(QStringLiteral("pdftotext"), {made, QStringLiteral("-")}, &text);
            EXPECT_TRUE(text.contains(c.words)) << text.toStdString();
        } else {
            QByteArray list;
            qwtest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), made}, &list);
            // Width and height stand in neighbouring padded columns, hence the run of spaces. The
            // match shows that the 120x80 image kept its pixel size.
            EXPECT_TRUE(list.contains("120    80")) << list.toStdString();
        }
    }
    qputenv("HOME", home);
}

TEST_F(CreateDocumentTest, AServedWebPageBecomesAPdf)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    // The page is served from this machine, so the test needs no outside network.
    qwtest::LoopbackHttpServer server;
    server.setRoute("/news.html", 200, "<html><body><h1>Served words</h1></body></html>", "text/html");
    // Removed before the download and again at the end, so that neither this run nor a later one
    // meets an old page of the same name.
    QFile::remove(GXPDFCommon::privateTempFolder() + QStringLiteral("/news.html"));
    MVDocumentController::share()->createDocumentFromWebPage();
    MVWebPageDownloader *downloader = MVWebPageDownloader::sharedDownloader();
    // The call above returns with the sheet still open, so the test can fill in the address and
    // press the button itself.
    ASSERT_TRUE(downloader->addressSheet()->isVisible());
    downloader->urlTextField()->setText(server.url(QStringLiteral("/news.html")));
    click(downloader->addressSheet()->findChild<QPushButton *>(QStringLiteral("goon")));
    // The PDF takes its name from the last part of the address: news.html becomes news.pdf.
    const QString made = MVDocumentViewController::fileDirectoryPathForDocuments() + QStringLiteral("/news.pdf");
    // The file alone is not enough: the second tab shows that the PDF was also opened, next to the
    // window's first tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(made) && m_window->tabCount() == 2; }, 60000));
    QByteArray text;
    qwtest::runTool(QStringLiteral("pdftotext"), {made, QStringLiteral("-")}, &text);
    EXPECT_TRUE(text.contains("Served words")) << text.toStdString();
    QFile::remove(GXPDFCommon::privateTempFolder() + QStringLiteral("/news.html"));
    qputenv("HOME", home);
}

} // namespace create_document_tests
