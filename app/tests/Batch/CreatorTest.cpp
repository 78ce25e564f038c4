// PDF creation from every kind of input on a worker thread, checked with
// outside tools: page sizes, page counts, the inputs' words in order, the
// images' pixel sizes and encodings, and the per-file codes.

#include "BatchTestSupport.h"

#include "Batch/Creator/RPDFCreatorCodes.h"
#include "Batch/Creator/RPDFCreatorHtml.h"
#include "Batch/Creator/RPDFCreatorImageView.h"
#include "Batch/Creator/RPDFCreatorTextView.h"
#include "Batch/Creator/RPDFCreatorView.h"
#include "common/GXPDFCommon.h"
#include "testsupport/LoopbackHttpServer.h"

#include <pdfkit/PDFDocument.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace creator_tests {

using namespace batchtest;

namespace {

// Drives RPDFCreator end to end with inputs written into a temporary folder, then opens the
// resulting PDF with outside tools. The fixture's helpers write a file and return its path; a test
// wraps such paths as entities, createOnWorker hands them to the creator on a thread of its own,
// and the returned bytes go back to disk for qpdf, pdftotext and pdfimages. An entity's position
// in the list is the index under which RecordingDelegate files its progress and codes, so the
// delegate must be set before the run it is to record. The geometry and text tests at the end call
// static functions directly and need neither fixture nor worker.
class CreatorTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString plainPdf(const QString &name, const QList<QStringList> &pages, const QByteArray &box = "[0 0 595 842]")
    {
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
        // do not compile in a function that returns a QString. After a failed write the path is
        // still returned and the test goes on.
        EXPECT_TRUE(writeFile(path(name), wordsPdf(pages, box)));
        return path(name);
    }
    // Leaves two files behind: the readable source, named after the target with .plain.pdf added,
    // and the encrypted target. The document has a single page with the word Locked. What is
    // passed in extra goes to qpdf between the key length and the closing double dash, where it
    // takes encryption options.
    QString encryptedPdf(const QString &name, const QString &user, const QString &owner,
                         const QStringList &extra = {})
    {
        const QString plain = plainPdf(name + QStringLiteral(".plain.pdf"), {{QStringLiteral("Locked")}});
        EXPECT_TRUE(encrypt(plain, path(name), user, owner, extra));
        return path(name);
    }
    QString photo(const QString &name, int w, int h, const char *format)
    {
        QImage image(w, h, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(30, 120, 200));
        // The second rectangle covers the middle half in each direction: for 640 x 480 it starts
        // at 160, 120 and measures 320 x 240.
        painter.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(220, 60, 40));
        painter.end();
        EXPECT_TRUE(image.save(path(name), format));
        return path(name);
    }
    // Numbers start at 0, so 130 lines with the prefix Line run from Line0 to Line129. Looking for
    // the first and the last of them shows that neither end of the text was cut off.
    QString textOfLines(const QString &name, const QString &prefix, int lines)
    {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += (prefix + QString::number(i)).toUtf8() + '\n';
        EXPECT_TRUE(writeFile(path(name), text));
        return path(name);
    }

    // Googletest builds a new fixture for each test, so each has an empty folder and file names
    // may repeat between tests. The folder goes away with the fixture.
    QTemporaryDir m_dir;
};

// A PNG of 8 x 8 pixels as RTF hex.
QByteArray pictHex()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(0, 200, 0));
    QByteArray png;
    // The buffer writes straight into png, so the array holds the whole picture once save returns.
    // It has to be open for writing before that.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

} // namespace

