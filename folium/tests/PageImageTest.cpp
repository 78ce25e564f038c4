/*
 * Renders small pages to images and checks their size and a few pixels. The usual page is black on
 * its left half, so one dark and one light sample on either side of the edge reveal a wrong turn,
 * offset or scale. The fixture writes an upright and a turned copy for each test; thumbnails are
 * made straight from the file paths, while the page renders go through an opened document. Later
 * tests check that rendering leaves the document unedited and that impossible page sizes give null
 * images.
 */
#include "common/GXPDFCommon.h"
#include "render/GXPDFContentRender.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_image_tests {

using namespace modeldoc;

namespace {

// A 200 x 100 page whose left half is black.
PageSetup halfBlackPage(int rotate = 0)
{
    PageSetup p;
    p.mediaBox = QRectF(0, 0, 200, 100);
    p.rotate = rotate;
    p.content = "0 0 0 rg 0 0 100 100 re f";
    return p;
}

// The wide margins here and in isWhite absorb smoothing and colour rounding. Samples must still
// keep clear of the black edge, where a grey pixel would satisfy neither check.
bool isBlack(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 40;
}

bool isWhite(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 215;
}

class PageImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        plain = dir.filePath(QStringLiteral("half.pdf"));
        ASSERT_TRUE(writeFile(plain, makePdf({halfBlackPage(), halfBlackPage(90)})));
        turned = dir.filePath(QStringLiteral("turned.pdf"));
        ASSERT_TRUE(writeFile(turned, makePdf({halfBlackPage(90)})));
    }
    QString encrypt(const QString &user)
    {
        const QString out = dir.filePath(QStringLiteral("locked.pdf"));
        QByteArray log;
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(qpdf({QStringLiteral("--encrypt"), user, QStringLiteral("owner"), QStringLiteral("256"),
                        QStringLiteral("--"), plain, out},
                       &log),
                  0)
            << log.constData();
        return out;
    }
    std::shared_ptr<GXPDFDocument> open(const QString &path)
    {
        auto doc = GXPDFDocument::newDocument();
        // Any result but 1 counts as not opened; the caller gets null and stops its test with
        // ASSERT_TRUE.
        if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
            return nullptr;
        return doc;
    }
    QTemporaryDir dir;
    QString plain, turned;
};

} // namespace

TEST_F(PageImages, ThumbnailsFitTheFirstPageAndKeepItsTurn)
{
    struct Case {
        const char *name;
        QString file;
        QSize size;
        QPoint black, white;
    };
    // Turned clockwise, the left half of the page is shown on top.
    const Case cases[] = {
        {"upright", plain, QSize(50, 25), QPoint(12, 12), QPoint(37, 12)},
        {"turned", turned, QSize(25, 50), QPoint(12, 12), QPoint(12, 37)},
    };
    // The page is scaled to fit the square with its proportions kept: 200 x 100 into 50 x 50 gives
    // 50 x 25, with the black edge at 25, halfway between the samples at 12 and 37.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = GXPDFDocument::thumbnailPDFFilePasswordSize(c.file, QString(), QSizeF(50, 50));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_TRUE(isBlack(image, c.black.x(), c.black.y()));
        EXPECT_TRUE(isWhite(image, c.white.x(), c.white.y()));
        const QImage same = GXPDFDocument::thumbnailImageWithURLImgSize(c.file, QSizeF(50, 50));
        EXPECT_EQ(same.size(), c.size);
    }
}

