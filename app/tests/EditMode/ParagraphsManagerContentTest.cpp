// Content objects through the paragraph manager: inserted, deleted, turned,
// mirrored, replaced and cropped, each undone and redone, read back from
// the engine and from saved files.

#include "EditModeFixtures.h"

#include "common/GXPDFCommon.h"
#include "resources/GXPDFImage.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace editmode_content_tests {

using namespace editmode;

// The image XObjects the page draws: object number and dictionary.
struct FileImage {
    int number = 0;
    QJsonObject dict;
};

QList<FileImage> pageImages(const QString &pdf, int pageIndex = 0)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), pdf}, &out);
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    const QJsonObject objects = root.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    const QJsonObject pageInfo = root.value(QStringLiteral("pages")).toArray().at(pageIndex).toObject();
    // Accepts a reference or a direct value, as /Resources and /XObject may be either. For a
    // reference, a stream object keeps its dictionary under "stream" and "dict", other objects
    // under "value". Something unknown gives an empty object, so a lookup chained on it finds
    // nothing instead of failing.
    auto resolve = [&](const QJsonValue &v) -> QJsonObject {
        if (v.isString()) {
            const QJsonObject o = objects.value(QStringLiteral("obj:") + v.toString()).toObject();
            return o.contains(QStringLiteral("value")) ? o.value(QStringLiteral("value")).toObject()
                                                       : o.value(QStringLiteral("stream")).toObject().value(
                                                             QStringLiteral("dict")).toObject();
        }
        return v.toObject();
    };
    const QJsonObject pageDict = resolve(pageInfo.value(QStringLiteral("object")));
    const QJsonObject xobjects =
        resolve(resolve(pageDict.value(QStringLiteral("/Resources"))).value(QStringLiteral("/XObject")));
    // Only the names the content shows: a resource left unused does not count.
    QByteArray shown;
    // The tool counts pages from 1, pageIndex from 0.
    qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("show"), pdf, QStringLiteral("pages/%1/Contents").arg(pageIndex + 1)}, &shown);
    QList<FileImage> images;
    for (const QString &name : xobjects.keys()) {
        // The key already carries its slash, so the search is for "/Im1 Do". The space keeps /Im1
        // from matching /Im10.
        if (!shown.contains(QByteArray(name.toLatin1()) + " Do"))
            continue;
        const QString ref = xobjects.value(name).toString();
        const QJsonObject dict = resolve(ref);
        // The number is the first part of the reference: "5 0 R" gives 5. Form XObjects are drawn
        // with Do as well and are left out by their subtype.
        if (dict.value(QStringLiteral("/Subtype")).toString() == QStringLiteral("/Image"))
            images << FileImage{ref.section(QLatin1Char(' '), 0, 0).toInt(), dict};
    }
    return images;
}

bool near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The stream as stored, with its filters not undone. Equal results therefore mean the same encoded
// bytes and not just the same pixels.
QByteArray rawStream(const QString &pdf, int number)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=%1").arg(number),
                                             QStringLiteral("--raw-stream-data"), pdf},
                    &out);
    return out;
}

// Every image stream of the page with its soft mask's, bytewise, in name order.
QList<QByteArray> imageBytes(const QString &pdf)
{
    QList<QByteArray> all;
    for (const FileImage &image : pageImages(pdf)) {
        QByteArray bytes = rawStream(pdf, image.number);
        const QString mask = image.dict.value(QStringLiteral("/SMask")).toString();
        // The mask's bytes are joined to the picture's, so a lost or changed mask makes the
        // comparison fail even if the colours are the same.
        if (!mask.isEmpty())
            bytes += "|mask|" + rawStream(pdf, mask.section(QLatin1Char(' '), 0, 0).toInt());
        all << bytes;
    }
    // Sorted by content, so a picture that comes back under another resource name still compares
    // equal.
    std::sort(all.begin(), all.end());
    return all;
}

