// The page view's annotation layer: loading, the hit tests and their edges,
// the selection, and views following the model through add, remove, undo
// and redo.

#include "AnnotationFixtures.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewDelegate.h"
#include "utils/MVUtils.h"

#include "controls/ToolTipRegistry.h"
#include "undo/UndoManager.h"
#include "defaults/UserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using annotfixture::Opened;

namespace {

// 400 x 300 page; display space at scale 1 is storage flipped (y = 300 - y).
QByteArray hitPdf()
{
    // With four objects ahead of them, these become objects 4 to 8 in this order, which is also
    // the /Annots order. On screen the highlight's long line covers y 35 to 50 for x 20 to 200 and
    // its short line y 53 to 68 for x 20 to 60. The first square covers x 100 to 200, y 100 to
    // 180, and the second x 150 to 250, y 120 to 200, so they share x 150 to 200, y 120 to 180.
    const QList<QByteArray> annots = {
        // A highlight of a long line over a short one.
        "<< /Type /Annot /Subtype /Highlight /Rect [20 232 200 265] /C [1 1 0] "
        "/QuadPoints [20 265 200 265 20 250 200 250 20 247 60 247 20 232 60 232] >>",
        // The same shape as a squiggly.
        "<< /Type /Annot /Subtype /Squiggly /Rect [220 232 380 265] /C [0 1 0] "
        "/QuadPoints [220 265 380 265 220 250 380 250 220 247 260 247 220 232 260 232] >>",
        "<< /Type /Annot /Subtype /Redact /Rect [20 150 80 200] >>",
        "<< /Type /Annot /Subtype /Square /Rect [100 120 200 200] /C [1 0 0] >>",
        "<< /Type /Annot /Subtype /Square /Rect [150 100 250 180] /C [0 0 1] >>",
    };
    // The third entry only holds the page's place: its /Annots needs references that are not known
    // until the loop below has run, and appending the page later would break the fixed "3 0 R" in
    // /Kids.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 ""};
    QByteArray refs;
    for (const QByteArray &a : annots) {
        // PDF object numbers start at 1, so size() + 1 is the number the annotation gets when it
        // is appended on the next line; with three objects present the first is 4. The reference
        // has to be built before the append.
        refs += QByteArray::number(objects.size() + 1) + " 0 R ";
        objects << a;
    }
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [" + refs + "] >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Keeps the number of calls apart from the last list, so a test can tell a repeated notification
// with an unchanged selection from none at all.
class SelectionWatcher : public MVPageViewDelegate {
public:
    void pageViewAnnotSelectDidChanaged(MVPageView *, const QList<std::shared_ptr<GXPDFPageAnnot>> &annots) override
    {
        ++changes;
        last = annots;
    }
    int changes = 0;
    QList<std::shared_ptr<GXPDFPageAnnot>> last;
};

// An opened document with a page view over it. f is declared before view, so the page exists when
// the constructor hands it over and outlives the view. The constructor leaves the annotations
// unloaded; each test calls loadPageAnnots itself.
struct Layer {
    Opened f;
    MVPageView view{QRectF(0, 0, 400, 300)};
    SelectionWatcher watcher;

    explicit Layer(const QByteArray &pdf, double scale = 1.0) : f(pdf, scale)
    {
        view.setPdfPage(f.page);
        view.setDelegate(&watcher);
    }
    MVAnnotBaseView *viewOfKind(quint32 kind) const
    {
        for (MVAnnotBaseView *v : view.annotViews())
            if (v->pdfPageAnnot()->kind() == kind)
                return v;
        return nullptr;
    }
    // Follows annotViews order, so with hitPdf index 0 is the lower square at x 100 and index 1
    // the one drawn over it. Squares a test makes itself are found too.
    QList<MVAnnotBaseView *> squares() const
    {
        QList<MVAnnotBaseView *> out;
        for (MVAnnotBaseView *v : view.annotViews())
            if (v->pdfPageAnnot()->kind() == GXPDFPageAnnotKindSquare)
                out.append(v);
        return out;
    }
};

// Objects given to deleteLater wait for an event loop, which these tests do not run. Sending the
// deferred deletes by hand destroys them now; pointers to removed views must not be followed
// afterwards.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(AnnotLayerTest, LoadsOnceAndReloadsFreshViewsKeepingTheSelection)
{
    Layer l(annotfixture::everyKindPdf(0));
    ASSERT_TRUE(l.f.list);
    EXPECT_FALSE(l.view.hasLoadedAnnot());
    l.view.loadPageAnnots();
    ASSERT_TRUE(l.view.hasLoadedAnnot());
    ASSERT_EQ(l.view.annotViews().size(), l.f.list->annots().size());
    for (qsizetype i = 0; i < l.view.annotViews().size(); ++i)
        EXPECT_EQ(l.view.annotViews()[i]->pdfPageAnnot(), l.f.list->annots()[i]) << "list order, index " << i;

    // A copy, not a reference, so it still holds the old pointers after the layer has dropped its
    // own list.
    const auto first = l.view.annotViews();
    l.view.loadPageAnnots();
    EXPECT_EQ(l.view.annotViews(), first) << "a second load changes nothing";

    // Other children of the page view, before and after the views.
    auto *below = new QWidget(&l.view);
    // Restacking also moves the widget within children(), ahead of the first annotation view. The
    // two made next are appended after the last one, so the layer has foreign children on both
    // sides.
    below->stackUnder(first.first());
    auto *plain = new QObject(&l.view);
    auto *above = new QWidget(&l.view);
    MVAnnotBaseView *selected = first[2];
    l.view.addSelectedAnnotView(selected);
    l.view.removeAllAnnotViews();
    EXPECT_FALSE(l.view.hasLoadedAnnot());
    EXPECT_TRUE(l.view.annotViews().isEmpty());
    // Used for comparing addresses only; the views in it may already be gone.
    const QObjectList firstViews(first.begin(), first.end());
    QObjectList survivors;
    // This runs before flushDeletes, so removed views must have left the child list at once and
    // not merely be waiting for deletion.
    for (QObject *child : l.view.children()) {
        EXPECT_TRUE(child == selected || !firstViews.contains(child)) << "removed views go";
        if (child == below || child == plain || child == above || child == selected)
            survivors.append(child);
    }
    EXPECT_EQ(survivors, (QObjectList{below, selected, plain, above})) << "the others keep their order";
    l.view.loadPageAnnots();
    flushDeletes();
    ASSERT_EQ(l.view.annotViews().size(), first.size());
    EXPECT_FALSE(l.view.annotViews().contains(selected)) << "fresh views";
    ASSERT_EQ(l.view.selectedAnnotViews(), QList<MVAnnotBaseView *>{selected}) << "the selected view lives on";
    // Selection alone keeps this old view alive after the reload: it is in the selected list, but
    // neither in annotViews nor shown. Clearing the selection is what lets go of it.
    EXPECT_FALSE(selected->isInSuperview());
    l.view.removeAllSelectedAnnotViews();
    flushDeletes();
    EXPECT_TRUE(l.view.selectedAnnotViews().isEmpty());
}

TEST(AnnotLayerTest, HitTestEdges)
{
    Layer l(hitPdf());
    l.view.loadPageAnnots();
    // The list leaves squiggly marks out; a view made for one still follows its rule.
    MVAnnotBaseView *squiggly = MVAnnotBaseView::initWithPageAnnot(l.f.annotOfKind(15), &l.view);
    ASSERT_TRUE(squiggly);
    // Making a view with the page view as an argument does not put it among the subviews; this
    // call does, and hit tests need it there.
    l.view.addAnnotSubview(squiggly);
    const auto squares = l.squares();
    ASSERT_EQ(squares.size(), 2);

    // A square of -1 means that the kind alone is checked. Both squares have kind 8, so rows
    // landing on one of them also give its index in squares.
    struct Case {
        const char *name;
        QPointF point;
        quint32 kind; // 0: nothing
        int square = -1; // which square, when kind is 8
    };
    // Points are in display space. For example {150, 60} is inside the highlight's /Rect, y 35 to
    // 68, but under the long line, which ends at y 50, and right of the short one, which ends at x
    // 60, so nothing is hit. The squiggly has the same shape, yet is hit at {330, 60} because its
    // whole /Rect counts.
    const Case cases[] = {
        {"highlight, on its long line", {150, 40}, 13},
        {"highlight, on its short line", {40, 60}, 13},
        {"highlight, beside its short line (in /Rect, off the quads)", {150, 60}, 0},
        {"squiggly, beside its short line: its /Rect counts", {330, 60}, 15},
        {"redaction without overlay quads, through its /Rect", {50, 120}, 23},
        {"overlap of the squares: the later one is on top", {170, 150}, 8, 1},
        {"first square alone", {120, 170}, 8, 0},
        {"minimum edges belong to the rectangle", {100, 170}, 8, 0},
        {"maximum y edge does not", {120, 180}, 0},
        {"maximum x edge does not", {250, 150}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVAnnotBaseView *hit = l.view.annotViewAtPoint(c.point);
        if (!c.kind) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->pdfPageAnnot()->kind(), c.kind);
        if (c.square >= 0) {
            EXPECT_EQ(hit, squares[c.square]);
        }
    }

    // Rectangles: positive-area overlaps, in list order.
    EXPECT_EQ(l.view.annotViewAtRect(QRectF(160, 140, 20, 20)), squares);
    EXPECT_TRUE(l.view.annotViewAtRect(QRectF(100, 55, 50, 10)).isEmpty()) << "highlight: quads only";
    EXPECT_TRUE(l.view.annotViewAtRect(QRectF(250, 150, 10, 10)).isEmpty()) << "touching is no overlap";

    // Subview order decides, not list order.
    squares[0]->raise();
    EXPECT_EQ(l.view.annotViewAtPoint({170, 150}), squares[0]);
}

TEST(AnnotLayerTest, SelectionTellsTheDelegateEveryTime)
{
    Layer l(hitPdf());
    l.view.loadPageAnnots();
    const auto squares = l.squares();
    // The count of exactly 1 also shows that loading the annotations told the delegate nothing.
    l.view.removeAllSelectedAnnotViews();
    EXPECT_EQ(l.watcher.changes, 1) << "an empty selection is still told";

    l.view.selectAnnotViewAtPoint({170, 150});
    ASSERT_EQ(l.view.selectedAnnotViews(), QList<MVAnnotBaseView *>{squares[1]});
    EXPECT_TRUE(squares[1]->graphicObject()->isSelected());
    EXPECT_EQ(l.watcher.last, QList<std::shared_ptr<GXPDFPageAnnot>>{squares[1]->pdfPageAnnot()});

    // Selecting by rectangle replaces the single selection with every view it overlaps, here both
    // squares in list order.
    l.view.selectAnnotViewAtRect(QRectF(160, 140, 20, 20));
    EXPECT_EQ(l.view.selectedAnnotViews(), squares);
    EXPECT_EQ(l.view.selectedAnnots().size(), 2);
    l.view.addSelectedAnnotView(squares[0]);
    EXPECT_EQ(l.view.selectedAnnotViews().size(), 2) << "no view twice";

    // Nothing lies at this point, and a miss clears the selection. The graphic objects must lose
    // their selected flag as well, or they would go on looking selected.
    l.view.selectAnnotViewAtPoint({5, 5});
    EXPECT_TRUE(l.view.selectedAnnotViews().isEmpty());
    EXPECT_FALSE(squares[0]->graphicObject()->isSelected());

    // A view from elsewhere joins the list, not the subviews.
    MVAnnotBaseView *stray = MVAnnotBaseView::initWithPageAnnot(l.f.annotOfKind(15), &l.view);
    const qsizetype before = l.view.annotViews().size();
    // Selecting a view the layer does not know adds it to annotViews but leaves it out of the
    // stacking, which subviewIndex reports as -1.
    l.view.addSelectedAnnotView(stray);
    EXPECT_EQ(l.view.annotViews().size(), before + 1);
    EXPECT_FALSE(stray->isInSuperview());
    EXPECT_EQ(l.view.subviewIndex(stray), -1);
}

TEST(AnnotLayerTest, ViewsFollowAddRemoveUndoRedoNeverTwice)
{
    Layer l(hitPdf());
    l.view.loadPageAnnots();
    auto *undo = l.f.doc->undoManager();
    ASSERT_TRUE(undo);
    const qsizetype start = l.view.annotViews().size();

    // The new view is on the layer at once while its annotation is not yet in the page's list.
    // When addAnnot puts it there, the layer must recognise the existing view, so the count stays
    // at start + 1.
    MVAnnotBaseView *made = l.view.newAnnotBaseView(GXPDFPageAnnotKindSquare);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isInSuperview());
    EXPECT_FALSE(made->graphicObject()->isComplete());
    EXPECT_FALSE(l.f.list->hasAnnot(made->pdfPageAnnot())) << "not on the page until added";
    EXPECT_EQ(l.view.annotViews().size(), start + 1);
    made->pdfPageAnnot()->setRect(QRectF(300, 200, 40, 40));
    made->pdfPageAnnot()->openUndoRedo();
    // Closing the group before and after addAnnot keeps the add in a group of its own, so the
    // single undo below takes back just that.
    undo->closeAutomaticGroup();
    l.f.list->addAnnot(made->pdfPageAnnot());
    undo->closeAutomaticGroup();
    EXPECT_EQ(l.view.annotViews().size(), start + 1) << "its view is not made twice";

    undo->undo();
    flushDeletes();
    EXPECT_EQ(l.view.annotViews().size(), start);
    undo->redo();
    EXPECT_EQ(l.view.annotViews().size(), start + 1);
    // Undo removed the view held in made, so the one created by redo is fetched afresh. It is last
    // because the annotation returns to the end of the list; {320, 220} is the centre of the
    // rectangle set above.
    const MVAnnotBaseView *redone = l.view.annotViews().last();
    EXPECT_EQ(l.view.annotViewAtPoint({320, 220}), redone);

    // A removed annotation put back before the second square is drawn under
    // it: its view goes right under that square's view, keeping list order.
    const auto squares = l.squares();
    // Holding the annotation itself keeps it alive through the removal. Its view does not survive,
    // so squares[0] must not be used after flushDeletes.
    const auto first = squares[0]->pdfPageAnnot();
    l.f.list->removeAnnot(first);
    flushDeletes();
    EXPECT_EQ(l.squares().size(), 2) << "the second square and the new one";
    EXPECT_EQ(l.view.annotViewAtPoint({120, 170}), nullptr);
    l.f.list->insertBefore(first, squares[1]->pdfPageAnnot());
    const auto back = l.squares();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0]->pdfPageAnnot(), first) << "list order kept";
    EXPECT_EQ(back[1], squares[1]);
    EXPECT_EQ(l.view.annotViewAtPoint({120, 170})->pdfPageAnnot(), first);
    EXPECT_EQ(l.view.annotViewAtPoint({170, 150}), squares[1]) << "the one drawn on top is hit";
    EXPECT_LT(l.view.subviewIndex(back[0]), l.view.subviewIndex(back[1]));
}

