// Render workers draw pages of an unchanged document from copies of their
// own; a changed document must never show its former pages.

#include "ThumbnailFixtures.h"

#include "GXPDFContentRender.h"
#include "GXPDFFactory.h"
#include "GXPDFPage.h"
#include "GXPDFRenderPause.h"

#include <thread>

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

// The colour at the middle of the page drawn on a thread of its own.
QRgb drawnOffMainThread(const std::shared_ptr<GXPDFPage> &page)
{
    std::shared_ptr<GXPDFContentRender> render = GXPDFFactory::shareFactory()->createRender();
    QImage image(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    const QTransform matrix = page->displayMatrixRotate(QRectF(0, 0, 20, 20), 0);
    long status = -1;
    std::thread worker([&] {
        status = render->renderEnginePageContentKindMatrixIntoImageRenderPause(
            page->pdfPageObject(), nsVellum::IPDFRender::ContentAll, matrix, &image, GXPDFRenderPause::pdfObject());
    });
    worker.join();
    EXPECT_EQ(status, nsVellum::IPDFRender::StatusFinished);
    return image.pixel(10, 10) & 0xffffff;
}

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