// A picture: top half opaque green, bottom half clear.
QImage halfClear(int w = 16, int h = 16)
{
    QImage picture(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the clear half must be filled explicitly. For 16 rows,
    // 0 to 7 then become green.
    picture.fill(Qt::transparent);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgba(0, 255, 0, 255));
    return picture;
}

// Works on the manager, content list and undo stack that EditDoc provides. The index i picks the
// page from 0, while the helpers that read saved files count pages from 1.
class Contents : public EditDoc {
public:
    void selectImage(long index, int i = 0)
    {
        // The manager's turn, mirror, replace and crop calls take no object; they act on the one
        // being edited, so the tests select it before each of them.
        m(i).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(index, i), 0, nullptr);
    }
    QPointF centre(long index, int i = 0) const
    {
        return GXPDFCommon::transformRect_Display_To_Storage(object(index, i)->rect(), page(i).get()).center();
    }
    // The colour the saved page shows at a point of the page view (72 dpi, zoom 1).
    QRgb shown(const QString &pdf, const QPointF &p, int pageNumber = 1)
    {
        const QImage image = render(pdf, pageNumber);
        return image.pixel(p.toPoint());
    }
};

TEST_F(Contents, AnInsertedPictureLiesOnTopWithItsSoftMaskAndUndoes)
{
    const long count = list()->count();
    // An RGBA PNG, as the insert-image command reads one.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(halfClear().save(&buffer, "PNG"));
    auto image = MVParagraphsManager::pdfImageWithPicture(QImage::fromData(png, "PNG"), doc.get());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->softMask());
    // The matrix makes the picture 100 points square from x 20 to 120, so the probes at x 70 run
    // down its middle, one in each half.
    const auto index = m().addPDFImageMatrix(image, QTransform(100, 0, 0, 100, 20, 20));
    ASSERT_TRUE(index);
    endEvent();
    // An index equal to the old count means the picture was appended at the end of the list, which
    // is drawn last and so lies on top.
    EXPECT_EQ(*index, count);
    EXPECT_EQ(list()->count(), count + 1);
    undo()->undo();
    EXPECT_EQ(list()->count(), count);
    undo()->redo();
    EXPECT_EQ(list()->count(), count + 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<GXPDFContentImage>(object(count)));
    const QString saved = save(QStringLiteral("inserted.pdf"));
    // The width singles out the new picture, since the document's own one is 8 x 8.
    bool masked = false;
    for (const FileImage &f : pageImages(saved))
        masked = masked || (f.dict.value(QStringLiteral("/Width")).toInt() == 16 && f.dict.contains(QStringLiteral("/SMask")));
    EXPECT_TRUE(masked);
    // Over the paragraph's area: green on top, the clear half shows the page.
    EXPECT_EQ(shown(saved, QPointF(70, 300)), qRgb(0, 255, 0));
    EXPECT_EQ(shown(saved, QPointF(70, 370)), qRgb(255, 255, 255));
    // An opaque picture goes in as JPEG, without a mask.
    QImage opaque(8, 8, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 20, 30));
    auto jpeg = MVParagraphsManager::pdfImageWithPicture(opaque, doc.get());
    ASSERT_TRUE(jpeg);
    EXPECT_FALSE(jpeg->softMask());
    EXPECT_EQ(jpeg->imageStreamKind(), quint32(nsVellum::PDFImageJPEG));
}

