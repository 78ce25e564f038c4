// Drawing new annotations on a real document view: the press-to-release
// tracker, the drawing tool and the tool set's creation with the panel's
// values, checked on the saved file by qpdf and mutool.

#include "AnnotToolFixtures.h"

#include "Controls/Colors/MVColorWell.h"
#include "Panels/Comments/MVCommentViewController.h"
#include "Controls/Steppers/MVOpactiyButton.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "Controls/Steppers/MVThicknessButton.h"
#include "DocumentView/ToolBox/MVToolBox.h"

#include <QFile>
#include <QImage>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace drawing_tool_tests {

using namespace annottooltest;

namespace {

// The fixture's 200 x 100 page turned a quarter by qpdf, or left upright.
QByteArray pageMadeByQpdf(const QTemporaryDir &dir, bool rotated)
{
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(in);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pagetest::fixturePdf({{200, 100}, {200, 100}}));
    file.close();
    QStringList args{in, out};
    if (rotated)
        args.prepend(QStringLiteral("--rotate=+90"));
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), args), 0);
    QFile made(out);
    EXPECT_TRUE(made.open(QIODevice::ReadOnly));
    return made.readAll();
}

double num(const QJsonValue &v) { return v.toDouble(); }

struct DrawView {
    QTemporaryDir dir;
    OpenView v;
    std::shared_ptr<CountingAnnotHandler> handler = std::make_shared<CountingAnnotHandler>();
    std::shared_ptr<RecordingHandler> forms = std::make_shared<RecordingHandler>();

    explicit DrawView(bool rotated = false, double zoom = 1)
        : v(FromBytes{}, pageMadeByQpdf(dir, rotated))
    {
        v.controller->setPageEventHandler(MVPageEventFamily::Annotation, handler);
        v.controller->setPageEventHandler(MVPageEventFamily::Form, forms);
        v.document->setScale(zoom);
        QCoreApplication::processEvents();
    }
    MVPageView *page(int index = 0) const { return v.controller->pageViewController()->pageViewAtIndex(index); }
    MVAnnotItemController *panel() const { return v.controller->annotItemController(); }
    GXPDFPageAnnotList annots(int index = 0) const { return GXPDFPageAnnots::pdfObject(page(index)->pdfPage())->annots(); }
    cocoa::UndoManager *undo() const { return v.document->undoManager(); }
};

QStringList visibleSections(MVAnnotItemController *panel)
{
    QStringList names;
    for (QWidget *box : panel->boxesFromTop())
        if (!box->isHidden())
            names << box->objectName();
    return names;
}

} // namespace

