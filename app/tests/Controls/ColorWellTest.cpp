/*
 * Exercises the colour well from the click to the bound model. A click on the well opens a popover
 * with a swatch matrix and a button for the shared colour panel; a colour picked in either place
 * goes to the well, fires its action and is written to the model's property. Changes of the model
 * come back through its notify signal. Tests that count writes reset the counter after binding, so
 * only the later picks are counted. The colour panel and the log capture are shared state, which
 * the tests put back when they are done.
 */
#include "../ControlsTestSupport.h"

#include "panels/ColorPanel.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "controls/ImageNamed.h"
#include "Controls/Colors/MVColorButton.h"
#include "Controls/Colors/MVColorPickerView.h"
#include "Controls/Colors/MVColorSwatchCell.h"
#include "Controls/Colors/MVColorSwatchMatrix.h"
#include "Controls/Colors/MVColorWell.h"
#include "controls/Popover.h"

#include <QColorDialog>
#include <QPushButton>
#include <QTimer>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace color_well_tests {

using namespace controlstest;

namespace {

// The bound model: a colour property with a change signal.
class Model : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged)
public:
    QColor fill() const { return m_fill; }
    void setFill(const QColor &c)
    {
        // Counts every call, even one that sets the colour already held, and the signal below is
        // sent each time too. A well that answered its own change with another write would
        // therefore show up in the count.
        ++writes;
        m_fill = c;
        emit fillChanged();
    }
    int writes = 0;
signals:
    void fillChanged();

private:
    QColor m_fill;
};

class OneWay : public cocoa::ValueTransformer {
public:
    // Makes the well take the path where a value cannot be converted back on its way to the model.
    bool allowsReverseTransformation() const override { return false; }
};

class Inverting : public cocoa::ValueTransformer {
public:
    QVariant reverseTransformedValue(const QVariant &v) const override
    {
        // Inverts each channel, so blue (0, 0, 255) reaches the model as yellow (255, 255, 0). The
        // three-argument colour is opaque, so the alpha of the input is not carried over.
        const QColor c = v.value<QColor>();
        return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
    }
};

// Qt's message handler is a plain function and cannot capture a local list, so the list is reached
// through this pointer. While it is null, captureLog() drops the message.
QStringList *capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (capturedLog)
        *capturedLog << text;
}

class ColorWells : public ControlWindow {
public:
    MVColorWell *well(const QPoint &at = QPoint(40, 40))
    {
        auto *w = place(new MVColorWell(&window), QRect(at, QSize(44, 23)));
        // With the animation off, the tests can check whether the popover is shown directly after
        // a click.
        w->setAnimatePopover(false);
        return w;
    }
    // A click where the pointer would make it, on a popup window.
    static void clickIn(QWidget *w, QPoint p)
    {
        // The events go to the native window rather than to the widget, so they take the same
        // route through the popup as real input. That needs window coordinates, hence mapTo(). The
        // move comes first so that the pointer is already over the spot when the button goes down.
        QWindow *handle = w->window()->windowHandle();
        QTest::mouseMove(handle, w->mapTo(w->window(), p));
        QTest::mouseClick(handle, Qt::LeftButton, {}, w->mapTo(w->window(), p));
    }
};

struct Actions {
    int count = 0;
    void watch(MVColorWell *w)
    {
        // The lambda holds the address of this struct, so the struct must stay in place for as
        // long as the well can fire. Passing the well as context ends the connection with it.
        QObject::connect(w, &MVColorWell::action, w, [this] { ++count; });
    }
};

} // namespace

TEST_F(ColorWells, SwatchTableAndPickerLayout)
{
    const QList<QColor> colors = MVColorWell::colorsForPopover();
    // The table is stored row by row, 11 rows of 15, so a swatch has the index 15 * row + column.
    // Index 22 is row 1, column 7, and index 164 is the last swatch.
    ASSERT_EQ(colors.size(), 165);
    EXPECT_TRUE(MVColorSwatchCell::isClearColor(colors[0]));
    EXPECT_EQ(colors[1].rgb(), qRgb(255, 255, 255));
    // The value is checked as a fraction besides the 8-bit colour, because a very dark grey would
    // also round to (0, 0, 0).
    EXPECT_LE(colors[14].valueF(), 1e-6);
    EXPECT_EQ(colors[14].rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(colors[15 + 7].rgb(), qRgb(255, 0, 0));
    EXPECT_NEAR(colors[15 * 10 + 14].hsvHueF(), 0.9, 1e-3);
    EXPECT_NEAR(colors[15 * 10 + 14].valueF(), 0.125, 1e-3);

    MVColorWell *w = well();
    MVColorPickerView *view = w->popoverView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), QSize(197, 185));
    // The matrix starts 2 below the top and is 141 high, which leaves 185 - 2 - 141 = 42 below it.
    // That is the unflipped y of 42.
    EXPECT_EQ(view->matrix()->size(), QSize(193, 141));
    // (2, 42) unflipped: 2 from the top in Qt's terms; the button above the bottom.
    EXPECT_EQ(view->matrix()->geometry().topLeft(), QPoint(2, 2));
    EXPECT_EQ(view->btnMoreColor()->geometry(), QRect(5, 157, 187, 18));
    EXPECT_EQ(view->btnMoreColor()->text(), "Show Colors");
    EXPECT_EQ(view->matrix()->numberOfRows() * view->matrix()->numberOfColumns(), 165);
}

