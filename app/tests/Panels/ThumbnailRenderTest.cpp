// Render workers draw pages of an unchanged document from copies of their
// own; a changed document must never show its former pages.

#include "ThumbnailFixtures.h"

#include "render/GXPDFContentRender.h"
#include "core/GXPDFFactory.h"
#include "page/GXPDFPage.h"
#include "render/GXPDFRenderPause.h"

#include <vellum/Render.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Pages filled whole with red, green and blue.
QByteArray colouredPdf()
{
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    QByteArray kids;
    for (const char *colour : {"1 0 0", "0 1 0", "0 0 1"}) {
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
                       QByteArray::number(pageNum + 1) + " 0 R >>";
        const QByteArray content = QByteArray(colour) + " rg 0 0 100 100 re f\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The colour at the middle of the page drawn on the calling thread; 1 when
// the render failed.
QRgb drawnHere(const std::shared_ptr<GXPDFPage> &page)
{
    std::shared_ptr<GXPDFContentRender> render = GXPDFFactory::shareFactory()->createRender();
    QImage image(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    const QTransform matrix = page->displayMatrixRotate(QRectF(0, 0, 20, 20), 0);
    const long status = render->renderEnginePageContentKindMatrixIntoImageRenderPause(
        page->pdfPageObject(), nsVellum::IPDFRender::ContentAll, matrix, &image, GXPDFRenderPause::pdfObject());
    return status == nsVellum::IPDFRender::StatusFinished ? image.pixel(10, 10) & 0xffffff : 1;
}

// The same on a thread of its own.
QRgb drawnOffMainThread(const std::shared_ptr<GXPDFPage> &page)
{
    QRgb colour = 1;
    std::thread worker([&] { colour = drawnHere(page); });
    worker.join();
    return colour;
}

qint64 rendersFromCopies() { return nsVellum::GetPdfRenderTimings().fromCopies; }

} // namespace

TEST(ThumbnailRenderTest, WorkersNeverDrawAFormerPage)
{
    thumbtest::Panel p(colouredPdf());
    auto manager = p.pages();
    const auto red = manager->pageAtIndex(0), green = manager->pageAtIndex(1), blue = manager->pageAtIndex(2);
    EXPECT_EQ(drawnOffMainThread(blue), 0x0000ffu);
    EXPECT_EQ(drawnOffMainThread(red), 0xff0000u);
    // Blue to the front: the copies still hold the old order.
    ASSERT_TRUE(manager->movePagesPosProgress({blue}, 0, nullptr));
    EXPECT_EQ(drawnOffMainThread(blue), 0x0000ffu);
    EXPECT_EQ(drawnOffMainThread(green), 0x00ff00u);
    EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(0)), 0x0000ffu);
    // Nor once the changed document is saved.
    ASSERT_TRUE(p.owner.doc->saveToPath(p.dir.filePath(QStringLiteral("saved.pdf"))));
    EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(0)), 0x0000ffu);
    EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(1)), 0xff0000u);
    EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(2)), 0x00ff00u);
}

TEST(ThumbnailRenderTest, ChangedDocumentDrawnByManyWorkersAtOnce)
{
    // The moved pages come from the workers' copies while the rotated one
    // goes through the shared document, on many workers at once; every
    // picture must still be its own page's.
    thumbtest::Panel p(colouredPdf());
    auto manager = p.pages();
    ASSERT_TRUE(manager->movePagesPosProgress({manager->pageAtIndex(2)}, 0, nullptr));
    ASSERT_TRUE(manager->rotatePagesDegreesProgress({manager->pageAtIndex(1)}, 180, nullptr));
    const QList<QRgb> expected = {0x0000ff, 0xff0000, 0x00ff00};
    const qint64 copies = rendersFromCopies();
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int round = 0; round < 4; ++round)
                for (int i = 0; i < 3; ++i)
                    wrong += drawnHere(manager->pageAtIndex(i)) != expected[i];
        });
    for (std::thread &t : workers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(rendersFromCopies(), copies + 4 * 4 * 2);
}

TEST(ThumbnailRenderTest, EncryptedDocumentsAreDrawnFromCopiesToo)
{
    // Without a user password, and with one the document was opened with.
    for (const QString &password : {QString(), QStringLiteral("secret")}) {
        SCOPED_TRACE(password.toStdString());
        const QByteArray pdf = thumbtest::encrypted(colouredPdf(), password);
        ASSERT_FALSE(pdf.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.pdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        auto doc = MVDocument::document();
        doc->setFilePath(path);
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), password), GXPDFDocument::Opened);
        auto manager = doc->pageManager();
        const qint64 copies = rendersFromCopies();
        EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(0)), 0xff0000u);
        EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(2)), 0x0000ffu);
        EXPECT_EQ(rendersFromCopies(), copies + 2);
        // Moved, its unchanged pages still come from copies; a rotated one
        // goes the shared road.
        ASSERT_TRUE(manager->movePagesPosProgress({manager->pageAtIndex(2)}, 0, nullptr));
        ASSERT_TRUE(manager->rotatePagesDegreesProgress({manager->pageAtIndex(1)}, 180, nullptr));
        EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(0)), 0x0000ffu);
        EXPECT_EQ(drawnOffMainThread(manager->pageAtIndex(1)), 0xff0000u);
        EXPECT_EQ(rendersFromCopies(), copies + 3);
    }
}

TEST(ThumbnailRenderTest, PageImageBuffersGoBackOnlyOnceNothingHoldsThem)
{
    // A size no other test draws at, so that no spare of it is left over.
    const QSize size(331, 173);
    struct Case {
        const char *what;
        QSize next;
        bool keepCopy;
        bool reused;
    };
    const Case cases[] = {
        {"same size", size, false, true},
        {"a little smaller", QSize(331, 160), false, true},
        {"much smaller", QSize(100, 60), false, false},
        {"a copy still held", size, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage first = MVPageRenderQueue::newPageImage(size);
        ASSERT_EQ(first.size(), size);
        ASSERT_EQ(first.format(), QImage::Format_ARGB32_Premultiplied);
        first.fill(Qt::red);
        const uchar *bits = first.constBits();
        QImage copy = c.keepCopy ? first : QImage();
        first = QImage();
        QImage next = MVPageRenderQueue::newPageImage(c.next);
        ASSERT_EQ(next.size(), c.next);
        EXPECT_EQ(next.constBits() == bits, c.reused);
        // The whole image is writable, and a held copy is untouched.
        next.fill(Qt::blue);
        if (c.keepCopy) {
            EXPECT_EQ(copy.pixel(copy.width() - 1, copy.height() - 1), QColor(Qt::red).rgb());
        }
    }
}

TEST(ThumbnailRenderTest, ReloadingThePanelMapsNoFreshMemory)
{
    // The pictures a reload lets go of are the buffers of the next ones:
    // nothing is unmapped on the main thread, nothing faulted in anew.
    thumbtest::Panel p(thumbtest::numberedPdf(12), QSize(250, 2000));
    ASSERT_TRUE(p.settle());
    ASSERT_GE(p.withImages().size(), 8);
    const int mapped = MVPageRenderQueue::imagePoolState().mappings;
    for (int round = 0; round < 3; ++round) {
        p.panel->reloadView();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(p.settle());
        ASSERT_GE(p.withImages().size(), 8);
    }
    EXPECT_LE(MVPageRenderQueue::imagePoolState().mappings, mapped);
}