// A tool that takes the tracker alone gets the drags and the release; the
// completion runs after its release step, with the press's click count.
TEST(DrawingToolTest, TrackerKeepsDragsAndReleaseFromEveryoneElse)
{
    DrawView d;
    ASSERT_TRUE(d.v.opened());
    // View mode: presses reach the form family, and the hand drag scrolls.
    setTool(0, 0, -1);
    struct Taker : RecordingHandler {
        QStringList steps;
        void pageViewMouseDownPageIndexEvent(MVDocumentViewController *c, MVPageViewController *pages, qint64 index,
                                             QMouseEvent *e) override
        {
            RecordingHandler::pageViewMouseDownPageIndexEvent(c, pages, index, e);
            MVPageView *pv = pages->pageViewAtIndex(index);
            EXPECT_TRUE(pv->beginTracking([this](QMouseEvent *) { steps << QStringLiteral("drag"); },
                                          [this](QMouseEvent *, int count) {
                                              steps << QStringLiteral("release %1").arg(count);
                                          }));
            EXPECT_FALSE(pv->beginTracking({}, {}));
            pv->afterTracking([this] { steps << QStringLiteral("completion"); });
        }
    };
    auto taker = std::make_shared<Taker>();
    d.v.controller->setPageEventHandler(MVPageEventFamily::Form, taker);
    MVPageListView *list = d.v.list();
    const QRectF before = list->documentVisibleRect();
    drag(d.page(), QPoint(50, 50), QPoint(20, 10));
    EXPECT_EQ(taker->steps, (QStringList{"drag", "drag", "release 1", "completion"}));
    EXPECT_EQ(taker->downs, 1);
    EXPECT_EQ(taker->drags + taker->ups, 0);
    EXPECT_EQ(list->documentVisibleRect(), before);
    EXPECT_FALSE(d.page()->isTracking());

    // Nothing tracked: the completion runs at once.
    bool ran = false;
    d.page()->afterTracking([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(DrawingToolTest, DraggedSquareTakesThePanelsStyleAndIsOneUndoStep)
{
    struct Case {
        const char *name;
        bool rotated;
        double zoom;
    } cases[] = {{"rotated 90 at zoom 2", true, 2}, {"upright at zoom 1", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawView d(c.rotated, c.zoom);
        ASSERT_TRUE(d.v.opened());
        cocoa::UserDefaults::standardUserDefaults().setStringForKey(QStringLiteral("Ada Drawer"),
                                                                   QStringLiteral("annotationsAuthor"));
        setTool(1, 1, 57);
        MVAnnotItemController *panel = d.panel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(d.v.controller->toolBox()->shownPanel(), panel);
        EXPECT_EQ(visibleSections(panel), (QStringList{"dashStyleBox", "thicknessBox", "borderColorBox",
                                                       "fillColorBox", "opactiyBox"}));
        panel->thicknessButton->setCurrentValue(3);
        emit panel->thicknessButton->action(panel->thicknessButton);
        panel->borderColorButton->setColorAndClose(Qt::red);
        panel->fillColorButton->setColorAndClose(QColor(0, 0, 255));
        panel->opactiyButton->setCurrentValue(50);
        emit panel->opactiyButton->action(panel->opactiyButton);
        endEvent(d.v.document);
        ASSERT_FALSE(d.undo()->canUndo());

        MVPageView *pv = d.page();
        const QPoint from = c.rotated ? QPoint(40, 60) : QPoint(40, 20);
        const QPoint to = c.rotated ? QPoint(140, 260) : QPoint(140, 80);
        drag(pv, from, to);
        endEvent(d.v.document);
        ASSERT_EQ(d.annots().size(), 1);
        EXPECT_EQ(d.annots().first()->kind(), 8u);
        EXPECT_EQ(d.handler->drags + d.handler->ups + d.forms->drags + d.forms->ups, 0);
        EXPECT_EQ(d.forms->downs, 1);
        // Keep Tool Selected is off for squares: back to the selection tool.
        EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
        EXPECT_EQ(pv->annotViews().size(), 1);
        ASSERT_TRUE(d.undo()->canUndo());

        const QJsonObject saved = savedObjects(d.v.document, d.dir.filePath(QStringLiteral("square.pdf")));
        const QList<QJsonObject> squares = annotsOfSubtype(saved, QStringLiteral("/Square"));
        ASSERT_EQ(squares.size(), 1);
        const QJsonObject sq = squares.first();
        // The drag in storage space: a quarter turn swaps the axes.
        const double s = c.zoom;
        const QRectF expected = c.rotated ? QRectF(QPointF(from.y() / s, from.x() / s), QPointF(to.y() / s, to.x() / s))
                                          : QRectF(QPointF(from.x() / s, 100 - to.y() / s),
                                                   QPointF(to.x() / s, 100 - from.y() / s));
        const QJsonArray rect = sq.value("/Rect").toArray();
        ASSERT_EQ(rect.size(), 4);
        EXPECT_NEAR(num(rect[0]), expected.left(), 0.01);
        EXPECT_NEAR(num(rect[1]), expected.top(), 0.01);
        EXPECT_NEAR(num(rect[2]), expected.right(), 0.01);
        EXPECT_NEAR(num(rect[3]), expected.bottom(), 0.01);
        EXPECT_DOUBLE_EQ(num(sq.value("/BS").toObject().value("/W")), 3);
        EXPECT_EQ(sq.value("/C").toArray(), (QJsonArray{1, 0, 0}));
        EXPECT_EQ(sq.value("/IC").toArray(), (QJsonArray{0, 0, 1}));
        EXPECT_DOUBLE_EQ(num(sq.value("/CA")), 0.5);
        EXPECT_EQ(sq.value("/T").toString(), QStringLiteral("u:Ada Drawer"));
        EXPECT_TRUE(sq.value("/M").toString().startsWith(QStringLiteral("u:D:")));
        EXPECT_TRUE(sq.value("/CreationDate").toString().startsWith(QStringLiteral("u:D:")));
        EXPECT_TRUE(sq.value("/AP").toObject().contains("/N"));

        // The stroke is red along the dragged edge, and the inside is not.
        const QString png = d.dir.filePath(QStringLiteral("square.png"));
        ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"),
                                  {QStringLiteral("draw"), QStringLiteral("-r"), QStringLiteral("72"),
                                   QStringLiteral("-o"), png, d.dir.filePath(QStringLiteral("square.pdf")),
                                   QStringLiteral("1")}),
                  0);
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        // On the top edge, where the page is white: red at half opacity.
        const QPoint edge = c.rotated ? QPoint(30, 30) : QPoint(120, 20);
        const QColor stroke = image.pixelColor(edge);
        EXPECT_GT(stroke.red(), 200);
        EXPECT_LT(stroke.green(), 180);
        EXPECT_LT(stroke.blue(), 180);

        // Saving empties the undo stack: a second square is undone instead.
        setTool(1, 1, 57);
        drag(pv, from + QPoint(10, 10), to - QPoint(10, 10));
        endEvent(d.v.document);
        ASSERT_EQ(d.annots().size(), 2);
        EXPECT_EQ(d.undo()->undoCount(), 1);
        d.undo()->undo();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.annots().size(), 1);
        EXPECT_EQ(pv->annotViews().size(), 1);
        const QJsonObject again = savedObjects(d.v.document, d.dir.filePath(QStringLiteral("undone.pdf")));
        EXPECT_EQ(annotsOfSubtype(again, QStringLiteral("/Square")).size(), 1);

        // Free text takes the page's turn; a new annotation is the only one selected.
        pv->addSelectedAnnotView(pv->annotViews().first());
        MVAnnotBaseView *text = d.v.controller->createAnnotKind(pv, 3);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->pdfPageAnnot()->rotate(), c.rotated ? 90 : 0);
        EXPECT_EQ(d.v.controller->allPageViewSelectedAnnotViews(), QList<MVAnnotBaseView *>{text});
        EXPECT_EQ(d.v.controller->commentViewController()->selectedComments(),
                  (GXPDFPageAnnotList{text->pdfPageAnnot()}));
    }
}

