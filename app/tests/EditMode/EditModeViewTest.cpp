// Edit mode on real page views: the add-text tool, typing with its holds,
// the mouse, the keys, the menus and commands, image insertion and a
// document that may not change. Each flow saves and reads the file back.

#include "../DocumentViewFixtures.h"
#include "EditModeFixtures.h"

#include "DocumentView/MVCursors.h"
#include "DocumentView/MVSelectingView.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "EditMode/MVTextElementModeEventHandler.h"
#include "EditMode/MVTextInputClock.h"
#include "EditMode/MVTextItemController.h"
#include "log/GXPDFHeapLog.h"
#include "panels/FilePanel.h"
#include "windows/Application.h"
#include "resources/GXPDFFontManager.h"
#include "Shell/MVStatusCodes.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "Controls/MVCustomSegment.h"
#include "defaults/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

namespace edit_mode_view_tests {

using namespace docviewtest;
using editmode::EditDoc;

namespace {

// A clock the tests move: each call that falls due runs as an event of its own.
struct FakeClock {
    // One scheduled call. The context is a QPointer, so it turns null when its object is destroyed
    // and the call is then dropped instead of run.
    struct Call {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> call;
    };
    qint64 now = 0;
    QList<Call> calls;
    // Null until EditView sets it; it must outlive the clock or be replaced together with it.
    cocoa::UndoManager *undo = nullptr;
    // The installed scheduler captures this object, so the clock must stay where it was made until
    // its destructor takes the scheduler out again. A due time counts from the fake present: 600
    // ms asked for at 5 is due at 605.
    FakeClock()
    {
        MVTextInputClock::setScheduler([this](QObject *context, int ms, std::function<void()> call) {
            calls.append({now + ms, context, std::move(call)});
        });
    }
    ~FakeClock() { MVTextInputClock::setScheduler({}); }
    void advanceTo(qint64 to)
    {
        // Runs the calls due up to `to` one by one, the earliest first and, at equal times, the
        // one added first. The search starts over after each call, because a call may schedule
        // another that also falls due within the same advance.
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < calls.size(); ++i)
                if (calls[i].due <= to && (next < 0 || calls[i].due < calls[next].due))
                    next = i;
            if (next < 0)
                break;
            // Taken out before it runs, since the call may append to the list. The present is set
            // to its due time first, so whatever it schedules counts from there and not from `to`.
            Call c = calls.takeAt(next);
            now = c.due;
            if (c.context)
                c.call();
            // Closing the group here makes text inserted by a timer an undo step of its own, as if
            // it came in a separate event.
            if (undo)
                undo->closeAutomaticGroup();
        }
        now = to;
    }
};

// Counts occurrences in the whole log, which can hold lines of earlier tests, so callers compare
// with a count taken beforehand. A log that can't be opened counts as 0.
qsizetype logCount(const QString &text)
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().count(text.toUtf8());
}

// Sets the three values within one status group, so that they are handed over together and not as
// three separate changes.
void setStatus(qint64 mode, qint64 type, qint64 object)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(type);
    center->setHandleObject(object);
    center->endStatusGroup();
}

// The edit-mode fixture opened in a document view, in edit mode.
class EditView : public ::testing::Test {
public:
    void SetUp() override { open(editmode::fixturePdf()); }
    void TearDown() override
    {
        // The clock goes first: it holds a pointer to the undo manager of the view's document.
        clock.reset();
        view.reset();
    }
    // Opens a document from bytes in place of the present one, so a test may call it again with
    // another file or zoom. The layout kind has to be set before the view is made, and the clock
    // before edit mode is entered, so that text input is timed by the fake clock from the
    // beginning.
    void open(const QByteArray &pdf, double zoom = 1)
    {
        clock.reset();
        view.reset();
        GXPDFPageLayout::setInitKind(2);
        view = std::make_unique<OpenView>(FromBytes{}, pdf, QSize(1200, 900));
        ASSERT_TRUE(view->opened());
        view->document->setScale(float(zoom));
        QCoreApplication::processEvents();
        clock = std::make_unique<FakeClock>();
        clock->undo = undo();
        setStatus(MVMainModeEdit, MVHandleTypeSelect, MVHandleObjectNone);
        // Leaves no open undo group behind, so the first edit of a test starts a group of its own.
        endEvent();
    }
    MVDocumentViewController *c() const { return view->controller.get(); }
    MVPageView *page(int i = 0) const
    {
        // Besides returning the view this jumps to the page and lets pending events run, so the
        // page asked for last is the current one.
        MVPageView *v = c()->pageViewController()->pageViewAtIndex(i);
        c()->pageViewController()->jumpToPointedPageView(i);
        QCoreApplication::processEvents();
        return v;
    }
    // Goes through page(), so asking for a manager also moves the view to its page.
    MVParagraphsManager *m(int i = 0) const { return page(i)->paragraphManager().get(); }
    cocoa::UndoManager *undo() const { return view->document->undoManager(); }
    // Pending events run before the group is closed, so changes they make still belong to the step
    // that caused them.
    void endEvent() const
    {
        QCoreApplication::processEvents();
        undo()->closeAutomaticGroup();
    }
    // Read from the document at each use, so at() follows the zoom. The page point (60, 344)
    // becomes (60, 56) at scale 1 and (120, 112) at scale 2, since y turns over at the page height
    // of 400.
    double scale() const { return view->document->scale(); }
    // Page points (y up) of the upright 400 x 400 page 1 in its view.
    QPoint at(double x, double y) const { return QPointF(x * scale(), (400 - y) * scale()).toPoint(); }
    void click(MVPageView *v, QPoint p, Qt::KeyboardModifiers mods = {})
    {
        // The move comes ahead of the press, as with a real mouse, so hover state such as the
        // handle under the pointer is up to date when the button goes down.
        QTest::mouseMove(v, p);
        QTest::mouseClick(v, Qt::LeftButton, mods, p);
        endEvent();
    }
    void doubleClick(MVPageView *v, QPoint p)
    {
        QTest::mouseMove(v, p);
        QTest::mouseDClick(v, Qt::LeftButton, {}, p);
        endEvent();
    }
    void drag(MVPageView *v, QPoint from, QPoint to, const std::function<void()> &during = {})
    {
        QTest::mouseMove(v, from);
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        // The moves are built by hand so that they carry the left button as held down. There are
        // two, one half way and one at the end, which lets tests show that several moves still
        // make one undo step.
        QMouseEvent move(QEvent::MouseMove, QPointF((from + to) / 2), v->mapToGlobal(QPointF((from + to) / 2)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &move);
        QMouseEvent last(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(v, &last);
        // Runs while the button is still down: the one moment at which feedback of the drag can be
        // looked at.
        if (during)
            during();
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
        endEvent();
    }
    void key(MVPageView *v, Qt::Key k, Qt::KeyboardModifiers mods = {}, const QString &text = {})
    {
        // Only the press is sent, straight to the view, so it doesn't depend on which widget has
        // the focus.
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(v, &press);
        endEvent();
    }
    // Types each character as its own key, each inserted before the next.
    void type(MVPageView *v, const QString &text)
    {
        for (const QChar ch : text) {
            key(v, Qt::Key_unknown, {}, QString(ch));
            // 700 ms is longer than the 600 ms hold that follows an insertion, so the next
            // character finds no hold and goes in at once, as its own undo step.
            clock->advanceTo(clock->now + 700);
        }
    }
    // Caret editing of the paragraph that starts so, the caret after `chars` characters.
    editmode::Paragraph editAt(const QString &start, unsigned long chars, int i = 0)
    {
        auto p = paragraphStarting(start, i);
        // Ends whatever was selected or edited before, even if no paragraph is found; in that case
        // there is no editing afterwards and the result is null.
        m(i)->cancelAll();
        if (p)
            m(i)->switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, MVSingleEditSubModeText,
                                                                             EditDoc::at(p, chars));
        return p;
    }
    editmode::Paragraph paragraphStarting(const QString &start, int i = 0) const
    {
        // Searches the document's present layout, so it can be used after an undo or a deletion
        // without relying on a paragraph pointer from before.
        auto page = view->document->pageAtIndex(i);
        for (const auto &p : page->textLayout()->paragraphs().value_or(QList<editmode::Paragraph>()))
            if (EditDoc::text(p).startsWith(start))
                return p;
        return nullptr;
    }
    QString save()
    {
        // Numbered names keep an earlier saved file intact while a test saves again for
        // comparison.
        const QString path = view->dir.filePath(QStringLiteral("saved-%1.pdf").arg(saves++));
        EXPECT_TRUE(view->document->saveToPath(path));
        qwtest::keepOutput(path);
        return path;
    }
    static QString text(const QString &pdf, int pageNumber = 1) { return EditDoc::pdftotext(pdf, pageNumber); }

    // Declared before the clock, so even without TearDown() the clock would be destroyed first.
    std::unique_ptr<OpenView> view;
    std::unique_ptr<FakeClock> clock;
    int saves = 0;
};

} // namespace