TEST_F(ColorWells, TopLeftSwatchSetsTheClearColour)
{
    MVColorWell *w = well();
    Model model;
    w->bind(QStringLiteral("value"), &model, QStringLiteral("fill"));
    // Binding may itself touch the model, so the counter starts again here and the later 1 stands
    // for the click alone.
    model.writes = 0;
    Actions actions;
    actions.watch(w);
    click(w);
    ASSERT_TRUE(w->popover()->isShown());
    MVColorSwatchMatrix *m = w->popoverView()->matrix();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m->window()));
    // The picture has to be taken now, because choosing a swatch closes the popover.
    const QImage openLook = w->popover()->window()->grab().toImage();
    clickIn(m, QPoint(5, 5));
    EXPECT_FALSE(w->popover()->isShown());
    EXPECT_TRUE(MVColorSwatchCell::isClearColor(w->color()));
    EXPECT_EQ(actions.count, 1);
    // One pick is one write: the model's change signal reaches the well again but must not cause a
    // second one.
    EXPECT_EQ(model.writes, 1);
    EXPECT_TRUE(MVColorSwatchCell::isClearColor(model.fill()));
    // White inside, a red diagonal from the lower left to the upper right.
    const QImage shot = look(w);
    // This point lies well away from the diagonal, so it shows the plain background.
    EXPECT_TRUE(rgbNear(shot, QPoint(10, 5), Qt::white));
    // Red pixels along the diagonal, near (22, 11).
    int reddish = 0;
    // Looks at a patch of 5 by 5 pixels instead of one exact pixel, since smoothing can spread the
    // thin line over its neighbours. Three reddish pixels out of 25 are enough.
    for (int y = 9; y <= 13; ++y)
        for (int x = 20; x <= 24; ++x) {
            const QColor c = shot.pixelColor(x, y);
            reddish += c.red() > 200 && c.green() < 160 ? 1 : 0;
        }
    EXPECT_GE(reddish, 3);
    // The border grey.
    EXPECT_TRUE(rgbNear(shot, QPoint(2, 10), QColor(128, 128, 128), 30));

    // The last grey of row 0 is black.
    click(w);
    ASSERT_TRUE(w->popover()->isShown());
    // The matrix fetched before the first pick is used again, as the well keeps the same popover
    // view when it reopens.
    clickIn(m, m->cellFrameAtRowColumn(0, 14).center().toPoint());
    EXPECT_EQ(w->color().rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(actions.count, 2);
    keepSheet(QStringLiteral("MVColorWell-open"), {{QStringLiteral("popover"), openLook}});
}

TEST_F(ColorWells, ClickOnTheWellWhileOpenClosesIt)
{
    MVColorWell *w = well();
    click(w);
    ASSERT_TRUE(w->popover()->isShown());
    click(w);
    EXPECT_FALSE(w->popover()->isShown());
    // Lets queued events run, so that a popover reopened a moment later by the same click would be
    // noticed.
    QTest::qWait(20);
    EXPECT_FALSE(w->popover()->isShown());
    click(w);
    EXPECT_TRUE(w->popover()->isShown());
    w->popover()->performClose();
}

