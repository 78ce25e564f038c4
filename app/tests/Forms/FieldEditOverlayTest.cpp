// Form design on the page: the edit overlay's handles and gestures, the
// drag that moves or resizes the selected fields and stores their new
// rectangles, and, in the real document view, the form family's press that
// blurs a field and a focused field surviving its page scrolling away.

#include "Forms/MVFieldBaseView.h"
#include "Forms/MVFieldCoverView.h"
#include "Forms/MVFormConstants.h"

#include "../DocumentViewFixtures.h"
#include "../FieldProperties/FieldFixtures.h"

#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"

#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace field_edit_overlay_tests {

namespace {

// Sets the main mode and the handle type inside one status group. Begin and end have to stay
// paired, with both setters between them.
void setMode(qint64 mode, qint64 handleType = MVHandleTypeSelect)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(handleType);
    center->endStatusGroup();
}

// The whole log so far, or empty bytes when it cannot be opened. Tests take its size first and
// later look only past that offset, so a log that does not exist yet simply counts as length 0.
QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A delegate that writes down what the overlay tells it.
struct Recorder : MVFieldCoverViewDelegate {
    // One word per callback in order of arrival, so a test can compare a whole gesture with a
    // single list.
    QStringList calls;
    // Filled by resize callbacks alone, so an index here does not match the index of the same
    // event in `calls`.
    QList<QVariantMap> steps;
    void coverViewResized(const QVariantMap &step) override
    {
        steps.append(step);
        // The last step of a drag is recognised by the presence of the key, whatever value it
        // holds.
        calls << (step.contains(MVFormViewIsDragEnd) ? "end" : "step");
    }
    void coverViewMouseDown(QMouseEvent *) override { calls << "down"; }
    void coverViewDoubleClick(QMouseEvent *) override { calls << "double"; }
    void coverViewMouseUp(QMouseEvent *) override { calls << "up"; }
    void coverViewRightMouseDown(QMouseEvent *) override { calls << "right"; }
};

} // namespace