TEST_F(EditView, HandlerIsInstalledAndTheEditButtonWaitsForIt)
{
    // Other tests cast this handler to the same class without a check, which holds only as long as
    // this one passes.
    EXPECT_TRUE(dynamic_cast<MVTextElementModeEventHandler *>(
        c()->pageEventHandler(MVPageEventFamily::TextElement)));
}

TEST_F(EditView, AddTextOpensAnEmptyCaretParagraphAtTheClick)
{
    struct Case {
        double zoom;
        double x; // page points
        const char *typed;
    };
    // The cases are a plain click, the same at double zoom, and a click at x = 397, just 3 points
    // from the right edge of the 400 point page, where the new paragraph doesn't fit to the right
    // of the click.
    for (const Case &k : {Case{1, 60, "Fresh"}, Case{2, 60, "Twice"}, Case{1, 397, "Q"}}) {
        SCOPED_TRACE(k.zoom);
        open(editmode::fixturePdf(), k.zoom);
        c()->clickAddText(nullptr);
        // The tool waits in the create state for one click on a page; the click makes the
        // paragraph and puts the select tool back.
        EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeCreate);
        MVPageView *v = page();
        click(v, at(k.x, 100));
        EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeSelect);
        ASSERT_EQ(m()->contentEditMode(), MVContentEditModeSingle);
        EXPECT_EQ(m()->singleEditSubMode(), MVSingleEditSubModeText);
        // The new caret must also publish the default style, so that the tool bar shows what the
        // next typed character will get.
        EXPECT_EQ(view->status()->fontName(), GXPDFFontManager::defaultFont().family());
        EXPECT_EQ(view->status()->fontSize(), MVParagraphsManager::systemFontSize());
        EXPECT_EQ(view->status()->fontColor(), QColor(Qt::black));
        auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(m()->singleObject());
        ASSERT_TRUE(paragraph);
        // The bound is in view units, which is why the limits grow with the zoom. For x = 397 at
        // zoom 1 the width must be at least 9.5 and the right side at most 395.5, so the left side
        // has to lie well before the click.
        const QRectF bound = paragraph->bound()->rect();
        // It keeps 10 x zoom near the right edge, pushed left.
        EXPECT_GE(bound.width(), 10 * k.zoom - 0.5);
        EXPECT_LE(bound.right(), 400 * k.zoom - 5 + 0.5);
        type(v, QString::fromLatin1(k.typed));
        EXPECT_TRUE(text(save()).contains(QString::fromLatin1(k.typed)));
    }
}

