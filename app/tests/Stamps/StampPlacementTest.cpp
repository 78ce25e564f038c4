// Placing stamps on a real document view's pages: the preview follows the
// pointer, a click adds one stamp drawn with paths, saved and read by qpdf.

#include "../DocumentViewFixtures.h"
#include "StampStoreFixtures.h"

#include "annotation/GXPDFPageAnnot.h"
#include "Annotations/MVAnnotBaseView.h"
#include "annotation/GXPDFPageAnnots.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "Stamps/MVPageViewAnnotStampView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Stamps/MVStampGraphicCreator.h"
#include "Stamps/MVStamProperityData.h"
#include "Stamps/MVStampBrowserModel.h"
#include "Stamps/MVStampWindowController.h"
#include "EditMode/CropImageView.h"
#include "Stamps/MVContentViewController.h"
#include "Stamps/MVCreateStampImageWindowController.h"
#include "Stamps/MVCreateStampWindowController.h"
#include "Stamps/MVPencilView.h"
#include "Stamps/MVPencilViewController.h"
#include "panels/FilePanel.h"
#include "Shell/MVStatusCenter.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using docviewtest::OpenView;

namespace {

void choose(const std::shared_ptr<MVStampData> &stamp)
{
    // This stands in for a click in the palette: the same notification reaches the listening stamp
    // tools without a window. The variant holds a pointer to the base class, so a custom stamp
    // posted as its own class is a different variant type and is tested separately.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        MVNotifySelectedStampType, nullptr,
        {{kWillSelectedStampData, QVariant::fromValue(stamp)}, {kIsDisplayStampList, false}});
}

QMouseEvent mouse(QEvent::Type type, MVPageView *view, const QPointF &p)
{
    // A move has no button that caused it, and none is held either, since the same value is passed
    // for both. A press carries the left button in both places.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, p, view->mapToGlobal(p), button, button, Qt::NoModifier);
}

// Every stamp annotation of the saved file, by qpdf.
QList<QJsonObject> stampsIn(const QString &pdf, QJsonObject *all = nullptr)
{
    QByteArray json, err;
    // Inline stream data puts each stream's bytes into the JSON as base64, so the appearances can
    // be read without a second run. If the tool fails, the list is empty and `all` is left
    // untouched.
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-stream-data=inline"), pdf},
                        &json, &err) != 0)
        return {};
    // In version 2 of qpdf's JSON the array's first element is a header and the second maps keys
    // such as "obj:12 0 R" to the objects.
    const QJsonObject objects = QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
    if (all)
        *all = objects;
    QList<QJsonObject> out;
    for (const QJsonValue &v : objects) {
        // Stream objects carry "stream" in place of "value", so they give an empty object here and
        // drop out at the subtype test.
        const QJsonObject value = v.toObject()[QStringLiteral("value")].toObject();
        if (value[QStringLiteral("/Subtype")].toString() == QLatin1String("/Stamp"))
            out << value;
    }
    return out;
}

QString text(const QJsonValue &v)
{
    // qpdf marks a text string with "u:", so "u:APPROVED" becomes "APPROVED". A value without the
    // mark is returned unchanged.
    const QString s = v.toString();
    return s.startsWith(QLatin1String("u:")) ? s.mid(2) : s;
}

struct Placing {
    // The store's home comes before the view so that it is in place when the document opens and is
    // removed after the view has gone.
    stamptest::StoreHome home;
    OpenView v{{{400, 300}}};
    MVPageView *pageView = nullptr;
    Placing()
    {
        // At zoom 2 the 400 by 300 point page is 800 by 600 pixels, and a pointer position is
        // halved to get page points. The events are processed before the page view is fetched, so
        // that the new scale has taken effect.
        v.document->setScale(2.0);
        QCoreApplication::processEvents();
        pageView = v.controller->pageViewController()->pageViewAtIndex(0);
        // This must come after the view is opened, because opening a view sets up its own settings
        // file and an author stored earlier would be lost.
        cocoa::UserDefaults::standardUserDefaults().setStringForKey(QStringLiteral("Rev. Author"),
                                                                    QStringLiteral("annotationsAuthor"));
    }
    // The page's annotation views go before the page view does: a view
    // destroyed as a child of a page view already half gone reads it back.
    ~Placing()
    {
        if (!pageView)
            return;
        // The selection goes first, then the views themselves. Views waiting in deleteLater() are
        // destroyed by sending the deferred events, and findChildren() is asked after that, so
        // that qDeleteAll() gets the views that are left and deletes none twice.
        pageView->removeAllSelectedAnnotViews();
        pageView->removeAllAnnotViews();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(pageView->findChildren<MVAnnotBaseView *>());
    }
    // The list is fetched from the page at each call, so counts taken before and after a step show
    // the page as it is at that moment.
    std::shared_ptr<GXPDFPageAnnots> list() const { return GXPDFPageAnnots::pdfObject(pageView->pdfPage()); }
    QString save() const
    {
        EXPECT_TRUE(v.controller->saveDocument());
        return v.document->filePath();
    }
};

