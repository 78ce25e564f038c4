// Turning and cropping pages through the real sheets, the degree wheel and
// the crop rectangle view, read back from saved files by qpdf and pdfinfo.

#include "TurnAndCropFixtures.h"

#include "PageTools/Pages/MVCropPageView.h"
#include "PageTools/Pages/MVCropPagesController.h"
#include "PageTools/Pages/MVCustomPageRangeViewController.h"
#include "PageTools/Pages/MVDegreeWheel.h"
#include "PageTools/Pages/MVRotatePagesWindowController.h"
#include "PageTools/Pages/MVRotatePicker.h"

#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVCursors.h"
#include "DocumentView/MVWindowControllerDelegate.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "page/GXPDFPage.h"

#include "controls/TextField.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace turn_and_crop_tests {

using namespace pagetoolstest;

// Types both ends before pressing the add button, so the sheet's custom row holds the range
// from..to, 1-based, by the time OK is clicked. It needs the sheet's editor, so it is called from
// inside a sheet callback.
void addRange(MVCustomPageRangeViewController *editor, int from, int to)
{
    editor->fromNumTextField()->setText(QString::number(from));
    editor->toNumTextField()->setText(QString::number(to));
    editor->btnAdd()->click();
}

// A mouse event with the left button held (QTest's moves carry no buttons).
void mouse(QWidget *w, QEvent::Type type, const QPointF &at)
{
    // Qt's convention is that a move names no changed button but lists the held ones, while a
    // release names the left button and lists none as still held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The point is in the widget's own coordinates. sendEvent delivers before it returns, so the
    // event can live on the stack and the caller can check the result on its next line.
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A press, a move to the midpoint, a move to the end and a release. The crop view tests count on
// there being exactly two moves.
void drag(QWidget *w, const QPointF &from, const QPointF &to)
{
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, (from + to) / 2);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

// Runs the five page rows against the three turns, fifteen sheets over one document. Each round
// therefore has to leave every page at 0 for the next.
TEST(TurnPagesTest, EachRowAndTurnSetsRotateAndOneUndoRestores)
{
    SheetView view(boxedPdf(QList<PageShape>(5)));
    ASSERT_TRUE(view.opened());
    const struct {
        const char *name;
        int row;
        QList<int> turned; // 1-based
    } rows[] = {{"current", 0, {1}},      {"all", 1, {1, 2, 3, 4, 5}}, {"even", 2, {2, 4}},
                {"odd", 3, {1, 3, 5}}, {"custom 2-3", 4, {2, 3}}};
    // The columns are button ids in the sheet's degree group, so each is paired here with the turn
    // it must produce.
    const struct {
        int column;
        int degrees;
    } columns[] = {{MVRotatePagesWindowController::Column90, 90},
                   {MVRotatePagesWindowController::Column270, 270},
                   {MVRotatePagesWindowController::Column180, 180}};
    for (const auto &r : rows)
        for (const auto &c : columns) {
            SCOPED_TRACE(std::string(r.name) + " by " + std::to_string(c.degrees));
            Driver driver;
            // The callback is handed to the driver before the action is performed, because the
            // clicks have to happen while the sheet is up.
            driver.sheet<MVRotatePagesWindowController>([&](MVRotatePagesWindowController *s) {
                s->radioRotateDegree()->button(c.column)->click();
                s->pageRangeTypeRadio()->button(r.row)->click();
                if (r.row == MVRotatePagesWindowController::RowCustomPages)
                    addRange(s->customPageRangeViewController(), 2, 3);
                QTest::mouseClick(s->okButton(), Qt::LeftButton);
            });
            view.controller->performAction("rotatePages:", nullptr);
            ASSERT_TRUE(driver.done());
            // Pages outside the chosen row must stay at 0. "custom 2-3" by 270, for example,
            // expects {0, 270, 270, 0, 0}.
            QList<int> expected(5, 0);
            for (int n : r.turned)
                expected[n - 1] = c.degrees;
            const auto turns = [&] {
                QList<int> now;
                // Brings a stored rotation into 0..359 before comparing. C++ keeps the sign in %,
                // so -90 stays -90, becomes 270 after adding 360, and the second % leaves it
                // there; 360 becomes 0.
                for (int i = 0; i < 5; ++i)
                    now << ((view.pages()->pageAtIndex(i)->rotate() % 360) + 360) % 360;
                return now;
            };
            EXPECT_EQ(turns(), expected);
            // One step: one Undo takes every page back (a save empties the
            // steps, so the file is checked after the Redo).
            view.document->undoManager()->undo();
            // A single undo call must clear all turned pages, so an undo step per page would fail
            // here for every row but "current".
            EXPECT_EQ(turns(), QList<int>(5, 0)) << "after undo";
            view.document->undoManager()->redo();
            // The turn is put back first, so qpdf reads the turned state from the saved copy and
            // not the undone one.
            EXPECT_EQ(qpdfRotations(view.saveCopy(QStringLiteral("turned.pdf"))), expected);
            // A turn adds to what a page already has, so without this reset the next round would
            // start from the last one's result. The pages are set directly, not through the sheet.
            for (int i = 0; i < 5; ++i)
                view.pages()->pageAtIndex(i)->setRotate(0);
        }
}

// Page 1 starts at 90 and page 2 at 0. OK is first pressed on the custom row with no range added,
// which must bring a message and then the same sheet again; the second try turns the current page.
TEST(TurnPagesTest, ATurnAddsToTheRotationAndABadRangeKeepsTheSheet)
{
    PageShape turned;
    turned.rotate = 90;
    SheetView view(boxedPdf({turned, PageShape()}));
    ASSERT_TRUE(view.opened());
    Driver driver;
    bool stillOpen = false;
    // The steps are queued in the order they must appear: the sheet, the message box, the sheet
    // once more. If the first OK closed the sheet for good, the third step would have nothing to
    // act on.
    driver
        .sheet<MVRotatePagesWindowController>([&](MVRotatePagesWindowController *s) {
            EXPECT_EQ(s->labelCurrentX()->text(), QStringLiteral("Current page(1)"));
            EXPECT_EQ(s->labelAllPagesX()->text(), QStringLiteral("All pages(2)"));
            s->pageRangeTypeRadio()->button(MVRotatePagesWindowController::RowCustomPages)->click();
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        })
        .box()
        .sheet<MVRotatePagesWindowController>([&](MVRotatePagesWindowController *s) {
            // Set only from the third step, so it shows that the sheet came back after the
            // message.
            stillOpen = true;
            s->radioRotateDegree()->button(MVRotatePagesWindowController::Column270)->click();
            s->pageRangeTypeRadio()->button(MVRotatePagesWindowController::RowCurrentPage)->click();
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
    view.controller->performAction("clickRotatePageButton:", nullptr);
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(
        QStringLiteral("Page range is invalid or out of range, please enter the valid page range.")));
    // Page 1 goes 90 + 270 = 360, which is written as 0. Page 2 is 0 because the current page row
    // leaves it alone, and the refused first try must not have turned anything either.
    EXPECT_EQ(qpdfRotations(view.saveCopy(QStringLiteral("back.pdf"))), (QList<int>{0, 0}))
        << "90 and 270 more come round to 0";
}

// Checks both directions: setting a degree places the knob, and dragging gives a degree. Degrees
// run clockwise from the top, and widget y grows downwards, so "up" is a negative y offset.
TEST(DegreeWheelTest, TheKnobFollowsTheDegreeAndADragGivesIt)
{
    MVDegreeWheel wheel;
    wheel.resize(101, 101);
    wheel.show();
    wheel.setDegree(0);
    const QPointF c = wheel.handleArea().center();
    // The knob's centre travels on a circle whose radius is a quarter of the handle area's width.
    // The expected positions below are built from it.
    const double r = wheel.handleArea().width() / 4;
    EXPECT_DOUBLE_EQ(wheel.handleRadil(), 99.0 / 8);
    const struct {
        const char *name;
        long degree;
        QPointF knob;
    } placed[] = {{"0 at the top", 0, c + QPointF(0, -r)},     {"90 right", 90, c + QPointF(r, 0)},
                  {"180 below", 180, c + QPointF(0, r)},      {"270 left", 270, c + QPointF(-r, 0)},
                  {"360 at the top", 360, c + QPointF(0, -r)}, {"400 at the centre", 400, c},
                  {"-10 at the centre", -10, c}};
    // Values from 0 to 360 land on the circle, with 0 and 360 at the same point. 400 and -10 put
    // the knob at the centre, yet degree() still returns them unchanged.
    for (const auto &p : placed) {
        SCOPED_TRACE(p.name);
        wheel.setDegree(p.degree);
        EXPECT_NEAR(wheel.handlePosition().x(), p.knob.x(), 1e-9);
        EXPECT_NEAR(wheel.handlePosition().y(), p.knob.y(), 1e-9);
        EXPECT_EQ(wheel.degree(), p.degree) << "kept as given";
    }
    int told = 0;
    wheel.setAction([&](MVDegreeWheel *) { ++told; });
    // Only the direction from the centre counts, not the distance: 30 right and 30 up is halfway
    // between 0 and 90, so 45. The rows depend on their order, as the centre has no direction and
    // must keep the 45 of the row before it.
    const struct {
        const char *name;
        QPointF at;
        long degree;
    } drags[] = {{"straight below", c + QPointF(0, 30), 180},
                 {"straight left", c + QPointF(-30, 0), 270},
                 {"straight above", c + QPointF(0, -30), 0},
                 {"right and up", c + QPointF(30, -30), 45},
                 {"the centre keeps the last", c, 45}};
    for (const auto &d : drags) {
        SCOPED_TRACE(d.name);
        told = 0;
        mouse(&wheel, QEvent::MouseButtonPress, d.at);
        mouse(&wheel, QEvent::MouseMove, d.at);
        mouse(&wheel, QEvent::MouseButtonRelease, d.at);
        EXPECT_EQ(wheel.degree(), d.degree);
        // Three events are sent but two calls are expected, so the press by itself does not run
        // the action.
        EXPECT_EQ(told, 2) << "a drag step and the mouse up";
    }
}

// The action must run for input from the user and stay quiet for setRotate, while the field, the
// wheel and rotate() agree after either.
TEST(DegreeWheelTest, ThePickerTellsOfTypingAndDraggingOnly)
{
    MVRotatePicker picker;
    picker.resize(120, 40);
    picker.show();
    EXPECT_EQ(picker.textField()->text(), QStringLiteral("0°"));
    // The wheel is a square as high as the picker, 40 by 40, against the right side: 120 - 40 =
    // 80.
    EXPECT_EQ(picker.degreeWheel()->geometry(), QRect(80, 0, 40, 40)) << "field left, wheel right";
    picker.setAlignMode(1);
    EXPECT_EQ(picker.degreeWheel()->geometry(), QRect(0, 0, 40, 40));
    // With the wheel on the left, the field starts after its 40 plus a gap of 2 and takes the
    // rest: 120 - 42 = 78.
    EXPECT_EQ(picker.textField()->geometry(), QRect(42, 0, 78, 40));
    int told = 0;
    picker.setAction([&](MVRotatePicker *) { ++told; });
    picker.setRotate(90);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(picker.textField()->text(), QStringLiteral("90°"));
    EXPECT_EQ(picker.degreeWheel()->degree(), 90);
    // Selecting the whole text makes the first digit replace "90°". The values then pass through
    // 1, 13 and 135, one call for each key.
    picker.textField()->selectAll();
    QTest::keyClicks(picker.textField(), QStringLiteral("135"));
    EXPECT_EQ(told, 3) << "every typed digit";
    EXPECT_EQ(picker.rotate(), 135);
    EXPECT_EQ(picker.degreeWheel()->degree(), 135);
    QTest::keyClicks(picker.textField(), QStringLiteral("9"));
    EXPECT_EQ(picker.rotate(), 135) << "1359 is above 360: refused";
    told = 0;
    const QPointF c = picker.degreeWheel()->handleArea().center();
    mouse(picker.degreeWheel(), QEvent::MouseButtonPress, c + QPointF(0, 10));
    mouse(picker.degreeWheel(), QEvent::MouseMove, c + QPointF(0, 10));
    // No release is sent here, so the single move is the one call expected; the wheel's own test
    // gets a second from the mouse up.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(picker.rotate(), 180);
    EXPECT_EQ(picker.textField()->text(), QStringLiteral("180°"));
}

// Keeps what the crop sheet hands its owner.
struct CropRecorder : MVWindowControllerDelegate {
    QWidget *sheetWindow(MVWindowController *) override { return nullptr; }
    // The edges come as left, bottom, right, top, so index 1 is the bottom and index 3 the top.
    // The page numbers are 1-based.
    void cropPageEndCropedImageEdgeLBRTPageNums(MVWindowController *, const QImage &image, const QList<double> &e,
                                               const QList<long> &n) override
    {
        ++calls;
        imageGiven = !image.isNull();
        edges = e;
        numbers = n;
    }
    int calls = 0;
    bool imageGiven = false;
    QList<double> edges;
    QList<long> numbers;
};

// The crop sheet is one shared instance, so a delegate or page selection from an earlier case
// would carry over. Both are set again before each use, and the owner must stay alive while the
// sheet is up.
MVCropPagesController *cropSheet(MVWindowControllerDelegate *owner)
{
    auto *sheet = MVWindowController::shareWindowController<MVCropPagesController>();
    sheet->setDelegate(owner);
    sheet->setSelectedPages({});
    return sheet;
}

void jumpTo(SheetView &view, int index)
{
    // The index is 0-based and currentPageNumber() 1-based. The jump is waited for, up to three
    // seconds, because the crop sheet opens on the current page; a timeout is left to the caller's
    // checks.
    view.controller->pageViewController()->jumpToPointedPageView(index);
    (void)QTest::qWaitFor([&] { return view.controller->currentPageNumber() == index + 1; }, 3000);
}

// Pressing Crop without changing anything must report the page's existing crop margins. They are
// given as the page is shown, so a turned page reports its stored margins moved round by one side.
TEST(CropPagesTest, OpensOnTheCropBoxAndReportsItBackOnUprightAndTurnedPages)
{
    PageShape upright;
    // The two corners are in PDF space, lower left then upper right. On a 612 x 792 page they
    // leave 36 on all sides.
    upright.crop = QRectF(QPointF(36, 36), QPointF(576, 756));
    PageShape turned = upright;
    turned.rotate = 90;
    PageShape uneven;
    // Four different margins, so that a mix-up of sides shows; with equal margins any order would
    // pass. A quarter turn clockwise takes stored bottom to left, right to bottom, top to right
    // and left to top.
    uneven.crop = QRectF(QPointF(30, 40), QPointF(560, 750));
    uneven.rotate = 90;
    SheetView view(boxedPdf({upright, turned, uneven}));
    ASSERT_TRUE(view.opened());
    const struct {
        const char *name;
        int index;
        QList<double> lbrt; // as shown
    } cases[] = {{"upright", 0, {36, 36, 36, 36}},
                 {"turned by 90", 1, {36, 36, 36, 36}},
                 // Storage margins l 30, b 40, r 52, t 42 turned a quarter.
                 {"uneven, turned by 90", 2, {40, 52, 42, 30}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        jumpTo(view, c.index);
        CropRecorder owner;
        MVCropPagesController *sheet = cropSheet(&owner);
        QRectF shown;
        Driver driver;
        driver.sheet<MVCropPagesController>([&](MVCropPagesController *s) {
            // Read inside the callback, while the sheet is up and before Crop is pressed.
            shown = s->cropView()->rectangleArea();
            EXPECT_EQ(s->cropSizeUnitLabel()->text(), QStringLiteral("Inches"));
            EXPECT_EQ(s->pageRangeTypeRadio()->checkedId(), MVCropPagesController::RowCurrentPage);
            QTest::mouseClick(s->cropButton(), Qt::LeftButton);
        });
        sheet->showCropPagesWindow(view.document.get());
        ASSERT_TRUE(driver.done());
        ASSERT_EQ(owner.calls, 1);
        // One unit of the view measured in page points. The sheet works in whole view units, so a
        // margin can come back off by up to this much.
        const double unit = 1 / sheet->scale();
        // A quarter turn swaps the page's sides, so the shown width of the turned pages is 792.
        const QSizeF turnedPage = c.index > 0 ? QSizeF(792, 612) : QSizeF(612, 792);
        EXPECT_NEAR(shown.x(), c.lbrt[0] * sheet->scale(), 1);
        // The view measures y from the top, so it is compared with the top margin, index 3. For
        // the uneven page the width below is 792 - 40 - 42 = 710 points times the scale.
        EXPECT_NEAR(shown.y(), c.lbrt[3] * sheet->scale(), 1);
        EXPECT_NEAR(shown.width(), (turnedPage.width() - c.lbrt[0] - c.lbrt[2]) * sheet->scale(), 1);
        ASSERT_EQ(owner.edges.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(owner.edges[i], c.lbrt[i], unit) << "edge " << i;
        EXPECT_EQ(owner.numbers, (QList<long>{c.index + 1}));
        EXPECT_FALSE(owner.imageGiven);
    }
}

// Goes through the real command with the document's own handling behind it, not the recorder, so
// the crop boxes, the undo step and the saved file can be checked.
TEST(CropPagesTest, TheSavedCropBoxFollowsTheMarginsOnUprightAndTurnedPages)
{
    PageShape upright;
    upright.crop = QRectF(QPointF(36, 36), QPointF(576, 756));
    PageShape turned = upright;
    turned.rotate = 90;
    SheetView view(boxedPdf({upright, turned}));
    ASSERT_TRUE(view.opened());
    Driver driver;
    driver.sheet<MVCropPagesController>([&](MVCropPagesController *s) {
        // The unit is changed before typing, so that 72 is taken as points and not as inches.
        s->selectUnitComboBox()->setCurrentIndex(MVCropPagesController::UnitPoints);
        s->unitComboBox();
        QLineEdit *left = s->marginField(MVCropPagesController::EdgeLeft);
        left->selectAll();
        QTest::keyClicks(left, QStringLiteral("72"));
        s->pageRangeTypeRadio()->button(MVCropPagesController::RowAllPages)->click();
        QTest::mouseClick(s->cropButton(), Qt::LeftButton);
    });
    view.controller->performAction("cropPages:", nullptr);
    ASSERT_TRUE(driver.done());
    // One Undo puts both pages back; the file is checked after the Redo.
    const QRectF cropped = view.pages()->pageAtIndex(1)->cropBox();
    view.document->undoManager()->undo();
    const QRectF undone = view.pages()->pageAtIndex(1)->cropBox();
    // The original box runs from (36, 36) to (576, 756), so its size is 540 x 720. Page 2 is
    // checked because, not being the current page, it is cropped only through the all pages row.
    EXPECT_NEAR(undone.x(), 36, 0.01);
    EXPECT_NEAR(undone.y(), 36, 0.01);
    EXPECT_NEAR(undone.width(), 540, 0.01);
    EXPECT_NEAR(undone.height(), 720, 0.01);
    view.document->undoManager()->redo();
    EXPECT_EQ(view.pages()->pageAtIndex(1)->cropBox(), cropped);
    const QString saved = view.saveCopy(QStringLiteral("cropped.pdf"));
    // The allowance is one view unit in points, as the typed margin passes through whole view
    // units, plus a hundredth for rounding.
    const double unit = 1 / MVWindowController::shareWindowController<MVCropPagesController>()->scale() + 0.01;
    // Shown margins left 72, bottom, right and top 36: upright they are the
    // storage margins; a quarter turn makes the shown left the stored bottom.
    const QList<double> expected[] = {{72, 36, 576, 756}, {36, 72, 576, 756}};
    for (int page = 1; page <= 2; ++page) {
        // The box is read as two corners, x and y of the lower left and then of the upper right. A
        // left margin of 72 therefore moves value 0 on page 1 but value 1 on the turned page 2.
        const QList<double> box = pdfinfoCropBox(saved, page);
        ASSERT_EQ(box.size(), 4) << page;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], expected[page - 1][i], unit) << "page " << page << " value " << i;
    }
}

// Typing goes key by key into the top margin, and the field, its stepper and the margin in view
// units must agree afterwards. The limits come from the page height: 792 points are 11 inches,
// 27.94 centimetres or 279.4 millimetres.
TEST(CropPagesTest, TypedMarginsAreCorrectedInEachUnit)
{
    const struct {
        const char *name;
        double pageHeight;
        int unit;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"inches: only the first digit of 12 on 11 inches", 792, MVCropPagesController::UnitInches, "12", "1"},
        {"inches: a digit and its point wait for the decimal", 792, MVCropPagesController::UnitInches, "1.", "1."},
        {"inches: one decimal", 792, MVCropPagesController::UnitInches, "2.5", "2.5"},
        {"inches: a letter is 0", 792, MVCropPagesController::UnitInches, "x", "0"},
        {"points: three digits of 1234 on 1,500", 1500, MVCropPagesController::UnitPoints, "1234", "123"},
        {"points: 1234 on 1,190 is the page", 1190, MVCropPagesController::UnitPoints, "1234", "1190"},
        {"centimetres: above the page is the page", 792, MVCropPagesController::UnitCentimeters, "99", "27"},
        {"millimetres: three digits", 792, MVCropPagesController::UnitMillimeters, "1234", "279"},
    };
    CropRecorder owner;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MVCropPagesController *sheet = cropSheet(&owner);
        // The largest scale at which the page fits 380 x 460. For 612 x 792 the height decides,
        // 460 / 792 or about 0.581.
        const double s = std::min(380 / 612.0, 460 / c.pageHeight);
        QImage image(QSize(int(std::lround(612 * s)), int(std::lround(c.pageHeight * s))), QImage::Format_RGB32);
        image.fill(Qt::white);
        QString shown;
        // No case expects -1, so a callback that did not run cannot pass for the typed letter,
        // whose result is 0.
        double stepped = -1, margin = -1;
        Driver driver;
        driver.sheet<MVCropPagesController>([&](MVCropPagesController *sh) {
            sh->selectUnitComboBox()->setCurrentIndex(c.unit);
            sh->unitComboBox();
            QLineEdit *top = sh->marginField(MVCropPagesController::EdgeTop);
            top->selectAll();
            QTest::keyClicks(top, QString::fromLatin1(c.typed));
            // The values are taken before the sheet is cancelled and checked once it has closed.
            shown = top->text();
            stepped = sh->marginStepper(MVCropPagesController::EdgeTop)->value();
            margin = sh->top();
            sh->cancelWnd();
        });
        sheet->showCropPagesWindowScaleRectangleCurrentPageNumTotalPageNumWindow(
            image, s, QRectF(0, 0, 612, c.pageHeight), 1, 1, nullptr);
        ASSERT_TRUE(driver.done());
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        const double value = shown.toDouble();
        EXPECT_DOUBLE_EQ(stepped, value);
        // The margin is cut down to a whole view unit, not rounded: 2.5 inches are 180 points,
        // times 460 / 792 gives 104.5, so 104.
        EXPECT_EQ(margin, int(value * MVCropPagesController::pointsPerUnit(c.unit) * s));
    }
    EXPECT_EQ(owner.calls, 0) << "Cancel reports nothing";
}