// The order of the entities carries the whole test: 0 is the locked PDF, 1 the text, 2 the RTF, 3
// the web page, 4 the TIFF, 5 the photo and 6 a file that was never written. The expected words
// follow the same order, and the codes are looked up by these indexes.
TEST_F(CreatorTest, OneRunOverEveryKindOfInputOnAWorker)
{
    // Only the path matters here. The one-page document behind it is overwritten below by the
    // encrypted two-page one, which also shows that every page of a PDF is taken over.
    const QString locked = encryptedPdf(QStringLiteral("locked.pdf"), QStringLiteral("user"), QStringLiteral("owner"));
    // Two pages once unlocked.
    const QString twoPages = plainPdf(QStringLiteral("two.plain.pdf"), {{QStringLiteral("Alpha")}, {QStringLiteral("Bravo")}});
    ASSERT_TRUE(encrypt(twoPages, locked, QStringLiteral("user"), QStringLiteral("owner")));
    const QString txt = textOfLines(QStringLiteral("long.txt"), QStringLiteral("Line"), 130);
    ASSERT_TRUE(writeFile(path(QStringLiteral("rich.rtf")),
                          "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
                          "\\f0\\fs24 Plain {\\b Boldword} {\\i Italicword} {\\cf1 Redword} caf\\'e9 \\u8364? \\par "
                          "{\\pict\\pngblip\\picwgoal160\\pichgoal160 " + pictHex() + "}\\par Afterpicture}"));
    // 2.5 paper heights at the paper's width: three slices.
    ASSERT_TRUE(writeFile(path(QStringLiteral("tall.html")),
                          "<html><body style=\"margin:0\"><div style=\"height:2100px\">Webtop</div>"
                          "<div>Webend</div></body></html>"));
    // ImageMagick puts both pictures into one TIFF as separate frames. Their different sizes let
    // each frame be found again in the finished PDF.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("convert"),
                              {QStringLiteral("-size"), QStringLiteral("300x200"), QStringLiteral("xc:red"),
                               QStringLiteral("-size"), QStringLiteral("400x100"), QStringLiteral("xc:blue"),
                               path(QStringLiteral("frames.tiff"))}),
              0);
    const QString jpeg = photo(QStringLiteral("photo.jpg"), 640, 480, "JPEG");

    RPDFCreator creator;
    creator.setPaperSize(QSizeF(595.35, 841.95));
    // The text's page count depends on the desktop's default font.
    auto textAlone = pdfkit::PDFDocument::openData(createOnWorker(creator, {entity(txt)}));
    ASSERT_TRUE(textAlone);
    // Measured with a run of its own and added to the expected total below, so the sum holds
    // whatever font the desktop uses.
    const int textPages = textAlone->pageCount();
    EXPECT_GE(textPages, 2);
    RecordingDelegate delegate;
    // Set only after the trial run with the text alone; otherwise that run's calls for index 0
    // would mix with those of the locked PDF.
    creator.setDelegate(&delegate);
    const QByteArray data = createOnWorker(creator, {entity(locked, QStringLiteral("user")), entity(txt),
                                                     entity(path(QStringLiteral("rich.rtf"))),
                                                     entity(path(QStringLiteral("tall.html"))),
                                                     entity(path(QStringLiteral("frames.tiff"))), entity(jpeg),
                                                     entity(path(QStringLiteral("missing.png")))});
    // The missing last file does not spoil the run: the pages of the others are still delivered.
    ASSERT_FALSE(data.isEmpty());
    const QString out = path(QStringLiteral("created.pdf"));
    ASSERT_TRUE(writeFile(out, data));
    qwtest::keepOutput(out);

    const QList<QSizeF> boxes = mediaBoxes(out);
    // 2 + the text's pages + 1 RTF page + 3 slices + 2 frames + 1 photo.
    EXPECT_EQ(boxes.size(), 2 + textPages + 1 + 3 + 2 + 1);
    // Every page has the paper's size, whatever it came from, so even the 400 x 100 frame sits on
    // a full sheet.
    for (const QSizeF &box : boxes) {
        EXPECT_NEAR(box.width(), 595.35, 0.01);
        EXPECT_NEAR(box.height(), 841.95, 0.01);
    }
    const QString text = pdfText(out);
    // Each word is searched from the end of the one before, so a file placed out of turn fails
    // even if its words are present. The entry with é and the euro sign checks both RTF escapes at
    // once.
    EXPECT_TRUE(inOrder(text, {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Line0"),
                               QStringLiteral("Line129"), QStringLiteral("Plain"), QStringLiteral("Boldword"),
                               QStringLiteral("Italicword"), QStringLiteral("Redword"), QStringLiteral("café €"),
                               QStringLiteral("Afterpicture"), QStringLiteral("Webtop"), QStringLiteral("Webend")}))
        << text.toStdString();

    const QList<ImageRow> images = imageList(out);
    QList<QString> sizes;
    for (const ImageRow &row : images)
        sizes << QStringLiteral("%1x%2 %3").arg(row.width).arg(row.height).arg(row.encoding);
    // The pixel sizes are those of the sources, so the frames were placed and not resampled. In
    // the listing of pdfimages, "image" stands for plain raster data, while "jpeg" shows that the
    // photo is still stored as JPEG. The checks use contains because other pictures, such as the
    // one in the RTF, may be listed as well.
    EXPECT_TRUE(sizes.contains(QStringLiteral("300x200 image"))) << sizes.join(u',').toStdString();
    EXPECT_TRUE(sizes.contains(QStringLiteral("400x100 image")));
    EXPECT_TRUE(sizes.contains(QStringLiteral("640x480 jpeg")));

    const auto codes = delegate.finalCodes();
    // finalCodes holds only indexes that reported progress 1.0, and 99 is the fallback for the
    // others. The missing file therefore has to be reported as finished too, with its own code.
    EXPECT_EQ(codes.value(6, 99), RPDFCreatorErrorFileMissing);
    for (unsigned long i = 0; i < 6; ++i)
        EXPECT_EQ(codes.value(i, 99), RPDFCreatorErrorNone) << i;
    EXPECT_FALSE(delegate.merges.isEmpty());
    // Merging reports its own progress, apart from the per-file calls, and its last value is
    // exactly 1.0.
    EXPECT_EQ(delegate.merges.last(), 1.0);
}