// The saved file holds one Approved stamp placed at p (page view, zoom 2 on
// the 300 point high page): its keys, its rectangle at scale 1 centred on p
// in storage space, an appearance of paths only, drawn green inside the
// rectangle by another renderer.
void expectApprovedStampAt(const Placing &f, const QPointF &p, const QString &author)
{
    // The expected size comes from a creator of its own at scale 1, so it does not depend on the
    // zoom of the view the stamp was placed in.
    const QSizeF size = MVStampGraphicCreator(MVStampData::stampDataWithStampType(301)).stampSize();
    QJsonObject objects;
    const QList<QJsonObject> stamps = stampsIn(f.save(), &objects);
    ASSERT_EQ(stamps.size(), 1);
    const QJsonObject s = stamps[0];
    EXPECT_EQ(s[QStringLiteral("/Name")].toString(), QStringLiteral("/SBApproved"));
    EXPECT_EQ(text(s[QStringLiteral("/Subj")]), QStringLiteral("APPROVED"));
    EXPECT_EQ(text(s[QStringLiteral("/T")]), author);
    EXPECT_DOUBLE_EQ(s[QStringLiteral("/CA")].toDouble(), 1.0);
    // Centred on p in storage space (zoom 2, 300 points high), the size at scale 1.
    const QJsonArray r = s[QStringLiteral("/Rect")].toArray();
    ASSERT_EQ(r.size(), 4);
    const double x0 = r[0].toDouble(), y0 = r[1].toDouble(), x1 = r[2].toDouble(), y1 = r[3].toDouble();
    EXPECT_NEAR(x1 - x0, size.width(), 0.5);
    EXPECT_NEAR(y1 - y0, size.height(), 0.5);
    // Page points are half the view's pixels, and storage space counts y from the bottom. For p =
    // (300, 250) the centre is x = 150 and y = 300 - 125 = 175.
    EXPECT_NEAR((x0 + x1) / 2, p.x() / 2, 0.5);
    EXPECT_NEAR((y0 + y1) / 2, 300 - p.y() / 2, 0.5);

    // The normal appearance: filled and stroked paths, no text and no picture.
    const QString ap = s[QStringLiteral("/AP")].toObject()[QStringLiteral("/N")].toString();
    const QJsonObject stream = objects[QStringLiteral("obj:") + ap].toObject()[QStringLiteral("stream")].toObject();
    const QByteArray content = QByteArray::fromBase64(stream[QStringLiteral("data")].toString().toLatin1());
    ASSERT_FALSE(content.isEmpty()) << qPrintable(ap);
    EXPECT_TRUE(content.contains(" f\n") || content.contains("f\n")) << content.constData();
    EXPECT_TRUE(content.contains("S\n"));
    // BT, Tj and TJ begin and show text, and Do paints an external object such as a picture. None
    // of them may occur if the stamp is made of paths.
    for (const char *op : {"BT", "Tj", "TJ", " Do"})
        EXPECT_FALSE(content.contains(op)) << op;
    // The whole file is searched for pictures, not just the appearance, so an image object that
    // nothing draws would be found as well.
    for (const QJsonValue &o : objects) {
        const QJsonObject dict = o.toObject()[QStringLiteral("stream")].toObject()[QStringLiteral("dict")].toObject();
        EXPECT_NE(dict[QStringLiteral("/Subtype")].toString(), QStringLiteral("/Image"));
    }

    // Drawn by another renderer, its green lies inside the rectangle only.
    const QString png = f.v.dir.filePath(QStringLiteral("page.png"));
    // At 72 dots per inch one pixel is one point, so the rectangle from the file can be laid over
    // the picture after turning y round.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                          QStringLiteral("72"), QStringLiteral("-o"), png,
                                                          f.v.document->filePath(), QStringLiteral("1")}),
              0);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // y1 is the upper edge in storage space, so the top in the picture is 300 - y1. The extra
    // pixel on each side allows for edges smoothed by the renderer.
    const QRectF inImage = QRectF(x0, 300 - y1, x1 - x0, y1 - y0).adjusted(-1, -1, 1, 1);
    int green = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Green has to lead red and blue by more than 40, so white, grey and black pixels do
            // not count. The pixel's centre, half a pixel in, is what is tested against the
            // rectangle.
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) {
                ++green;
                outside += inImage.contains(QPointF(x + 0.5, y + 0.5)) ? 0 : 1;
            }
        }
    EXPECT_GT(green, 20);
    EXPECT_EQ(outside, 0);
}

// Picks the stamp tool as its button does (status 1/1/66). The palette opens
// modally; a click on the Approved cell chooses it. Answers whether the
// palette showed.
bool pickApprovedInPalette()
{
    MVStampWindowController *palette = MVStampWindowController::share();
    // The flag is shared with the queued step and not captured by reference: if no palette opens,
    // the step may run after this function has returned.
    const auto shown = std::make_shared<bool>(false);
    QTimer::singleShot(0, palette, [palette, shown] {
        if (!palette->isVisible())
            return;
        *shown = true;
        const MVStampBrowserModel *model = palette->model();
        int approved = -1;
        // The search stops at the first stamp whose default name fits, so a second cell of the
        // same kind further down is not used.
        for (int i = 0; i < int(model->items().size()) && approved < 0; ++i)
            if (MVStampData::defaultStampNameWithStampType(model->items()[i]->stampType()) == QLatin1String("SBApproved"))
                approved = i;
        if (approved < 0) {
            // The palette has to be closed on this path too. It runs modally, and endStatusGroup()
            // below would otherwise not return.
            ADD_FAILURE() << "no Approved cell";
            palette->closeStampWindow();
            return;
        }
        QListView *list = palette->stampListView();
        const QModelIndex index = model->index(model->rowOfItem(approved));
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        if (palette->isVisible()) {
            ADD_FAILURE() << "the click did not close the palette";
            palette->closeStampWindow();
        }
    });
    MVStatusCenter *center = MVStatusCenter::share();
    // The step above is queued before the tool changes, because the palette's modal run happens
    // inside endStatusGroup(). By the return statement the flag has its final value.
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeCreate);
    center->setHandleObject(MVHandleObjectStamp);
    center->endStatusGroup();
    return *shown;
}

} // namespace

