// The image operations sheet and the crop sheet: the crop view's geometry,
// and the sheets driven on a real document view, each change saved and read
// back by outside tools.

#include "../DocumentViewFixtures.h"
#include "EditModeFixtures.h"

#include "Annotations/MVGraphicObject.h"
#include "Controls/MVButtonSteppedUp.h"
#include "Controls/MVGrayImageButton.h"
#include "EditMode/CropImageView.h"
#include "EditMode/MVCropImageController.h"
#include "EditMode/MVImageOperationWindowController.h"
#include "Shell/MVStatusCodes.h"

#include "panels/FilePanel.h"
#include "resources/GXPDFImage.h"
#include "windows/Application.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QTimer>

namespace image_sheet_tests {

using namespace docviewtest;

namespace {

// Press, two moves with the button down, release: what a user's drag sends.
void drag(QWidget *w, QPointF from, QPointF to)
{
    // Each event is handled before send returns, so the widget sees the four in order. A move
    // names no button as its cause but still lists the left one as held; the release lists none.
    auto send = [w](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // With from equal to to, the same four events amount to a click in place, which the tests use
    // to drop a mark.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Keeps every verdict the crop view gives on whether its mark can be cropped, in order. The tests
// read the last one, as a single drag may report several times.
struct Verdicts : CropImageViewDelegate {
    QList<bool> told;
    void setDoneBtnState(bool state) override { told << state; }
};

// A crop view as the sheets hold it: in a scroll area whose viewport is 600 x 400.
struct CropHost {
    // The area takes ownership of the view in setWidget, so the view is not deleted here.
    QScrollArea area;
    CropImageView *view = new CropImageView;
    Verdicts verdicts;
    explicit CropHost(QSize image, QColor fill = Qt::gray)
    {
        // Without frame and scroll bars the viewport is exactly the area's size, also when the
        // view is zoomed larger than the area.
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(600, 400);
        area.setWidget(view);
        // The viewport takes the area's size only once the area is shown.
        area.show();
        // The view gets its size before the picture, so that the picture is fitted into 600 x 400.
        view->resize(600, 400);
        // Set ahead of setImage, so that a verdict given while the picture is taken in is recorded
        // too.
        view->setDelegate(&verdicts);
        QImage picture(image, QImage::Format_ARGB32);
        picture.fill(fill);
        view->setImage(picture);
    }
};

// A 20 x 10 picture: top half red on the left, green on the right; bottom half blue.
QImage quarters()
{
    // Three colours in an uneven layout: each quarter turn and each mirror gives a different
    // arrangement, so a few probed pixels are enough to tell them apart.
    QImage picture(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, y < 5 ? (x < 10 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) : qRgb(0, 0, 255));
    return picture;
}

// The picture's pixels as a PDF image stream wants them for 8-bit DeviceRGB: rows from the top,
// three bytes a pixel, no padding, here 20 * 10 * 3 = 600 bytes. They are copied pixel by pixel
// because an RGB32 image holds four bytes for each.
QByteArray quarterSamples()
{
    const QImage picture = quarters();
    QByteArray rgb;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            rgb += char(qRed(p));
            rgb += char(qGreen(p));
            rgb += char(qBlue(p));
        }
    return rgb;
}

// One upright 400 x 400 page with the picture at 200 x 100 points, its
// top-left corner at (100, 100) from the page's top-left.
QByteArray imagePdf()
{
    // An object's number is its place in this list counted from 1, so the order must agree with
    // the references: 4 is the content, 5 the picture. The matrix puts the picture at x 100..300
    // and y 200..300 from the bottom, which is 100..200 from the top of the 400-point page.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /XObject << /Im1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        editmode::stream("", "q 200 0 0 100 100 200 cm /Im1 Do Q\n"),
        editmode::stream("/Type /XObject /Subtype /Image /Width 20 /Height 10 /ColorSpace /DeviceRGB "
                         "/BitsPerComponent 8",
                         quarterSamples()),
    };
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The same picture with an alpha channel, its bottom-right corner (x 16..19,
// y 8..9) clear, on a 400 x 400 page turned a quarter: drawn so that on
// screen it stands as on the upright page, 200 x 100 at (100, 100).
QByteArray turnedClearPdf()
{
    // One byte a pixel, 255 opaque and 0 clear, in the same row order as the colour samples,
    // because the soft mask has the picture's own 20 x 10 size.
    QByteArray alpha;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            alpha += char(x >= 16 && y >= 8 ? 0 : 255);
    // The matrix sends a picture point (u, v) to (200 - 100v, 100 + 200u). A page with /Rotate 90
    // shows its y as the distance from the left and its x as the distance from the top, so the
    // picture covers 100..300 across and 100..200 down, its top row (v = 1) at 100.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Rotate 90 /Resources << /XObject << /Im1 5 0 R >> "
        ">> /Contents 4 0 R >>",
        editmode::stream("", "q 0 200 -100 0 200 100 cm /Im1 Do Q\n"),
        editmode::stream("/Type /XObject /Subtype /Image /Width 20 /Height 10 /ColorSpace /DeviceRGB "
                         "/BitsPerComponent 8 /SMask 6 0 R",
                         quarterSamples()),
        editmode::stream("/Type /XObject /Subtype /Image /Width 20 /Height 10 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8",
                         alpha),
    };
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The sizes of a saved file's colour images, each with its soft mask's size
// (empty without one), read by qpdf.
QList<std::pair<QSize, QSize>> savedImages(const QString &pdf)
{
    // In qpdf's JSON the second element of the "qpdf" array maps object names to objects. Output
    // that cannot be parsed leaves the map empty, so the result is an empty list, which
    // expectMasks reports as a failure.
    const QJsonArray top = QJsonDocument::fromJson(editmode::EditDoc::qpdfJson(pdf)).object()[u"qpdf"].toArray();
    const QJsonObject objects = top.size() > 1 ? top[1].toObject() : QJsonObject();
    auto dictOf = [&objects](const QString &ref) {
        return objects[QStringLiteral("obj:") + ref].toObject()[u"stream"].toObject()[u"dict"].toObject();
    };
    // A soft mask is itself an image XObject. The masks are collected in a pass of their own
    // first, because a mask may come before its picture in the map and would then be counted as a
    // picture.
    QSet<QString> masks;
    for (const QJsonValue &o : objects) {
        const QJsonObject dict = o.toObject()[u"stream"].toObject()[u"dict"].toObject();
        if (dict.contains(u"/SMask"))
            masks << dict[u"/SMask"].toString();
    }
    QList<std::pair<QSize, QSize>> found;
    // The keys read "obj:6 0 R" while a reference reads "6 0 R"; mid(4) cuts the prefix so that
    // the two can be compared.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject dict = it.value().toObject()[u"stream"].toObject()[u"dict"].toObject();
        if (dict[u"/Subtype"].toString() != u"/Image" || masks.contains(it.key().mid(4)))
            continue;
        // Stays QSize(), which is the value expectMasks compares with for an opaque picture.
        QSize mask;
        if (dict.contains(u"/SMask")) {
            const QJsonObject m = dictOf(dict[u"/SMask"].toString());
            mask = QSize(m[u"/Width"].toInt(), m[u"/Height"].toInt());
        }
        found.append({QSize(dict[u"/Width"].toInt(), dict[u"/Height"].toInt()), mask});
    }
    return found;
}

// Five pages; pages 2 and 5 hold one picture each.
QByteArray fivePagePdf()
{
    // Objects 3 to 7 are the pages, 8 is the empty content of the plain pages, 9 the content that
    // draws the picture and 10 the picture. Both pictured pages share 9 and 10, so extraction
    // meets the same image twice.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>"};
    const QByteArray plain = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 8 0 R >>";
    const QByteArray pictured = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << "
                                "/Im1 10 0 R >> >> /Contents 9 0 R >>";
    objects << plain << pictured << plain << plain << pictured;
    objects << editmode::stream("", "")
            << editmode::stream("", "q 100 0 0 50 50 50 cm /Im1 Do Q\n")
            << editmode::stream("/Type /XObject /Subtype /Image /Width 20 /Height 10 /ColorSpace /DeviceRGB "
                                "/BitsPerComponent 8",
                                quarterSamples());
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Polls for an application-modal box, answers it and keeps its texts.
struct BoxWatcher {
    // The tests read this right after the call that raised the box, so the texts have to be taken
    // before the box is closed.
    QString shown;
    QTimer poll;
    BoxWatcher()
    {
        poll.setInterval(10);
        // The call under test does not return while its box is open, so the answer has to come
        // from a timer that the box's own event loop runs. Any modal QDialog is rejected, a file
        // dialog too, so a watcher must be gone before a test opens one.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QDialog *>(cocoa::Application::modalWindow())) {
                for (QLabel *label : box->findChildren<QLabel *>())
                    shown += label->text() + QLatin1Char('\n');
                box->reject();
            }
        });
        poll.start();
    }
};

// A document open in a real view, in edit mode with the select handle. Tests act through the page
// or the sheets, call endEvent to close the undo group, and then read the result from the engine,
// or from a saved file through save and render.
class ImageView : public ::testing::Test {
public:
    void SetUp() override
    {
        // The opener belongs to the shared workspace and captures this fixture, so TearDown has to
        // clear it. Until then it records what would have been shown to the user.
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            revealed << target;
            return true;
        });
        open(fixturePdf());
    }
    // Called from SetUp and not from a constructor, so that a derived fixture's override decides
    // which document is opened.
    virtual QByteArray fixturePdf() const { return imagePdf(); }
    void TearDown() override
    {
        cocoa::FilePanel::setAnswerer({});
        cocoa::Workspace::sharedWorkspace().setOpener({});
        // The sheet controller is shared by all tests. A sheet left open by a failed assertion is
        // cancelled here, while its document view still exists, so that the next test starts
        // without one.
        auto *sheet = MVWindowController::shareWindowController<MVImageOperationWindowController>();
        if (cocoa::Application::isSheetShowing(sheet->sheet()))
            sheet->clickCancelButton();
        view.reset();
    }
    void open(const QByteArray &pdf)
    {
        view.reset();
        GXPDFPageLayout::setInitKind(2);
        view = std::make_unique<OpenView>(FromBytes{}, pdf, QSize(1200, 900));
        ASSERT_TRUE(view->opened());
        // At scale 1 a page point is one view pixel, which lets the tests use page coordinates as
        // mouse positions.
        view->document->setScale(1);
        QCoreApplication::processEvents();
        MVStatusCenter *center = MVStatusCenter::share();
        center->beginStatusGroup();
        center->setMainMode(MVMainModeEdit);
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
        endEvent();
    }
    MVDocumentViewController *c() const { return view->controller.get(); }
    MVPageView *page() const { return c()->pageViewController()->pageViewAtIndex(0); }
    cocoa::UndoManager *undo() const { return view->document->undoManager(); }
    void endEvent() const
    {
        // Pending events run first, so that the work they do lands in the group being closed.
        // Closing it makes the next action start a group of its own; the checks that one Undo
        // takes back one action depend on this.
        QCoreApplication::processEvents();
        undo()->closeAutomaticGroup();
    }
    MVImageOperationWindowController *sheet() const
    {
        return MVWindowController::shareWindowController<MVImageOperationWindowController>();
    }
    std::shared_ptr<GXPDFContentImage> imageObject() const
    {
        // Walks the page's current content list on each call and returns the first image, or null
        // without a list or an image. The tests ask again after every change, so they do not hold
        // on to an object that an undo or a save may have replaced.
        auto list = view->document->pageAtIndex(0)->pdfContentObjectList();
        for (long k = 0; list && k < list->count(); ++k)
            if (auto image = std::dynamic_pointer_cast<GXPDFContentImage>(list->contentObjectAtIndex(k)))
                return image;
        return nullptr;
    }
    void openSheet()
    {
        // (200, 150) is the middle of the picture, which covers 200 x 100 from (100, 100) on both
        // test pages.
        QTest::mouseMove(page(), QPoint(200, 150));
        QTest::mouseDClick(page(), Qt::LeftButton, {}, QPoint(200, 150));
        endEvent();
    }
    QString save()
    {
        // A counter in the name gives each save a file of its own, so an earlier result is not
        // overwritten.
        const QString path = view->dir.filePath(QStringLiteral("saved-%1.pdf").arg(saves++));
        EXPECT_TRUE(view->document->saveToPath(path));
        qwtest::keepOutput(path);
        return path;
    }
    QImage render(const QString &pdf, int pageNumber = 1)
    {
        const QString png = view->dir.filePath(QStringLiteral("render-%1.png").arg(renders++));
        // At 72 dpi one pixel is one page point, so probes are written in page coordinates from
        // the top left. If the tool writes no file, the image returned is null.
        qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                   QStringLiteral("72"), QStringLiteral("-o"), png, pdf,
                                                   QString::number(pageNumber)});
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }
    // Rendering and lossy compression shift colours a little. A channel may be off by up to 39,
    // while the colours told apart here differ by 255 in at least one channel.
    static bool near(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
               std::abs(qBlue(a) - qBlue(b)) < 40;
    }

    std::unique_ptr<OpenView> view;
    QStringList revealed;
    int saves = 0, renders = 0;
};

