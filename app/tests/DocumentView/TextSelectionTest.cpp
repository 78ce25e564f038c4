// Text selection by dragging on a real page view, and the clipboard
// commands with the rules that enable them.

#include "../DocumentViewFixtures.h"

#include "document/GXPDFDocSecurity.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "testsupport/TestSupport.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVTextSelector.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QTimer>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace text_selection_tests {

using namespace docviewtest;

namespace {

// "Hello" above "World" on a 300 x 200 page; a second page without text.
QByteArray twoLinePdf()
{
    // A PDF text object starts with a fresh text position, so both Td operands count from the
    // page's origin: the baselines lie at y 150 and y 100, with 24 point type.
    const QByteArray text = "BT /F1 24 Tf 20 150 Td (Hello) Tj ET BT /F1 24 Tf 20 100 Td (World) Tj ET";
    // Objects are numbered by their place in the list, starting at 1, and the references rely on
    // it: the pages are 3 and 5 and the text stream is 4. Inserting an object means renumbering
    // them.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 << /Type /Font "
        "/Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"};
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// A point given in page points (y up) in the page view's coordinates.
QPointF inView(const OpenView &v, double x, double y)
{
    // The flip uses the fixed page height of 200. At a scale of 2, the point (10, 180) becomes
    // (20, 40) in the view. Pages of another height would need their own value.
    const double scale = v.document->scale();
    return QPointF(x * scale, (200 - y) * scale);
}

// Drags on the page view from `from` to `to` through the selector's own loop.
void drag(MVTextSelector *selector, MVPageView *pageView, QPointF from, QPointF to)
{
    // The press is handed to the selector directly and is not sent through Qt, because
    // mouseDownPageView() follows the drag in a loop of its own and returns when the button is
    // released.
    QMouseEvent press(QEvent::MouseButtonPress, from, pageView->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Must be armed before the call below, since the moves and the release can only arrive from
    // inside the selector's loop. Without them the call would not return.
    QTimer::singleShot(0, pageView, [pageView, from, to] {
        QTest::mouseMove(pageView, ((from + to) / 2).toPoint());
        QTest::mouseMove(pageView, to.toPoint());
        QTest::mouseRelease(pageView, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    });
    EXPECT_FALSE(selector->mouseDownPageView(&press, pageView));
}

// The status center is shared by the whole process, so a mode outlives the test that set it. A
// test that depends on a mode has to set it first.
void setMode(qint64 mode)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(MVHandleTypeSelect);
    center->endStatusGroup();
}

} // namespace

TEST(TextSelectionTest, DraggingOverTwoLinesSelectsBothJoined)
{
    OpenView v(FromBytes{}, twoLinePdf());
    ASSERT_TRUE(v.opened());
    MVTextSelector *selector = v.controller->textSelector();
    MVPageView *pageView = v.controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(selector && pageView);

    // Starts above and left of "Hello" and ends just below the baseline of "World", at y 95
    // against 100, so both lines are covered from end to end.
    drag(selector, pageView, inView(v, 10, 180), inView(v, 200, 95));
    EXPECT_FALSE(selector->isSelecting());
    // One rectangle per line, while the string joins the lines with nothing between them.
    EXPECT_EQ(selector->selectedRects().size(), 2);
    EXPECT_EQ(selector->selectedString(), QStringLiteral("HelloWorld"));
    ASSERT_TRUE(selector->graphicObject());
    EXPECT_TRUE(selector->graphicObject()->isComplete());
    EXPECT_EQ(selector->graphicObject()->graphicTpye(), 13);

    // A click keeps what was selected.
    const QPointF click = inView(v, 250, 20).toPoint();
    drag(selector, pageView, click, click);
    EXPECT_EQ(selector->selectedString(), QStringLiteral("HelloWorld"));
    EXPECT_EQ(selector->selectedRects().size(), 2);

    // On the middle of the "H", and in the empty margin.
    EXPECT_TRUE(selector->textExistAtPointPageView(inView(v, 28.7, 158), pageView));
    EXPECT_FALSE(selector->textExistAtPointPageView(inView(v, 280, 20), pageView));

    // Comment mode: Copy puts the string on the clipboard as plain text.
    setMode(1);
    // Cleared first, so that text left by an earlier test cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(v.controller->isCopyEnabled());
    EXPECT_TRUE(v.controller->validateAction("copy:"));
    v.controller->performAction("copy:", nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("HelloWorld"));
    // No other format may come along: pasting in this mode looks for the annotation format, and
    // selected text must not offer it.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});

    // Select All with text selected selects the page's whole text.
    selector->reset();
    // Ends at y 140, below the first baseline but well above the 24 point letters standing on y
    // 100, so only "Hello" is hit.
    drag(selector, pageView, inView(v, 10, 180), inView(v, 60, 140));
    EXPECT_EQ(selector->selectedString(), QStringLiteral("Hello"));
    v.controller->performAction("selectAll:", nullptr);
    EXPECT_EQ(selector->selectedString(), QStringLiteral("HelloWorld"));

    // A page without text selects nothing.
    selector->selectAll(v.controller->pageViewController()->pageViewAtIndex(1));
    // The string is null and not merely empty, and the earlier "HelloWorld" is gone as well.
    EXPECT_TRUE(selector->selectedString().isNull());
    EXPECT_TRUE(selector->selectedRects().isEmpty());
}

TEST(TextSelectionTest, CopyFollowsTheDocumentsPermission)
{
    const QString plain = QDir::temp().filePath(QStringLiteral("qw-i36-plain.pdf"));
    const QString locked = QDir::temp().filePath(QStringLiteral("qw-i36-nocopy.pdf"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(twoLinePdf());
    }
    // "--extract=n" withdraws the right to copy, and the empty user password still lets the
    // document open without a prompt.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                              {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                               QStringLiteral("--extract=n"), QStringLiteral("--"), plain, locked}),
              0);
    QFile in(locked);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The view works on bytes in memory, so both files can be removed right after this.
    OpenView v(FromBytes{}, in.readAll());
    QFile::remove(plain);
    QFile::remove(locked);
    ASSERT_TRUE(v.opened());
    // Confirms the precondition. If the restriction had not taken effect, the checks below would
    // be testing nothing.
    ASSERT_FALSE(v.document->docSecurity()->canCopy());
    setMode(1);
    MVPageView *pageView = v.controller->pageViewController()->pageViewAtIndex(0);
    drag(v.controller->textSelector(), pageView, inView(v, 10, 180), inView(v, 200, 95));
    // The permission does not hinder selecting; it is the copying that is refused.
    ASSERT_EQ(v.controller->textSelector()->selectedString(), QStringLiteral("HelloWorld"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(v.controller->validateAction("copy:"));
    // Performed although validation said no: the command must refuse by itself, and the text
    // "before" shows that it left the clipboard alone.
    v.controller->performAction("copy:", nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST(ClipboardRulesTest, EnablingByModeAndClipboard)
{
    OpenView v(FromBytes{}, twoLinePdf());
    ASSERT_TRUE(v.opened());
    const auto put = [](const char *format) {
        auto *data = new QMimeData;
        if (format)
            data->setData(QString::fromLatin1(format), "x");
        // The clipboard takes ownership of the data object, which is why it is allocated with new
        // and not deleted.
        QGuiApplication::clipboard()->setMimeData(data);
    };
    // Modes 1 and 4 accept annotations and mode 3 accepts form fields. The same format in another
    // mode, such as annotations in mode 3, does not enable Paste.
    struct Case {
        qint64 mode;
        const char *format; // null: plain text
        bool paste;
    } cases[] = {
        {1, "MVAnnotPBoard", true}, {4, "MVAnnotPBoard", true}, {1, "MVFieldPBoard", false},
        {1, nullptr, false},        {3, "MVFieldPBoard", true}, {3, "MVAnnotPBoard", false},
        {3, nullptr, false},        {2, nullptr, false},        {0, "MVAnnotPBoard", false},
        {-1, "MVFieldPBoard", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << (c.format ? c.format : "text"));
        setMode(c.mode);
        if (c.format) {
            put(c.format);
        } else {
            // Text first, even when annotations were copied too.
            auto *data = new QMimeData;
            // Both private formats are present as well, so Paste is off because of the text and
            // not for lack of data: mode 3 would accept the field format on its own.
            data->setText(QStringLiteral("text"));
            data->setData(QStringLiteral("MVAnnotPBoard"), "x");
            data->setData(QStringLiteral("MVFieldPBoard"), "x");
            QGuiApplication::clipboard()->setMimeData(data);
        }
        EXPECT_EQ(v.controller->isPasteEnable(), c.paste);
        EXPECT_EQ(v.controller->validateAction("paste:"), c.paste);
        // Nothing is selected: no copy, cut or delete in any mode.
        EXPECT_FALSE(v.controller->validateAction("copy:"));
        EXPECT_FALSE(v.controller->validateAction("cut:"));
        EXPECT_FALSE(v.controller->validateAction("delete:"));
        // A page without annotations has nothing to select in comment mode.
        EXPECT_FALSE(v.controller->validateAction("selectAll:"));
    }
}

TEST(ClipboardRulesTest, MenuRowsAndModeCommands)
{
    OpenView v(FromBytes{}, twoLinePdf());
    ASSERT_TRUE(v.opened());
    // Earlier tests leave their mode behind, so view mode is set explicitly before the rows are
    // checked.
    setMode(0);
    struct Row {
        const char *action;
        bool enabled;
    } rows[] = {{"click_Print_MenuItem:", true},         {"click_Send_File_MenuItem:", true},
                {"click_Properties_MenuItem:", true},    {"click_Edit_Text_Image_MenuItem:", true},
                {"click_Find_Next_MenuItem:", false},    {"click_Find_Previous_MenuItem:", false},
                {"click_Save_MenuItem:", false},         {"deselectAll:", true}};
    for (const Row &r : rows) {
        // Having a handler and being enabled are separate questions: "click_Save_MenuItem:" is
        // answered by the controller but disabled for this newly opened document.
        SCOPED_TRACE(r.action);
        EXPECT_TRUE(v.controller->respondsToAction(r.action));
        EXPECT_EQ(v.controller->validateAction(r.action), r.enabled);
    }
    // The split, optimise and converter commands wait for their tools.
    for (const char *action : {"rotateClockwise:", "editText:", "deleteAll:", "addTextBox:",
                               "addBookmark:", "deleteBookmark:"})
        EXPECT_FALSE(v.controller->respondsToAction(action)) << action;

    // The edit text and images toggle, twice from view mode.
    QAction item(QStringLiteral("Edit Text & Images"));
    // The toggle rewrites the text of the item passed to it. Two calls do not lead back to the
    // start: mode 0 goes to 2, and leaving edit mode ends in 1.
    v.controller->click_Edit_Text_Image_MenuItem(&item);
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), 2);
    EXPECT_EQ(item.text(), QStringLiteral("Close Edit Text && Images"));
    v.controller->click_Edit_Text_Image_MenuItem(&item);
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), 1);
    EXPECT_EQ(item.text(), QStringLiteral("Edit Text && Images"));

    // A handleType of -2 only marks rows where it is not compared. The rows run in sequence on the
    // same status, so "clickAddText:" starts from mode 0, left by "handTool:", and has to switch
    // to mode 2 itself.
    struct Tool {
        const char *action;
        qint64 mode, handleType, handleObject;
    } tools[] = {{"editTextAndImages:", 2, -2, -1}, {"selectTool:", 1, -2, -1}, {"handTool:", 0, -2, -1},
                 {"clickAddText:", 2, 1, 100},      {"clickAddImage:", 2, 1, 101}};
    for (const Tool &t : tools) {
        SCOPED_TRACE(t.action);
        v.controller->performAction(t.action, nullptr);
        EXPECT_EQ(MVStatusCenter::share()->mainMode(), t.mode);
        if (t.handleType != -2) {
            EXPECT_EQ(MVStatusCenter::share()->handleType(), t.handleType);
        }
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), t.handleObject);
    }
    v.controller->performAction("click_Properties_MenuItem:", nullptr);
    // The properties command has no window of its own to look for; its effect is that the left
    // side bar changes to panel type 3.
    EXPECT_EQ(v.controller->leftSideBarController()->type(), 3);
}

} // namespace text_selection_tests