TEST(StampPlacement, PreviewFollowsThePointerAndAClickAddsOneStampOfPaths)
{
    Placing f;
    ASSERT_TRUE(f.v.opened());
    ASSERT_TRUE(f.pageView);
    // This tool is driven by direct calls, without going through the page view's event handling.
    // It has to exist before choose() posts, since it learns of the stamp from the notification.
    MVPageViewAnnotStamp tool(f.v.controller.get());
    choose(MVStampData::stampDataWithStampType(301));
    ASSERT_TRUE(tool.stampData());

    const QPointF p(300, 250);
    QMouseEvent move = mouse(QEvent::MouseMove, f.pageView, p);
    tool.mouseEnteredPageView(&move, f.pageView);
    tool.mouseMovedPageView(&move, f.pageView);
    MVPageViewAnnotStampView *preview = tool.stampView();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->parentWidget(), f.pageView);
    // The preview lies under the pointer. If it took mouse events itself, the press that places
    // the stamp would not reach the page view.
    EXPECT_TRUE(preview->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The creator gives the size at scale 1, and the view is at zoom 2, so the preview has to be
    // twice as wide.
    MVStampGraphicCreator atOne(MVStampData::stampDataWithStampType(301));
    const QSizeF size = atOne.stampSize();
    EXPECT_NEAR(preview->width(), 2 * size.width(), 1.0) << "the preview has the placed stamp's size";
    EXPECT_NEAR(QRectF(preview->geometry()).center().x(), p.x(), 1.0);
    EXPECT_NEAR(QRectF(preview->geometry()).center().y(), p.y(), 1.0);

    const qsizetype before = f.list()->annots().size();
    QMouseEvent press = mouse(QEvent::MouseButtonPress, f.pageView, p);
    ASSERT_TRUE(tool.placeStampPageView(&press, f.pageView));
    EXPECT_FALSE(tool.stampView());
    ASSERT_EQ(f.list()->annots().size(), before + 1);
    EXPECT_EQ(f.pageView->selectedAnnotViews().size(), 1);
    // The addition is one undo step: undone and redone whole.
    cocoa::UndoManager *undo = f.v.document->undoManager();
    // The addition is still in the open automatic group, since the test has not gone back to the
    // event loop. Closing it makes undo() take back a finished step.
    undo->closeAutomaticGroup();
    undo->undo();
    EXPECT_EQ(f.list()->annots().size(), before);
    // With nothing left to undo, the addition cannot have been split over several steps.
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    ASSERT_EQ(f.list()->annots().size(), before + 1);

    expectApprovedStampAt(f, p, QStringLiteral("Rev. Author"));
}