TEST_F(Contents, DeletedObjectsComeBackAtTheirIndexWithTheirBytes)
{
    const QString original = save(QStringLiteral("delete-original.pdf"));
    const QImage pixels = render(original);
    // Reopened after the save, so that the deletion starts from an untouched document with an
    // empty undo stack.
    open(source);
    const long image = imageIndex(), path = pathIndex();
    ASSERT_GE(image, 0);
    ASSERT_GE(path, 0);
    // The serialized objects are kept as fingerprints, to show that Undo restores the content
    // itself and not merely something in the same place.
    const QByteArray imageData = object(image)->serialize(), pathData = object(path)->serialize();
    const long count = list()->count();
    // The image, the path and a paragraph removed with one key press.
    auto remove = [&] {
        m().addObjectToMultiSelect(object(path));
        m().addObjectToMultiSelect(paragraphStarting(QStringLiteral("Second")));
        m().addObjectToMultiSelect(object(image));
        m().removeForward();
        endEvent();
    };
    remove();
    EXPECT_EQ(undo()->undoCount(), 1);
    // At least two objects must have gone. The exact number is left open, because a paragraph can
    // consist of several content objects.
    EXPECT_LT(list()->count(), count - 1);
    EXPECT_FALSE(paragraphStarting(QStringLiteral("Second")));
    undo()->undo();
    EXPECT_EQ(list()->count(), count);
    // The objects must return to their old places in the list: the undo records find them by
    // index, and the order also decides what is drawn on top.
    ASSERT_EQ(imageIndex(), image);
    ASSERT_EQ(pathIndex(), path);
    EXPECT_EQ(object(image)->serialize(), imageData) << object(image)->serialize().constData() << "\n" << imageData.constData();
    EXPECT_EQ(object(path)->serialize(), pathData);
    // A second round shows that objects rebuilt by Undo can be removed and restored again.
    undo()->redo();
    EXPECT_LT(list()->count(), count - 1);
    undo()->undo();
    ASSERT_EQ(imageIndex(), image);
    EXPECT_EQ(object(image)->serialize(), imageData);
    const QString back = save(QStringLiteral("delete-undone.pdf"));
    EXPECT_EQ(differingPixels(render(back), pixels), 0);
    EXPECT_EQ(pdftotext(back), pdftotext(original));

    // Starts afresh to save the deleted state, reached through Undo and Redo, so the saved file
    // shows what Redo does and not only the first removal.
    open(source);
    remove();
    undo()->undo();
    undo()->redo();
    const QString removed = save(QStringLiteral("deleted.pdf"));
    EXPECT_FALSE(pdftotext(removed).contains(QStringLiteral("Second")));
    EXPECT_NE(differingPixels(render(removed), pixels), 0);
}

TEST_F(Contents, AnObjectThatCannotBePutBackIsNotRemoved)
{
    // Page 3 holds an inline image: until the page's content is written
    // again it has no resource to be rebuilt from.
    const long inlineImage = imageIndex(2), square = pathIndex(2);
    ASSERT_GE(inlineImage, 0);
    // The square has to come after the image. If the image were wrongly dropped, the square's
    // index would shift, and the checks below would notice.
    ASSERT_GT(square, inlineImage);
    // Empty data means that there is nothing to rebuild the object from, so removing it could not
    // be undone. The manager refuses, leaves the list as it was and records no undo step.
    EXPECT_TRUE(object(inlineImage, 2)->serialize().isEmpty());
    const long count = list(2)->count();
    m(2).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(inlineImage, 2), 0, nullptr);
    m(2).removeForward();
    endEvent();
    EXPECT_EQ(list(2)->count(), count);
    EXPECT_EQ(imageIndex(2), inlineImage);
    EXPECT_FALSE(undo()->canUndo());
    // The records by index still find their objects.
    m(2).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(square, 2), 0, nullptr);
    m(2).removeForward();
    endEvent();
    EXPECT_EQ(list(2)->count(), count - 1);
    undo()->undo();
    EXPECT_EQ(list(2)->count(), count);
    EXPECT_EQ(pathIndex(2), square);
    EXPECT_EQ(imageIndex(2), inlineImage);
}