TEST(FieldCoverViewTest, HandlesAnchorsAndMirroring)
{
    // Overlay coordinates count y upward: handle 1 (top left on screen) is at (x, y + h).
    const QRectF field(4, 4, 100, 40);
    struct Hit {
        QPointF point;
        qint64 handle;
    };
    // Each handle is an 8 x 8 square centred on its point. Its low edge belongs to it and its high
    // edge does not: around handle 8 at (4, 24), x = 0 hits and x = 8 falls through to the body,
    // which is 0. Likewise (107.9, 7.9) is still inside handle 5 and 108.1 is past handle 4. The
    // point (1, 12) lies between handles 7 and 8 and left of the field, so it gives -1.
    const Hit hits[] = {
        {{4, 44}, 1},    {{54, 44}, 2},   {{104, 44}, 3},  {{104, 24}, 4}, {{104, 4}, 5}, {{54, 4}, 6},
        {{4, 4}, 7},     {{4, 24}, 8},    {{2, 46}, 1},    {{50, 20}, 0},  {{1, 12}, -1}, {{107.9, 7.9}, 5},
        {{108.1, 24}, -1}, {{8, 24}, 0},  {{0, 24}, 8},
    };
    for (const Hit &h : hits) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(h.point.x()).arg(h.point.y()).toStdString());
        EXPECT_EQ(MVFieldCoverView::handleUnderPoint(h.point, field), h.handle);
    }
    // A field smaller than a handle: where squares overlap, the order 7, 3, 5, 1, 6, 4, 8, 2 decides.
    const QRectF tiny(4, 4, 3, 3);
    EXPECT_EQ(MVFieldCoverView::handleUnderPoint(QPointF(5, 6), tiny), 7);
    // Handle 3 is centred on (7, 7) and covers 3 to 11 on both axes. Handle 7 is asked earlier but
    // ends at 8, so (10, 10) passes it and goes to 3.
    EXPECT_EQ(MVFieldCoverView::handleUnderPoint(QPointF(10, 10), tiny), 3);
    EXPECT_EQ(MVFieldCoverView::handleUnderPoint(QPointF(10, 2), tiny), 5);
    EXPECT_EQ(MVFieldCoverView::handleUnderPoint(QPointF(1, 10), tiny), 1);

    // The factor per handle: each point lies half the field's extent beyond the
    // handle's edges, so the extents that handle drives grow by 1.5, the others stay.
    const QRectF r(0, 0, 100, 40);
    struct Factor {
        qint64 handle;
        QPointF point;
        double fx, fy;
    };
    // Each factor is the distance from the opposite, fixed edge to the point, divided by the old
    // extent. Handle 1 at x = -50 gives (100 + 50) / 100 = 1.5. The 999 marks an axis the handle
    // must ignore. The last row holds the limits: an extent of 0 becomes 0.001, so the field never
    // collapses to nothing, and dragging past the fixed edge gives a negative factor, -50 / 100 =
    // -0.5.
    const Factor factors[] = {
        {1, {-50, 60}, 1.5, 1.5}, {2, {999, 60}, 1, 1.5},  {3, {150, 60}, 1.5, 1.5},  {4, {150, 999}, 1.5, 1},
        {5, {150, -20}, 1.5, 1.5}, {6, {999, -20}, 1, 1.5}, {7, {-50, -20}, 1.5, 1.5}, {8, {-50, 999}, 1.5, 1},
        {3, {0, 40}, 0.001, 1},   {5, {-50, 40}, -0.5, 0.001},
    };
    for (const Factor &f : factors) {
        SCOPED_TRACE(f.handle);
        const QTransform t = MVFieldCoverView::resizeFactors(f.handle, r, f.point);
        EXPECT_DOUBLE_EQ(t.m11(), f.fx);
        EXPECT_DOUBLE_EQ(t.m22(), f.fy);
    }
    // There is no handle 9, and an unknown number gives the null point.
    EXPECT_EQ(MVFieldCoverView::baselinePointWithHandlePos(9, r, false), QPointF());

    // Handle 5 dragged left past the left edge mirrors the field about it (page rectangles are y down).
    const QRectF page(4, 4, 100, 40);
    const QRectF mirrored = MVFieldCoverView::transformRect(page, 5, QTransform::fromScale(-0.5, 1));
    // The fixed edge is x = 4. A width of 100 * -0.5 = -50 runs from 4 to -46, and the result is
    // turned back into a rectangle with positive width.
    EXPECT_EQ(mirrored, QRectF(-46, 4, 50, 40));
    // After a flip the pointer holds the handle on the other side: 5 at the bottom right becomes 7
    // at the bottom left, top edge 2 becomes bottom edge 6, and a flip on both axes takes 3 to the
    // opposite corner 7.
    EXPECT_EQ(MVFieldCoverView::invertHandlePosByScale(5, -0.5, 1), 7);
    EXPECT_EQ(MVFieldCoverView::invertHandlePosByScale(2, 1, -1), 6);
    EXPECT_EQ(MVFieldCoverView::invertHandlePosByScale(3, -1, -1), 7);
    // Edge handles keep the other extent.
    for (qint64 h : {2, 6})
        EXPECT_EQ(MVFieldCoverView::transformRect(page, h, QTransform::fromScale(1, 1.5)).width(), 100);
    for (qint64 h : {4, 8})
        EXPECT_EQ(MVFieldCoverView::transformRect(page, h, QTransform::fromScale(2, 1)).height(), 40);
    // Handle 8 moves the left edge, so the right edge at 104 stays and the doubled width of 200
    // puts the left at 104 - 200 = -96.
    EXPECT_EQ(MVFieldCoverView::transformRect(page, 8, QTransform::fromScale(2, 1)), QRectF(-96, 4, 200, 40));
}