// The whole road through the program's own paths: the stamp tool opens the
// palette, one click there chooses for every open document, and the page
// view's events reach the annotation handler, which previews and places.
TEST(StampPlacement, ChosenInThePaletteAndPlacedThroughThePageViewsEvents)
{
    Placing f;
    ASSERT_TRUE(f.v.opened());
    OpenView other{{{200, 100}}};
    ASSERT_TRUE(other.opened());
    // Each view set its own settings file and emptied the status bus: the
    // first view hears the bus again and the author is set in force.
    MVStatusCenter::share()->registerStatusStatus(f.v.controller.get(), nullptr);
    cocoa::UserDefaults::standardUserDefaults().setStringForKey(QStringLiteral("Rev. Author"),
                                                                QStringLiteral("annotationsAuthor"));
    MVPageViewAnnotStamp *tool = f.v.controller->annotStamp();
    MVPageViewAnnotStamp *otherTool = other.controller->annotStamp();
    MVPageView *otherPage = other.controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(tool && otherTool && otherPage);
    // Side by side, so that the pointer reaches each window.
    other.controller->view()->move(f.v.controller->view()->frameGeometry().right() + 50, 0);
    QCoreApplication::processEvents();
    MVStatusCenter *center = MVStatusCenter::share();
    // Counting the child widgets finds previews left behind on a page even when the tool itself no
    // longer points to one.
    const auto previews = [](MVPageView *page) { return page->findChildren<MVPageViewAnnotStampView *>().size(); };

    // One choice reaches both tools; the page view has the keys.
    ASSERT_TRUE(pickApprovedInPalette());
    EXPECT_FALSE(MVStampWindowController::share()->isVisible());
    ASSERT_TRUE(tool->stampData() && otherTool->stampData());
    EXPECT_EQ(tool->stampData()->stampType(), 301u);
    // Both tools hold the same stamp object, not two equal ones, since the comparison is between
    // the shared pointers.
    EXPECT_EQ(otherTool->stampData(), tool->stampData());
    EXPECT_EQ(center->handleObject(), 66);
    ASSERT_EQ(f.v.controller->focusPageView(), f.pageView);
    EXPECT_EQ(f.pageView->window()->focusWidget(), f.pageView);
    // A new focus page or zoom keeps it; the tool is still current.
    f.v.controller->updateAnnotMode(nullptr);
    EXPECT_TRUE(tool->stampData());

    // Escape on either page clears the choice everywhere and drops the tool.
    QTest::mouseMove(otherPage, QPoint(100, 60));
    EXPECT_EQ(previews(otherPage), 1);
    otherPage->setFocus();
    QTest::keyClick(otherPage, Qt::Key_Escape);
    EXPECT_FALSE(tool->stampData());
    EXPECT_FALSE(otherTool->stampData());
    EXPECT_EQ(previews(otherPage), 0);
    EXPECT_EQ(center->handleType(), 0);
    EXPECT_EQ(center->handleObject(), -1);

    // A click before any move over the page adds nothing and leaves no view.
    ASSERT_TRUE(pickApprovedInPalette());
    ASSERT_TRUE(tool->stampData());
    // Counts are taken from the page as it is and compared later, so the test does not rely on the
    // page having no annotations of its own.
    const qsizetype annots = f.list()->annots().size();
    const qsizetype views = f.pageView->annotViews().size();
    QTest::mouseClick(f.pageView, Qt::LeftButton, {}, QPoint(200, 200));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.list()->annots().size(), annots);
    EXPECT_EQ(f.pageView->annotViews().size(), views);
    EXPECT_TRUE(f.pageView->selectedAnnotViews().isEmpty());
    EXPECT_EQ(previews(f.pageView), 0);

    // Moves show the preview centred on the pointer; a click places one
    // stamp, one undo takes it away again (a save clears the undo list).
    const QPoint p(300, 250);
    const QSizeF size = MVStampGraphicCreator(MVStampData::stampDataWithStampType(301)).stampSize();
    // The first round places a stamp, undoes it and saves, to show that the file has none. The
    // second stops after placing, so that the check behind the loop has exactly one stamp to read.
    for (const char *round : {"undone", "kept"}) {
        SCOPED_TRACE(round);
        // Placing a stamp drops the tool, so the second round has to pick it again from the
        // palette.
        ASSERT_TRUE(pickApprovedInPalette());
        // Two moves are sent so that the preview has to travel: it appears at (100, 100) and must
        // then be centred on p, with still a single preview on the page.
        QTest::mouseMove(f.pageView, QPoint(100, 100));
        QTest::mouseMove(f.pageView, p);
        MVPageViewAnnotStampView *preview = tool->stampView();
        ASSERT_TRUE(preview);
        EXPECT_EQ(previews(f.pageView), 1);
        EXPECT_EQ(preview->parentWidget(), f.pageView);
        EXPECT_NEAR(preview->width(), 2 * size.width(), 1.0);
        EXPECT_NEAR(QRectF(preview->geometry()).center().x(), p.x(), 1.0);
        EXPECT_NEAR(QRectF(preview->geometry()).center().y(), p.y(), 1.0);
        QTest::mouseClick(f.pageView, Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.list()->annots().size(), annots + 1);
        EXPECT_EQ(previews(f.pageView), 0);
        EXPECT_EQ(center->handleType(), 0) << "back to the selection tool";
        if (std::strcmp(round, "kept") == 0)
            break;
        cocoa::UndoManager *undo = f.v.document->undoManager();
        undo->closeAutomaticGroup();
        undo->undo();
        EXPECT_EQ(f.list()->annots().size(), annots);
        // This save also clears the undo list, so the second round begins without the steps of the
        // first.
        EXPECT_TRUE(stampsIn(f.save()).isEmpty());
    }
    expectApprovedStampAt(f, p, QStringLiteral("Rev. Author"));
}

