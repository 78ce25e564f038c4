// Making custom stamps: the drawing pad and its panel, the chooser, the
// create-stamp-image window's tabs, the camera window without a camera and
// with a still handed in, and editing a stamp from the palette.

#include "StampStoreFixtures.h"

#include "EditMode/CropImageView.h"
#include "Stamps/MVCaptureSource.h"
#include "Stamps/MVCaptureWindowController.h"
#include "Stamps/MVContentViewController.h"
#include "Stamps/MVCreateStampImageWindowController.h"
#include "Stamps/MVCreateStampWindowController.h"
#include "Stamps/MVEditStampWindowController.h"
#include "Stamps/MVPencilView.h"
#include "Stamps/MVPencilViewController.h"
#include "Stamps/MVStampBrowserModel.h"
#include "Stamps/MVStampWindowController.h"
#include "Controls/MVImageButton.h"

#include "windows/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using stamptest::StoreHome;
using stamptest::textStamp;

namespace {

// Sends a press, the moves and a release straight to the widget. sendEvent is synchronous, so the
// widget has handled the whole gesture when this returns. The list needs at least one point; a
// single point makes a plain click.
void drag(QWidget *w, const QList<QPointF> &points)
{
    auto send = [w](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Qt separates the button that caused an event from the buttons held after it: a press reports
    // the left button in both, a move only as held, and a release only as the cause.
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (qsizetype i = 1; i < points.size(); ++i)
        send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// A stroke given in pad coordinates (y up).
void stroke(MVPencilView *pad, const QList<QPointF> &padPoints)
{
    // Widget rows run downwards, so y is mirrored in the pad's height: on a pad 200 high, pad y 20
    // becomes widget y 180.
    QList<QPointF> widget;
    for (const QPointF &p : padPoints)
        widget << QPointF(p.x(), pad->height() - p.y());
    drag(pad, widget);
}

// Runs `step` once `dialog` shows (the modal run has begun).
void whenShown(std::function<QDialog *()> dialog, std::function<void()> step)
{
    // The timer has to outlive this call, because the caller goes on to start a modal run that
    // blocks. It has no parent and frees itself once the dialog is visible.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // Both callbacks are captured by value, as the parameters are gone when the timer fires. What
    // a step itself captures by reference must live until the modal run ends.
    QObject::connect(poll, &QTimer::timeout, [poll, dialog, step] {
        QDialog *d = dialog();
        if (d && d->isVisible()) {
            // Stopped before the step runs: a step may open another modal window, whose event loop
            // would otherwise fire this timer again and repeat the step.
            poll->stop();
            // Deletion is deferred because the running lambda belongs to this timer's connection.
            poll->deleteLater();
            step();
        }
    });
    poll->start();
}

MVCreateStampImageWindowController *imageWindow() { return MVCreateStampImageWindowController::share(); }
MVCreateStampWindowController *chooser()
{
    return MVWindowController::shareWindowController<MVCreateStampWindowController>();
}

QImage halves()
{
    // The top ten rows are red; below them the left half is blue and the right half green. A crop
    // therefore shows by its colours which side it took and which way up it is.
    QImage picture(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, y < 10 ? qRgb(255, 0, 0) : (x < 20 ? qRgb(0, 0, 255) : qRgb(0, 200, 0)));
    return picture;
}

} // namespace

TEST(PencilPad, StrokesMeasureCropAndRenderAtTheDrawingsOpacity)
{
    MVPencilViewController panel;
    panel.resize(480, 300);
    MVPencilView *pad = panel.drawView();
    // The coordinates, extents and crops below assume this pad size, so a different layout stops
    // the test here.
    ASSERT_EQ(pad->size(), QSize(440, 200));
    EXPECT_TRUE(pad->getStampImage().isNull()) << "a new pad gives no image";

    // Eraser strokes alone keep the pad empty.
    panel.selectEraser();
    // The eraser stroke covers a real distance, so the pad must judge emptiness by the kind of
    // stroke and not by their number.
    stroke(pad, {{50, 50}, {80, 50}});
    EXPECT_TRUE(panel.detectImageContentIsEmpty());
    EXPECT_TRUE(panel.pencilStampImage().isNull());

    panel.selectPencil();
    stroke(pad, {{10, 20}, {60, 20}, {110, 20}});
    EXPECT_FALSE(panel.detectImageContentIsEmpty());
    // The extent starts 3 below the stroke's smallest x and y: 10 - 3 = 7 and 20 - 3 = 17.
    EXPECT_EQ(pad->pencilExtent(), QRect(7, 17, 105, 5));
    // The crop is the extent grown by 8 in both directions, 105 to 113 and 5 to 13, with its
    // origin 4 further left and 2 further down.
    EXPECT_EQ(pad->stampCropRect(), QRect(3, 15, 113, 13));
    const QImage stamp = panel.pencilStampImage();
    // The image has the crop's exact size, so one image pixel is one pad unit.
    ASSERT_EQ(stamp.size(), QSize(113, 13));
    // Rows run top-down: the stroke (pad y 17..22) sits rows 13-22+... from the crop's top at pad y 28.
    EXPECT_EQ(qAlpha(stamp.pixel(50, 8)), 255) << "on the stroke";
    // Crop row r covers pad y from 27 - r to 28 - r. Row 8 is 19 to 20, within the stroke, and row
    // 1 is 26 to 27, above it.
    EXPECT_EQ(qAlpha(stamp.pixel(50, 1)), 0) << "clear off the stroke";

    // Opacity 50 renders every stroke again at half.
    panel.opacitySliper()->setValue(50);
    EXPECT_EQ(panel.opacityText()->text(), QStringLiteral("50%"));
    // No new stroke was drawn after the slider moved, so the opacity must be applied when the
    // image is made. Half of 255 is 127.5, hence 128 within 2.
    const QImage half = panel.pencilStampImage();
    EXPECT_NEAR(qAlpha(half.pixel(50, 8)), 128, 2);

    // The thickness field keeps 1 to 50.
    panel.thicknessText()->setText(QStringLiteral("80"));
    // QLineEdit::setText does not emit textEdited, so the handler is called by hand to stand for
    // typing.
    panel.controlTextDidChange();
    EXPECT_EQ(panel.thicknessText()->text(), QStringLiteral("50"));
    // The limited value must reach the pad as well as the field.
    EXPECT_EQ(pad->thickness(), 50);
    panel.thicknessText()->setText(QStringLiteral("1"));
    // A step down from 1 would give 0, below the range, so the field stays at 1.
    panel.changeThickness(-1);
    EXPECT_EQ(panel.thicknessText()->text(), QStringLiteral("1"));

    // A crop near the pad's edge stays inside it.
    panel.clearPencil();
    EXPECT_TRUE(pad->getStampImage().isNull());
    stroke(pad, {{1, 1}, {5, 1}});
    // A margin around a stroke at (1, 1) would push the origin below zero; it is cut off at the
    // pad's corner.
    EXPECT_EQ(pad->stampCropRect().topLeft(), QPoint(0, 0));
    EXPECT_FALSE(pad->getStampImage().isNull());
}

TEST(StampCreation, AnImageFileBecomesANamedStampInANewCategory)
{
    StoreHome home;
    const QString png = home.dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(halves().save(png));
    // Three states: -1 means the step did not run, 0 that Done was off, 1 that it was on. A dialog
    // that did not show thus fails the later check too.
    int seenDone = -1;
    // Must be set up before createFromImageFile, which blocks until the window closes. The
    // references captured here stay valid because that call runs inside this test's frame.
    whenShown([] { return imageWindow()->dialog(); }, [&] {
        MVCreateStampImageWindowController *w = imageWindow();
        // The tabs are typed text at 0, drawing at 1 and the image crop at 2.
        EXPECT_EQ(w->createStampImageTabView()->currentIndex(), 2);
        EXPECT_EQ(w->txtStampSubject()->text(), QStringLiteral("New Stamp"));
        CropImageView *v = w->viewCropImageView();
        const QRectF area = v->imageArea();
        // A click outside drops the whole-image mark, so the drag below draws a new one
        // rather than pulling the top handle.
        drag(v, {QPointF(3, 3)});
        // Runs from the middle of the top edge to past the lower right corner, which selects the
        // right half. The 3-pixel overshoot is cut back to the picture, leaving 20 by 20 of the 40
        // by 20 source.
        drag(v, {QPointF(area.center().x(), area.top() - 3), QPointF(area.right() + 3, area.bottom() + 3)});
        w->txtStampSubject()->setText(QStringLiteral("Logo"));
        w->cmbCategory()->setEditText(QString());
        // Read while the category is empty, before the next line fills it in.
        seenDone = w->btnDone()->isEnabled() ? 1 : 0;
        w->cmbCategory()->setEditText(QStringLiteral("Mine"));
        EXPECT_TRUE(w->btnDone()->isEnabled());
        w->clickDoneBtn();
        if (w->dialog()->isVisible())
            w->dialog()->reject(); // Done refused: end the run instead of hanging
    });
    // Blocks for the whole window run; 1 is the answer when a stamp was made with Done.
    EXPECT_EQ(chooser()->createFromImageFile(png), 1);
    EXPECT_EQ(seenDone, 0) << "an empty category keeps Done off";
    auto stamp = imageWindow()->lastStamp();
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->stampSubject(), QStringLiteral("Logo"));
    const QImage picture = stamp->storedImage();
    ASSERT_EQ(picture.size(), QSize(20, 20));
    // Stamp pixel (5, 2) is source pixel (25, 2), red, and (5, 17) is (25, 17), green. The left
    // half would have given blue there, and a flipped crop would swap the rows.
    EXPECT_EQ(QColor(picture.pixel(5, 2)), QColor(255, 0, 0)) << "upright: red on top";
    EXPECT_EQ(QColor(picture.pixel(5, 17)), QColor(0, 200, 0));
    // Reading the saved store back shows that the new category reached the disk and not just the
    // objects in memory.
    const QJsonObject file = home.readByPython();
    bool found = false;
    for (const auto &g : file.value(QStringLiteral("groups")).toArray())
        if (g.toObject().value(QStringLiteral("name")).toString() == QStringLiteral("Mine"))
            found = g.toObject().value(QStringLiteral("count")).toInt() == 1;
    EXPECT_TRUE(found) << QJsonDocument(file).toJson().toStdString();
}

TEST(StampCreation, BackAndUnreadableFilesBringTheChooserBack)
{
    StoreHome home;
    const QString bad = home.dir.filePath(QStringLiteral("bad.png"));
    {
        // The block closes the file, so the text is written out before the loader opens it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture");
    }
    QString message;
    QTimer poll;
    poll.setInterval(5);
    // The error box belongs to neither controller, so whenShown has no dialog to watch. This looks
    // at whichever window is modal and leaves out the two known ones.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QDialog *>(cocoa::Application::modalWindow());
        if (box && box != chooser()->dialog() && box != imageWindow()->dialog()) {
            for (QLabel *label : box->findChildren<QLabel *>())
                message += label->text();
            // Closing the box lets the blocked createFromImageFile call return.
            box->reject();
        }
    });
    poll.start();
    EXPECT_EQ(chooser()->createFromImageFile(bad), 0);
    EXPECT_TRUE(message.contains(QStringLiteral("could not be opened"))) << message.toStdString();
    // Stopped so that it does not dismiss dialogs in the second half of the test.
    poll.stop();

    // Typed text, Back: the chooser again; then its close answers -1.
    int chooserShown = 0;
    // Declared as a std::function so that the lambda can capture itself by reference and be set up
    // again for the second showing.
    std::function<void()> onChooser = [&] {
        ++chooserShown;
        if (chooserShown == 1) {
            // Set up before the click below, which is what brings up the image window.
            whenShown([] { return imageWindow()->dialog(); }, [] {
                EXPECT_EQ(imageWindow()->createStampImageTabView()->currentIndex(), 0);
                imageWindow()->clickBackBtn();
            });
            chooser()->clickCreateStampBtn(0);
            // whenShown reacts to plain visibility, so a chooser still on screen from the first
            // showing could be taken for the second. Watching starts again after 50 ms.
            QTimer::singleShot(50, [&] { whenShown([] { return chooser()->dialog(); }, onChooser); });
        } else {
            chooser()->dialog()->reject();
        }
    };
    whenShown([] { return chooser()->dialog(); }, onChooser);
    // One call spans both showings: Back returns to the chooser inside it, and only the rejected
    // chooser ends it with -1.
    EXPECT_EQ(chooser()->showCreateStampWindow(), -1);
    EXPECT_EQ(chooserShown, 2);
    EXPECT_TRUE(chooser()->dialog()->windowFlags() & Qt::FramelessWindowHint);
}