// The image sheet's work on both pictures: the opaque one on the upright
// page, and the one with clear pixels on the turned page.
struct Probe {
    // In pixels of the 72 dpi rendering, which equal page points from the top left.
    QPoint at;
    char colour; // R, G, B, W(hite), or C: the clear corner, white when clear, else blue
};

// One run of the parameterized tests. The document is given as a function, so it is built when a
// test opens it and not when the parameters are registered.
struct SheetPage {
    const char *name;
    QByteArray (*pdf)();
    bool clear; // the picture's bottom-right corner is clear
    // Drawn after the turn to 270 and then after the vertical mirror.
    QList<Probe> turned, mirrored;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the struct's bytes.
void PrintTo(const SheetPage &page, std::ostream *os) { *os << page.name; }

class ImageSheetPages : public ImageView, public ::testing::WithParamInterface<SheetPage> {
public:
    QByteArray fixturePdf() const override { return GetParam().pdf(); }
    // Where the picture's clear corner is drawn: white when clear, else blue.
    QRgb corner() const { return GetParam().clear ? qRgb(255, 255, 255) : qRgb(0, 0, 255); }
    void expectDrawn(const QImage &drawn, const QList<Probe> &probes) const
    {
        ASSERT_FALSE(drawn.isNull());
        for (const Probe &p : probes) {
            // 'C' is resolved through corner(), so the same probe letter works for the opaque and
            // the clear picture. Any letter not listed counts as white.
            const QRgb want = p.colour == 'R'   ? qRgb(255, 0, 0)
                : p.colour == 'G'               ? qRgb(0, 255, 0)
                : p.colour == 'B'               ? qRgb(0, 0, 255)
                : p.colour == 'C'               ? corner()
                                                : qRgb(255, 255, 255);
            EXPECT_TRUE(near(drawn.pixel(p.at), want))
                << p.colour << " at " << p.at.x() << ", " << p.at.y() << ": " << std::hex << drawn.pixel(p.at);
        }
    }
    // Every colour image saved keeps a soft mask of its own size when the picture has clear pixels.
    void expectMasks(const QString &pdf, QSize size) const
    {
        // Every image in the file is checked, not just the one of the expected size: a picture
        // with clear pixels needs a mask as large as itself, an opaque one must have none. The
        // size asked for has to occur at least once.
        const auto images = savedImages(pdf);
        ASSERT_FALSE(images.isEmpty());
        bool sized = false;
        for (const auto &[image, mask] : images) {
            sized = sized || image == size;
            EXPECT_EQ(mask, GetParam().clear ? image : QSize()) << image.width() << " x " << image.height();
        }
        EXPECT_TRUE(sized) << "no image of " << size.width() << " x " << size.height();
    }
};

} // namespace