TEST(StampPlacement, NoPreviewNoStampAndDynamicStampsAndEveryDocumentHearsTheChoice)
{
    Placing f;
    ASSERT_TRUE(f.v.opened());
    MVPageViewAnnotStamp tool(f.v.controller.get());
    OpenView other{{{200, 100}}};
    MVPageViewAnnotStamp otherTool(other.controller.get());
    // The tool is found by the controller it was built with, so each document's events can be led
    // to its own tool.
    EXPECT_EQ(MVPageViewAnnotStamp::placerOfOwner(other.controller.get()), &otherTool);
    choose(MVStampData::stampDataWithStampType(101));
    ASSERT_TRUE(tool.stampData());
    EXPECT_EQ(otherTool.stampData(), tool.stampData()) << "one choice reaches both documents";

    // A click before any move over the page adds nothing and leaves no view.
    const qsizetype views = f.pageView->annotViews().size();
    const qsizetype annots = f.list()->annots().size();
    // The press at (200, 200) is made once and used for three attempts. The first one comes before
    // a move, finds no preview and has to answer false.
    QMouseEvent press = mouse(QEvent::MouseButtonPress, f.pageView, QPointF(200, 200));
    EXPECT_FALSE(tool.placeStampPageView(&press, f.pageView));
    EXPECT_EQ(f.list()->annots().size(), annots);
    EXPECT_EQ(f.pageView->annotViews().size(), views);
    EXPECT_TRUE(f.pageView->findChildren<MVPageViewAnnotStampView *>().isEmpty());

    QMouseEvent move = mouse(QEvent::MouseMove, f.pageView, QPointF(200, 200));
    tool.mouseMovedPageView(&move, f.pageView);
    tool.mouseExitedPageView(&move, f.pageView);
    EXPECT_FALSE(tool.stampView()) << "leaving the page removes the preview";
    // Leaving the page took the preview away but not the chosen stamp, so one more move is enough
    // to make placing possible again.
    tool.mouseMovedPageView(&move, f.pageView);
    ASSERT_TRUE(tool.placeStampPageView(&press, f.pageView));
    // One undo and a save: no stamp in the file.
    f.v.document->undoManager()->closeAutomaticGroup();
    f.v.document->undoManager()->undo();
    EXPECT_TRUE(stampsIn(f.save()).isEmpty());

    // Placing removes the preview, so a move is needed before the second press as well.
    tool.mouseMovedPageView(&move, f.pageView);
    ASSERT_TRUE(tool.placeStampPageView(&press, f.pageView));
    const QString path = f.save();
    const QList<QJsonObject> stamps = stampsIn(path);
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_EQ(text(stamps[0][QStringLiteral("/Subj")]), QStringLiteral("REVISED"));
    EXPECT_DOUBLE_EQ(stamps[0][QStringLiteral("/CA")].toDouble(), 1.0);
    // The raw bytes are read because the escape is a matter of how the file is written. In a PDF
    // name # introduces two hex digits, so the character itself has to be written as #23.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/#23Revised")) << "the name's # is escaped in the file";

    // A custom stamp chosen as its own class reaches the tools too.
    const auto custom = stamptest::textStamp(QStringLiteral("Mine"));
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        MVNotifySelectedStampType, nullptr, {{kWillSelectedStampData, QVariant::fromValue(custom)}});
    EXPECT_EQ(tool.stampData(), custom);
    EXPECT_EQ(otherTool.stampData(), custom);
}

TEST(StampPlacement, OpacityOfCustomStampsAndTheStoredStampColour)
{
    Placing f;
    ASSERT_TRUE(f.v.opened());
    MVStamProperityData *properties = MVStamProperityData::share();
    properties->reload();
    EXPECT_EQ(properties->stampColor(), QColor::fromRgbF(1, 0, 0)) << "red without the user default";
    EXPECT_EQ(properties->stampOpacity(), 1.0);
    properties->setStampColor(QColor(10, 20, 200));
    properties->setStampOpacity(0.4);
    properties->saveStamProperityData();
    // Opacity is changed in memory after the save, so getting 0.4 back from reload() proves that
    // it was read from the stored data.
    properties->setStampOpacity(1.0);
    properties->reload();
    EXPECT_EQ(properties->stampColor(), QColor(10, 20, 200));
    EXPECT_DOUBLE_EQ(properties->stampOpacity(), 0.4);

    auto image = std::make_shared<MVCustomStampData>();
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    image->setImage(picture);
    // The text's colour is given alpha 128, which is 128 / 255 or about 0.5. The strings are
    // changed in a copy, so they have to be set on the stamp again.
    auto text = stamptest::textStamp(QStringLiteral("Mine"));
    QList<GXPDFAttributedString> lines = text->storedAttributedStrings();
    lines[0].setColor(QColor(0, 128, 0, 128));
    text->setAttributedStrings(lines);
    // The stored opacity is 0.4 throughout. The image stamp has to take it, and the text stamp has
    // to ignore it in favour of its own alpha of about 0.5. A stamp without a subject gives an
    // empty one.
    const struct {
        const char *name;
        std::shared_ptr<MVStampData> stamp;
        double opacity;
        QString title;
    } rows[] = {
        {"an image stamp takes the stored opacity", image, 0.4, QString()},
        {"a text stamp takes its text's alpha", text, 128 / 255.0, QStringLiteral("Mine")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVPageViewAnnotStamp tool(f.v.controller.get());
        // The stamp is given to this tool directly and not broadcast, so each row uses a new tool
        // with just its own stamp.
        tool.setStampData(r.stamp);
        QMouseEvent move = mouse(QEvent::MouseMove, f.pageView, QPointF(150, 150));
        tool.mouseMovedPageView(&move, f.pageView);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, f.pageView, QPointF(150, 150));
        ASSERT_TRUE(tool.placeStampPageView(&press, f.pageView));
        // The new annotation is read as the last one on the list, because the stamp of the first
        // row is still on the page in the second.
        const auto annot = f.list()->annots().last();
        EXPECT_NEAR(annot->opacity(), r.opacity, 0.01);
        EXPECT_EQ(annot->name(), QStringLiteral("SB"));
        EXPECT_EQ(annot->subject(), r.title);
        // The border takes the stored stamp colour for both kinds, whatever the text's own colour
        // is. rgb() leaves the alpha out of the comparison, so the opacity does not matter here.
        EXPECT_EQ(annot->borderColor().rgb(), QColor(10, 20, 200).rgb());
    }
    // Unreadable colour data falls back to red.
    cocoa::UserDefaults::standardUserDefaults().setDictionaryForKey(
        {{QStringLiteral("kStampProperityColorData"), QByteArray("junk")}}, QStringLiteral("kStampProperityData"));
    properties->reload();
    EXPECT_EQ(properties->stampColor(), QColor::fromRgbF(1, 0, 0));
    // The dictionary set above replaced the whole entry and has no opacity in it, so the opacity
    // falls back to 1 along with the colour.
    EXPECT_EQ(properties->stampOpacity(), 1.0);
}