TEST(DrawingToolTest, ShapesAddWhatTheirGesturesComplete)
{
    DrawView d;
    ASSERT_TRUE(d.v.opened());
    MVPageView *pv = d.page();

    // A square-tool click adds nothing: no view, no undo step.
    setTool(1, 1, 57);
    click(pv, QPoint(50, 50));
    endEvent(d.v.document);
    EXPECT_TRUE(d.annots().isEmpty());
    EXPECT_TRUE(pv->annotViews().isEmpty());
    EXPECT_FALSE(d.undo()->canUndo());
    EXPECT_FALSE(d.v.controller->graphicDraw()->currentGraphic());
    EXPECT_TRUE(d.v.controller->commentViewController()->selectedComments().isEmpty());

    // A note click adds a note.
    setTool(1, 1, 50);
    click(pv, QPoint(30, 30));
    endEvent(d.v.document);
    ASSERT_EQ(d.annots().size(), 1);
    EXPECT_EQ(d.annots().first()->kind(), 1u);

    // A Shift circle is as wide as it is high.
    setTool(1, 1, 58);
    drag(pv, QPoint(60, 20), QPoint(160, 60), Qt::ShiftModifier);
    endEvent(d.v.document);
    ASSERT_EQ(d.annots().size(), 2);
    const QRectF circle = d.annots().last()->rect();
    EXPECT_EQ(d.annots().last()->kind(), 9u);
    EXPECT_NEAR(circle.width(), circle.height(), 0.01);

    // Three polygon clicks, the free edge following the pointer between
    // them, and a fourth near the first close a polygon.
    d.undo()->removeAllActions();
    setTool(1, 1, 59);
    click(pv, QPoint(20, 20));
    const auto polygon = d.v.controller->graphicDraw()->currentGraphic();
    ASSERT_TRUE(polygon);
    QTest::mouseMove(pv, QPoint(90, 25));
    EXPECT_EQ(polygon->endPoint(), QPointF(90, 25));
    click(pv, QPoint(100, 20));
    QTest::mouseMove(pv, QPoint(70, 70));
    EXPECT_EQ(polygon->endPoint(), QPointF(70, 70));
    click(pv, QPoint(60, 80));
    EXPECT_EQ(d.annots().size(), 2);
    click(pv, QPoint(25, 26));
    endEvent(d.v.document);
    ASSERT_EQ(d.annots().size(), 3);
    EXPECT_EQ(d.annots().last()->kind(), 10u);
    EXPECT_FALSE(d.v.controller->graphicDraw()->currentGraphic());
    d.undo()->undo();
    EXPECT_EQ(d.annots().size(), 2);

    // A first-action double click adds nothing and leaves no view behind.
    const qsizetype views = pv->annotViews().size();
    setTool(1, 1, 59);
    QTest::mouseDClick(pv, Qt::LeftButton, {}, QPoint(150, 50));
    endEvent(d.v.document);
    EXPECT_EQ(d.annots().size(), 2);
    EXPECT_EQ(pv->annotViews().size(), views);
    EXPECT_FALSE(d.v.controller->graphicDraw()->currentGraphic());
    EXPECT_TRUE(pv->selectedAnnotViews().isEmpty());
}