TEST_F(PageImages, ThumbnailsOfFilesThatDoNotOpenAreNull)
{
    const QString locked = encrypt(QStringLiteral("user"));
    // Holds the same bytes as the plain file, which does give a thumbnail, so the null expected
    // below hangs on the upper-case name alone.
    const QString upper = dir.filePath(QStringLiteral("HALF.PDF"));
    QFile::copy(plain, upper);
    const QString text = dir.filePath(QStringLiteral("text.pdf"));
    writeFile(text, "not a PDF at all");
    const QSizeF size(64, 64);

    EXPECT_TRUE(GXPDFDocument::thumbnailPDFFilePasswordSize(locked, QString(), size).isNull());
    EXPECT_TRUE(GXPDFDocument::thumbnailPDFFilePasswordSize(locked, QStringLiteral("wrong"), size).isNull());
    EXPECT_TRUE(GXPDFDocument::thumbnailPDFFilePasswordSize(upper, QString(), size).isNull());
    EXPECT_TRUE(GXPDFDocument::thumbnailPDFFilePasswordSize(text, QString(), size).isNull());
    EXPECT_TRUE(GXPDFDocument::thumbnailPDFFilePasswordSize(dir.filePath(QStringLiteral("none.pdf")), QString(), size)
                    .isNull());
    EXPECT_TRUE(GXPDFDocument::thumbnailImageWithURLImgSize(locked, size).isNull());
    EXPECT_TRUE(GXPDFDocument::thumbnailPDFFile_SystemAPIPasswordSize(text, QString(), size).isNull());

    // With the password both roads give the picture; the unlocked copy of
    // the second is gone afterwards.
    const QImage direct = GXPDFDocument::thumbnailPDFFilePasswordSize(locked, QStringLiteral("user"), size);
    ASSERT_EQ(direct.size(), QSize(64, 32));
    // Listed after the direct call, so that a difference points to the copying road. The
    // comparison holds while nothing else adds or removes files in this folder.
    const QStringList before = QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Files);
    const QImage copied = GXPDFDocument::thumbnailPDFFile_SystemAPIPasswordSize(locked, QStringLiteral("user"), size);
    EXPECT_EQ(copied.size(), QSize(64, 32));
    EXPECT_TRUE(isBlack(copied, 16, 16));
    EXPECT_TRUE(isWhite(copied, 48, 16));
    EXPECT_EQ(QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Files), before);
}

TEST_F(PageImages, PageImagesAtDeviceResolutionAndInAPainter)
{
    auto doc = open(plain);
    ASSERT_TRUE(doc);
    doc->setDeviceDPI(72); // 1.5 image pixels per point
    auto page = doc->pageAtIndex(0);

    const QImage whole = page->pageImage();
    ASSERT_EQ(whole.size(), QSize(300, 150));
    EXPECT_TRUE(isBlack(whole, 75, 75));
    EXPECT_TRUE(isWhite(whole, 225, 75));

    // The right half in display space: all white, and the crop box is back.
    const QRectF crop = page->cropBox();
    const QImage part = page->pageImage(QRectF(100, 0, 100, 100));
    ASSERT_EQ(part.size(), QSize(150, 150));
    EXPECT_TRUE(isWhite(part, 10, 75));
    EXPECT_TRUE(isWhite(part, 140, 75));
    EXPECT_EQ(page->cropBox(), crop);
    EXPECT_EQ(doc->pageAtIndex(0)->pageImage().size(), QSize(300, 150));

    // The turned page's preview, and the page drawn at its shown size.
    EXPECT_EQ(doc->pageAtIndex(1)->previewImage(QSizeF(40, 40)).size(), QSize(20, 40));
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is read; until then the drawing need
        // not have reached the image.
        QPainter painter(&canvas);
        page->pageImageWithContext(&painter);
    }
    EXPECT_TRUE(isBlack(canvas, 50, 50));
    EXPECT_TRUE(isWhite(canvas, 150, 50));
}