TEST_F(ColorWells, MagnifierPlacement)
{
    MVColorWell *w = well();
    MVColorSwatchMatrix *m = w->popoverView()->matrix();
    const QRectF drawn(m->rect());
    const QRectF topLeft = MVColorSwatchMatrix::magnifierRect(m->cellFrameAtRowColumn(0, 0), drawn);
    // At the corner the enlarged swatch must stay inside the drawn area, so it starts at (1, 1)
    // and does not reach out to the left or above.
    EXPECT_EQ(topLeft.topLeft(), QPointF(1, 1));
    EXPECT_EQ(topLeft.size(), QSizeF(16.5, 16.5));
    const QRectF right = m->cellFrameAtRowColumn(5, 14);
    // In the last column the right edge is the fixed one, 1 inside the cell, so the 16.5 wide
    // magnifier extends to the left.
    EXPECT_DOUBLE_EQ(MVColorSwatchMatrix::magnifierRect(right, drawn).right(), right.right() - 1);

    // Hovering draws it.
    click(w);
    ASSERT_TRUE(w->popover()->isShown());
    QTest::mouseMove(m->window()->windowHandle(), m->mapTo(m->window(), QPoint(100, 70)));
    QTest::qWait(10);
    EXPECT_TRUE(m->drawBorderCell());
    const QImage hover = w->popover()->window()->grab().toImage();
    keepSheet(QStringLiteral("MVColorPickerView"), {{QStringLiteral("magnifier"), hover}});
    w->popover()->performClose();
}

TEST_F(ColorWells, PanelChangesReachOnlyTheWellThatOpenedIt)
{
    MVColorWell *first = well(QPoint(40, 40));
    MVColorWell *second = well(QPoint(120, 40));
    second->setColor(Qt::green);
    Model model;
    first->bind(QStringLiteral("value"), &model, QStringLiteral("fill"));
    model.writes = 0;
    Actions actions, others;
    actions.watch(first);
    others.watch(second);
    const QList<QColor> picks = {Qt::red, QColor(10, 20, 30), Qt::blue};
    // Opening the panel further down blocks until it is closed, so this code must be queued
    // beforehand. It runs while the panel is open, and its captured locals are still alive because
    // the test function has not returned.
    QTimer::singleShot(50, [&] {
        cocoa::ColorPanel *panel = cocoa::ColorPanel::sharedColorPanel();
        EXPECT_TRUE(first->isClickColorPanel());
        EXPECT_FALSE(panel->showsAlpha());
        // Each of the three colours differs from the one before, so each is a change of its own
        // and should give one action and one model write.
        for (const QColor &c : picks)
            panel->window()->setCurrentColor(c);
        // Ends the blocking call, so that the click on the button below can return.
        panel->performClose();
    });
    click(first);
    ASSERT_TRUE(first->popover()->isShown());
    first->popoverView()->btnMoreColor()->click();
    // The flag marks the well that owns the panel session. It was true inside the timer and has to
    // be cleared afterwards, or later panel changes would still be taken by this well.
    EXPECT_FALSE(first->isClickColorPanel());
    EXPECT_FALSE(first->popover()->isShown());
    EXPECT_EQ(actions.count, 3);
    EXPECT_EQ(model.writes, 3);
    EXPECT_EQ(first->color(), QColor(Qt::blue));
    EXPECT_EQ(model.fill(), QColor(Qt::blue));
    EXPECT_EQ(others.count, 0);
    EXPECT_EQ(second->color(), QColor(Qt::green));
    EXPECT_TRUE(cocoa::ColorPanel::sharedColorPanel()->showsAlpha());
    // The panel is one shared object, so a setting left on it would carry over into other tests.
    cocoa::ColorPanel::sharedColorPanel()->setShowsAlpha(false);
}