TEST(AnnotLayerTest, NewAnnotationsTakeTheStoredAuthorAndScaledCalloutBox)
{
    // These defaults are shared by the whole process, so the key is cleared first to start from
    // nothing stored and again at the end to leave nothing for other tests.
    cocoa::UserDefaults &defaults = cocoa::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("annotationsAuthor"));
    // With no author stored, asking for one answers the user's name and also writes it to the
    // defaults, as the next line checks.
    EXPECT_EQ(MVPageView::annotationsAuthor(), MVUtils::homeUserName());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("annotationsAuthor")), MVUtils::homeUserName());
    defaults.setStringForKey(QStringLiteral("Reviewer"), QStringLiteral("annotationsAuthor"));

    Layer l(hitPdf(), 2.0);
    MVAnnotBaseView *callout = l.view.newAnnotBaseView(GXPDFPageAnnotKindCallout);
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->pdfPageAnnot()->author(), QStringLiteral("Reviewer"));
    // The document is open at scale 2, so the 400 x 60 box expected here is 200 x 30 in page
    // units.
    const QRectF box = callout->pdfPageAnnot()->calloutTextRect();
    EXPECT_NEAR(box.width(), 400, 0.5);
    EXPECT_NEAR(box.height(), 60, 0.5);
    defaults.removeObjectForKey(QStringLiteral("annotationsAuthor"));
}