namespace {

TEST_F(PageImages, RenderingNeverChangesThePage)
{
    auto doc = open(plain);
    ASSERT_TRUE(doc);
    doc->setDeviceDPI(72);
    doc->setScale(2);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        auto page = doc->pageAtIndex(index);
        // A part across the black edge, shown at twice the size.
        const QRectF across = index == 0 ? QRectF(100, 0, 200, 200) : QRectF(0, 100, 200, 200);
        // At scale 2 the black edge lies at 200 in display space, 100 into this part. With 1.5
        // pixels per display unit it falls on pixel 150, so the samples at 140 and 160 also catch
        // a small shift.
        const QImage part = page->pageImage(across);
        ASSERT_EQ(part.size(), QSize(300, 300));
        if (index == 0) {
            EXPECT_TRUE(isBlack(part, 140, 150));
            EXPECT_TRUE(isWhite(part, 160, 150));
        } else {
            // Turned clockwise: the black left half shows on top.
            EXPECT_TRUE(isBlack(part, 150, 140));
            EXPECT_TRUE(isWhite(part, 150, 160));
        }
        auto render = GXPDFFactory::shareFactory()->createRender();
        // This render takes its scale from the argument and not from the document's 2, but it does
        // follow the page's turn.
        const QImage media = render->renderOrigionPageScale(page, 1);
        EXPECT_EQ(media.size(), index == 0 ? QSize(200, 100) : QSize(100, 200));
    }
    EXPECT_FALSE(doc->undoManager()->canUndo());
    EXPECT_FALSE(doc->isDocumentEdited());
    // No page gained a crop box.
    const QString out = dir.filePath(QStringLiteral("rendered.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    QByteArray json;
    // qpdf writes out the objects of the saved file as JSON. The source pages were made without a
    // crop box, so finding the key would mean that a render had left one behind.
    ASSERT_EQ(0, qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), out}, &json));
    EXPECT_FALSE(json.contains("/CropBox")) << json.constData();
}

} // namespace

namespace {

TEST_F(PageImages, PagesOfAbsurdSizeFailTheirRendersCleanly)
{
    // The largest numbers a file can hold (readers wrap beyond 2^31).
    PageSetup huge;
    huge.mediaBox = QRectF(0, 0, 2e9, 2e9);
    PageSetup overflowing; // its pixel count overflows 64 bits at a scale of 1.5
    // At 1.5 pixels per point each side is 6e9 pixels, and 3.6e19 in all exceeds even an unsigned
    // 64-bit count. The page before it, with 3e9 a side and 9e18 in all, still just fits a signed
    // one.
    overflowing.mediaBox = QRectF(-2e9, -2e9, 4e9, 4e9);
    const QString path = dir.filePath(QStringLiteral("absurd.pdf"));
    ASSERT_TRUE(writeFile(path, makePdf({huge, overflowing})));
    auto doc = open(path);
    ASSERT_TRUE(doc);
    auto render = GXPDFFactory::shareFactory()->createRender();
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        auto page = doc->pageAtIndex(index);
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->pageImage().isNull());
        EXPECT_TRUE(render->renderPageScale(page, 1).isNull());
        EXPECT_TRUE(render->renderOrigionPageScale(page, 1).isNull());
        // The results of these calls are left open on purpose: they have to return without
        // crashing, whether or not an image comes out.
        page->previewImage(QSizeF(64, 64));
        page->pageImage(QRectF(0, 0, 50, 50));
        QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        page->pageImageWithContext(&painter);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN makes every ordering comparison false, so a bare "larger than the limit" test would let
    // it through. 1e30 does not fit an integer, and 70000 x 70000 has harmless-looking sides but
    // 4.9e9 pixels.
    for (const QSizeF &size : {QSizeF(nan, 10), QSizeF(10, inf), QSizeF(1e30, 1e30), QSizeF(70000, 70000)}) {
        EXPECT_FALSE(GXPDFContentRender::isRenderableSize(size));
        EXPECT_FALSE(render->createPixmapSize(32, size));
    }
    // The limit must not be set too low either: this size has 2^28 pixels, 1 GiB at 32 bits each,
    // and has to pass.
    EXPECT_TRUE(GXPDFContentRender::isRenderableSize(QSizeF(16384, 16384)));
}

} // namespace

} // namespace page_image_tests