namespace {

// Press, moves with the button down, release, as a user's drag sends them.
void dragThrough(QWidget *w, const QList<QPointF> &points)
{
    // Qt tells the button that caused an event from the buttons held during it. A move in a drag
    // has no cause but the left button held, and a release names the left button with none held
    // any more.
    auto send = [w](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    // The list must have at least one point. With a single one this loop does nothing, and press
    // and release at the same place make a plain click.
    for (qsizetype i = 1; i < points.size(); ++i)
        send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// Runs `step` once `dialog` is up (its modal run has begun).
void onceShown(const std::function<QDialog *()> &dialog, const std::function<void()> &step)
{
    // The timer has no parent and removes itself after the first hit. It asks for the dialog anew
    // at each tick, because the dialog may not have been made yet when polling starts.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, dialog, step] {
        QDialog *d = dialog();
        if (d && d->isVisible()) {
            // The timer is stopped before the step runs, because the step may open another modal
            // window whose event loop would fire the timer again. It is deleted later and not at
            // once, since this code is running from its own signal.
            poll->stop();
            poll->deleteLater();
            step();
        }
    });
    poll->start();
}

// A stamp kind made through the palette's Add: the chooser's button and what
// the user then does on the create window's tab.
struct MadeStamp {
    // The name is also typed in as the stamp's subject, and that is how the stamp is found again
    // in the saved file.
    const char *name;
    int chooserTag;
    // This runs while the create window is up and does the part that differs between the kinds.
    // The subject, the category and Done are handled alike for the three.
    std::function<void(MVCreateStampImageWindowController *)> fill;
    bool typed; // typed text: vector outlines, no picture
};

} // namespace