// One sheet taken through several states in turn, each starting from the margins the one before
// left: stepping, a change of unit, an empty area, and margins that overlap.
TEST(CropPagesTest, SteppersOverlapsAndEmptyAreas)
{
    CropRecorder owner;
    const double s = std::min(380 / 612.0, 460 / 792.0);
    QImage image(QSize(int(std::lround(612 * s)), int(std::lround(792 * s))), QImage::Format_RGB32);
    image.fill(Qt::white);
    MVCropPagesController *sheet = cropSheet(&owner);
    Driver driver;
    driver.sheet<MVCropPagesController>([&](MVCropPagesController *sh) {
        using C = MVCropPagesController;
        MVCropStepper *left = sh->marginStepper(C::EdgeLeft);
        EXPECT_DOUBLE_EQ(left->increment(), 0.1);
        EXPECT_NEAR(left->maxValue(), 8.5, 0.02) << "the page's width in inches";
        left->findChild<QToolButton *>(QStringLiteral("up"))->click();
        EXPECT_EQ(sh->marginField(C::EdgeLeft)->text(), QStringLiteral("0.1"));
        // 0.1 inch is 7.2 points, about 4.18 view units at this scale, so the margin is 4.
        EXPECT_EQ(sh->left(), int(0.1 * 72 * s));
        sh->selectUnitComboBox()->setCurrentIndex(C::UnitPoints);
        sh->unitComboBox();
        EXPECT_DOUBLE_EQ(left->increment(), 1);
        // The 0.1 inch is carried over to the new unit as 7 whole points, and two steps of 1 make
        // it 9.
        left->stepBy(2);
        EXPECT_EQ(sh->marginField(C::EdgeLeft)->text(), QStringLiteral("9"));
        // Half the page from the top and from the bottom leaves nothing.
        for (C::Edge e : {C::EdgeTop, C::EdgeBottom}) {
            sh->marginField(e)->selectAll();
            QTest::keyClicks(sh->marginField(e), QStringLiteral("396"));
        }
        // 396 + 396 is the full height of 792, so no area is left and Crop must be disabled.
        EXPECT_FALSE(sh->cropButton()->isEnabled());
        EXPECT_EQ(sh->cropSizeLabel()->text().section(QLatin1Char(' '), 2, 2), QStringLiteral("0"));
        // Top 500 and bottom 100 overlap: Crop keeps the strip between them.
        sh->marginField(C::EdgeTop)->selectAll();
        QTest::keyClicks(sh->marginField(C::EdgeTop), QStringLiteral("500"));
        sh->marginField(C::EdgeBottom)->selectAll();
        // A bottom margin of 600 puts that edge 192 points below the top of the page, above the
        // top margin's edge at 500. The area is turned over but not empty, so Crop is enabled
        // again.
        QTest::keyClicks(sh->marginField(C::EdgeBottom), QStringLiteral("600"));
        EXPECT_TRUE(sh->cropButton()->isEnabled());
        QTest::mouseClick(sh->cropButton(), Qt::LeftButton);
    });
    sheet->showCropPagesWindowScaleRectangleCurrentPageNumTotalPageNumWindow(image, s, QRectF(0, 0, 612, 792), 1, 1,
                                                                             nullptr);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(owner.calls, 1);
    const double unit = 1 / s + 0.01;
    // The sides are put in order before they are reported: the strip runs from 192 to 500 below
    // the top, which makes the top margin 192 and the bottom margin 292.
    EXPECT_NEAR(owner.edges[3], 792 - 600, unit) << "top";
    EXPECT_NEAR(owner.edges[1], 792 - 500, unit) << "bottom";
}