TEST(CropImageViewTest, FitsMarksAndMeasuresAsTheSheetsNeed)
{
    CropHost host(QSize(2000, 1000));
    CropImageView *v = host.view;
    // 2000 x 1000 fits 600 x 400 as 600 x 300. Taking 40 from the shorter side leaves 260, the
    // width follows as 520, and centring gives (600 - 520) / 2 = 40 and (400 - 260) / 2 = 70. One
    // view unit is then 1 / 0.26, about 3.85 image pixels.
    EXPECT_EQ(v->imageArea(), QRectF(40, 70, 520, 260)) << "fitted, then the shorter side 40 smaller";
    EXPECT_EQ(v->getCroppedRect(), QRectF(0, 0, 2000, 1000));

    // A click outside the mark drops it: nothing to crop.
    drag(v, QPointF(10, 10), QPointF(10, 10));
    EXPECT_EQ(v->graphicRect(), nullptr);
    EXPECT_TRUE(v->getCroppedRect().isNull());
    EXPECT_TRUE(v->getCroppedImage().isNull());
    EXPECT_EQ(v->cropImage().size(), QSize(2000, 1000)) << "the whole image without a mark";
    ASSERT_FALSE(host.verdicts.told.isEmpty());
    EXPECT_FALSE(host.verdicts.told.last());

    // A new mark; its right handle dragged past the left edge turns it around.
    drag(v, QPointF(200, 100), QPointF(300, 200));
    EXPECT_EQ(v->rectangleArea(), QRectF(200, 100, 100, 100));
    EXPECT_TRUE(host.verdicts.told.last());
    // (300, 150) is the middle of the mark's right edge. The left edge stays at 200 while the
    // handle goes on to 100, so the mark now spans 100..200 with a positive width.
    drag(v, QPointF(300, 150), QPointF(100, 150));
    EXPECT_EQ(v->rectangleArea(), QRectF(100, 100, 100, 100));

    // Zoom keeps the mark on the same part of the image.
    const QRectF before = v->getCroppedRect();
    // The factor counts from the fitted size: 2 turns 520 x 260 into 1040 x 520, and 1 below
    // brings back the fitted size, on which the coordinates of the next drag are based.
    v->userZoomImage(2);
    EXPECT_EQ(v->imageArea().size(), QSizeF(1040, 520));
    const QRectF after = v->getCroppedRect();
    EXPECT_NEAR(after.x(), before.x(), 0.01);
    EXPECT_NEAR(after.width(), before.width(), 0.01);
    v->userZoomImage(1);

    // Moved off the image, the mark becomes a one-unit strip on the nearest edge: too thin.
    drag(v, QPointF(150, 150), QPointF(650, 150));
    EXPECT_EQ(v->rectangleArea(), QRectF(559, 100, 1, 100));
    EXPECT_FALSE(host.verdicts.told.last());
}