TEST(FieldCoverViewTest, GesturesReachTheDelegate)
{
    MVFieldCoverView cover;
    cover.resize(108, 48);
    cover.show();
    Recorder r;
    cover.setDelegate(&r);
    const qsizetype before = logBytes().size();

    QTest::mouseClick(&cover, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(r.calls, QStringList({"down", "up"})) << "a plain click makes no drag step";
    r.calls.clear();

    QTest::mousePress(&cover, Qt::LeftButton, {}, QPoint(50, 20));
    // Built by hand to state the button roles of a move exactly: no button changed, the left one
    // is held.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 25), cover.mapToGlobal(QPointF(60, 25)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&cover, &move);
    QTest::mouseRelease(&cover, Qt::LeftButton, {}, QPoint(60, 25));
    EXPECT_EQ(r.calls, QStringList({"down", "step", "end", "up"}));
    // The count is asserted first because both entries are indexed below.
    ASSERT_EQ(r.steps.size(), 2);
    EXPECT_EQ(r.steps[0].value(MVFormViewDragHandleKey).toLongLong(), 0);
    // The step is the pointer's travel, (60, 25) - (50, 20), under handle 0 for the body. Widget y
    // is passed on without a flip.
    EXPECT_EQ(r.steps[0].value(MVFormViewDragTransformKey).value<QTransform>(), QTransform::fromTranslate(10, 5));
    // The closing step carries no movement. If it repeated the shift, a delegate applying each
    // step would move the field twice, by (20, 10).
    EXPECT_TRUE(r.steps[1].value(MVFormViewDragTransformKey).value<QTransform>().isIdentity());
    r.calls.clear();

    QTest::mouseClick(&cover, Qt::RightButton, {}, QPoint(50, 20));
    EXPECT_EQ(r.calls, QStringList({"right"}));
    r.calls.clear();
    // A second press 0.3 s after a single one is a double click; 0.5 s after, it is not.
    for (const auto &[gap, doubles] : {std::pair{300, 1}, std::pair{500, 0}}) {
        // All events of a round are built by hand with their own timestamps, so the gap does not
        // depend on how fast the machine runs.
        SCOPED_TRACE(gap);
        r.calls.clear();
        const QPointF at(50, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, cover.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        press.setTimestamp(100000);
        QCoreApplication::sendEvent(&cover, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, cover.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        release.setTimestamp(100050);
        QCoreApplication::sendEvent(&cover, &release);
        // The second press arrives as Qt's double-click event in both rounds. The overlay does not
        // take that type at its word and compares timestamps: 300 ms reports a double click, 500
        // ms does not.
        QMouseEvent second(QEvent::MouseButtonDblClick, at, cover.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        second.setTimestamp(ulong(100000 + gap));
        QCoreApplication::sendEvent(&cover, &second);
        QCoreApplication::sendEvent(&cover, &release);
        EXPECT_EQ(r.calls.count("double"), doubles);
        // The second press is reported as a press in both rounds, so a double click comes in
        // addition to "down" and does not replace it.
        EXPECT_EQ(r.calls.count("down"), 2);
    }

    // Only what was logged since the start of this test, so entries from earlier tests cannot
    // satisfy the check.
    const QByteArray logged = logBytes().mid(before);
    EXPECT_TRUE(logged.contains("Drag Form"));
    QTest::mouseClick(&cover, Qt::LeftButton, {}, QPoint(1, 20));
    EXPECT_TRUE(logBytes().mid(before).contains("Stretch Form")) << "a press in the margin";
}

// A page view on a two-field document in form mode, without a document view around it. Tests drive
// the overlays directly and read the result from the page fields.
class FieldDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Form mode is set before the views exist, so that the field views come up ready for
        // editing.
        setMode(MVMainModeForm);
        path = dir.filePath(QStringLiteral("fields.pdf"));
        ASSERT_TRUE(fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({"a", "b"})));
        doc = fieldfixtures::openDocument(path);
        ASSERT_TRUE(doc);
        page = doc->pageManager()->pageAtIndex(0);
        // The view has exactly the size of the page's shown rectangle, so a drag of 30 pixels is a
        // move of 30 in the field's rectangle.
        view = std::make_unique<MVPageView>(QRectF(QPointF(), page->showRect().size()));
        view->setPdfPage(page);
        view->show();
        // With no controller around the view, the fields have to be loaded by an explicit call.
        view->loadPageFields();
        ASSERT_EQ(view->fieldViews().size(), 2);
    }
    // The status center is shared by the whole process, so the mode is put back for the tests that
    // follow.
    void TearDown() override { setMode(MVMainModeView); }

    // Presses at `from`, moves by `by` in one step and releases there, all in the overlay's own
    // coordinates. The assertion inside ends only this helper and not the calling test, which then
    // fails at the end or on its own checks.
    void drag(MVFieldBaseView *field, QPoint from, QPoint by)
    {
        MVFieldCoverView *cover = field->coverView();
        ASSERT_TRUE(cover);
        QTest::mousePress(cover, Qt::LeftButton, {}, from);
        const QPointF to = QPointF(from + by);
        QMouseEvent move(QEvent::MouseMove, to, cover->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(cover, &move);
        QTest::mouseRelease(cover, Qt::LeftButton, {}, (from + by));
    }

    // Declared first and so destroyed last: the view, the page and the document are released
    // before the file's directory goes.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::unique_ptr<MVPageView> view;
};

TEST_F(FieldDragTest, TheSelectionMovesTogetherAndStoresItsRectangles)
{
    MVFieldBaseView *a = view->fieldViews()[0], *b = view->fieldViews()[1];
    EXPECT_TRUE(a->isOnEditMode());
    // Copies taken before the drag, since the fields' own rectangles change with it.
    const QRectF ra = a->pdfPageField()->rect(), rb = b->pdfPageField()->rect();
    view->addSelectedFieldView(a);
    view->addSelectedFieldView(b);
    const QPoint inside = a->coverView()->rect().center();
    drag(a, inside, QPoint(30, 12));
    EXPECT_EQ(a->pdfPageField()->rect(), ra.translated(30, 12));
    EXPECT_EQ(b->pdfPageField()->rect(), rb.translated(30, 12)) << "every selected field moves";
    EXPECT_EQ(view->selectedFieldViews().size(), 2) << "a press on a selected view keeps the selection";

    // Held at the page's left edge, whichever view is grabbed.
    drag(b, b->coverView()->rect().center(), QPoint(-2000, 0));
    // The move is limited for the selection as a whole: the leftmost field stops at 0 and the
    // others keep their distance to it, instead of all piling up at the edge.
    EXPECT_NEAR(std::min(a->frame().left(), b->frame().left()), 0, 0.01);

    // Handle 5 (bottom right) grows the field; the top-left corner stays.
    view->removeAllSelectedFieldViews();
    // With the selection emptied just before, the press selects `b` alone and only that field is
    // resized.
    const QRectF before = b->pdfPageField()->rect();
    drag(b, b->coverView()->borderRect().bottomRight().toPoint(), QPoint(20, 6));
    const QRectF after = b->pdfPageField()->rect();
    EXPECT_NEAR(after.left(), before.left(), 0.01);
    EXPECT_NEAR(after.top(), before.top(), 0.01);
    // The press point is rounded to a whole pixel and can miss the corner by up to half a pixel,
    // hence a tolerance of 0.6 here against 0.01 for the corner that must not move.
    EXPECT_NEAR(after.width(), before.width() + 20, 0.6);
    EXPECT_NEAR(after.height(), before.height() + 6, 0.6);
}

TEST_F(FieldDragTest, ALockedFieldIgnoresDrags)
{
    MVFieldBaseView *a = view->fieldViews()[0];
    a->pdfPageField()->setIsLocked(true);
    // The view is set up again from its field after the lock is set, then put back into form mode.
    // The next assertion confirms that it took the lock over before anything is dragged.
    a->initWithPageField(a->pdfPageField());
    a->setFormMode(1);
    ASSERT_TRUE(a->isLockedOnEditMode());
    const QRectF before = a->pdfPageField()->rect();
    drag(a, a->coverView()->rect().center(), QPoint(30, 12));
    EXPECT_EQ(a->pdfPageField()->rect(), before);
    EXPECT_EQ(view->selectedFieldViews(), QList<MVFieldBaseView *>({a})) << "the press still selects it";
}

TEST(FieldDocumentViewTest, AFocusedFieldSurvivesItsPageScrollingAwayAndAPressBesideBlursIt)
{
    setMode(MVMainModeView);
    docviewtest::OpenView open(docviewtest::FromBytes{}, fieldfixtures::textFieldsPdf({"a", "b", "c"}, 8),
                               QSize(900, 700));
    ASSERT_TRUE(open.opened());
    // Guarded pointers, because scrolling may delete the page view and its field views. They turn
    // null then, where a plain pointer would dangle.
    QPointer<MVPageView> first = open.controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(first);
    // Fields are loaded some time after the page appears, so the test lets events run until all
    // three are there, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->fieldViews().size() == 3; }, 5000));
    QPointer<MVFieldBaseView> focused = first->fieldViews()[1];
    first->addSelectedFieldView(focused);
    ASSERT_TRUE(focused->isSelectOnPreviewMode());

    // Away to the next page (the page view stays, near) and back, twice.
    QScrollBar *bar = open.list()->verticalScrollBar();
    MVPageView *second = open.controller->pageViewController()->pageViewAtIndex(1);
    ASSERT_TRUE(second);
    for (int round = 0; round < 2; ++round) {
        // 40 pixels past the top of the next page: far enough for the first page to drop its form,
        // near enough to keep its page view.
        bar->setValue(second->geometry().y() + 40);
        (void)QTest::qWaitFor([&] { return !first->hasLoadedForm(); }, 3000);
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->hasLoadedForm());
        ASSERT_FALSE(focused.isNull()) << "the selection holds the view while its page is away";
        bar->setValue(0);
        (void)QTest::qWaitFor([&] { return first->hasLoadedForm(); }, 3000);
        // Three and not four: the view that was held takes its old place again, and no second one
        // is made for the same field.
        ASSERT_EQ(first->fieldViews().size(), 3);
    }
    EXPECT_EQ(first->selectedFieldViews(), QList<MVFieldBaseView *>({focused.data()}));

    // A press on the page beside the fields goes to the form family, which blurs the field.
    const QPoint beside(first->width() / 2, first->height() - 30);
    // Makes sure the chosen point really is empty page, since a hit on a field would test
    // something else.
    ASSERT_EQ(first->fieldViewAtPoint(beside), nullptr);
    QTest::mouseClick(first, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(first->selectedFieldViews().isEmpty());
    // Objects given to deleteLater go only when their deferred event is handled. Sending those
    // events now makes the deletion visible to the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(focused.isNull()) << "the blurred view that no list holds goes";

    // Far away, the page view itself goes, and its selected view with it.
    first->addSelectedFieldView(first->fieldViews()[0]);
    QPointer<MVFieldBaseView> far = first->fieldViews()[0];
    bar->setValue(bar->maximum());
    (void)QTest::qWaitFor([&] { return first.isNull() || !first->hasLoadedForm(); }, 3000);
    bar->setValue(0);
    // The page view is asked for anew on each poll, because the earlier one may have been replaced
    // by another object.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            MVPageView *back = open.controller->pageViewController()->pageViewAtIndex(0);
            return back && back->fieldViews().size() == 3;
        },
        5000));
    // Scrolling may or may not have removed the page view. Only if it is gone must its selected
    // field view be gone too.
    if (first.isNull()) {
        EXPECT_TRUE(far.isNull());
    }
}

} // namespace field_edit_overlay_tests