// Tool tips over links say where they go, read when the tip shows; a link
// going nowhere leaves the point to what lies under it.
TEST(AnnotLayerTest, LinkToolTipsReadWhenShown)
{
    // The annotations are objects 5 to 8. On screen the links centre on {60, 30}, {60, 130} and
    // {250, 200}; the last has neither /A nor /Dest and lies over the middle of the square, whose
    // /Contents should show instead.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [5 0 R 6 0 R 7 0 R 8 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 250 110 290] /A << /S /URI /URI (https://example.org/a) >> >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 150 110 190] /Dest [4 0 R /XYZ 0 300 0] >>",
        "<< /Type /Annot /Subtype /Square /Rect [200 50 300 150] /Contents (Under) >>",
        "<< /Type /Annot /Subtype /Link /Rect [220 70 280 130] >>",
    };
    Layer l(qwtest::pdfFromObjects(objects, "%PDF-1.7\n"));
    ASSERT_TRUE(l.f.list);
    l.view.loadPageAnnots();
    ASSERT_EQ(l.view.annotViews().size(), 4);
    cocoa::ToolTipRegistry *r = cocoa::ToolTipRegistry::of(&l.view, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->toolTipAt({60, 30}), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(r->toolTipAt({60, 130}), QStringLiteral("Go To Page:2"));
    EXPECT_EQ(r->toolTipAt({250, 200}), QStringLiteral("Under")) << "a link going nowhere shows what is under it";
    // The address changes after the tips were registered and nothing is reloaded, so the new text
    // can only come from reading the annotation when asked.
    l.view.annotViews()[0]->pdfPageAnnot()->setLinkURI(QStringLiteral("https://example.org/b"));
    EXPECT_EQ(r->toolTipAt({60, 30}), QStringLiteral("https://example.org/b"));
    l.view.removeAllAnnotViews();
    EXPECT_TRUE(r->toolTipAt({60, 30}).isNull()) << "tips go with their views";
}