TEST(CropImageViewTest, FiveImagePixelsAreTheLeastThatCrops)
{
    // 520 x 260 fits to itself: one view unit is one image pixel.
    CropHost host(QSize(520, 260));
    CropImageView *v = host.view;
    // 520 x 260 would fill the width as 600 x 300; the 40 taken from the shorter side leads back
    // to 520 x 260.
    ASSERT_EQ(v->imageArea().size(), QSizeF(520, 260));
    // Measured from (100, 100): 4 x 10 fails on its width, 5 x 5 is just enough, and 10 x 4 fails
    // on its height. Both sides have to reach five.
    const struct {
        QPointF to;
        bool can;
    } cases[] = {{{104, 110}, false}, {{105, 105}, true}, {{110, 104}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to.x());
        // A click above the image, which starts at y 70, drops the mark of the case before.
        // Otherwise the next press could land on that mark and move or resize it instead of
        // drawing a new one.
        drag(v, QPointF(50, 50), QPointF(50, 50));
        drag(v, QPointF(100, 100), c.to);
        ASSERT_FALSE(host.verdicts.told.isEmpty());
        EXPECT_EQ(host.verdicts.told.last(), c.can);
    }
}

// The two edits share one document on purpose: the mirror works on the turned and saved picture,
// so its probes show both steps together. Each edit is committed, undone, redone and only then
// saved.
TEST_P(ImageSheetPages, DoubleClickOpensTheSheetAndRotateAndMirrorGoThroughTheManager)
{
    openSheet();
    ASSERT_TRUE(cocoa::Application::isSheetShowing(sheet()->sheet()));
    EXPECT_FALSE(sheet()->buttonOK()->isEnabled());
    // The sheet shows the picture as the page does: red at the top left.
    const QImage shown = sheet()->image();
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(near(shown.pixel(1, 1), qRgb(255, 0, 0))) << std::hex << shown.pixel(1, 1);
    // In a 20 x 10 picture this is pixel (14, 6): in the blue lower half, and left of the clear
    // corner that starts at x 16.
    EXPECT_TRUE(near(shown.pixel(shown.width() * 7 / 10, shown.height() * 6 / 10), qRgb(0, 0, 255)));
    EXPECT_EQ(qAlpha(shown.pixel(shown.width() * 19 / 20, shown.height() * 19 / 20)), GetParam().clear ? 0 : 255);
    // The window's close box is refused.
    sheet()->sheet()->close();
    EXPECT_TRUE(cocoa::Application::isSheetShowing(sheet()->sheet()));

    sheet()->clickRotateImageButton();
    EXPECT_EQ(sheet()->alignmentType(), 1);
    // Choice 1 turns to 270 and choice 0 recovers the picture as it was. It is chosen again after
    // the recovery, so that OK has a change to commit.
    sheet()->clickRotatePopButton(1);
    EXPECT_TRUE(sheet()->buttonOK()->isEnabled());
    EXPECT_EQ(sheet()->rotateValue(), 270);
    sheet()->clickRotatePopButton(0);
    EXPECT_FALSE(sheet()->buttonOK()->isEnabled()) << "recovery turns OK off again";
    sheet()->clickRotatePopButton(1);
    // Kept as the object reports it, without bringing it into 0..359, since Undo has to give back
    // the very same value.
    const long before = imageObject()->rotate();
    sheet()->clickOKButton();
    endEvent();
    EXPECT_FALSE(cocoa::Application::isSheetShowing(sheet()->sheet()));
    // The value may be negative or exceed a full turn. For -90, the remainder is -90, and adding
    // 360 gives 270.
    EXPECT_EQ((imageObject()->rotate() % 360 + 360) % 360, 270) << "turned to 270";
    // A save empties the undo stack: Undo is checked first, Redo brings the turn back for the drawing.
    undo()->undo();
    endEvent();
    EXPECT_EQ(imageObject()->rotate(), before) << "one Undo";
    undo()->redo();
    endEvent();
    const QString turnedPdf = save();
    expectMasks(turnedPdf, QSize(20, 10));
    expectDrawn(render(turnedPdf), GetParam().turned);

    // The vertical mirror, on the picture as turned above (the save kept the turn).
    openSheet();
    sheet()->clickRotateImageButton();
    // Both the pixels and the matrix are kept, because Undo has to restore the two together
    // however the mirror was carried out.
    const QImage original = imageObject()->image()->image();
    const QTransform originalMatrix = imageObject()->matrix();
    sheet()->clickFlipPopButton(1);
    sheet()->clickOKButton();
    endEvent();
    undo()->undo();
    endEvent();
    EXPECT_EQ(imageObject()->image()->image(), original) << "one Undo gives the picture back";
    EXPECT_EQ(imageObject()->matrix(), originalMatrix);
    undo()->redo();
    endEvent();
    const QString mirroredPdf = save();
    expectMasks(mirroredPdf, QSize(20, 10));
    expectDrawn(render(mirroredPdf), GetParam().mirrored);
}

