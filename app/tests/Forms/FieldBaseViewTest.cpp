// The field base view: geometry and scale, the highlight, hover and focus
// effects, enter and exit reports, and the read-only overlay.

#include "Forms/MVFieldBaseView.h"
#include "Forms/MVFieldReadOnlyView.h"
#include "Forms/MVFormConstants.h"

#include "../FieldProperties/FieldFixtures.h"

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace field_base_view_tests {

namespace {

// Keeps the reports in the order they arrive, so a test can compare a whole sequence at once.
struct Recorder : MVFieldViewDelegate {
    QStringList log;
    void note(const char *what, const QVariantMap &info)
    {
        // A report that does not carry its view gets a suffix and then no longer equals the plain
        // word a test expects, so the missing view is caught without a check of its own.
        log << QString::fromLatin1(what) + (MVFormViewFromEvent(info) ? "" : "(no view)");
    }
    void formViewMouseDownOnPreviewMode(const QVariantMap &i) override { note("down", i); }
    void formViewMouseUpOnPreviewMode(const QVariantMap &i) override { note("up", i); }
    void formViewMouseEnterOnPreviewMode(const QVariantMap &i) override { note("enter", i); }
    void formViewMouseExitOnPreviewMode(const QVariantMap &i) override { note("exit", i); }
    void formViewOnFocusOnPreviewMode(const QVariantMap &i) override { note("focus", i); }
    void formViewOnBlurOnPreviewMode(const QVariantMap &i) override { note("blur", i); }
};

// Lets a test choose the form type freely, since the outline depends on it. With the content
// switched off, only the highlight, outlines and frame are left in the painted image.
class KindView : public MVFieldBaseView {
public:
    KindView(qint64 kind, const QRectF &r, QWidget *parent) : MVFieldBaseView(r, parent), m_kind(kind) {}
    qint64 formType() const override { return m_kind; }
    bool drawsContent() const override { return false; }

private:
    qint64 m_kind;
};

// Presses and releases that reach the page, at their points.
class PageRecorder : public QWidget {
public:
    QStringList log;

protected:
    // The position is relative to the page, so the log shows whether a click passed on by a child
    // was moved into page coordinates.
    void mousePressEvent(QMouseEvent *e) override { log << QStringLiteral("press %1,%2").arg(e->position().x()).arg(e->position().y()); }
    void mouseReleaseEvent(QMouseEvent *e) override { log << QStringLiteral("release %1,%2").arg(e->position().x()).arg(e->position().y()); }
};

// Starts from a transparent image and leaves out the window background, so the colour and alpha of
// a pixel come from the view's own painting and a half-clear highlight can be measured.
QImage paintOf(QWidget *view)
{
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Allows three steps per channel, because turning fractions into bytes and storing them multiplied
// by alpha both round.
void expectColor(const QColor &got, const QColor &want)
{
    EXPECT_NEAR(got.red(), want.red(), 3);
    EXPECT_NEAR(got.green(), want.green(), 3);
    EXPECT_NEAR(got.blue(), want.blue(), 3);
    EXPECT_NEAR(got.alpha(), want.alpha(), 3);
}

class FieldBaseViewTest : public ::testing::Test {
protected:
    // The result of the wait is dropped, so a platform that does not activate the window slows the
    // tests down but does not fail them here.
    void SetUp() override
    {
        page.resize(400, 300);
        page.show();
        page.activateWindow();
        (void)QTest::qWaitForWindowActive(&page);
    }
    PageRecorder page;
    Recorder delegate;
};

} // namespace

TEST(FieldBaseViewGeometryTest, FrameIsTheFieldGrownByHalfAHandle)
{
    // The frame adds half of the 8-wide handle on each side: x goes from 10 to 6 and a width of
    // 100 becomes 108. The expected numbers below rest on this.
    EXPECT_EQ(MVFormHandleWidth, 8.0);
    struct Case {
        const char *name;
        QRectF field, frame, formFrame;
    };
    // A field without width or height gets this size in formFrame instead of zero, while the frame
    // is still exactly one handle wide or high, 8.
    const double tiny = 1.1920928955078125e-7;
    const Case cases[] = {
        {"plain", {10, 20, 100, 30}, {6, 16, 108, 38}, {10, 20, 100, 30}},
        {"zero width", {10, 20, 0, 30}, {6, 16, 8, 38}, {10, 20, tiny, 30}},
        {"zero height", {10, 20, 50, 0}, {6, 16, 58, 8}, {10, 20, 50, tiny}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVFieldBaseView view(c.field);
        EXPECT_EQ(view.frame(), c.frame);
        EXPECT_EQ(view.formFrame(), c.formFrame);
        // Given in the view's own coordinates, where the field starts at 4,4 just inside the
        // handle margin, wherever it lies on the page.
        EXPECT_EQ(view.borderFrame(), QRectF(4, 4, c.field.width(), c.field.height()));
    }
}

TEST(FieldBaseViewGeometryTest, FirstScaleOnlyRecordsThenScalesTheFrame)
{
    // The first scale is taken as the one the rectangle was already given in, so 2 moves nothing,
    // and repeating 2 moves nothing either. Going from 2 to 4 then doubles the rectangle: x from
    // 10 to 20, width from 100 to 200.
    MVFieldBaseView view(QRectF(10, 20, 100, 30));
    view.setScale(2);
    EXPECT_EQ(view.scale(), 2);
    EXPECT_EQ(view.formFrame(), QRectF(10, 20, 100, 30));
    view.setScale(2);
    EXPECT_EQ(view.formFrame(), QRectF(10, 20, 100, 30));
    view.setScale(4);
    EXPECT_EQ(view.formFrame(), QRectF(20, 40, 200, 60));
    EXPECT_EQ(view.borderWidth(), 16);
}

TEST(FieldBaseViewGeometryTest, FontScaleFollowsTheScreenResolution)
{
    MVFieldBaseView view(QRectF(0, 0, 10, 10));
    view.setScale(2);
    // The screen's resolution is asked for rather than assumed. At 96 dots per inch a scale of 2
    // gives 2 * 72 / 96 = 1.5; at 72 it stays 2.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_NEAR(view.scaleWith72DPI(), 2 * 72 / dpi, 1e-9);
}

TEST_F(FieldBaseViewTest, HighlightRequiredOutlineAndFocusFrame)
{
    const QColor light = QColor::fromRgbF(0.87042f, 0.890846f, 1.0f, 0.7f);
    const QColor dark = QColor::fromRgbF(0.803116f, 0.84277f, 1.0f, 1.0f);
    struct Case {
        const char *name;
        qint64 kind;
        QColor fill;
        bool required, selected;
        QColor centre;
        bool redEdge, dashedFrame;
    };
    // The kinds are 6 for a text field, 5 for a list box and 1 for a push button, as the labels
    // say. Only the text field shows the required outline; the highlight is the same for all
    // three.
    const Case cases[] = {
        {"clear fill: light at 0.7", 6, QColor(0, 0, 0, 0), false, false, light, false, false},
        {"any fill: the darker one", 6, QColor(Qt::white), false, false, dark, false, false},
        {"required text field: red outline", 6, QColor(0, 0, 0, 0), true, false, light, true, false},
        {"required list box: no outline", 5, QColor(0, 0, 0, 0), true, false, light, false, false},
        {"required push button: no outline", 1, QColor(0, 0, 0, 0), true, false, light, false, false},
        {"selected: no highlight, dashed frame", 6, QColor(0, 0, 0, 0), false, true, QColor(0, 0, 0, 0), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KindView view(c.kind, QRectF(20, 20, 100, 40), &page);
        // Fill mode has to come first: entering it clears the selected flag, so a selection set
        // earlier would be gone before painting.
        view.setFormMode(0);
        view.setFillColor(c.fill);
        view.setNeedHighlightFormLabelOnEditMode(c.required);
        view.setNeedHighlightView(true);
        view.setNeedSelectViewOnPreviewMode(c.selected);
        const QImage image = paintOf(&view);
        // The 100 by 40 field gives a view of 108 by 48, so 54,24 is its middle, 54,4 lies on the
        // top edge of the field and 1,1 lies in the margin outside it, where only the selection
        // frame draws.
        expectColor(image.pixelColor(54, 24), c.centre);
        const QColor edge = image.pixelColor(54, 4);
        // Bounds instead of exact values, since a thin line may be blended at its edges. They
        // still tell the red outline from the highlight, whose green is above 200.
        EXPECT_EQ(edge.red() > 200 && edge.green() < 60 && edge.alpha() > 200, c.redEdge) << qPrintable(edge.name(QColor::HexArgb));
        const QColor corner = image.pixelColor(1, 1);
        EXPECT_EQ(corner.alpha() > 200 && corner.red() < 60, c.dashedFrame);
    }
}

TEST_F(FieldBaseViewTest, HoverOutlineIsOrange)
{
    KindView view(6, QRectF(20, 20, 100, 40), &page);
    view.setFormMode(0);
    view.show();
    // The event is built and sent directly, so the test does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(50, 20), QPointF(70, 40), view.mapToGlobal(QPointF(50, 20)));
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_EQ(view.mouseEventState(), 8u);
    const QColor edge = paintOf(&view).pixelColor(54, 4);
    // Orange is told apart by its green channel, which must lie between 145 and 185; a red outline
    // would fall below that and the pale highlight above it.
    EXPECT_TRUE(edge.red() > 240 && edge.green() > 145 && edge.green() < 185 && edge.blue() < 30 && edge.alpha() > 100)
        << qPrintable(edge.name(QColor::HexArgb));
}

// Traced through: the first enter is reported, the leave with the pointer still inside is not, and
// so the next enter is skipped too. The leave to a point outside is reported, and the last enter
// counts again.
TEST_F(FieldBaseViewTest, ExitWithThePointerInsideReportsNeitherItNorTheNextEnter)
{
    MVFieldBaseView view(QRectF(20, 20, 100, 40), &page);
    view.setDelegate(&delegate);
    view.setFormMode(0);
    view.show();
    auto enter = [&] {
        QEnterEvent e(QPointF(5, 5), QPointF(25, 25), view.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&view, &e);
    };
    auto leaveAt = [&](QPoint local) {
        // The pointer is really moved before the event is sent, because a leave event carries no
        // position and the view has to look up where the pointer is. 30,20 lies inside the 108 by
        // 48 view, 300,200 outside.
        QCursor::setPos(view.mapToGlobal(local));
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &e);
    };
    enter();
    leaveAt(QPoint(30, 20));
    enter();
    leaveAt(QPoint(300, 200));
    enter();
    EXPECT_EQ(delegate.log, QStringList({"enter", "exit", "enter"}));
}

TEST_F(FieldBaseViewTest, FocusAndBlurAreReportedInFillModeOnly)
{
    // Starts in edit mode, where setting the flag reports nothing. After that only changes count:
    // setting it twice in fill mode gives a single focus, and clearing it a single blur.
    MVFieldBaseView view(QRectF(20, 20, 100, 40), &page);
    view.setDelegate(&delegate);
    view.setNeedSelectViewOnPreviewMode(true);
    EXPECT_TRUE(delegate.log.isEmpty()) << "edit mode keeps the flag silently";
    view.setFormMode(0);
    EXPECT_EQ(delegate.log, QStringList({"blur"})) << "reaching fill mode deselects it";
    view.setNeedSelectViewOnPreviewMode(true);
    view.setNeedSelectViewOnPreviewMode(true);
    view.setNeedSelectViewOnPreviewMode(false);
    EXPECT_EQ(delegate.log, QStringList({"blur", "focus", "blur"}));
}

TEST_F(FieldBaseViewTest, ReadOnlyOverlayHandsClicksToThePage)
{
    MVFieldBaseView view(QRectF(20, 20, 100, 40), &page);
    view.setDelegate(&delegate);
    view.show();
    // The flag is remembered in edit mode, but the overlay appears only once fill mode is reached
    // and goes away again on the return to edit mode.
    view.setReadOnlyOnPreviewMode(true);
    EXPECT_EQ(view.readOnlyView(), nullptr) << "no overlay in edit mode";
    view.setFormMode(0);
    MVFieldReadOnlyView *overlay = view.readOnlyView();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), view.rect());
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    // The view's frame starts at 16,16, the field's 20 less half a handle, and the overlay fills
    // the view. A click at 10,10 on it therefore reaches the page at 26,26, and the view's
    // delegate hears nothing of it.
    EXPECT_EQ(page.log, QStringList({"press 26,26", "release 26,26"}));
    EXPECT_TRUE(delegate.log.isEmpty());
    view.setFormMode(1);
    EXPECT_EQ(view.readOnlyView(), nullptr);
}

TEST_F(FieldBaseViewTest, ReadsTheWidgetAndHidesAnInvisibleOneInFillModeOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.pdf"));
    ASSERT_TRUE(fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({"a"})));
    auto doc = fieldfixtures::openDocument(path);
    ASSERT_TRUE(doc);
    auto field = fieldfixtures::fieldNamed(*doc, QStringLiteral("a"));
    ASSERT_TRUE(field);
    // Both flags are set before the view is given the field, since this test is about what
    // initWithPageField reads from it.
    field->setIsRequired(true);
    field->setIsVisible(false);
    // Made with an empty rectangle, so the geometry checked below can come only from the field.
    MVFieldBaseView view(QRectF(), &page);
    view.initWithPageField(field);
    const QRectF r = field->rect();
    EXPECT_EQ(view.formFrame(), r);
    EXPECT_EQ(view.frame(), r.adjusted(-4, -4, 4, 4));
    EXPECT_EQ(view.labelNameOnEditMode(), QStringLiteral("a"));
    EXPECT_EQ(view.borderColor(), QColor(Qt::red)) << "required: a red border";
    EXPECT_TRUE(view.isOnEditMode());
    EXPECT_EQ(view.scale(), 1);
    view.show();
    // An invisible field disappears in fill mode only; in edit mode it has to stay on screen so
    // that it can still be worked on.
    view.setFormMode(0);
    EXPECT_TRUE(view.isHidden());
    view.setFormMode(1);
    EXPECT_FALSE(view.isHidden());
}

} // namespace field_base_view_tests