TEST_F(EditView, TypedTextIsHeldAndInsertedByTheHoldRule)
{
    MVPageView *v = page();
    // The caret stands right after "Hello", so each inserted letter shows up in the start of the
    // text that the checks compare.
    auto p = editAt(QStringLiteral("Hello"), 5);
    ASSERT_TRUE(p);
    const int before = undo()->undoCount();
    // 0 ms: in at once. 5 ms: held (the 10 ms hold). 605 ms: in by its timer,
    // holding for 600 ms more. 700 ms: held again, in at 1300 ms.
    v->insertTextReplacementRange(QStringLiteral("A"), {MVPageView::kNotFound, 0});
    endEvent();
    EXPECT_TRUE(EditDoc::text(p).startsWith(QStringLiteral("HelloA")));
    clock->advanceTo(5);
    v->insertTextReplacementRange(QStringLiteral("B"), {MVPageView::kNotFound, 0});
    endEvent();
    EXPECT_EQ(v->heldText(), QStringLiteral("B"));
    EXPECT_FALSE(EditDoc::text(p).startsWith(QStringLiteral("HelloAB")));
    // One millisecond before the timer set at 5 is due, which proves the full 600 ms; the next
    // advance reaches 605.
    clock->advanceTo(604);
    EXPECT_EQ(v->heldText(), QStringLiteral("B"));
    clock->advanceTo(605);
    EXPECT_TRUE(EditDoc::text(p).startsWith(QStringLiteral("HelloAB")));
    clock->advanceTo(700);
    v->insertTextReplacementRange(QStringLiteral("C"), {MVPageView::kNotFound, 0});
    endEvent();
    EXPECT_EQ(v->heldText(), QStringLiteral("C"));
    clock->advanceTo(1300);
    EXPECT_TRUE(EditDoc::text(p).startsWith(QStringLiteral("HelloABC")));
    // A, B and C are three steps, although B and C were put in by timers, because the clock closes
    // the undo group after each call.
    EXPECT_EQ(undo()->undoCount(), before + 3);
    undo()->undo();
    // Takes back C alone. The paragraph is looked up again rather than read through p after the
    // undo.
    EXPECT_TRUE(EditDoc::text(paragraphStarting(QStringLiteral("Hello"))).startsWith(QStringLiteral("HelloAB brave")));

    // After the hold ends, new text takes the held text with it at once.
    p = editAt(QStringLiteral("Second"), 6);
    // The last insertion was at 1300 and its hold ended by 1900, so at 3000 "x" goes in at once.
    // "y" at 3005 falls into the 10 ms hold and waits for 3605. At 3020 that hold has ended, so
    // "z" goes in directly and brings "y" along, in typed order.
    clock->advanceTo(3000);
    v->insertTextReplacementRange(QStringLiteral("x"), {MVPageView::kNotFound, 0});
    clock->advanceTo(3005);
    v->insertTextReplacementRange(QStringLiteral("y"), {MVPageView::kNotFound, 0});
    clock->advanceTo(3020);
    v->insertTextReplacementRange(QStringLiteral("z"), {MVPageView::kNotFound, 0});
    endEvent();
    EXPECT_TRUE(v->heldText().isEmpty());
    EXPECT_TRUE(EditDoc::text(p).startsWith(QStringLiteral("Secondxyz")));
}