TEST(DrawingToolTest, CloudUnderWayIsAddedOnSwitchingToolsAfterScrolling)
{
    DrawView d;
    ASSERT_TRUE(d.v.opened());
    MVPageView *pv = d.page();
    setTool(1, 1, 61);
    click(pv, QPoint(20, 20));
    click(pv, QPoint(100, 20));
    click(pv, QPoint(100, 80));
    QTest::mouseMove(pv, QPoint(30, 70));
    endEvent(d.v.document);
    ASSERT_TRUE(d.annots().isEmpty());
    ASSERT_FALSE(d.undo()->canUndo());

    // The focus moves to the second page, then the selection tool is chosen.
    d.v.list()->setFocusPage(1);
    d.v.controller->focusPageViewDidChangePageIndex(d.v.controller->pageViewController(), 1);
    setTool(1, 0, -1);
    endEvent(d.v.document);
    ASSERT_EQ(d.annots().size(), 1);
    EXPECT_EQ(d.annots().first()->kind(), 12u);
    const QVariantList points = d.annots().first()->annotPoints();
    ASSERT_EQ(points.size(), 4);
    EXPECT_NEAR(points.last().toPointF().x(), 30, 0.01);
    EXPECT_NEAR(points.last().toPointF().y(), 70, 0.01);
    EXPECT_FALSE(d.v.controller->graphicDraw()->currentGraphic());
    d.undo()->undo();
    EXPECT_TRUE(d.annots().isEmpty());
    EXPECT_FALSE(d.undo()->canUndo());
}

} // namespace drawing_tool_tests