TEST_F(Contents, TurningAndMirroringGoAboutTheCentreAndUndo)
{
    const long image = imageIndex();
    // The centre is the fixed point of a turn, so it must not move. The matrix, by contrast,
    // changes its offset as well as its scale.
    const QPointF c = centre(image);
    const QTransform start = object(image)->matrix();
    selectImage(image);
    m().rotateImage(90);
    endEvent();
    EXPECT_EQ(object(image)->rotate(), 90);
    EXPECT_NEAR(centre(image).x(), c.x(), 0.01);
    EXPECT_NEAR(centre(image).y(), c.y(), 0.01);
    undo()->undo();
    EXPECT_EQ(object(image)->rotate(), 0);
    EXPECT_NEAR(centre(image).x(), c.x(), 0.01);
    undo()->redo();
    EXPECT_EQ(object(image)->rotate(), 90);
    // Back to the unturned picture, because the mirror checks below read the signs of m11 and m22,
    // which a quarter turn would have moved to m12 and m21.
    undo()->undo();

    selectImage(image);
    m().flipImage(true);
    endEvent();
    // Mirroring top to bottom makes m22 negative, left to right makes m11 negative.
    EXPECT_LT(object(image)->matrix().m22(), 0);
    selectImage(image);
    m().flipImage(true);
    endEvent();
    // Two mirrors must cancel, offset included. With a height of 100 at y 20, the first gives m22
    // -100 and dy 120, the second 100 and 20 again; a wrong offset would leave the picture
    // displaced.
    const QTransform twice = object(image)->matrix();
    EXPECT_NEAR(twice.m11(), start.m11(), 1e-3);
    EXPECT_NEAR(twice.m22(), start.m22(), 1e-3);
    EXPECT_NEAR(twice.dx(), start.dx(), 1e-3);
    EXPECT_NEAR(twice.dy(), start.dy(), 1e-3);
    selectImage(image);
    m().flipImage(false);
    endEvent();
    EXPECT_LT(object(image)->matrix().m11(), 0);
    undo()->undo();
    EXPECT_GT(object(image)->matrix().m11(), 0);
}

TEST_F(Contents, TopToBottomStillFlipsOnScreenOnATurnedPage)
{
    // A picture red on top, blue below, on the turned page.
    QImage picture(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, y < 10 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    auto image = MVParagraphsManager::pdfImageWithPicture(picture.convertToFormat(QImage::Format_ARGB32), doc.get());
    // The page turned by 90: a picture upright in page space shows turned.
    const auto index = m(1).addPDFImageMatrix(image, QTransform(80, 0, 0, 80, 100, 60));
    ASSERT_TRUE(index);
    endEvent();
    // In the page view's coordinates, so its top and bottom are those on screen and not those of
    // the turned page space.
    const QRectF r = object(*index, 1)->rect();
    const QString before = save(QStringLiteral("turned-before.pdf"));
    // Probed 5 pixels inside the edges, away from blended border pixels. The colours found here
    // serve as the expected ones after the mirror, with top and bottom exchanged.
    const QRgb topBefore = shown(before, QPointF(r.center().x(), r.top() + 5), 2);
    const QRgb bottomBefore = shown(before, QPointF(r.center().x(), r.bottom() - 5), 2);
    m(1).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(*index, 1), 0, nullptr);
    m(1).flipImage(true);
    endEvent();
    const QString after = save(QStringLiteral("turned-flipped.pdf"));
    EXPECT_EQ(shown(after, QPointF(r.center().x(), r.top() + 5), 2), bottomBefore);
    EXPECT_EQ(shown(after, QPointF(r.center().x(), r.bottom() - 5), 2), topBefore);
}

