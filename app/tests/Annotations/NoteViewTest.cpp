// Pop-up notes on the page: shown where the file keeps them, typed text
// reaching /Contents, moving and resizing inside the page, closing, notes
// for annotations without a pop-up, and permissions of the note's own file.

#include "AnnotationFixtures.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVAnnotPopTextView.h"
#include "Annotations/MVAnnotationPopTextView.h"
#include "Controls/MVImageButton.h"
#include "DocumentView/PageList/MVPageView.h"

#include "undo/UndoManager.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using annotfixture::Opened;

namespace {

// Puts one PDF page on a real page view and checks its pop-up notes from the widget through the
// annotation model to the saved file. NotePage opens the document, gives its page to the view and
// builds the annotation views. The tests then type, drag, click or send events, and read the
// outcome from the note, from the annotation and from the JSON qpdf gives for the saved file. The
// document is declared before the view, so the view is destroyed first, while its page still
// exists. A failed opening shows in f.list, which the tests assert before anything else.
struct NotePage {
    Opened f;
    MVPageView view;

    NotePage(const QString &path, QSizeF size) : f(path, 1.0), view(QRectF(QPointF(), size)) { init(); }
    NotePage(const QByteArray &pdf, QSizeF size) : f(pdf, 1.0), view(QRectF(QPointF(), size)) { init(); }
    void init()
    {
        // With no animation a note has its final place and visibility as soon as a call returns,
        // so the tests can check geometry without waiting.
        MVAnnotBaseView::setAnimationDuration(0);
        if (!f.page)
            return;
        // The page has to be set before loadPageAnnots(), which builds the annotation views from
        // it.
        view.setPdfPage(f.page);
        view.show();
        view.loadPageAnnots();
    }
    MVAnnotBaseView *openNoteView() const
    {
        // Gives the first view whose note is showing, or null when no note is open. An annotation
        // view may have no note at all, hence the null check first.
        for (MVAnnotBaseView *v : view.annotViews())
            if (v->annotPopTextView() && v->annotPopTextView()->isShowing())
                return v;
        return nullptr;
    }
};

// A press-drag-release of the left button on a widget, positions in its coordinates.
void drag(QWidget *w, const QPointF &from, const QPointF &to)
{
    // sendEvent() delivers at once, so the effects are there when drag() returns. The global
    // position is worked out anew for each event: once the move has shifted the widget, the
    // release maps from its new place.
    auto send = [w](QEvent::Type type, const QPointF &local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // As in Qt's own events, the released button is named as the cause but is no longer among the
    // buttons held.
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QJsonObject popupOf(const QList<QJsonObject> &dicts)
{
    // The first pop-up wins. Without one the result is an empty object, which the caller has to
    // rule out before reading keys from it.
    for (const QJsonObject &d : dicts)
        if (d[QStringLiteral("/Subtype")].toString() == QLatin1String("/Popup"))
            return d;
    return {};
}

} // namespace

TEST(NoteViewTest, SavedOpenNoteShowsAndEditsReachTheFile)
{
    const QString path = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-pr7352.pdf"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "corpus file missing";
    NotePage p(path, QSizeF(450, 250));
    ASSERT_TRUE(p.f.list);
    MVAnnotBaseView *v = p.openNoteView();
    ASSERT_TRUE(v) << "the open pop-up shows when the page's views are built";
    // PDF measures from the bottom of the page and the widget from the top: the top edge is 250 -
    // 176 = 74, the width 365 - 117 = 248 and the height 176 - 30 = 146.
    MVAnnotationPopTextView *note = v->annotPopTextView();
    // /Rect [117 30 365 176] on a 250 high page.
    EXPECT_EQ(note->geometry(), QRect(117, 74, 248, 146));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith(QLatin1String("This Popup annotation")));

    // Typing: every change reaches /Contents.
    note->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(note->textView(), QStringLiteral(" Typed."));
    EXPECT_TRUE(v->pdfPageAnnot()->contents().endsWith(QLatin1String(" Typed.")));
    EXPECT_EQ(v->tootTips(), v->pdfPageAnnot()->contents()) << "the tool tip follows";

    // Resizing stops at 100 x 78; the grip is the bottom-right corner.
    const QPointF grip = note->resizeGripRect().center();
    // The drag asks for 248 - 200 = 48 by 146 - 120 = 26, below the minimum both ways, so width
    // and height are both held at their limits.
    drag(note, grip, grip - QPointF(200, 120));
    EXPECT_EQ(note->size(), QSize(100, 78));
    EXPECT_EQ(v->pdfPageAnnot()->popAnnotRect().size(), QSizeF(100, 78));

    // Moving by the header; a pointer off the page leaves the note where it was.
    drag(note, {60, 10}, {80, 30});
    // The top-left corner stayed at (117, 74) through the resize, and the drag adds (20, 20).
    EXPECT_EQ(note->pos(), QPoint(137, 94));
    // The pointer ends at x = 137 + 60 + 400 = 597 on a page 450 wide. The note is expected to
    // stay put, not to stop at the page edge.
    drag(note, {60, 10}, QPointF(60, 10) + QPointF(400, 0));
    EXPECT_EQ(note->pos(), QPoint(137, 94));

    // Close: /Open false in the saved file, text kept.
    QTest::mouseClick(note->btnClose(), Qt::LeftButton);
    EXPECT_FALSE(v->pdfPageAnnot()->isInitialOpenStatus());
    EXPECT_FALSE(note->isVisible());
    const QString saved = p.f.save(QStringLiteral("note-closed.pdf"));
    const auto dicts = annotfixture::annotDicts(saved);
    const QJsonObject popup = popupOf(dicts);
    ASSERT_FALSE(popup.isEmpty());
    // toBool() reads a missing /Open as false too, which agrees with the default PDF gives that
    // key.
    EXPECT_FALSE(popup[QStringLiteral("/Open")].toBool());
    // The text may sit in any of the annotations, so the loop accepts it wherever it is found.
    bool typed = false;
    for (const QJsonObject &d : dicts)
        typed |= d[QStringLiteral("/Contents")].toString().endsWith(QLatin1String(" Typed."));
    EXPECT_TRUE(typed);
}

TEST(NoteViewTest, AnnotationWithoutPopupGetsOneThatOpens)
{
    NotePage p(annotfixture::everyKindPdf(0), QSizeF(400, 300));
    ASSERT_TRUE(p.f.list);
    const auto square = p.f.annotOfKind(8);
    ASSERT_FALSE(square->popup());
    square->openUndoRedo();
    MVAnnotBaseView *v = p.view.annotView(square);
    ASSERT_TRUE(v);
    auto *undo = p.f.doc->undoManager();
    // Closing the automatic group before and after popTextView() keeps the opening apart from
    // other changes, so a single undo() takes back just that.
    undo->closeAutomaticGroup();
    v->popTextView();
    undo->closeAutomaticGroup();
    ASSERT_TRUE(square->isInitialOpenStatus());
    ASSERT_TRUE(v->annotPopTextView() && v->annotPopTextView()->isVisible());
    EXPECT_EQ(QRectF(v->annotPopTextView()->geometry()), square->popAnnotRect());
    EXPECT_EQ(square->popAnnotRect().size(), QSizeF(200, 150)) << "the default place";

    // Undo closes the note, redo opens it again (saving empties the undo stack).
    undo->undo();
    EXPECT_FALSE(square->isInitialOpenStatus());
    EXPECT_FALSE(v->annotPopTextView()->isVisible());
    undo->redo();
    EXPECT_TRUE(square->isInitialOpenStatus());
    EXPECT_TRUE(v->annotPopTextView()->isVisible());

    const QString saved = p.f.save(QStringLiteral("square-note.pdf"));
    const auto dicts = annotfixture::annotDicts(saved);
    // The -1 start makes an absent annotation fail below: a missing square fails the first
    // assertion, and a missing pop-up can never equal squareAt + 1.
    qsizetype squareAt = -1, popupAt = -1;
    for (qsizetype i = 0; i < dicts.size(); ++i) {
        if (dicts[i][QStringLiteral("/Subtype")].toString() == QLatin1String("/Square"))
            squareAt = i;
        if (dicts[i][QStringLiteral("/Subtype")].toString() == QLatin1String("/Popup"))
            popupAt = i;
    }
    ASSERT_GE(squareAt, 0);
    ASSERT_EQ(popupAt, squareAt + 1) << "right after its parent";
    const QJsonObject popup = dicts[popupAt];
    EXPECT_TRUE(popup[QStringLiteral("/Open")].toBool());
    // qpdf writes an indirect reference as a string such as "7 0 R" and a direct dictionary as an
    // object, so isString() checks that the two annotations refer to each other by reference.
    EXPECT_TRUE(popup[QStringLiteral("/Parent")].isString());
    EXPECT_TRUE(dicts[squareAt][QStringLiteral("/Popup")].isString());
    const QList<double> r = annotfixture::numbers(popup[QStringLiteral("/Rect")]);
    ASSERT_EQ(r.size(), 4);
    // The width must match the default note's 200 points; fabs() allows the corners in either
    // order.
    EXPECT_NEAR(std::fabs(r[2] - r[0]), 200, 0.5);

}

TEST(NoteViewTest, TextIsReadOnlyWhereTheNotesOwnFileForbidsChanges)
{
    const QByteArray plain = annotfixture::everyKindPdf(0);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("plain.pdf")), out = dir.filePath(QStringLiteral("locked.pdf"));
    {
        // The inner scope closes the file, so its bytes are on disk before qpdf reads it.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plain);
    }
    // Changing and extracting are both barred, since the test looks at editing as well as
    // selecting.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                                       QStringLiteral("256"), QStringLiteral("--modify=none"),
                                                       QStringLiteral("--extract=n"), QStringLiteral("--"), in, out}),
              0);
    // Both open side by side; which one has the focus does not matter.
    NotePage locked(out, QSizeF(400, 300));
    NotePage free(plain, QSizeF(400, 300));
    ASSERT_TRUE(locked.f.list && free.f.list);
    // Permissions are read for files by name, as the program opens them.
    locked.f.doc->setFilePath(out);
    for (NotePage *p : {&locked, &free}) {
        const auto note = p->f.annotOfKind(1);
        note->openUndoRedo();
        p->view.annotView(note)->popTextView();
    }
    // The window with full rights is made the active one, so a note that took its rights from the
    // active document would show up as editable in the locked window.
    free.view.activateWindow();
    const auto lockedNote = locked.view.annotView(locked.f.annotOfKind(1))->annotPopTextView();
    const auto freeNote = free.view.annotView(free.f.annotOfKind(1))->annotPopTextView();
    ASSERT_TRUE(lockedNote && freeNote);
    EXPECT_FALSE(lockedNote->textView()->isEditable());
    EXPECT_FALSE(lockedNote->textView()->isSelectable());
    // The unlocked twin is the control: the same annotation opened the same way stays editable, so
    // the difference comes from the file.
    EXPECT_TRUE(freeNote->textView()->isEditable());
    EXPECT_TRUE(freeNote->textView()->isSelectable());
}