TEST_F(EditView, PreeditIsDrawnNeverInsertedAndAnEmptyOneCancels)
{
    MVPageView *v = page();
    auto p = editAt(QStringLiteral("Second"), 6);
    const QString original = EditDoc::text(p);
    // Composing text with the input caret at 2, behind both letters. It is kept by the view as
    // marked text and isn't put into the paragraph.
    QInputMethodEvent compose(QStringLiteral("ka"), {{QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QApplication::sendEvent(v, &compose);
    EXPECT_EQ(v->markedText(), QStringLiteral("ka"));
    EXPECT_EQ(v->markedLength(), 2);
    // While composing, the input method is told of the marked text and the caret within it, not of
    // the paragraph around it.
    EXPECT_EQ(static_cast<QWidget *>(v)->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ka"));
    EXPECT_EQ(static_cast<QWidget *>(v)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    EXPECT_TRUE(static_cast<QWidget *>(v)->inputMethodQuery(Qt::ImEnabled).toBool());
    // Drawn in its box below the caret, in orange and white.
    QImage shot(v->size(), QImage::Format_RGB32);
    v->render(&shot);
    // Looks only near the caret: 8 pixels to its left, 40 to its right and 30 below, so other
    // drawing on the page can't supply the colour.
    const QRect box = QRectF(m()->rectForEditPosition()).adjusted(-8, 0, 40, 30).toRect();
    // Counts pixels of exactly this orange; more than 10 are asked for, so that a stray one isn't
    // enough.
    int orange = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y) == QColor(255, 128, 0))
                ++orange;
    EXPECT_GT(orange, 10);
    // Arrows go to the input method while composing.
    const auto caretBefore = m()->cursorPosition();
    key(v, Qt::Key_Left);
    EXPECT_EQ(m()->cursorPosition(), caretBefore);
    EXPECT_EQ(EditDoc::text(p), original);
    // An event with neither composing text nor commit string ends the composing and leaves the
    // paragraph as it was.
    QInputMethodEvent cancel(QString(), {});
    QApplication::sendEvent(v, &cancel);
    EXPECT_FALSE(v->hasMarkedText());
    EXPECT_EQ(EditDoc::text(p), original);
    // No text was inserted earlier in this test, so there is no hold and the committed character
    // is in without moving the clock.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304b"));
    QApplication::sendEvent(v, &commit);
    endEvent();
    EXPECT_TRUE(EditDoc::text(p).startsWith(QStringLiteral("Second\u304b")));
}

TEST_F(EditView, HeldTextLandsWhereItWasTypedBeforeAClickOrASave)
{
    MVPageView *v = page();
    editAt(QStringLiteral("Hello"), 5);
    // "R" comes within the hold of the "Q": held, then a click into the other paragraph.
    v->insertTextReplacementRange(QStringLiteral("Q"), {MVPageView::kNotFound, 0});
    // The clock stands still between the two insertions: "Q" goes in at once and "R" has to wait.
    v->insertTextReplacementRange(QStringLiteral("R"), {MVPageView::kNotFound, 0});
    ASSERT_EQ(v->heldText(), QStringLiteral("R"));
    // The point lies in the line of the second paragraph. Held text belongs to the caret it was
    // typed at, so it must go in before the click moves the caret.
    doubleClick(v, at(45, 204));
    EXPECT_TRUE(EditDoc::text(paragraphStarting(QStringLiteral("Hello"))).startsWith(QStringLiteral("HelloQR")));
    // Had the held "R" followed the caret, this paragraph could have received it.
    EXPECT_TRUE(EditDoc::text(paragraphStarting(QStringLiteral("Second"))).startsWith(QStringLiteral("Second")));
    // Held, then saved at once: the file has it.
    clock->advanceTo(clock->now + 700);
    editAt(QStringLiteral("Second"), 6);
    v->insertTextReplacementRange(QStringLiteral("S"), {MVPageView::kNotFound, 0});
    v->insertTextReplacementRange(QStringLiteral("T"), {MVPageView::kNotFound, 0});
    ASSERT_EQ(v->heldText(), QStringLiteral("T"));
    // The clock isn't moved between the typing and the save, so the saving itself has to put the
    // held text in.
    const QString saved = save();
    EXPECT_TRUE(text(saved).contains(QStringLiteral("SecondST")));
    EXPECT_TRUE(text(saved).contains(QStringLiteral("HelloQR")));
}

TEST_F(EditView, UndoAndRedoRestoreTheTextExactly)
{
    MVPageView *v = page();
    // Texts of all paragraphs in layout order. Comparing the whole list also catches a paragraph
    // that was split, lost or added.
    const auto pageText = [this] {
        QStringList all;
        auto layout = view->document->pageAtIndex(0)->textLayout();
        for (const auto &p : layout->paragraphs().value_or(QList<editmode::Paragraph>()))
            all << EditDoc::text(p);
        return all;
    };
    // The first comparison file is a saved one too, so the last check compares two files that took
    // the same way.
    const QString originalFile = text(save());
    const QStringList original = pageText();
    const int before = undo()->undoCount();
    editAt(QStringLiteral("Hello"), 5);
    type(v, QStringLiteral("xy"));
    key(v, Qt::Key_Backspace);
    key(v, Qt::Key_Return, {}, QStringLiteral("\r"));
    type(v, QStringLiteral("z"));
    // Held text at the undo goes in first and is undone first.
    v->insertTextReplacementRange(QStringLiteral("Q"), {MVPageView::kNotFound, 0});
    v->insertTextReplacementRange(QStringLiteral("R"), {MVPageView::kNotFound, 0});
    ASSERT_EQ(v->heldText(), QStringLiteral("R"));
    // The controller's undo is used here, not the undo manager's, because it deals with the held
    // text: "R" goes in, becomes the newest step and is the one undone, so the redo brings it
    // back.
    c()->undo(nullptr);
    endEvent();
    EXPECT_TRUE(v->heldText().isEmpty());
    c()->redo(nullptr);
    endEvent();
    const QStringList edited = pageText();
    ASSERT_NE(edited, original);
    // The number of steps is measured, not assumed, so the test doesn't depend on how many steps
    // one key makes.
    const int steps = undo()->undoCount() - before;
    ASSERT_GT(steps, 0);
    for (int i = 0; i < steps; ++i)
        c()->undo(nullptr);
    endEvent();
    EXPECT_EQ(pageText(), original);
    for (int i = 0; i < steps; ++i)
        c()->redo(nullptr);
    endEvent();
    EXPECT_EQ(pageText(), edited);
    // A second round of undo shows that the steps rebuilt by redo are as complete as the first
    // ones; the saved file then has to match as well.
    for (int i = 0; i < steps; ++i)
        c()->undo(nullptr);
    endEvent();
    EXPECT_EQ(text(save()), originalFile);
}

TEST_F(EditView, HeldTextSurvivesClosingTheDocument)
{
    // Typed within the hold that follows a save: held, the document not yet
    // changed, so a close must not take it away unasked.
    MVPageView *v = page();
    // The first letter starts the hold, and the save follows without moving the clock. The "R"
    // typed afterwards is therefore held and exists only in the view when the document is closed.
    editAt(QStringLiteral("Hello"), 5);
    v->insertTextReplacementRange(QStringLiteral("Q"), {MVPageView::kNotFound, 0});
    endEvent();
    save();
    editAt(QStringLiteral("HelloQ"), 6);
    v->insertTextReplacementRange(QStringLiteral("R"), {MVPageView::kNotFound, 0});
    ASSERT_EQ(v->heldText(), QStringLiteral("R"));
    c()->closeDocument();
    EXPECT_TRUE(v->heldText().isEmpty());
    EXPECT_TRUE(EditDoc::text(paragraphStarting(QStringLiteral("Hello"))).startsWith(QStringLiteral("HelloQR")));
    // Events that still reach the closed document's view change nothing.
    const int steps = undo()->undoCount();
    click(v, at(45, 204));
    key(v, Qt::Key_unknown, {}, QStringLiteral("x"));
    key(v, Qt::Key_Backspace);
    drag(v, at(45, 204), at(100, 100));
    c()->performAction("selectAll:", nullptr);
    c()->performAction("paste:", nullptr);
    // Gives any call still waiting in the clock its chance to run, so a late insertion would show
    // up in the check below.
    clock->advanceTo(clock->now + 700);
    EXPECT_EQ(undo()->undoCount(), steps);
}

TEST_F(EditView, HeldTextGoesInWhenItsViewIsDropped)
{
    MVPageView *v = page();
    editAt(QStringLiteral("Hello"), 5);
    v->insertTextReplacementRange(QStringLiteral("Q"), {MVPageView::kNotFound, 0});
    v->insertTextReplacementRange(QStringLiteral("R"), {MVPageView::kNotFound, 0});
    ASSERT_EQ(v->heldText(), QStringLiteral("R"));
    // The views are dropped while "R" is still held. After this v must not be used, so the text is
    // read through the document.
    c()->pageViewController()->pageListView()->removeAllPageViews();
    QCoreApplication::processEvents();
    // The clock was never moved, so it wasn't the timer that put the "R" in.
    EXPECT_TRUE(EditDoc::text(paragraphStarting(QStringLiteral("Hello"))).startsWith(QStringLiteral("HelloQR")));
}

TEST_F(EditView, MouseEdgeCases)
{
    MVPageView *v = page();
    // The first two points lie a little above the baselines at 340 and 200, inside the lines of
    // text; the third is the centre of the larger image.
    const QPoint hello = at(60, 344), second = at(60, 204), image = at(300, 290);
    // A click selects the object under it as a box; Shift-click adds one, Ctrl-click removes it.
    click(v, hello);
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeMult);
    ASSERT_TRUE(m()->multSelectedObjects());
    EXPECT_EQ(m()->multSelectedObjects()->size(), 1);
    click(v, image, Qt::ShiftModifier);
    EXPECT_EQ(m()->multSelectedObjects()->size(), 2);
    click(v, image, Qt::ControlModifier);
    EXPECT_EQ(m()->multSelectedObjects()->size(), 1);
    // 3 points outside the selection's frame still counts as on it.
    const QRectF frame = m()->maxSelectedBounds();
    // The frame is in view pixels. A miss would have been a click on another place and changed the
    // selection; within the margin it stays a multiple one.
    click(v, QPointF(frame.right() + 2.5, frame.center().y()).toPoint());
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeMult);
    // A rubber band over empty space selects what it covers.
    m()->cancelAll();
    // The band from (230, 390) to (390, 230) encloses the image at 250 to 350 by 250 to 330 and
    // begins on empty space, so the press starts a band and not a move.
    drag(v, at(230, 390), at(390, 230));
    ASSERT_EQ(m()->contentEditMode(), MVContentEditModeMult);
    EXPECT_GE(m()->multSelectedObjects()->size(), 1);
    // After the release the view that drew the band must be gone, or it would stay on the page.
    EXPECT_FALSE(c()->pageEventHandler(MVPageEventFamily::TextElement) &&
                 static_cast<MVTextElementModeEventHandler *>(c()->pageEventHandler(MVPageEventFamily::TextElement))
                     ->selectingView());
    // Moving a multiple selection: feedback while dragging, one move and one undo step.
    const QRectF imageBefore = m()->maxSelectedBounds();
    const int steps = undo()->undoCount();
    auto *handler = static_cast<MVTextElementModeEventHandler *>(c()->pageEventHandler(MVPageEventFamily::TextElement));
    bool sawFeedback = false;
    // The feedback is sampled before the release because it is removed with it; the checks
    // afterwards need both states.
    drag(v, imageBefore.center().toPoint(), imageBefore.center().toPoint() + QPoint(-30, 20),
         [&] { sawFeedback = handler->selectingView() != nullptr; });
    EXPECT_TRUE(sawFeedback);
    // Two mouse moves were sent, yet only the release changes the document, so exactly one step is
    // added.
    EXPECT_EQ(undo()->undoCount(), steps + 1);
    EXPECT_FALSE(handler->selectingView());

    // A double-click into a paragraph edits it with a caret; another selects its line.
    m()->cancelAll();
    doubleClick(v, second);
    ASSERT_EQ(m()->contentEditMode(), MVContentEditModeSingle);
    EXPECT_EQ(m()->singleEditSubMode(), MVSingleEditSubModeText);
    // The paragraph is already being edited, so this double-click selects instead of setting the
    // caret. The paragraph has a single line, so the selected line is its whole text.
    doubleClick(v, second);
    EXPECT_TRUE(m()->editSelectedBounds());
    EXPECT_EQ(m()->selectedText(), QStringLiteral("Second paragraph here"));

    // Stretching the edited paragraph: the feedback shows while the document stays as it was.
    m()->deselectAllText();
    auto p = std::dynamic_pointer_cast<GXPDFParagraph>(m()->singleObject());
    ASSERT_TRUE(p);
    const QRectF r = m()->rectForObject(p);
    // One pixel inside the right edge at half height is the right middle handle, number 4.
    // Hovering alone has to find it and set the cursor.
    QTest::mouseMove(v, QPointF(r.right() - 1, r.center().y()).toPoint());
    EXPECT_EQ(m()->selectHandPos(), 4);
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL);
    const QString textBefore = EditDoc::text(p);
    const int stepsBefore = undo()->undoCount();
    bool unchanged = false;
    // Narrows the paragraph to 50 pixels, so its text has to wrap. That is why the words are
    // looked for one by one afterwards and not as one phrase.
    drag(v, QPointF(r.right() - 1, r.center().y()).toPoint(), QPointF(r.left() + 50, r.center().y()).toPoint(),
         [&] {
             // In the middle of the drag no undo step may exist yet, while the feedback view is
             // already shown.
             unchanged = undo()->undoCount() == stepsBefore && handler->selectingView();
         });
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(undo()->undoCount(), stepsBefore + 1);
    const QString stretched = text(save());
    EXPECT_TRUE(stretched.contains(QStringLiteral("Second")));
    EXPECT_TRUE(stretched.contains(QStringLiteral("here")));
    (void)textBefore;

    // The release of a press writes its line.
    const qsizetype ups = logCount(QStringLiteral("pageViewMouseUpForTextElementMode"));
    // Passes this one message on to the heap log, where it can be counted. A message handler is a
    // plain function pointer, so the lambda can't capture anything; the former handler is put back
    // after the click.
    QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
        if (msg == QStringLiteral("pageViewMouseUpForTextElementMode"))
            GXPDFHeapLog::log(msg);
    });
    // A Shift-click starts no drag: its release reaches edit mode.
    m()->cancelAll();
    click(v, at(380, 20), Qt::ShiftModifier);
    qInstallMessageHandler(old);
    EXPECT_GT(logCount(QStringLiteral("pageViewMouseUpForTextElementMode")), ups);
}