TEST_F(Contents, ACropToTheRightHalfKeepsItsClearPixelsAndUndoesToTheSameStream)
{
    const QString original = save(QStringLiteral("crop-original.pdf"));
    const QList<QByteArray> bytesBefore = imageBytes(original);
    ASSERT_FALSE(bytesBefore.isEmpty());
    open(source);
    const long image = imageIndex();
    const QRectF oldRect = object(image)->rect();
    const QTransform oldMatrix = object(image)->matrix();
    // Where the kept half must lie on the page afterwards: the picture is cut, not stretched back
    // to its old size.
    const QRectF rightHalf(oldRect.center().x(), oldRect.top(), oldRect.width() / 2, oldRect.height());
    struct Row {
        const char *name;
        QImage::Format format;
    };
    // The same crop is handed over in four pixel layouts. Apart from the clear pixels, which three
    // samples cannot hold, the result has to be the same.
    for (const Row &row : {Row{"8-bit with alpha", QImage::Format_ARGB32}, Row{"3 samples", QImage::Format_RGB888},
                           Row{"16-bit", QImage::Format_RGBA64}, Row{"premultiplied", QImage::Format_ARGB32_Premultiplied}}) {
        SCOPED_TRACE(row.name);
        auto crop = [&] {
            // What the crop sheet hands back: the picture's right half.
            const QImage picture = std::static_pointer_cast<GXPDFContentImage>(object(image))->image()->image();
            ASSERT_FALSE(picture.isNull());
            // In picture pixels, not page points: for the 8 x 8 picture it is (4, 0) with 4 x 8.
            // The manager gets the cut pixels together with this rectangle, from which the new
            // place on the page follows.
            const QRect half(picture.width() / 2, 0, picture.width() / 2, picture.height());
            selectImage(image);
            m().updateWithImageRect(picture.copy(half).convertToFormat(row.format), QRectF(half));
            endEvent();
        };
        // A fresh document for each layout, so the undo count of 1 belongs to this crop alone.
        open(source);
        crop();
        EXPECT_EQ(undo()->undoCount(), 1);
        EXPECT_NEAR(object(image)->rect().left(), rightHalf.left(), 0.3);
        EXPECT_NEAR(object(image)->rect().width(), rightHalf.width(), 0.3);
        EXPECT_NEAR(object(image)->rect().height(), rightHalf.height(), 0.3);
        undo()->undo();
        // Compared without a tolerance: Undo has to bring back the old matrix itself, not one
        // worked out from the cropped size.
        EXPECT_EQ(object(image)->matrix(), oldMatrix);
        EXPECT_EQ(object(image)->rect(), oldRect);
        undo()->redo();
        EXPECT_NEAR(object(image)->rect().width(), rightHalf.width(), 0.3);
        undo()->undo();
        EXPECT_EQ(imageBytes(save(QStringLiteral("crop-undone.pdf"))), bytesBefore);

        // Starts over because the document was last saved with the crop undone; this pass saves
        // the redone crop.
        open(source);
        crop();
        undo()->undo();
        undo()->redo();
        const QString saved = save(QStringLiteral("cropped.pdf"));
        // Blue over the opaque top half, the page's white where the picture is clear.
        const QImage drawn = render(saved);
        // A 3-sample picture has no clear pixels: its clear half came black.
        const bool masked = row.format != QImage::Format_RGB888;
        // A tolerance is needed, as the 3-sample crop is opaque and opaque pictures go in as JPEG,
        // which is lossy.
        EXPECT_TRUE(near(drawn.pixel(QPointF(rightHalf.center().x(), rightHalf.top() + 5).toPoint()), qRgb(0, 0, 255)));
        EXPECT_TRUE(near(drawn.pixel(QPointF(rightHalf.center().x(), rightHalf.bottom() - 5).toPoint()),
                         masked ? qRgb(255, 255, 255) : qRgb(0, 0, 0)));
        // The left half of the old place shows the page again.
        EXPECT_EQ(drawn.pixel(QPointF(oldRect.left() + 5, oldRect.top() + 5).toPoint()), qRgb(255, 255, 255));
    }
}