TEST_F(ColorWells, BindingsPropagation)
{
    MVColorWell *w = well();
    Model model;
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler old = qInstallMessageHandler(captureLog);

    // A transformer that cannot reverse: the warning, then the colour as it is.
    cocoa::BindingOptions oneWay;
    oneWay.valueTransformer = std::make_shared<OneWay>();
    w->bind(QStringLiteral("value"), &model, QStringLiteral("fill"), oneWay);
    // Sets the colour and pushes it to the binding, as a pick in the popover does. Without a
    // usable reverse step, red arrives as red.
    w->setColorAndClose(Qt::red);
    EXPECT_EQ(model.fill(), QColor(Qt::red));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], "WARNING: binding \"value\" has value transformer, but it doesn't allow reverse "
                      "transformations in -[MVColorWell(Bindings) propagateValue:forBinding:]");

    // A transformer found by its registered name reverses the value.
    cocoa::ValueTransformer::setValueTransformerForName(std::make_shared<Inverting>(), QStringLiteral("Invert"));
    cocoa::BindingOptions named;
    named.valueTransformerName = QStringLiteral("Invert");
    // Binding the same name again replaces the earlier binding, so the one-way transformer and its
    // warning no longer apply.
    w->bind(QStringLiteral("value"), &model, QStringLiteral("fill"), named);
    w->setColorAndClose(QColor(0, 0, 255));
    EXPECT_EQ(model.fill(), QColor(255, 255, 0));

    // The observed object gone; an empty key path.
    {
        // This model is destroyed at the end of the block while the well is still bound to it. The
        // binding must notice that and log an error instead of writing to a dead object.
        Model gone;
        w->bind(QStringLiteral("value"), &gone, QStringLiteral("fill"));
    }
    log.clear();
    w->propagateValueForBinding(QColor(Qt::red), QStringLiteral("value"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], "ERROR: NSObservedObjectKey was nil for binding \"value\" in "
                      "-[MVColorWell(Bindings) propagateValue:forBinding:]");
    w->bind(QStringLiteral("value"), &model, QString());
    log.clear();
    w->propagateValueForBinding(QColor(Qt::red), QStringLiteral("value"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("ERROR: NSObservedKeyPathKey was nil for binding \"value\""));
    // The old handler goes back before the pointer is cleared and before `log`, a local list, goes
    // out of scope.
    qInstallMessageHandler(old);
    capturedLog = nullptr;

    // A missing binding name is treated as a programming error and throws, while a lost object or
    // key path above is only logged.
    EXPECT_THROW(w->propagateValueForBinding(QColor(Qt::red), QString()), GXPDFInternalInconsistencyException);

    // The model's changes reach the well.
    w->bind(QStringLiteral("value"), &model, QStringLiteral("fill"));
    model.setFill(Qt::cyan);
    EXPECT_EQ(w->color(), QColor(Qt::cyan));
}

TEST_F(ColorWells, DisabledWellsAndColorButtons)
{
    MVColorWell *w = well();
    w->setColor(Qt::red);
    const QImage red = look(w);
    EXPECT_TRUE(rgbNear(red, QPoint(20, 10), Qt::red));
    w->setEnabled(false);
    const QImage disabled = look(w);
    // A disabled well hides its colour: the red gives way to light grey, and the border turns from
    // 128 to the paler 191.
    EXPECT_TRUE(rgbNear(disabled, QPoint(20, 10), QColor(230, 230, 230)));
    EXPECT_TRUE(rgbNear(disabled, QPoint(2, 10), QColor(191, 191, 191), 3));
    click(w);
    EXPECT_FALSE(w->popover()->isShown());
    w->setEnabled(true);
    w->setColor(QColor(40, 90, 200));
    const QImage blue = look(w);
    // A fully transparent colour counts as the clear colour and gets the look with the diagonal.
    w->setColor(QColor(Qt::transparent));
    const QImage clear = look(w);

    auto *button = place(new MVColorButton(&window), QRect(120, 40, 24, 24));
    button->setColor(Qt::yellow);
    button->setNormalImage(cocoa::imageNamed(QStringLiteral("MVToolBarFontColor_Mask")));
    const QImage enabledButton = look(button);
    // With tag 1 the disabled button is compared with the fill colour mask over yellow, not with
    // the font colour mask set as its normal image.
    button->setTag(1);
    button->setEnabled(false);
    const QImage disabledButton = look(button);
    QImage expected(24, 24, QImage::Format_RGB32);
    expected.fill(Qt::yellow);
    {
        QPainter p(&expected);
        p.drawImage(QRectF(0, 0, 24, 24), cocoa::imageNamed(QStringLiteral("MVToolBarFillColor_Mask")));
    }
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            differing += qAbs(qGray(disabledButton.pixel(x, y)) - qGray(expected.pixel(x, y))) > 8 ? 1 : 0;
    // Compares grey levels with a tolerance of 8 and lets up to 9 of the 576 pixels differ, which
    // leaves room for smoothing at the edges of the mask.
    EXPECT_LT(differing, 10);
    EXPECT_NE(enabledButton, disabledButton);
    // The button is still disabled here. For this tag no mask covers the checked point, so the
    // yellow shows through.
    button->setTag(7);
    const QImage none = look(button);
    EXPECT_TRUE(rgbNear(none, QPoint(12, 4), Qt::yellow));
    keepSheet(QStringLiteral("MVColorWell"), {{QStringLiteral("red"), red},
                                              {QStringLiteral("clear"), clear},
                                              {QStringLiteral("blue"), blue},
                                              {QStringLiteral("disabled"), disabled}});
    keepSheet(QStringLiteral("MVColorButton"),
              {{QStringLiteral("enabled"), enabledButton}, {QStringLiteral("disabled tag 1"), disabledButton}});
}

} // namespace color_well_tests

#include "ColorWellTest.moc"