TEST(StampCreation, DrawingAndTypedTextMakeStamps)
{
    StoreHome home;
    whenShown([] { return imageWindow()->dialog(); }, [] {
        MVCreateStampImageWindowController *w = imageWindow();
        EXPECT_FALSE(w->btnDone()->isEnabled()) << "an empty pad";
        MVPencilView *pad = w->pencilViewController()->drawView();
        // Drawing alone must switch Done on; no handler is called by hand here, unlike for the
        // text field below.
        stroke(pad, {{20, 40}, {120, 60}});
        EXPECT_TRUE(w->btnDone()->isEnabled());
        w->clickDoneBtn();
    });
    // Type 1 opens the drawing tab, which needs no picture, so a null image is passed.
    EXPECT_EQ(imageWindow()->showCreateStampIamgeWindowWithType(1, QImage()), 1);
    ASSERT_TRUE(imageWindow()->lastStamp());
    EXPECT_FALSE(imageWindow()->lastStamp()->storedImage().isNull());

    whenShown([] { return imageWindow()->dialog(); }, [] {
        MVCreateStampImageWindowController *w = imageWindow();
        // The window is shared and has just produced a stamp, so this checks that Done starts off
        // again in a new run.
        EXPECT_FALSE(w->btnDone()->isEnabled());
        w->contentViewController()->textFieldSignature()->setText(QStringLiteral("Approved"));
        w->contentViewController()->controlTextDidChangeText();
        EXPECT_TRUE(w->btnDone()->isEnabled());
        w->clickDoneBtn();
    });
    EXPECT_EQ(imageWindow()->showCreateStampIamgeWindowWithType(0, QImage()), 1);
    ASSERT_TRUE(imageWindow()->lastStamp());
    // An assertion, because first() on an empty list is invalid.
    ASSERT_EQ(imageWindow()->lastStamp()->storedAttributedStrings().size(), 1);
    EXPECT_EQ(imageWindow()->lastStamp()->storedAttributedStrings().first().text(), QStringLiteral("Approved"));
}