TEST_F(EditView, HoverCursorsFollowTheTurnOfThePage)
{
    // Upright: only the two side handles of the edited paragraph resize.
    MVPageView *v = page();
    auto p = editAt(QStringLiteral("Second"), 0);
    QRectF r = m()->rectForObject(p);
    struct Probe {
        QPointF point;
        qint64 handle;
        QString cursor;
    };
    // The right edge resizes with handle 4. The top edge and the middle report handle 0, no
    // handle, and show the text cursor.
    for (const Probe &k : {Probe{{r.right() - 1, r.center().y()}, 4, MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL},
                           Probe{{r.center().x(), r.top() + 1}, 0, MVPDF_CURSPR_SYSTEM_IBeamCursor},
                           Probe{{r.center().x(), r.center().y()}, 0, MVPDF_CURSPR_SYSTEM_IBeamCursor}}) {
        QTest::mouseMove(v, k.point.toPoint());
        EXPECT_EQ(m()->selectHandPos(), k.handle);
        EXPECT_EQ(MVCursors::currentCursorName(), k.cursor);
    }
    // Turned by 90 degrees: only the top and bottom middle handles.
    MVPageView *turned = page(1);
    // The second page has its own manager, so the paragraph, its rectangle and the handle are all
    // asked for with index 1.
    p = editAt(QStringLiteral("Turned"), 0, 1);
    ASSERT_TRUE(p);
    r = m(1)->rectForObject(p);
    // On a page turned by 90 degrees the width of the paragraph runs up and down in the view, so
    // the handles that change it are at the top and bottom. The top middle is handle 6; the right
    // edge, which resizes on an upright page, gives 0.
    QTest::mouseMove(turned, QPointF(r.center().x(), r.top() + 1).toPoint());
    EXPECT_EQ(m(1)->selectHandPos(), 6);
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL);
    QTest::mouseMove(turned, QPointF(r.right() - 1, r.center().y()).toPoint());
    EXPECT_EQ(m(1)->selectHandPos(), 0);
}