// The stamp tool opens the palette; Add runs the chooser, then the create
// window, whose Done chooses the new stamp; a click on the page places it.
// Saved, each stamp's appearance is read back by qpdf and drawn by mutool.
TEST(StampPlacement, StampsMadeThroughThePalettesAddArePlacedAndDrawnAsMade)
{
    Placing f;
    ASSERT_TRUE(f.v.opened());
    auto renderPage = [&f](const QString &pdf) {
        const QString png = f.v.dir.filePath(QStringLiteral("drawn.png"));
        // An earlier picture is removed first, so a run of the tool that fails cannot pass off the
        // old page as the new one.
        QFile::remove(png);
        EXPECT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                              QStringLiteral("72"), QStringLiteral("-o"), png, pdf,
                                                              QStringLiteral("1")}),
                  0);
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    };
    // The page as it was, to tell the stamps' ink from what the page already shows.
    const QImage base = renderPage(f.v.document->filePath());
    ASSERT_FALSE(base.isNull());
    // A picture with a red top half, blue and green below.
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, y < 10 ? qRgb(255, 0, 0) : (x < 20 ? qRgb(0, 0, 255) : qRgb(0, 200, 0)));
    const QString png = f.v.dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(png));
    // The answerer stands in for the user in the file dialog. accept() is protected in QFileDialog
    // but public in QDialog, hence the cast.
    cocoa::FilePanel::setAnswerer([png](QFileDialog &dialog) {
        dialog.selectFile(png);
        static_cast<QDialog &>(dialog).accept();
    });
    const MadeStamp rows[] = {
        {"Typed", 0,
         [](MVCreateStampImageWindowController *w) {
             // The text is set by code and not typed, so the controller is told of the change by
             // hand.
             w->contentViewController()->textFieldSignature()->setText(QStringLiteral("Approved"));
             w->contentViewController()->controlTextDidChangeText();
         },
         true},
        {"Drawn", 1,
         [](MVCreateStampImageWindowController *w) {
             MVPencilView *pad = w->pencilViewController()->drawView();
             // Pad coordinates grow upwards.
             dragThrough(pad, {QPointF(20, pad->height() - 40.0), QPointF(70, pad->height() - 50.0),
                               QPointF(120, pad->height() - 60.0)});
         },
         false},
        {"Logo", 3,
         [](MVCreateStampImageWindowController *w) {
             CropImageView *v = w->viewCropImageView();
             const QRectF area = v->imageArea();
             dragThrough(v, {QPointF(3, 3)}); // drops the whole-image mark
             // The drag starts above the middle of the picture and ends beyond its lower right
             // corner, so the mark is cut off at the edges. Of 40 by 20 pixels it covers columns
             // 20 to 39 at full height, which gives the 20 by 20 image checked later.
             dragThrough(v, {QPointF(area.center().x(), area.top() - 3), QPointF(area.right() + 3, area.bottom() + 3)});
         },
         false},
    };
    MVPageViewAnnotStamp *tool = f.v.controller->annotStamp();
    MVStampWindowController *palette = MVStampWindowController::share();
    MVCreateStampImageWindowController *creator = MVCreateStampImageWindowController::share();
    auto *chooser = MVWindowController::shareWindowController<MVCreateStampWindowController>();
    // These are view pixels at zoom 2, so the stamps are centred at (100, 50), (300, 150) and
    // (100, 250) points from the top left. They are spread out so that ink can be told apart by
    // rectangle.
    const QPoint places[] = {QPoint(200, 100), QPoint(600, 300), QPoint(200, 500)};
    QList<std::shared_ptr<MVCustomStampData>> madeStamps;
    for (int i = 0; i < 3; ++i) {
        const MadeStamp &row = rows[i];
        SCOPED_TRACE(row.name);
        bool done = false;
        // Three modal runs are nested here: the palette, the chooser opened by Add, and the create
        // window opened by the chooser's button. Each call that opens a window blocks, so the step
        // for that window is set up before the call. The captured references stay valid because
        // endStatusGroup() returns after the windows have closed.
        QTimer::singleShot(0, palette, [&] {
            if (!palette->isVisible()) {
                ADD_FAILURE() << "the stamp tool showed no palette";
                return;
            }
            onceShown([chooser] { return chooser->dialog(); }, [&] {
                onceShown([creator] { return creator->dialog(); }, [&] {
                    row.fill(creator);
                    creator->txtStampSubject()->setText(QString::fromLatin1(row.name));
                    creator->cmbCategory()->setEditText(QStringLiteral("Mine"));
                    // The button's state is read before the click, since the window is normally
                    // gone after it. If the window is still up, it is rejected, so that the nested
                    // runs can end and the test can report the failure.
                    done = creator->btnDone()->isEnabled();
                    creator->clickDoneBtn();
                    if (creator->dialog()->isVisible())
                        creator->dialog()->reject();
                });
                chooser->clickCreateStampBtn(row.chooserTag);
            });
            QTest::mouseClick(palette->addStampBtn(), Qt::LeftButton);
        });
        MVStatusCenter *center = MVStatusCenter::share();
        center->beginStatusGroup();
        center->setMainMode(MVMainModeComment);
        center->setHandleType(MVHandleTypeCreate);
        center->setHandleObject(MVHandleObjectStamp);
        center->endStatusGroup();
        ASSERT_TRUE(done) << "Done was off";
        const auto made = creator->lastStamp();
        ASSERT_TRUE(made);
        EXPECT_FALSE(palette->isVisible());
        madeStamps << made;
        // No cell is clicked for the new stamp: finishing the create window both closes the
        // palette and hands the stamp to the tool.
        ASSERT_EQ(tool->stampData(), made) << "Done chose the new stamp";
        const qsizetype annots = f.list()->annots().size();
        // The tool needs a preview before it can place, so the pointer first moves near the place
        // and then onto it.
        QTest::mouseMove(f.pageView, places[i] - QPoint(30, 30));
        QTest::mouseMove(f.pageView, places[i]);
        QTest::mouseClick(f.pageView, Qt::LeftButton, {}, places[i]);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.list()->annots().size(), annots + 1);
    }
    // The answerer holds for later file dialogs too, so it is taken out as soon as the last stamp
    // has been made.
    cocoa::FilePanel::setAnswerer({});
    // The palette, opened again, shows the three.
    QList<int> listed;
    // The stamps are looked up by the pointers kept while making them, so a cell that merely looks
    // the same would not do. Closing the palette ends its modal run.
    QTimer::singleShot(0, palette, [&] {
        for (const auto &made : madeStamps)
            listed << palette->model()->indexOfItem(made);
        palette->closeStampWindow();
    });
    // The codes are set one by one here, without a group. The object passes through None before it
    // becomes the stamp again, and the palette has opened and closed by the time `listed` is read.
    MVStatusCenter::share()->setHandleObject(MVHandleObjectNone);
    MVStatusCenter::share()->setHandleType(MVHandleTypeCreate);
    MVStatusCenter::share()->setHandleObject(MVHandleObjectStamp);
    ASSERT_EQ(listed.size(), 3);
    for (int index : listed)
        EXPECT_GE(index, 0);

    QJsonObject objects;
    const QList<QJsonObject> stamps = stampsIn(f.save(), &objects);
    ASSERT_EQ(stamps.size(), 3);
    const QImage drawn = renderPage(f.v.document->filePath());
    ASSERT_EQ(drawn.size(), base.size());
    auto inked = [&](int x, int y) {
        const QRgb a = drawn.pixel(x, y), b = base.pixel(x, y);
        // The differences of the three channels are added up and must exceed 90. White turned to
        // grey 224 gives 3 x 31 = 93 and counts as ink, while grey 225 gives 90 and does not.
        // Faint smoothing at edges is left out in this way.
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
    };
    auto streamOf = [&objects](const QString &ref) {
        // A reference that is not in the file ends in an empty object and not in an error, so the
        // checks on its content fail with a message.
        return objects[QStringLiteral("obj:") + ref].toObject()[QStringLiteral("stream")].toObject();
    };
    QList<QRectF> rects;
    for (const MadeStamp &row : rows) {
        SCOPED_TRACE(row.name);
        // The stamps come in the order of their object keys, not in the order they were placed, so
        // they are matched by subject. The pointer leads into the constant list and stays valid
        // for the loop.
        const QJsonObject *stamp = nullptr;
        for (const QJsonObject &s : stamps)
            if (text(s[QStringLiteral("/Subj")]) == QLatin1String(row.name))
                stamp = &s;
        ASSERT_TRUE(stamp) << "a /Stamp with /Subj " << row.name;
        // The rectangle is x0, y0, x1, y1 with y counted from the bottom. For example 80, 240,
        // 120, 260 becomes a box at x 80 and y 40, 40 wide and 20 high.
        const QJsonArray r = (*stamp)[QStringLiteral("/Rect")].toArray();
        ASSERT_EQ(r.size(), 4);
        // On the drawn page, y down from the 300 point high top.
        const QRectF box(r[0].toDouble(), 300 - r[3].toDouble(), r[2].toDouble() - r[0].toDouble(),
                         r[3].toDouble() - r[1].toDouble());
        ASSERT_GT(box.width(), 5);
        ASSERT_GT(box.height(), 5);
        rects << box;

        const QJsonObject ap = streamOf((*stamp)[QStringLiteral("/AP")].toObject()[QStringLiteral("/N")].toString());
        const QByteArray content = QByteArray::fromBase64(ap[QStringLiteral("data")].toString().toLatin1());
        ASSERT_FALSE(content.isEmpty());
        const QJsonObject xobjects =
            ap[QStringLiteral("dict")].toObject()[QStringLiteral("/Resources")].toObject()[QStringLiteral("/XObject")].toObject();
        if (row.typed) {
            // Outlines: curves or lines filled, and nothing that shows text or a picture.
            EXPECT_TRUE(content.contains(" c\n") || content.contains(" l\n")) << content.left(400).constData();
            EXPECT_TRUE(content.contains("f\n") || content.contains("f*\n")) << content.left(400).constData();
            for (const char *op : {"BT", "Tj", "TJ", " Do", "Tf"})
                EXPECT_FALSE(content.contains(op)) << op;
        } else {
            // A picture drawn through an image XObject; the pad's clear parts keep a soft mask.
            EXPECT_TRUE(content.contains(" Do")) << content.constData();
            // One picture for each stamp: its resource entry is again a reference, which leads to
            // the image's own stream and dictionary.
            ASSERT_EQ(xobjects.size(), 1) << QJsonDocument(ap).toJson().constData();
            const QJsonObject image = streamOf(xobjects.begin().value().toString())[QStringLiteral("dict")].toObject();
            EXPECT_EQ(image[QStringLiteral("/Subtype")].toString(), QStringLiteral("/Image"));
            // The pad's picture is clear where nothing was drawn, and PDF stores such transparency
            // in a separate mask. The logo is opaque, so its pixel size is checked instead.
            if (QByteArray(row.name) == "Drawn") {
                EXPECT_TRUE(image.contains(QStringLiteral("/SMask")));
            } else {
                EXPECT_EQ(QSize(image[QStringLiteral("/Width")].toInt(), image[QStringLiteral("/Height")].toInt()),
                          QSize(20, 20))
                    << "the marked right half";
            }
        }

        // Ink inside the stamp's rectangle; typed text sits in its middle, descenders and all.
        int ink = 0, inkTop = INT_MAX, inkBottom = -1;
        // The box is widened to whole pixels and then cut to the picture, so that pixel() is not
        // asked for a place outside it. right() and bottom() are the last pixels inside, hence the
        // loops include them.
        const QRect inside = box.toAlignedRect() & drawn.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (inked(x, y)) {
                    ++ink;
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
        EXPECT_GT(ink, 20);
        if (row.typed) {
            // Rows inkTop to inkBottom are both inked, so the middle lies half a pixel further on:
            // rows 40 to 49 have their middle at (40 + 49 + 1) / 2 = 45.
            EXPECT_NEAR((inkTop + inkBottom + 1) / 2.0, box.center().y(), 2.5) << inkTop << " to " << inkBottom;
        }
        if (QByteArray(row.name) == "Logo") {
            // Upright: red on top, green below (the marked half's lower part).
            const QPoint top = box.center().toPoint() - QPoint(0, int(box.height() / 4));
            const QPoint bottom = box.center().toPoint() + QPoint(0, int(box.height() / 4));
            EXPECT_GT(qRed(drawn.pixel(top)), 200) << std::hex << drawn.pixel(top);
            EXPECT_LT(qGreen(drawn.pixel(top)), 80);
            EXPECT_GT(qGreen(drawn.pixel(bottom)), 150) << std::hex << drawn.pixel(bottom);
            EXPECT_LT(qRed(drawn.pixel(bottom)), 80);
        }
    }
    // No ink outside the three stamps.
    int stray = 0;
    // The page is compared with its picture from before the stamps, so what it already showed does
    // not count. Each rectangle gets one pixel more on every side for smoothed edges.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            bool in = false;
            for (const QRectF &b : rects)
                in = in || b.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5));
            stray += !in && inked(x, y) ? 1 : 0;
        }
    EXPECT_EQ(stray, 0);
}