TEST_F(ImageView, ReplacingTakesTheLoadedPictureAndAnUnreadableFileChangesNothing)
{
    openSheet();
    ASSERT_TRUE(cocoa::Application::isSheetShowing(sheet()->sheet()));
    // The name ends in .png but the content is no image, so the failure comes from reading the
    // picture and not from a missing file.
    const QString bad = view->dir.filePath(QStringLiteral("broken.png"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    {
        // The watcher lives only in this block; left running, it would reject the file dialog
        // opened further down.
        BoxWatcher box;
        EXPECT_FALSE(sheet()->replaceWithFile(bad));
        EXPECT_TRUE(box.shown.contains(QStringLiteral("The file \"%1\" could not be opened. It may be damaged or be "
                                                      "an invalid file.")
                                           .arg(bad)))
            << box.shown.toStdString();
    }
    EXPECT_FALSE(sheet()->buttonOK()->isEnabled());

    const QString png = view->dir.filePath(QStringLiteral("new.png"));
    // 30 x 15 differs from the original 20 x 10, so the size alone tells which picture is in place
    // after OK, Undo and Redo.
    QImage replacement(30, 15, QImage::Format_RGB32);
    replacement.fill(qRgb(250, 200, 0));
    ASSERT_TRUE(replacement.save(png));
    // QFileDialog declares accept as protected, while QDialog's is public. The call through the
    // base still reaches the file dialog's own version, as the function is virtual.
    cocoa::FilePanel::setAnswerer([png](QFileDialog &dialog) {
        dialog.selectFile(png);
        static_cast<QDialog &>(dialog).accept();
    });
    sheet()->clickReplaceImageButton();
    // The picture is loaded some time after the click, so the test waits for OK to be enabled
    // before it looks at the result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet()->buttonOK()->isEnabled(); }, 5000));
    EXPECT_EQ(sheet()->updatedImage().size(), QSize(30, 15));
    EXPECT_TRUE(cocoa::UserDefaults::standardUserDefaults()
                    .stringForKey(QStringLiteral("kReplaceImageDir"))
                    .startsWith(QStringLiteral("file://")));
    sheet()->clickOKButton();
    endEvent();
    // A save empties the undo stack: Undo is checked first, Redo brings the new picture back.
    undo()->undo();
    endEvent();
    EXPECT_EQ(imageObject()->image()->image().size(), QSize(20, 10));
    undo()->redo();
    endEvent();
    const QString saved = save();
    EXPECT_TRUE(editmode::EditDoc::qpdfJson(saved).contains("\"/Width\": 30")) << "the new image's size";
}

TEST_P(ImageSheetPages, CropSheetTakesTheMarkedRightHalf)
{
    openSheet();
    sheet()->clickCropImageButton();
    endEvent();
    auto *crop = MVWindowController::shareWindowController<MVCropImageController>();
    ASSERT_TRUE(cocoa::Application::isSheetShowing(crop->sheet()));
    EXPECT_EQ(crop->slider()->value(), 51);
    EXPECT_TRUE(crop->okButton()->isEnabled());
    crop->sheet()->close();
    EXPECT_TRUE(cocoa::Application::isSheetShowing(crop->sheet())) << "the close box does nothing";
    CropImageView *v = crop->cropView();
    const QRectF area = v->imageArea();
    // A click outside: nothing marked, OK off.
    drag(v, QPointF(3, 3), QPointF(3, 3));
    EXPECT_FALSE(crop->okButton()->isEnabled());
    // The drag starts above the image at its middle and ends beyond its bottom-right corner. The
    // mark is limited to the image, so it covers exactly the right half, (10, 0) with 10 x 10 in
    // picture pixels.
    drag(v, QPointF(area.center().x(), area.top() - 5), QPointF(area.right() + 5, area.bottom() + 5));
    const QRectF marked = v->getCroppedRect();
    EXPECT_NEAR(marked.x(), 10, 0.01);
    EXPECT_NEAR(marked.y(), 0, 0.01);
    EXPECT_NEAR(marked.width(), 10, 0.01);
    EXPECT_NEAR(marked.height(), 10, 0.01);
    ASSERT_TRUE(crop->okButton()->isEnabled());
    const QRectF oldRect = imageObject()->rect();
    const QTransform oldMatrix = imageObject()->matrix();
    const QImage oldImage = imageObject()->image()->image();
    // The crop sheet's OK changes the page's picture by itself; the image sheet's OK is not
    // pressed.
    crop->clickOKBtn();
    endEvent();
    EXPECT_FALSE(cocoa::Application::isSheetShowing(crop->sheet()));
    const QRectF r = imageObject()->rect();
    // The remaining half must stay where it was on the page: the left edge moves in by half the
    // old width and the height is unchanged.
    EXPECT_NEAR(r.x(), oldRect.x() + oldRect.width() / 2, 0.5);
    EXPECT_NEAR(r.width(), oldRect.width() / 2, 0.5);
    EXPECT_NEAR(r.height(), oldRect.height(), 0.5);
    // A save empties the undo stack: Undo is checked first, Redo brings the crop back for the drawing.
    undo()->undo();
    endEvent();
    EXPECT_EQ(imageObject()->rect(), oldRect);
    EXPECT_EQ(imageObject()->matrix(), oldMatrix);
    EXPECT_EQ(imageObject()->image()->image(), oldImage);
    undo()->redo();
    endEvent();
    const QString saved = save();
    expectMasks(saved, QSize(10, 10));
    const QImage drawn = render(saved);
    // One picture pixel is 10 points, so x 250 is column 15, just left of the clear corner, and
    // (290, 195) is column 19, row 9, inside it. The kept half covers x 200..300.
    EXPECT_TRUE(near(drawn.pixel(250, 110), qRgb(0, 255, 0))) << std::hex << drawn.pixel(250, 110);
    EXPECT_TRUE(near(drawn.pixel(250, 190), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(drawn.pixel(290, 195), corner())) << std::hex << drawn.pixel(290, 195);
    EXPECT_TRUE(near(drawn.pixel(150, 150), qRgb(255, 255, 255))) << "the left half is gone";
}

TEST_F(ImageView, ExtractionWritesThePicturesAndReportsWhatCannotBeWritten)
{
    openSheet();
    const QImage current = sheet()->image();
    const QString file = view->dir.filePath(QStringLiteral("out.png"));
    cocoa::FilePanel::setAnswerer([file](QFileDialog &dialog) {
        dialog.selectFile(file);
        static_cast<QDialog &>(dialog).accept();
    });
    sheet()->clickExtractMenuItem(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 5000));
    // The file may come back in another pixel format, so both sides are converted before they are
    // compared.
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), current.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(revealed, QStringList{file});

    // Opens a second document in a new view. The paths below are taken from that view's directory,
    // so they must be built after this call.
    open(fivePagePdf());
    const QString folder = view->dir.filePath(QStringLiteral("all"));
    cocoa::FilePanel::setAnswerer([folder](QFileDialog &dialog) {
        dialog.selectFile(folder);
        static_cast<QDialog &>(dialog).accept();
    });
    // Still holds the file revealed by the first extraction; without clearing, the wait below
    // would end at once.
    revealed.clear();
    c()->extractDocumentImages();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !revealed.isEmpty(); }, 5000));
    // The folders count the pages that have pictures, not the page numbers: pages 2 and 5 become
    // page_1 and page_2, and there is no page_3.
    const QString first = folder + QStringLiteral("/page_1/image_1.png");
    const QString second = folder + QStringLiteral("/page_2/image_1.png");
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/page_3")));
    const QString anchor = view->dir.filePath(QStringLiteral("anchor"));
    // An outside tool extracts the picture of page 2 as a reference; its first output file ends in
    // -000.png.
    qwtest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("2"),
                                                  QStringLiteral("-l"), QStringLiteral("2"), view->document->pdfDocumentPath(),
                                                  anchor});
    EXPECT_EQ(QImage(first).convertToFormat(QImage::Format_RGB32),
              QImage(anchor + QStringLiteral("-000.png")).convertToFormat(QImage::Format_RGB32));

    // A folder that cannot be made: every failure is named, nothing is written.
    const QString plain = view->dir.filePath(QStringLiteral("plain.txt"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList failures;
    EXPECT_EQ(MVDocumentViewController::writeDocumentImagesToFolder(view->document.get(), plain, &failures), 0);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures.first().startsWith(plain + QStringLiteral("/page_1"))) << failures.first().toStdString();
    QString reason;
    EXPECT_FALSE(MVDocumentViewController::writeImageToFile(current, plain + QStringLiteral("/x.png"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// The 'W' probes catch a wrong turn: (110, 150) would be covered if the upright picture had not
// turned, (150, 60) if the turned one had made a quarter turn instead of a half. The mirror sends
// y to 300 - y about the centre at 150, so the green probe at (225, 200) becomes the one at (225,
// 100).
INSTANTIATE_TEST_SUITE_P(Pages, ImageSheetPages,
                         ::testing::Values(
                             // From 0 to 270 is a quarter turn clockwise: the 200 x 100 box stands 100 wide,
                             // the top row down the right side, the bottom row's clear end at the bottom left.
                             SheetPage{"UprightOpaque", imagePdf, false,
                                       {{{225, 60}, 'R'}, {{225, 200}, 'G'}, {{175, 100}, 'B'}, {{155, 235}, 'C'},
                                        {{155, 200}, 'B'}, {{110, 150}, 'W'}},
                                       {{{225, 100}, 'G'}, {{225, 200}, 'R'}, {{175, 100}, 'B'}, {{155, 65}, 'C'},
                                        {{155, 235}, 'B'}}},
                             // Drawn at 90 to stand upright on the turned page, from 90 to 270 is a half turn.
                             SheetPage{"TurnedWithClearPixels", turnedClearPdf, true,
                                       {{{250, 175}, 'R'}, {{150, 175}, 'G'}, {{250, 125}, 'B'}, {{115, 110}, 'C'},
                                        {{150, 60}, 'W'}, {{200, 225}, 'W'}},
                                       {{{250, 125}, 'R'}, {{150, 125}, 'G'}, {{250, 175}, 'B'}, {{115, 195}, 'C'},
                                        {{115, 110}, 'G'}}}),
                         [](const ::testing::TestParamInfo<SheetPage> &info) { return info.param.name; });

} // namespace image_sheet_tests