TEST(StampCreation, TheCameraWindowWithoutACameraAndWithAStillHandedIn)
{
    StoreHome home;
    MVCaptureWindowController *camera = MVCaptureWindowController::share();
    // Depends on the machine running the test, so the expectations for a missing camera apply only
    // where there is none.
    const bool hasCamera = MVCaptureSource::hasVideoInput();
    whenShown([camera] { return camera->dialog(); }, [camera, hasCamera] {
        if (!hasCamera) {
            EXPECT_FALSE(camera->btnAceept()->isEnabled());
            EXPECT_TRUE(camera->noCameraLabel()->isVisible());
        }
        camera->clickCancelBtn();
    });
    // Two ways out have different answers: 0 asks for the chooser again, -1 ends the whole
    // process.
    EXPECT_EQ(camera->showCaptureWindow(), 0) << "Back";

    whenShown([camera] { return camera->dialog(); }, [camera] { camera->dialog()->reject(); });
    EXPECT_EQ(camera->showCaptureWindow(), -1) << "the close box";

    QImage still(320, 240, QImage::Format_RGB32);
    still.fill(qRgb(10, 120, 200));
    QSize shownSize;
    whenShown([camera] { return camera->dialog(); }, [&] {
        ASSERT_TRUE(camera->captureSource());
        // Set up before deliverStill, which leads to the image window. This nested watch works
        // because the outer timer has already stopped.
        whenShown([] { return imageWindow()->dialog(); }, [&] {
            shownSize = imageWindow()->viewCropImageView()->img().size();
            EXPECT_EQ(imageWindow()->createStampImageTabView()->currentIndex(), 2);
            imageWindow()->clickBackBtn();
        });
        // Hands in a picture as if one had been taken, so this path runs without a camera.
        camera->captureSource()->deliverStill(still);
    });
    EXPECT_EQ(camera->showCaptureWindow(), 0) << "the image window's Back";
    // The crop view must receive the still at its full size; an empty size here would mean that
    // the inner step did not run.
    EXPECT_EQ(shownSize, QSize(320, 240));
    EXPECT_EQ(camera->captureSource(), nullptr) << "no capture runs once the window is gone";

    // A still without data: the error box, and the chooser comes back.
    QString title;
    QTimer poll;
    poll.setInterval(5);
    // As in the unreadable-file test, the box is found as the modal window that is not the known
    // dialog; its labels are collected before it is rejected.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QDialog *>(cocoa::Application::modalWindow());
        if (box && box != camera->dialog()) {
            for (QLabel *label : box->findChildren<QLabel *>())
                title += label->text();
            box->reject();
        }
    });
    whenShown([camera] { return camera->dialog(); }, [camera] { camera->captureSource()->deliverStill(QImage()); });
    poll.start();
    EXPECT_EQ(camera->showCaptureWindow(), 0);
    EXPECT_TRUE(title.contains(QStringLiteral("Error"))) << title.toStdString();
}