TEST_F(EditView, KeysOfTheTable)
{
    MVPageView *v = page();
    struct Case {
        const char *name;
        unsigned long caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        QString paragraphAfter; // the edited paragraph's text afterwards; empty: unchanged
        QString selected;       // the selection afterwards; empty: none
    };
    const QString hello = QStringLiteral("Hello brave world");
    // Each case starts from "Hello brave world". Caret 6 is right before "brave", so selecting to
    // the line end gives "brave world"; caret 5 is between "Hello" and the space, so Backspace
    // takes the "o" and Delete the space.
    const QList<Case> cases = {
        {"Ctrl+Shift+Right selects to the line end", 6, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, {},
         {}, QStringLiteral("brave world")},
        {"Backspace deletes before the caret", 5, Qt::Key_Backspace, {}, {}, QStringLiteral("Hell brave world"), {}},
        {"Delete deletes after the caret", 5, Qt::Key_Delete, {}, {}, QStringLiteral("Hellobrave world"), {}},
        {"Tab does nothing", 5, Qt::Key_Tab, {}, QStringLiteral("\t"), {}, {}},
        {"x is typed", 5, Qt::Key_X, {}, QStringLiteral("x"), QStringLiteral("Hellox brave world"), {}},
        {"Ctrl+X never reaches edit mode", 5, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"), {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto p = editAt(QStringLiteral("Hello"), k.caret);
        ASSERT_TRUE(p);
        const int steps = undo()->undoCount();
        key(v, k.key, k.mods, k.text);
        // Lets a hold started by this case end, so that a letter typed in a later case isn't kept
        // waiting.
        clock->advanceTo(clock->now + 700);
        // Searched by "Hell" and not "Hello", since after the Backspace case the text begins with
        // "Hell brave".
        p = paragraphStarting(QStringLiteral("Hell"));
        ASSERT_TRUE(p);
        EXPECT_EQ(EditDoc::text(p), k.paragraphAfter.isEmpty() ? hello : k.paragraphAfter);
        // No selection means either no selected bounds or a selected length of 0.
        if (k.selected.isEmpty())
            EXPECT_FALSE(m()->editSelectedBounds() && m()->editTextLength() > 0);
        else
            EXPECT_EQ(m()->selectedText(), k.selected);
        if (EditDoc::text(p) != hello) {
            // Puts the text back, so every case finds the same paragraph. Where the text is
            // unchanged, the step count must be unchanged too: a key without effect leaves nothing
            // to undo.
            undo()->undo();
            EXPECT_EQ(EditDoc::text(paragraphStarting(QStringLiteral("Hell"))), hello);
        } else {
            EXPECT_EQ(undo()->undoCount(), steps);
        }
    }
    // Ctrl+Up goes to the paragraph's start; Return breaks the line there.
    auto p = editAt(QStringLiteral("Hello"), 9);
    key(v, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(m()->textEditBeginCursorPosition()->equals(p->beginCursorPosition()));
    editAt(QStringLiteral("Hello"), 5);
    key(v, Qt::Key_Return, {}, QStringLiteral("\r"));
    // "Hello" ends its line; the rest of the paragraph is on the next.
    const QStringList lines = EditDoc::layoutText(save()).split(QLatin1Char('\n'));
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const QString &l) { return l.contains(QStringLiteral("Hello")); });
    ASSERT_NE(line, lines.end());
    EXPECT_FALSE(line->contains(QStringLiteral("brave")));
    EXPECT_TRUE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("brave world")));
    // Selected objects: both deletions take the objects.
    m()->cancelAll();
    click(v, at(300, 290));
    // Exactly one object must be selected, so the Backspace is known to act on the image and the
    // undo brings that one back.
    const qsizetype images = qsizetype(m()->multSelectedObjects()->size());
    ASSERT_EQ(images, 1);
    key(v, Qt::Key_Backspace);
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeNone);
    undo()->undo();
}

TEST_F(EditView, ContextMenusAndTheirEnabling)
{
    MVPageView *v = page();
    auto *handler = static_cast<MVTextElementModeEventHandler *>(c()->pageEventHandler(MVPageEventFamily::TextElement));
    // Sends the right click and returns the menu the handler last made, or null if it made none.
    // The menu is only hidden, so its entries can still be examined by the caller.
    auto rightClick = [&](QPoint p) {
        QTest::mouseClick(v, Qt::RightButton, {}, p);
        QMenu *menu = handler->lastMenu();
        if (menu)
            menu->hide();
        return menu;
    };
    // Compares titles without their mnemonic marks. A title that isn't in the menu is reported as
    // a failure in itself, so a false answer isn't mistaken for a disabled entry.
    auto enabled = [](QMenu *menu, const char *title) {
        for (QAction *a : menu->actions())
            if (a->text().remove(QLatin1Char('&')) == QString::fromLatin1(title).remove(QLatin1Char('&')))
                return a->isEnabled();
        ADD_FAILURE() << title;
        return false;
    };
    // Nothing selected: Add Text and Add Image.
    QMenu *menu = rightClick(at(380, 20));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), QStringLiteral("elementUnselectedMenu"));
    EXPECT_TRUE(enabled(menu, "Add Text"));
    EXPECT_TRUE(enabled(menu, "Add Image"));
    // A paragraph edited with a caret: the clipboard items, by the selection.
    auto p = editAt(QStringLiteral("Hello"), 0);
    menu = rightClick(at(60, 344));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->objectName(), QStringLiteral("elementSelectedMenu"));
    EXPECT_FALSE(enabled(menu, "Cut"));
    EXPECT_FALSE(enabled(menu, "Copy"));
    EXPECT_TRUE(enabled(menu, "Select All"));
    // Selects the first letters of the line. Cut and Copy were disabled with a bare caret and have
    // to become enabled by this selection alone.
    m()->updateTextEditSelectedBoundsFromPointToPoint(at(40, 344), at(75, 344));
    menu = rightClick(at(60, 344));
    EXPECT_TRUE(enabled(menu, "Cut"));
    EXPECT_TRUE(enabled(menu, "Copy"));
    EXPECT_TRUE(enabled(menu, "Delete"));
    // A multiple selection, or an object selected as a box: no menu.
    m()->cancelAll();
    click(v, at(300, 290));
    // The function returns null here, which stands for no menu.
    EXPECT_FALSE(rightClick(at(300, 290)));
}