TEST_F(Contents, AReplacementKeepsItsTransparencyAndUndoesToTheSameStream)
{
    const QString original = save(QStringLiteral("replace-original.pdf"));
    const QList<QByteArray> bytesBefore = imageBytes(original);
    open(source);
    const long image = imageIndex();
    const QRectF r = object(image)->rect();
    auto replace = [&] {
        selectImage(image);
        m().replaceImage(halfClear());
        endEvent();
    };
    replace();
    // 16 x 16 against the old 8 x 8, so the size shows which picture is in place after each step.
    EXPECT_EQ(std::static_pointer_cast<GXPDFContentImage>(object(image))->image()->imageSize(), QSize(16, 16));
    // Two rounds, each ending redone, show that the records can be used repeatedly. The Undo that
    // follows leaves the old picture for the bytewise comparison.
    for (int round = 0; round < 2; ++round) {
        undo()->undo();
        EXPECT_EQ(std::static_pointer_cast<GXPDFContentImage>(object(image))->image()->imageSize(), QSize(8, 8));
        undo()->redo();
    }
    undo()->undo();
    EXPECT_EQ(imageBytes(save(QStringLiteral("replace-undone.pdf"))), bytesBefore);

    open(source);
    replace();
    undo()->undo();
    undo()->redo();
    const QString replaced = save(QStringLiteral("replaced.pdf"));
    const QImage drawn = render(replaced);
    EXPECT_EQ(drawn.pixel(QPointF(r.center().x(), r.top() + 5).toPoint()), qRgb(0, 255, 0));
    EXPECT_EQ(drawn.pixel(QPointF(r.center().x(), r.bottom() - 5).toPoint()), qRgb(255, 255, 255));
    bool masked = false;
    for (const FileImage &f : pageImages(replaced))
        masked = masked || (f.dict.value(QStringLiteral("/Width")).toInt() == 16 && f.dict.contains(QStringLiteral("/SMask")));
    EXPECT_TRUE(masked);
    // A path is not an image: nothing happens.
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(pathIndex()), 0, nullptr);
    m().replaceImage(halfClear());
    m().updateWithImageRect(halfClear(), QRectF(0, 0, 4, 4));
    endEvent();
    // The save above left the undo stack empty, so 0 shows that neither call recorded a step.
    EXPECT_EQ(undo()->undoCount(), 0);
}

TEST_F(Contents, PicturesAreReadAsEightBitRgbaWithoutRowPadding)
{
    // Odd widths pad the rows of 3-byte and 8-byte pictures; 16-bit samples
    // and premultiplied alpha read as straight 8-bit values.
    QImage deep(5, 3, QImage::Format_RGBA64);
    deep.fill(QColor(200, 100, 50, 128));
    // One different pixel in the last column of the last row: a wrong row length or channel order
    // would show up there.
    deep.setPixelColor(4, 2, QColor(10, 220, 30, 200));
    // Five pixels of 3 bytes make 15, and QImage aligns rows to 4 bytes, so each row ends in one
    // padding byte that must not be read as a sample.
    QImage padded(5, 3, QImage::Format_RGB888);
    padded.fill(QColor(200, 100, 50));
    for (const QImage &picture : {deep, deep.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                  deep.convertToFormat(QImage::Format_ARGB32)}) {
        auto image = MVParagraphsManager::pdfImageWithPicture(picture, doc.get());
        ASSERT_TRUE(image);
        // A picture with alpha is stored raw, its colours in the image and its alpha in a mask of
        // the same size.
        EXPECT_EQ(image->imageStreamKind(), quint32(nsVellum::PDFImageRaw));
        EXPECT_EQ(image->imageSize(), QSize(5, 3));
        ASSERT_TRUE(image->softMask());
        EXPECT_EQ(image->softMask()->imageSize(), QSize(5, 3));
        const QImage back = image->image().convertToFormat(QImage::Format_RGBA8888);
        for (const QPoint p : {QPoint(0, 0), QPoint(4, 2), QPoint(2, 1)}) {
            const QColor expected = picture.pixelColor(p), got = back.pixelColor(p);
            // Small differences come from rounding: red 200 at alpha 128 is held premultiplied as
            // 100, which reads back as 199.
            EXPECT_NEAR(got.red(), expected.red(), 3);
            EXPECT_NEAR(got.green(), expected.green(), 3);
            EXPECT_NEAR(got.blue(), expected.blue(), 3);
            EXPECT_NEAR(got.alpha(), expected.alpha(), 2);
        }
    }
    // An opaque 3-byte picture goes in whole as JPEG.
    auto jpeg = MVParagraphsManager::pdfImageWithPicture(padded, doc.get());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->imageSize().height(), 3);
    // Compared with a tolerance because JPEG does not keep colours exactly.
    EXPECT_TRUE(near(jpeg->image().pixel(2, 1), qRgb(200, 100, 50)));
}

} // namespace editmode_content_tests