TEST(StampCreation, EditingRenamesAndMovesAStampFromThePalette)
{
    StoreHome home;
    auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
    auto a = textStamp(QStringLiteral("A")), b = textStamp(QStringLiteral("B")), d = textStamp(QStringLiteral("D"));
    // Puts A and B in one category and D in another, so that the move has a group to leave and an
    // occupied one to join.
    mgr->addStampDataWithGroupName(a, QStringLiteral("Mine"));
    mgr->addStampDataWithGroupName(b, QStringLiteral("Mine"));
    mgr->addStampDataWithGroupName(d, QStringLiteral("Other"));
    MVStampWindowController *palette = MVStampWindowController::share();
    palette->window();
    // The stamps went straight to the manager, so the list is reloaded before the model is asked
    // for them.
    palette->stampListViewReloadData();
    EXPECT_TRUE(palette->addStampBtn()->isEnabled());
    MVStampBrowserModel *model = palette->model();
    // Item numbers and list rows are different counts, so rowOfItem converts between them wherever
    // the view is addressed. A negative item means the stamp was not found.
    const int item = model->indexOfItem(a);
    ASSERT_GE(item, 0);
    palette->stampListView()->setCurrentIndex(model->index(model->rowOfItem(item)));
    EXPECT_TRUE(palette->editStampBtn()->isEnabled());
    // A right click on the custom stamp offers both Delete and Edit.
    QListView *list = palette->stampListView();
    // The signal is emitted directly in place of a right click. The handler must return with the
    // menu still open, as the loop below looks for a visible one.
    emit list->customContextMenuRequested(list->visualRect(model->index(model->rowOfItem(item))).center());
    QStringList offered;
    for (QMenu *menu : palette->window()->findChildren<QMenu *>())
        if (menu->isVisible()) {
            // Inside this loop the action named a hides the stamp of the same name.
            for (QAction *a : menu->actions())
                if (a->isEnabled())
                    offered << a->text();
            // An open popup would hold on to input while the edit window runs.
            menu->hide();
        }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Delete"), QStringLiteral("Edit")}));
    whenShown([] { return MVEditStampWindowController::share()->dialog(); }, [] {
        MVEditStampWindowController *w = MVEditStampWindowController::share();
        // Centred on the screen at its own size, not at the size of a window never shown.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Sums the horizontal and vertical distance between the centres, allowing for window
        // frames and rounding.
        EXPECT_LT((w->dialog()->frameGeometry().center() - screen.center()).manhattanLength(), 40)
            << w->dialog()->frameGeometry().width() << " x " << w->dialog()->frameGeometry().height();
        EXPECT_EQ(w->txtCustomStampName()->text(), QStringLiteral("A"));
        EXPECT_EQ(w->cmbCustomStampCategory()->currentText(), QStringLiteral("Mine"));
        w->txtCustomStampName()->setText(QStringLiteral("Renamed"));
        w->cmbCustomStampCategory()->setEditText(QStringLiteral("Other"));
        w->clickOKBtn();
    });
    // Button 2 opens the edit window and blocks until OK is clicked in the step above.
    palette->clickStampBtn(2);
    EXPECT_EQ(a->stampSubject(), QStringLiteral("Renamed"));
    const auto other = mgr->stampGroupOfName(QStringLiteral("Other"));
    ASSERT_TRUE(other);
    ASSERT_EQ(other->customStamplist().size(), 2);
    // Compares pointers, so the same stamp object must have moved, after D, and not a copy.
    EXPECT_EQ(other->customStamplist().last(), a) << "at the end of that category";
    // The item number is looked up afresh, because the move changed the stamp's place in the
    // model.
    EXPECT_EQ(palette->selectedItem(), model->indexOfItem(a)) << "and still selected";
    // Saved explicitly so that the file read next holds the move.
    mgr->saveData();
    bool inFile = false;
    for (const auto &g : home.readByPython().value(QStringLiteral("groups")).toArray())
        if (g.toObject().value(QStringLiteral("name")).toString() == QStringLiteral("Other"))
            inFile = g.toObject().value(QStringLiteral("count")).toInt() == 2;
    EXPECT_TRUE(inFile);
    // The palette is shared: leave it unselected and at its top for the next test.
    palette->stampListView()->clearSelection();
    palette->stampListView()->scrollToTop();
}