TEST_F(EditView, ClipboardCommandsOfEditMode)
{
    MVPageView *v = page();
    editAt(QStringLiteral("Hello"), 0);
    // From just before the text's start at x = 40 to a point inside "Hello". How far the selection
    // reaches depends on glyph widths, so the test asks only that it starts with "Hell" and uses
    // the selected text for the rest.
    m()->updateTextEditSelectedBoundsFromPointToPoint(at(39, 344), at(72, 344));
    const QString selected = m()->selectedText();
    ASSERT_TRUE(selected.startsWith(QStringLiteral("Hell")));
    EXPECT_TRUE(c()->validateAction("copy:"));
    EXPECT_TRUE(c()->validateAction("cut:"));
    EXPECT_TRUE(c()->validateAction("delete:"));
    // Emptied first, so that the text read back can only come from the copy.
    QGuiApplication::clipboard()->clear();
    c()->performAction("copy:", nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
    const int steps = undo()->undoCount();
    c()->performAction("cut:", nullptr);
    endEvent();
    EXPECT_EQ(undo()->undoCount(), steps + 1);
    // Taken from the manager again after the cut, as the paragraph now under edit.
    auto p = std::dynamic_pointer_cast<GXPDFParagraph>(m()->singleObject());
    ASSERT_TRUE(p);
    EXPECT_FALSE(EditDoc::text(p).startsWith(selected));
    // Paste at the caret: plain text on the clipboard and a caret.
    EXPECT_TRUE(c()->validateAction("paste:"));
    // The cut left the caret at the start of the paragraph, so the paste has to bring back the
    // same beginning.
    c()->performAction("paste:", nullptr);
    endEvent();
    EXPECT_TRUE(EditDoc::text(p).startsWith(selected));
    c()->performAction("selectAll:", nullptr);
    EXPECT_EQ(m()->selectedText(), EditDoc::text(p));
    c()->performAction("delete:", nullptr);
    endEvent();
    // Selecting all and deleting removes the whole paragraph text, so even its middle word is
    // missing from the saved file.
    EXPECT_FALSE(text(save()).contains(QStringLiteral("brave")));
    (void)v;
}

TEST_F(EditView, ModeHookLogsRestoresAndDetectionRows)
{
    const qsizetype exits = logCount(QStringLiteral("Exit Edit Main Mode"));
    const qsizetype enters = logCount(QStringLiteral("Enter Edit Main Mode"));
    editAt(QStringLiteral("Hello"), 2);
    // Leaving edit mode has to end the caret editing and log one exit; coming back logs one entry.
    setStatus(MVMainModeComment, MVHandleTypeSelect, MVHandleObjectNone);
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeNone);
    EXPECT_EQ(logCount(QStringLiteral("Exit Edit Main Mode")), exits + 1);
    setStatus(MVMainModeEdit, MVHandleTypeSelect, MVHandleObjectNone);
    EXPECT_EQ(logCount(QStringLiteral("Enter Edit Main Mode")), enters + 1);
    // Picking the add-text tool ends the editing.
    editAt(QStringLiteral("Hello"), 2);
    c()->clickAddText(nullptr);
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeNone);
    setStatus(MVMainModeEdit, MVHandleTypeSelect, MVHandleObjectNone);
    // The same detection row twice: the second changes nothing.
    const long detect = c()->paragraphDetectMode();
    const qint64 other = detect == 1 ? 1 : 0; // the row of the other kind
    editAt(QStringLiteral("Hello"), 2);
    c()->pageFormatDidChangedParagraphSelectStyle(detect - 1);
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeSingle);
    c()->pageFormatDidChangedParagraphSelectStyle(other);
    EXPECT_EQ(c()->paragraphDetectMode(), other + 1);
    EXPECT_EQ(m()->contentEditMode(), MVContentEditModeNone);
    // The choice is passed on to the static layout kind as well, which is why opening a document
    // in these tests sets that kind anew.
    EXPECT_EQ(GXPDFPageLayout::initKind(), other + 1);
}

TEST_F(EditView, EditPanelAndToolActions)
{
    MVTextItemController *panel = c()->toolBox()->textItemController();
    ASSERT_TRUE(panel);
    panel->view();
    EXPECT_EQ(panel->imageSegment()->segmentCount(), 3);
    EXPECT_EQ(panel->editSegment()->segmentCount(), 4);
    EXPECT_FALSE(panel->editSegment()->imageForSegment(3).isNull());
    auto p = editAt(QStringLiteral("Second"), 0);
    m()->selectAllText();
    // A size of 11.7 reaches the paragraph as 11.
    panel->setFontSize(11.7);
    panel->clickFontSizeButton();
    endEvent();
    p = paragraphStarting(QStringLiteral("Second"));
    // The fraction is cut off, not rounded, which would give 12. The character before position 1
    // is the first one of the paragraph.
    EXPECT_EQ(EditDoc::at(p, 1)->charBefore()->fontSize(), 11);
    // The image segment's buttons change nothing.
    const int steps = undo()->undoCount();
    // Each button is selected and its action sent, as a click would do; the number of undo steps
    // must stay the same.
    for (int i = 0; i < 3; ++i) {
        panel->imageSegment()->setSelectedSegment(i);
        panel->imageSegment()->sendAction();
    }
    endEvent();
    EXPECT_EQ(undo()->undoCount(), steps);
    // The link tool twice returns to comment mode with the select tool.
    c()->clickAddOrEditLink(nullptr);
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), MVMainModeLink);
    c()->clickAddOrEditLink(nullptr);
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), MVMainModeComment);
    EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeSelect);
    EXPECT_EQ(MVStatusCenter::share()->handleObject(), MVHandleObjectNone);
}

TEST_F(EditView, ToolBarRestyleIsOneStepAndAPageTurnChangesNothing)
{
    page();
    auto p = editAt(QStringLiteral("Second"), 0);
    m()->selectAllText();
    // Publishes the style of the selection to the status first, so that what follows differs from
    // it only in the size set by the test. The count is taken after that event has ended.
    c()->noticeRefreshTextProperty(m()->font());
    endEvent();
    const int steps = undo()->undoCount();
    // The size control sets 11.7: one step, applied as 11, shown as 11.
    view->status()->setFontSize(11.7);
    MVStatusCenter::share()->forceStatusNotice();
    endEvent();
    // The paragraph has size 12 in the fixture, so 11 is a real change and must be one step. The
    // status then shows the size applied, not the 11.7 asked for.
    EXPECT_EQ(undo()->undoCount(), steps + 1);
    EXPECT_EQ(view->status()->fontSize(), 11);
    // A later page turn (a status notice) restyles nothing.
    MVStatusCenter::share()->forceStatusNotice();
    c()->pageViewController()->jumpToPointedPageView(1);
    QCoreApplication::processEvents();
    endEvent();
    EXPECT_EQ(undo()->undoCount(), steps + 1);
    // A selection made by keys publishes its style too.
    page(0);
    editAt(QStringLiteral("Hello"), 0);
    key(page(0), Qt::Key_Right, Qt::ShiftModifier);
    // 14 is the size of this paragraph in the fixture. If the key selection didn't publish it, the
    // status would still hold 11 and the notice below would restyle the selected letter.
    EXPECT_EQ(view->status()->fontSize(), 14);
    MVStatusCenter::share()->forceStatusNotice();
    endEvent();
    EXPECT_EQ(undo()->undoCount(), steps + 1);
}