TEST_F(CreatorTest, EachBadInputGetsItsCodeAndNoPage)
{
    // Forty bytes hold the header and part of the first object, so neither a page nor the end of
    // the file is there to be read.
    ASSERT_TRUE(writeFile(path(QStringLiteral("truncated.pdf")), wordsPdf({{QStringLiteral("x")}}).left(40)));
    // The length is given because the data contains NUL bytes. Without it the array would end
    // after abc and be ordinary readable text.
    ASSERT_TRUE(writeFile(path(QStringLiteral("binary.dat")), QByteArray("abc\0def\0", 8)));
    ASSERT_TRUE(writeFile(path(QStringLiteral("empty.txt")), QByteArray()));
    // Starts with the real eight-byte PNG signature, but words follow where the chunks belong, so
    // there is nothing to decode.
    ASSERT_TRUE(writeFile(path(QStringLiteral("broken.png")), QByteArray("\x89PNG\r\n\x1a\n garbage", 17)));
    // The whole table is built before the loop starts, so u.pdf, written by the second row, exists
    // for the later rows that only name its path. The file that forbids printing opens with an
    // empty user password and is still refused, with the code for no pages and not one for
    // passwords. An empty text is no error and gives one blank page.
    struct Case {
        const char *name;
        QString file;
        // A null string means that no password is set on the entity at all, since entity() then
        // skips setPassword.
        QString password;
        unsigned long code;
        int pages;
    } cases[] = {
        {"missing", path(QStringLiteral("none.txt")), QString(), RPDFCreatorErrorFileMissing, 0},
        {"empty password", encryptedPdf(QStringLiteral("u.pdf"), QStringLiteral("pw"), QStringLiteral("own")), QString(),
         RPDFCreatorErrorPasswordEmpty, 0},
        {"wrong password", path(QStringLiteral("u.pdf")), QStringLiteral("nope"), RPDFCreatorErrorPasswordWrong, 0},
        {"printing forbidden",
         encryptedPdf(QStringLiteral("noprint.pdf"), QString(), QStringLiteral("own"), {QStringLiteral("--print=none")}),
         QString(), RPDFCreatorErrorNoPages, 0},
        {"unopenable pdf", path(QStringLiteral("truncated.pdf")), QString(), RPDFCreatorErrorNoPages, 0},
        {"unreadable binary", path(QStringLiteral("binary.dat")), QString(), RPDFCreatorErrorNoPages, 0},
        {"damaged image", path(QStringLiteral("broken.png")), QString(), RPDFCreatorErrorNoPages, 0},
        {"empty text", path(QStringLiteral("empty.txt")), QString(), RPDFCreatorErrorNone, 1},
        {"right password", path(QStringLiteral("u.pdf")), QStringLiteral("pw"), RPDFCreatorErrorNone, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new creator and delegate for each case, so nothing carries over and the file under
        // test is always index 0.
        RPDFCreator creator;
        creator.setPaperSize(RPDFCreator::a4Size());
        RecordingDelegate delegate;
        creator.setDelegate(&delegate);
        const QByteArray data = createOnWorker(creator, {entity(c.file, c.password)});
        EXPECT_EQ(delegate.finalCodes().value(0, 99), c.code);
        auto document = pdfkit::PDFDocument::openData(data);
        // Bytes that do not open as a PDF count as zero pages, so the check needs no separate
        // branch for refused inputs.
        EXPECT_EQ(document ? document->pageCount() : 0, c.pages);
    }
}

TEST_F(CreatorTest, MainThreadCallThrowsAndAStopAnswersNothing)
{
    const QString txt = textOfLines(QStringLiteral("a.txt"), QStringLiteral("A"), 3);
    RPDFCreator creator;
    creator.setPaperSize(RPDFCreator::a4Size());
    // An empty list and a null entity are answered with empty data even on the main thread. Only a
    // call with real work throws, so these two checks must stay outside the try block.
    EXPECT_TRUE(creator.dataWithFileEntities({}).isEmpty());
    EXPECT_TRUE(creator.dataWithFileEntity(nullptr).isEmpty());
    try {
        (void)creator.dataWithFileEntities({entity(txt)});
        ADD_FAILURE() << "no exception";
    } catch (const RPDFCreatorThreadException &e) {
        EXPECT_STREQ(RPDFCreatorThreadException::exceptionName(), "线程异常");
        EXPECT_STREQ(e.what(), "禁止在主线程调用，请重新申请线程调用");
    }

    // Stopped once the first file is done: the run answers nothing.
    RecordingDelegate delegate;
    // Progress 1.0 marks the end of a file, so the stop lands between the first and the second
    // one. The two recorded calls both belong to index 0, and the pages already made for it are
    // dropped with the rest.
    delegate.onCall = [&](const RecordingDelegate::Call &call) {
        if (call.progress == 1.0)
            creator.setStopCreator(true);
    };
    creator.setDelegate(&delegate);
    EXPECT_TRUE(createOnWorker(creator, {entity(txt), entity(txt)}).isEmpty());
    EXPECT_EQ(delegate.calls.size(), 2) << "the second file is never started";
}

TEST_F(CreatorTest, WebPagesStayOfflineAndInTheirOwnFolders)
{
    // Records each request it gets. The page points to it twice, with a picture and with a window
    // opened by script, so an empty list at the end shows that neither was fetched.
    qwtest::LoopbackHttpServer server;
    server.setRoute("/pixel.png", 200, QByteArray("\x89PNG"), "image/png");
    const QString html = path(QStringLiteral("page.html"));
    ASSERT_TRUE(writeFile(html, ("<html><body><p>Offline words</p><img src=\"" + server.url(QStringLiteral("/pixel.png"))
                                 + "\"><script>window.open('" + server.url(QStringLiteral("/popup"))
                                 + "');</script></body></html>")
                                    .toUtf8()));
    // Wider than the paper: scaled back onto it.
    ASSERT_TRUE(writeFile(path(QStringLiteral("wide.html")),
                          "<html><body style=\"margin:0\"><div style=\"width:1200px\">Wide words</div></body></html>"));
    // Taken before any renderer starts and compared after both runs. The two creators are still
    // alive at that point, so the folders have to go with the end of a run and not with the
    // creator.
    const QStringList before = QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    // Two renderers at once, each in a folder of its own.
    RPDFCreator first;
    RPDFCreator second;
    first.setPaperSize(RPDFCreator::a4Size());
    second.setPaperSize(RPDFCreator::a4Size());
    // Counted up by both threads while the main thread polls it, hence atomic. The byte arrays
    // need no such care, because they are read only after both joins.
    std::atomic<int> done{0};
    QByteArray a;
    QByteArray b;
    // Started by hand, because createOnWorker returns only when its run is over and two calls in a
    // row would never overlap. The main thread keeps its event loop going meanwhile.
    std::thread one([&] { a = first.dataWithFileEntities({entity(html)}); ++done; });
    std::thread two([&] { b = second.dataWithFileEntities({entity(path(QStringLiteral("wide.html")))}); ++done; });
    (void)QTest::qWaitFor([&] { return done.load() == 2; }, 60000);
    one.join();
    two.join();
    ASSERT_TRUE(writeFile(path(QStringLiteral("a.pdf")), a));
    ASSERT_TRUE(writeFile(path(QStringLiteral("b.pdf")), b));
    EXPECT_TRUE(pdfText(path(QStringLiteral("a.pdf"))).contains(QStringLiteral("Offline words")));
    EXPECT_TRUE(pdfText(path(QStringLiteral("b.pdf"))).contains(QStringLiteral("Wide words")));
    EXPECT_TRUE(server.requests().isEmpty()) << "the page reached the network";
    const QList<QSizeF> wide = mediaBoxes(path(QStringLiteral("b.pdf")));
    // Content 1200 pixels wide still gives a single page, so it was scaled and not cut into
    // columns. The assert also protects the access to the first element below.
    ASSERT_EQ(wide.size(), 1);
    EXPECT_NEAR(wide[0].width(), 595.35, 0.01);
    EXPECT_EQ(QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before)
        << "each renderer removes its own folder";

    // A stop while the page loads gives nothing.
    RPDFCreator stopped;
    stopped.setPaperSize(RPDFCreator::a4Size());
    RecordingDelegate delegate;
    // 0.0 is reported when a file begins, so the stop arrives before the page can be finished.
    delegate.onCall = [&](const RecordingDelegate::Call &call) {
        if (call.progress == 0.0)
            stopped.setStopCreator(true);
    };
    stopped.setDelegate(&delegate);
    EXPECT_TRUE(createOnWorker(stopped, {entity(html)}).isEmpty());
}

TEST_F(CreatorTest, WebPagesReadNoFileOutsideTheirFolder)
{
    // A page one folder down reaches up to a picture and a text beside it,
    // by relative and by absolute address.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("site"))));
    // The pictures are told apart by size alone: 40 x 30 must not turn up in the PDF, 20 x 10
    // must.
    photo(QStringLiteral("outside.png"), 40, 30, "PNG");
    ASSERT_TRUE(writeFile(path(QStringLiteral("secret.txt")), "Secretwords"));
    photo(QStringLiteral("site/inside.png"), 20, 10, "PNG");
    const QString outside = QUrl::fromLocalFile(path(QStringLiteral("outside.png"))).toString();
    const QString secret = QUrl::fromLocalFile(path(QStringLiteral("secret.txt"))).toString();
    // Only inside.png lies in the page's folder. The other references leave it by way of an image,
    // a style sheet background and a frame, so a block on one kind of element would not be enough.
    ASSERT_TRUE(writeFile(path(QStringLiteral("site/page.html")),
                          ("<html><body><p>Inside words</p><img src=\"inside.png\"><img src=\"../outside.png\">"
                           "<img src=\"" + outside + "\"><div style=\"width:50px;height:50px;background:url('" + outside
                           + "')\"></div><iframe src=\"" + secret + "\"></iframe><iframe src=\"../secret.txt\"></iframe>"
                           "</body></html>").toUtf8()));
    RPDFCreator creator;
    creator.setPaperSize(RPDFCreator::a4Size());
    const QString out = path(QStringLiteral("site.pdf"));
    ASSERT_TRUE(writeFile(out, createOnWorker(creator, {entity(path(QStringLiteral("site/page.html")))})));
    EXPECT_TRUE(pdfText(out).contains(QStringLiteral("Inside words")));
    EXPECT_FALSE(pdfText(out).contains(QStringLiteral("Secretwords"))) << "a text outside the page's folder was read";
    // Without this flag the test would also pass if no picture were loaded at all. The page's own
    // picture has to be there while the outer one is absent.
    bool inside = false;
    for (const ImageRow &row : imageList(out)) {
        inside = inside || (row.width == 20 && row.height == 10);
        EXPECT_FALSE(row.width == 40 && row.height == 30) << "a picture outside the page's folder was read";
    }
    EXPECT_TRUE(inside) << "the page's own picture";
}

TEST_F(CreatorTest, APictureThatNeverArrivesDoesNotHoldThePage)
{
    // A pipe beside the page: reading it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("never.png"))).constData(), 0600), 0);
    ASSERT_TRUE(writeFile(path(QStringLiteral("slow.html")),
                          "<html><body><p>Slow words</p><img src=\"never.png\"></body></html>"));
    RPDFCreator creator;
    creator.setPaperSize(RPDFCreator::a4Size());
    // Covers the whole run. Staying below the renderer's own limit shows that the page was
    // finished without waiting until that limit ran out.
    QElapsedTimer waited;
    waited.start();
    const QString out = path(QStringLiteral("slow.pdf"));
    ASSERT_TRUE(writeFile(out, createOnWorker(creator, {entity(path(QStringLiteral("slow.html")))})));
    EXPECT_LT(waited.elapsed(), RPDFCreatorHtml::waitLimitMilliseconds());
    EXPECT_TRUE(pdfText(out).contains(QStringLiteral("Slow words")));
}

TEST_F(CreatorTest, RtfdAndWebArchivePackages)
{
    // RTFD: the folder's TXT.rtf with a picture file beside it.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("note.rtfd"))));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path(QStringLiteral("note.rtfd/dot.png"))));
    // The goal of 600 x 400 twips is 30 x 20 points, one for each pixel of dot.png, and the
    // character after the inner group holds the picture's place in the text. The page break makes
    // this package two pages long.
    ASSERT_TRUE(writeFile(path(QStringLiteral("note.rtfd/TXT.rtf")),
                          "{\\rtf1\\ansi Before {{\\NeXTGraphic dot.png \\width600 \\height400}\\'ac} After\\page Second}"));
    // A web archive whose image is one of its own resources.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The .invalid ending is reserved and never resolves, so the picture can only come from the
    // archive.
    const QByteArray page = "<html><body><p>Archived words</p><img src=\"http://example.invalid/dot.png\"></body></html>";
    // A property list with the page as main resource and the picture as a subresource, both in
    // base64. The picture's URL matches the src in the page exactly, which is what ties the two
    // together.
    const QByteArray plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>WebMainResource</key><dict><key>WebResourceData</key><data>" + page.toBase64() + "</data>"
        "<key>WebResourceMIMEType</key><string>text/html</string>"
        "<key>WebResourceTextEncodingName</key><string>UTF-8</string>"
        "<key>WebResourceURL</key><string>http://example.invalid/</string></dict>"
        "<key>WebSubresources</key><array><dict><key>WebResourceData</key><data>" + png.toBase64() + "</data>"
        "<key>WebResourceMIMEType</key><string>image/png</string>"
        "<key>WebResourceURL</key><string>http://example.invalid/dot.png</string></dict></array></dict></plist>\n";
    ASSERT_TRUE(writeFile(path(QStringLiteral("saved.webarchive")), plist));

    RPDFCreator creator;
    creator.setPaperSize(RPDFCreator::a4Size());
    const QByteArray data =
        createOnWorker(creator, {entity(path(QStringLiteral("note.rtfd"))), entity(path(QStringLiteral("saved.webarchive")))});
    const QString out = path(QStringLiteral("packages.pdf"));
    ASSERT_TRUE(writeFile(out, data));
    // Two pages from the RTFD package and one from the web archive.
    EXPECT_EQ(mediaBoxes(out).size(), 3);
    EXPECT_TRUE(inOrder(pdfText(out), {QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Second"),
                                      QStringLiteral("Archived words")}))
        << pdfText(out).toStdString();
    bool attachment = false;
    bool archived = false;
    for (const ImageRow &row : imageList(out)) {
        attachment = attachment || (row.page == 1 && row.width == 30 && row.height == 20);
        // Page 3 is the archive's only page, so any picture there is its subresource.
        archived = archived || row.page == 3;
    }
    EXPECT_TRUE(attachment) << "the package's picture";
    EXPECT_TRUE(archived) << "the archive's own image resource";
}

TEST(CreatorGeometry, PagesFitThePaper)
{
    const QSizeF a4(595.35, 841.95);
    struct Case {
        const char *name;
        QSizeF page;
        QSizeF paper;
        double scale;
        // Letter on A4: the width allows 595.35 / 612 = 0.973 and the height 1.063, and the
        // smaller wins. The page becomes 770.45 points high, and half of the 71.5 left over is the
        // y offset. Only the height is centred: the tall page shrinks to 210.5 points wide, yet
        // its x offset stays 0.
        QPointF offset;
    } cases[] = {
        {"letter on A4", {612, 792}, a4, 595.35 / 612, {0, (841.95 - 792 * 595.35 / 612) / 2}},
        {"landscape on A4", {842, 595}, a4, 595.35 / 842, {0, (841.95 - 595 * 595.35 / 842) / 2}},
        {"tall page", {300, 1200}, a4, 841.95 / 1200, {0, 0}},
        {"same proportions", {595.35, 841.95}, a4, 1, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double s = RPDFCreatorView::fitScale(c.page, c.paper);
        EXPECT_NEAR(s, c.scale, 1e-9);
        const QPointF o = RPDFCreatorView::fitOffset(c.page, c.paper, s);
        EXPECT_NEAR(o.x(), c.offset.x(), 1e-6);
        EXPECT_NEAR(o.y(), c.offset.y(), 1e-6);
    }
    // An empty page gives no finite scale, so a caller has to test the result before drawing with
    // it.
    EXPECT_FALSE(std::isfinite(RPDFCreatorView::fitScale({0, 0}, a4)));
}

TEST(CreatorGeometry, ImageSizesBeforeFitting)
{
    struct Case {
        const char *name;
        QSizeF pixels;
        double fileDpi;
        double displayDpi;
        // The file's own resolution counts only for a 1 x 1 picture: 1 pixel at 36 dpi is 72 / 36
        // = 2 points. Otherwise the display decides, so 200 pixels at 144 dpi give 200 * 72 / 144
        // = 100 points, and a 300 dpi file changes nothing.
        QSizeF points;
    } cases[] = {
        {"2000 x 1000 on a 72 dpi display", {2000, 1000}, 72, 72, {2000, 1000}},
        {"300 dpi file still one point per pixel", {600, 300}, 300, 72, {600, 300}},
        {"1 x 1 keeps its declared size", {1, 1}, 36, 72, {2, 2}},
        {"144 dpi display halves it", {200, 100}, 72, 144, {100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RPDFCreatorImageView::pointSize(c.pixels, c.fileDpi, c.fileDpi, c.displayDpi), c.points);
    }
    const QSizeF a4(595.35, 841.95);
    // Larger than the page: touches two opposite edges; smaller: centred, never enlarged.
    const QRectF big = RPDFCreatorImageView::placedRect({2000, 1000}, a4);
    // The scale is 595.35 / 2000, which makes the picture 297.675 points high and leaves equal
    // margins above and below.
    EXPECT_NEAR(big.width(), 595.35, 1e-6);
    EXPECT_NEAR(big.x(), 0, 1e-6);
    EXPECT_NEAR(big.center().y(), 841.95 / 2, 1e-6);
    EXPECT_EQ(RPDFCreatorImageView::placedRect({100, 50}, a4).size(), QSizeF(100, 50));
    EXPECT_NEAR(RPDFCreatorImageView::placedRect({100, 50}, a4).center().x(), 595.35 / 2, 1e-6);
}

TEST(CreatorText, PlainTextEncodings)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        // No value means that the bytes are not text, which is different from an empty text.
        std::optional<QString> text;
    } cases[] = {
        {"utf-8 bom", QByteArray("\xEF\xBB\xBF") + "caf\xC3\xA9", QStringLiteral("café")},
        {"utf-16le bom", QByteArray("\xFF\xFE" "h\0i\0", 6), QStringLiteral("hi")},
        {"utf-8", "\xE2\x82\xAC", QStringLiteral("€")},
        {"latin-1", "caf\xE9", QStringLiteral("café")},
        {"nul bytes", QByteArray("a\0b", 3), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The byte order mark is looked at before NUL bytes are refused: UTF-16 text is full of
        // them and passes, while the same bytes without a mark do not. A lone E9 is not valid
        // UTF-8, so it is read as Latin-1.
        EXPECT_EQ(RPDFCreatorTextView::decodePlainText(c.bytes), c.text);
    }
}

} // namespace creator_tests