TEST(NoteViewTest, StackedNotesPassTheLeaderOnlyOnceThePointerLeftTheUpperOne)
{
    NotePage p(annotfixture::everyKindPdf(0), QSizeF(400, 300));
    ASSERT_TRUE(p.f.list);
    p.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.view));
    const auto square = p.f.annotOfKind(8), circle = p.f.annotOfKind(9);
    MVAnnotBaseView *lower = p.view.annotView(square), *upper = p.view.annotView(circle);
    ASSERT_TRUE(lower && upper);
    lower->popTextView();
    upper->popTextView();
    MVAnnotationPopTextView *lowerNote = lower->annotPopTextView(), *upperNote = upper->annotPopTextView();
    ASSERT_TRUE(lowerNote && upperNote);
    upperNote->raise();

    // The enter event is made by hand, so the result does not hang on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), upperNote->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(upperNote, &enter);
    ASSERT_FALSE(upperNote->mouseHasExited());
    EXPECT_TRUE(upper->isDrawDirectingArea()) << "entering the upper note takes the leader";

    // The handler is called directly, as if the lower note had been entered while the upper one
    // has had no leave event. The request must be turned down.
    lower->popTextViewMouseEntered(lowerNote, nullptr);
    EXPECT_FALSE(lower->isDrawDirectingArea()) << "the pointer is still over the upper note";
    EXPECT_TRUE(upper->isDrawDirectingArea());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(upperNote, &leave);
    EXPECT_TRUE(upperNote->mouseHasExited());
    // This repeats the refused call; what differs is that the upper note has now seen the pointer
    // leave.
    lower->popTextViewMouseEntered(lowerNote, nullptr);
    EXPECT_TRUE(lower->isDrawDirectingArea());
    EXPECT_FALSE(upper->isDrawDirectingArea()) << "one leader at a time";
}