// A crop view over a 200 x 300 image in a 400 x 400 host, the rectangle at
// (50, 60) 100 x 120.
struct CropViewFixture {
    QWidget host;
    // The host is its Qt parent and deletes it, so the fixture does not.
    MVCropPageView *view = nullptr;
    // Only its address matters, as the key under which the observer is added and removed.
    int observer = 0;
    QRectF lastPosted;
    int posts = 0;
    CropViewFixture()
    {
        host.resize(400, 400);
        view = new MVCropPageView(&host);
        // The view fills the host first, so that the image's place can be worked out within the
        // full 400 x 400. It is then shrunk to that place, after which view points and image
        // pixels are the same.
        view->setGeometry(host.rect());
        QImage image(200, 300, QImage::Format_RGB32);
        // The colours change with x and y, so a picture drawn shifted or scaled differs from the
        // right one. The % 256 keeps each channel in range, since the image is 300 high.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x)
                image.setPixel(x, y, qRgb(x, y % 256, (x + y) % 256));
        view->setImage(image);
        view->setGeometry(view->help2SetDrawInRect(0).toRect());
        // Passing the view as the object limits this to its own notifications, so another crop
        // view would not disturb the count.
        cocoa::NotificationCenter::defaultCenter().addObserver(
            &observer, MVCropRectangleAreaDidChangeNotification,
            [this](const cocoa::Notification &n) {
                lastPosted = n.userInfo.value(QStringLiteral("rectangleArea")).toRectF();
                ++posts;
            },
            view);
        // Margins are distances from each side: the rectangle ends at 180 of 300 and at 150 of
        // 200, leaving 120 below and 50 to the right.
        setMargins(60, 300 - 180, 50, 200 - 150);
        host.show();
    }
    // The block added in the constructor holds this, so it has to be gone before the fixture is.
    ~CropViewFixture() { cocoa::NotificationCenter::defaultCenter().removeObserver(&observer); }
    // Sets the rectangle the way the sheet's fields do, through one notification for each side.
    // These do not count as posts, so a test can expect just those from its drag.
    void setMargins(int top, int bottom, int left, int right)
    {
        auto &centre = cocoa::NotificationCenter::defaultCenter();
        centre.postNotificationName(MVCropTopDidChangeNotification, this, {{QStringLiteral("Top"), top}});
        centre.postNotificationName(MVCropBottomDidChangeNotification, this, {{QStringLiteral("Bottom"), bottom}});
        centre.postNotificationName(MVCropLeftDidChangeNotification, this, {{QStringLiteral("Left"), left}});
        centre.postNotificationName(MVCropRightDidChangeNotification, this, {{QStringLiteral("Right"), right}});
    }
};