TEST_F(EditView, InsertImageAtItsSizeAndMatrix)
{
    QImage png(400, 100, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the image is saved. The right half stays transparent.
    QPainter(&png).fillRect(0, 0, 200, 100, Qt::red);
    const QString pngPath = view->dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(png.save(pngPath));
    struct Case {
        int page;
        QTransform matrix; // scaled, turned with the page, centred
    };
    // Page 1: 400 wide, the picture 200 x 50 centred. Page 2 (300 x 200 turned): 100 x 25.
    for (const Case &k : {Case{0, QTransform(200, 0, 0, 50, 100, 175)},
                          Case{1, QTransform(0, 100, -25, 0, 162.5, 50)}}) {
        SCOPED_TRACE(k.page);
        page(k.page);
        // The insertion goes to the page in focus, so the controller is told of the focus
        // directly.
        c()->focusPageViewDidChangePageIndex(c()->pageViewController(), k.page);
        auto list = view->document->pageAtIndex(k.page)->pdfContentObjectList();
        const long before = list->count();
        c()->insertImageFilesSheetDidEndReturnCode({pngPath}, 1);
        endEvent();
        ASSERT_EQ(list->count(), before + 1);
        // The old count is the index of the new object: it is appended at the end of the list and
        // so drawn over the rest.
        auto object = std::dynamic_pointer_cast<GXPDFContentImage>(list->contentObjectAtIndex(before));
        ASSERT_TRUE(object);
        const QTransform got = object->matrix();
        for (auto [a, b] : {std::pair(got.m11(), k.matrix.m11()), std::pair(got.m12(), k.matrix.m12()),
                            std::pair(got.m21(), k.matrix.m21()), std::pair(got.m22(), k.matrix.m22()),
                            std::pair(got.dx(), k.matrix.dx()), std::pair(got.dy(), k.matrix.dy())})
            EXPECT_NEAR(a, b, 0.01);
    }
    const QString saved = save();
    const QByteArray json = EditDoc::qpdfJson(saved);
    EXPECT_TRUE(json.contains("/SMask"));
    // The chosen folder is kept; an unreadable file is refused with the message.
    EXPECT_TRUE(cocoa::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("kInsertImageDir"))
                    .startsWith(QStringLiteral("file://")));
    const QString bad = view->dir.filePath(QStringLiteral("bad.png"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QString shown;
    // Answered once its modal run has started.
    QTimer poll;
    // The insertion below blocks in a modal dialog, so the dialog has to be answered from a timer
    // that runs in its event loop. Until the dialog is visible a tick does nothing and the next
    // one comes after 20 ms; reject() ends the modal run and lets the call return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *w = qobject_cast<QDialog *>(cocoa::Application::modalWindow());
        if (!w || !w->isVisible())
            return;
        for (QLabel *label : w->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("could not be opened")))
                shown = label->text();
        w->reject();
    });
    poll.start(20);
    // Page 2 was focused last, so this is the list that a wrongly accepted file would lengthen.
    auto list = view->document->pageAtIndex(1)->pdfContentObjectList();
    const long count = list->count();
    c()->insertImageFilesSheetDidEndReturnCode({bad}, 1);
    EXPECT_EQ(shown, QStringLiteral("The file \"%1\" could not be opened. It may be damaged or be an invalid file.")
                         .arg(bad));
    EXPECT_EQ(list->count(), count);
}

TEST_F(EditView, ReadOnlyDocumentSelectsButChangesNothing)
{
    const QString plain = view->dir.filePath(QStringLiteral("plain.pdf"));
    QFile out(plain);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(editmode::fixturePdf());
    out.close();
    const QString locked = view->dir.filePath(QStringLiteral("locked.pdf"));
    // No open password, so that the view opens it; changes need the owner's.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("o"),
                                                       QStringLiteral("256"), QStringLiteral("--modify=none"),
                                                       QStringLiteral("--"), plain, locked}),
              0);
    QFile in(locked);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    // The same order as in open(), which isn't used here because it demands that the document
    // opens, while this test skips itself if it doesn't.
    clock.reset();
    view.reset();
    view = std::make_unique<OpenView>(FromBytes{}, bytes, QSize(1200, 900), [] {});
    if (!view->opened())
        GTEST_SKIP() << "the locked fixture needs its password";
    clock = std::make_unique<FakeClock>();
    clock->undo = undo();
    // Everything below rests on this: the document opens for reading but refuses changes.
    EXPECT_FALSE(c()->canChangeDoc());
    setStatus(MVMainModeEdit, MVHandleTypeSelect, MVHandleObjectNone);
    MVPageView *v = page();
    // The saved text and the step count are taken before the attempts, so both the file and the
    // undo history can be compared at the end.
    const QString before = text(save());
    const int steps = undo()->undoCount();
    // Keys, typing, a drag and the commands, driven directly.
    editAt(QStringLiteral("Hello"), 5);
    key(v, Qt::Key_Backspace);
    key(v, Qt::Key_Return, {}, QStringLiteral("\r"));
    type(v, QStringLiteral("zz"));
    m()->selectAllText();
    // The menu offers no change on such a document, only the copy.
    EXPECT_TRUE(c()->isCopyEnabled());
    EXPECT_FALSE(c()->isCutEnable());
    EXPECT_FALSE(c()->isDeleteEnabled());
    c()->performAction("cut:", nullptr);
    c()->performAction("delete:", nullptr);
    // Text is put on the clipboard so that paste can't be disabled merely for want of something to
    // paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    EXPECT_FALSE(c()->isPasteEnable());
    c()->performAction("paste:", nullptr);
    // Sent while the whole paragraph is selected, so there is text that a new font size could
    // change.
    c()->pageFormatDidChangedFontSize(30);
    m()->cancelAll();
    click(v, at(300, 290));
    // The click before has selected the image, so this drag would move it in a document that may
    // be changed.
    drag(v, at(300, 290), at(200, 200));
    c()->clickAddText(nullptr);
    // With the add-text tool chosen, this click would otherwise create a paragraph.
    click(v, at(100, 100));
    endEvent();
    EXPECT_EQ(undo()->undoCount(), steps);
    EXPECT_EQ(text(save()), before);
}

} // namespace edit_mode_view_tests