// The codes run round the rectangle from 1 at the bottom-left, through 3 at the bottom-right, 5 at
// the top-right and 7 at the top-left, to 8 on the left edge. Inside is 0 and outside -1.
TEST(CropPageViewTest, HandlesNameTheirCodeAndCursor)
{
    CropViewFixture f;
    EXPECT_EQ(f.view->geometry(), QRect(100, 50, 200, 300)) << "the image centred in its host";
    ASSERT_EQ(f.view->rectangleArea(), QRectF(50, 60, 100, 120));
    const struct {
        const char *name;
        QPointF at;
        int code;
        QString cursor;
    } cases[] = {
        {"top-left", {50, 60}, 7, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT},
        {"top edge", {100, 60}, 6, MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL},
        {"top-right", {150, 60}, 5, MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT},
        {"left edge", {50, 120}, 8, MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL},
        {"right edge", {150, 120}, 4, MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL},
        {"bottom-left", {50, 180}, 1, MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT},
        {"bottom edge", {100, 180}, 2, MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL},
        {"bottom-right", {150, 180}, 3, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT},
        {"within a handle's square", {53, 57}, 7, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT},
        {"inside", {80, 100}, 0, MVPDF_CURSOR_SYSTEM_ARROW},
        {"outside", {10, 10}, -1, MVPDF_CURSOR_SYSTEM_ARROW},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cursor is checked after the move and before the press, as it must follow the
        // pointer's position by itself.
        mouse(f.view, QEvent::MouseMove, c.at);
        EXPECT_EQ(MVCursors::currentCursorName(), c.cursor);
        mouse(f.view, QEvent::MouseButtonPress, c.at);
        EXPECT_EQ(f.view->pointIn(), c.code);
        EXPECT_EQ(f.view->graphicRect()->handlePointPosition(), c.code);
        mouse(f.view, QEvent::MouseButtonRelease, c.at);
        // A press and release may alter the rectangle, and all rows share one fixture, so it is
        // set back to where the table's points expect it.
        f.setMargins(60, 120, 50, 50);
    }
}

TEST(CropPageViewTest, DragsResizeMoveAndReplaceTheRectangle)
{
    // Resizing may turn the rectangle over: the right edge taken from 150 to 20 gives 20 - 50 =
    // -30, and an edge drag ignores y. Moves are cut at the view instead: 100 to the right would
    // span 150 to 250, and only 50 of that lies within 200.
    const struct {
        const char *name;
        QPointF from, to;
        QRectF result;
    } cases[] = {
        {"the right edge past the left edge", {150, 120}, {20, 140}, QRectF(50, 60, -30, 120)},
        {"the bottom-right corner", {150, 180}, {170, 250}, QRectF(50, 60, 120, 190)},
        {"a corner beyond the view is clamped", {50, 60}, {-40, -10}, QRectF(0, 0, 150, 180)},
        {"a move against the right edge clips", {100, 120}, {200, 120}, QRectF(150, 60, 50, 120)},
        {"a move up and left clips", {100, 120}, {60, 30}, QRectF(10, 0, 100, 90)},
        {"a short drag outside replaces it", {10, 10}, {14, 15}, QRectF(10, 10, 4, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so the rectangle and the post count start afresh.
        CropViewFixture f;
        drag(f.view, c.from, c.to);
        EXPECT_EQ(f.view->rectangleArea(), c.result);
        EXPECT_EQ(f.lastPosted, c.result) << "posted on each step";
        EXPECT_EQ(f.posts, 2) << "two steps, nothing on mouse up";
        EXPECT_TRUE(f.view->graphicRect()->isSelected());
    }
    // The four margins reproduce any rectangle, whatever it was.
    CropViewFixture f;
    // Includes the whole image and the smallest area: 299 from the top and 199 from the right
    // leave one pixel at (0, 299). The last row gives 47 x 45 at (150, 5).
    for (const auto &m : {std::array{0, 0, 0, 0}, std::array{10, 20, 30, 40}, std::array{299, 0, 0, 199},
                          std::array{5, 250, 150, 3}}) {
        f.setMargins(m[0], m[1], m[2], m[3]);
        EXPECT_EQ(f.view->rectangleArea(), QRectF(m[2], m[0], 200 - m[2] - m[3], 300 - m[0] - m[1]));
    }
    f.setMargins(10, 20, 30, 40);
    // 200 - 30 - 40 = 130 and 300 - 10 - 20 = 270. The image is shown unscaled, so the cropped
    // picture has the same size in pixels.
    EXPECT_EQ(f.view->getCroppedRect(), QRectF(30, 10, 130, 270));
    EXPECT_EQ(f.view->getCroppedImage().size(), QSize(130, 270));
}

// Painting must not depend on which part is asked for. The strips cross the middle of the
// rectangle, lie outside it in a single row of pixels, and cross its bottom edge at 180.
TEST(CropPageViewTest, AStripRepaintedDrawsWhatTheWholeRepaintDraws)
{
    CropViewFixture f;
    QImage whole(f.view->size(), QImage::Format_ARGB32_Premultiplied);
    // Both pictures start from the same black, so any difference comes from the painting.
    whole.fill(Qt::black);
    f.view->render(&whole);
    for (const QRect strip : {QRect(0, 100, 200, 20), QRect(0, 0, 200, 1), QRect(60, 150, 30, 100)}) {
        QImage part(f.view->size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::black);
        f.view->render(&part, QPoint(0, 0), QRegion(strip));
        // render() puts the region's top-left corner at the target offset, so the strip is found
        // at (0, 0) in the part but at its own place in the whole.
        EXPECT_EQ(part.copy(QRect(QPoint(0, 0), strip.size())), whole.copy(strip))
            << strip.x() << "," << strip.y() << " " << strip.width() << "x" << strip.height();
    }
    // The image itself, unsqueezed: a pixel away from the rectangle.
    EXPECT_EQ(whole.pixel(10, 250), qRgb(10, 250, 4));
}

TEST(CropPagesTest, DraggingPastTheLeftEdgeStillGivesMarginsAndTheCommandsAnswer)
{
    CropRecorder owner;
    const double s = std::min(380 / 612.0, 460 / 792.0);
    QImage image(QSize(int(std::lround(612 * s)), int(std::lround(792 * s))), QImage::Format_RGB32);
    image.fill(Qt::white);
    MVCropPagesController *sheet = cropSheet(&owner);
    Driver driver;
    driver.sheet<MVCropPagesController>([&](MVCropPagesController *sh) {
        MVCropPageView *view = sh->cropView();
        // Taken before the drag, because the handle's start and its target are both measured from
        // the old rectangle.
        const QRectF r = view->rectangleArea();
        // The right edge handle to 40 units left of the left edge.
        drag(view, QPointF(r.right(), r.center().y()), QPointF(r.left() - 40, r.center().y()));
        // The view keeps the turned-over rectangle with its negative width, while the controller
        // gives ordered margins and a width of 40.
        EXPECT_LT(view->rectangleArea().width(), 0);
        EXPECT_GE(sh->left(), 0);
        EXPECT_GE(sh->right(), 0);
        EXPECT_EQ(sh->width(), 40);
        QTest::mouseClick(sh->cropButton(), Qt::LeftButton);
    });
    // The area starts 100 points from the left, about 58 view units, so a point 40 further left is
    // still inside the view and is not clamped.
    sheet->showCropPagesWindowScaleRectangleCurrentPageNumTotalPageNumWindow(
        image, s, QRectF(100, 100, 400, 500), 1, 1, nullptr);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(owner.calls, 1);
    for (double e : owner.edges)
        EXPECT_GE(e, 0);
    // What the left and right margins leave must be the 40 view units dragged, about 69 points,
    // within one view unit.
    EXPECT_NEAR(612 - owner.edges[0] - owner.edges[2], 40 / s, 1 / s + 0.01);
}

} // namespace turn_and_crop_tests
