// Page events by tool mode on a document with link annotations, and the PDF
// actions the links trigger, driven through the real window with QTest.

#include "ProgramTestSupport.h"

#include "action/GXPDFAction.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "DocumentView/MVCursors.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "DocumentView/MVPageEventHandler.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Forms/MVFieldBaseView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_dispatch_tests {

using namespace qwapptest;

namespace {

// Three 300 x 200 pages; page 1 holds four links: to page 3, a web link, a
// launch of a PDF beside the document and a launch of a script.
QByteArray linkedPdf()
{
    // The position in the list is the object number: the pages are objects 3 to 5 and the links 6
    // to 9. The order in /Annots gives the indices used by link(): 0 jumps to object 5, the third
    // page, 1 is the web link, 2 the PDF and 3 the script. PDF heights count from the bottom, so
    // links 0 and 1, from 120 to 180 on a page 200 high, form the upper row.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [6 0 R 7 0 R 8 0 R 9 0 R] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
         "<< /Type /Annot /Subtype /Link /Rect [20 120 120 180] /Border [0 0 0] /Dest [5 0 R /XYZ 0 200 0] >>",
         "<< /Type /Annot /Subtype /Link /Rect [150 120 280 180] /A << /S /URI /URI (example.com/a%20b) >> >>",
         "<< /Type /Annot /Subtype /Link /Rect [20 20 120 80] /A << /S /Launch /F (other.PDF) >> >>",
         "<< /Type /Annot /Subtype /Link /Rect [150 20 280 80] /A << /S /Launch /F (tool.sh) >> >>"},
        "%PDF-1.7\n");
}

// Stands in for the real tools of one handler family and writes down which events reach it.
// Several recorders share one log, so the log also shows the order between families. The log is
// borrowed and must outlive the recorder.
class Recorder : public MVPageEventHandler {
public:
    Recorder(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                         QMouseEvent *) override { note("down"); }
    void pageViewMouseUpPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                       QMouseEvent *) override { note("up"); }
    void pageViewMouseMovedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                          QMouseEvent *) override { note("moved"); }
    void pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                            QMouseEvent *) override { note("dragged"); }
    void pageViewRightMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                              QMouseEvent *) override { note("right"); }
    void pageViewKeyDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                       QKeyEvent *) override { note("key"); }

private:
    // The name and the event are joined with a colon: the recorder named "text" notes a press as
    // "text:down".
    void note(const char *what) { m_log->append(m_name + QLatin1Char(':') + QLatin1String(what)); }
    QString m_name;
    QStringList *m_log;
};

// Opens the linked PDF in the real window with a recorder for each of three handler families.
// Opened targets go to m_opened and handled events to m_log, so a test can compare both with exact
// lists.
class PageDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Settings live in the temporary folder, so an answer stored by one test reaches neither
        // the next test nor the user's own settings. This comes before the window is created.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        // Targets meant for the system are only listed, and true reports them as opened, so no
        // browser or other program starts during the tests.
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            m_opened << target;
            return true;
        });
        // Written by qpdf from our objects, as another producer would.
        const QString raw = m_dir.filePath(QStringLiteral("raw.pdf"));
        ASSERT_TRUE(writeFile(raw, linkedPdf()));
        ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"), raw, path(QStringLiteral("links.pdf"))}), 0);
        ASSERT_TRUE(writeFile(path(QStringLiteral("other.PDF")), plainPdf(1)));
        ASSERT_TRUE(writeFile(path(QStringLiteral("tool.sh")), "#!/bin/sh\ntouch owned\n"));
        // The script gets the execute bit while start.desktop is left without it, so the refusal
        // tests cover a runnable file as well as one known by its kind.
        QFile::setPermissions(path(QStringLiteral("tool.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(writeFile(path(QStringLiteral("notes.txt")), "notes\n"));
        ASSERT_TRUE(writeFile(path(QStringLiteral("start.desktop")), "[Desktop Entry]\nExec=true\n"));

        m_window = MVDocumentWindowController::documentWindowController();
        m_window->window()->resize(1000, 800);
        m_window->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window->window()));
        m_document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path(QStringLiteral("links.pdf"))));
        ASSERT_TRUE(m_document);
        m_controller = m_document->documentViewController();
        ASSERT_TRUE(m_controller && m_controller->pageViewController());
        QTest::qWait(20);
        // From here on the recorders take the place of the handlers for these families. They are
        // installed after the document is shown, because the controller exists only then.
        m_controller->setPageEventHandler(MVPageEventFamily::Annotation, std::make_shared<Recorder>("annotation", &m_log));
        m_controller->setPageEventHandler(MVPageEventFamily::TextElement, std::make_shared<Recorder>("text", &m_log));
        m_controller->setPageEventHandler(MVPageEventFamily::Form, std::make_shared<Recorder>("form", &m_log));
    }
    void TearDown() override
    {
        // The opener captured this fixture, and the workspace is shared by the process, so it has
        // to be cleared before the fixture goes.
        cocoa::Workspace::sharedWorkspace().setOpener({});
        m_document.reset();
        MVDocumentController::destroyShared();
        // Objects handed to deleteLater() wait for an event loop, and none runs between tests.
        // Sending the deferred deletes here destroys them while the log and the folder still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    MVPageViewController *pages() const { return m_controller->pageViewController(); }
    MVPageView *firstPage() const { return pages()->pageViewAtIndex(0); }
    // Looks the annotation up anew on each call, in /Annots order. An index outside 0 to 3 gives a
    // null pointer, which linkPoint() would dereference.
    std::shared_ptr<GXPDFPageAnnot> link(int i) const
    {
        return GXPDFPageAnnots::pdfObject(firstPage()->pdfPage())->annots().value(i);
    }
    // The centre of a link, in the page view.
    QPoint linkPoint(int i) const { return link(i)->rect().normalized().center().toPoint(); }
    // Between the first two links, in view wherever they are.
    QPoint offLinks() const
    {
        // In page units, link 0 ends at 120 and link 1 starts at 150, so the point lies at 135,
        // level with the centres of both. Normalizing makes sure that left is less than right
        // before the two are compared.
        const QRectF a = link(0)->rect().normalized(), b = link(1)->rect().normalized();
        return QPointF((a.right() + b.left()) / 2, a.center().y()).toPoint();
    }
    // Sets both values inside one status group. The tests use mode 0 for view, 1 for comment, 2
    // for edit, 3 for form, 4 for link and -1 for no tool mode; in comment mode, handle type 0 is
    // the select tool.
    static void setMode(qint64 mode, qint64 handleType)
    {
        MVStatusCenter *center = MVStatusCenter::share();
        center->beginStatusGroup();
        center->setMainMode(mode);
        center->setHandleType(handleType);
        center->endStatusGroup();
    }
    // A move without buttons straight to the page view, whatever the
    // platform's pointer does.
    void moveOver(const QPointF &at)
    {
        QMouseEvent move(QEvent::MouseMove, at, firstPage()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers before it returns, so the cursor and the log can be checked on the
        // next line.
        QCoreApplication::sendEvent(firstPage(), &move);
    }
    // The focus page may change some time after the jump is asked for, hence the wait. Tests that
    // click on links call this first, so that page 1 is in view.
    void showFirstPage()
    {
        pages()->jumpToPointedPageView(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return pages()->indexOfFocusPageView() == 0; }, 5000));
    }
    // The kinds used below are 0 for go-to, 1 for launch, 2 for a web link, 4 for named, 5 for
    // submit and 8 for script. The action belongs to m_document, whichever document has the focus.
    std::shared_ptr<GXPDFAction> newAction(long kind)
    {
        return GXPDFAction::pdfObjectKind(m_document.get(), kind);
    }

    QTemporaryDir m_dir;
    MVDocumentWindowController *m_window = nullptr;
    std::shared_ptr<MVDocument> m_document;
    MVDocumentViewController *m_controller = nullptr;
    QStringList m_log;
    QStringList m_opened;
};

} // namespace

// Runs one click per row and compares the exact list of handler calls. A press that follows a link
// never reaches a handler, while a press in a tool mode may go to two families, the mode's own
// first and then the form handler.
TEST_F(PageDispatchTest, PressesGoToTheModesFamiliesAndViewModeFollowsLinks)
{
    ASSERT_EQ(link(0)->kind(), quint32(GXPDFPageAnnotKindLink));
    struct Case {
        const char *name;
        qint64 mode;
        qint64 handleType;
        bool onLink;
        // Puts a form field view on top of link 0 before the click.
        bool fieldOverLink;
        // Expected log in order, press and release together; an empty list means that no handler
        // was called.
        QStringList records;
        bool jumps;
    } cases[] = {
        {"view mode on a link follows it", 0, -1, true, false, {}, true},
        {"view mode: a field view over the link wins", 0, -1, true, true, {"form:down"}, false},
        {"view mode off links goes to the form handler", 0, -1, false, false, {"form:down"}, false},
        {"comment mode with the select tool follows the link; the release is the tools'", 1, 0, true, false,
         {"annotation:up"}, true},
        {"comment mode with a tool goes to the annotation tools", 1, 1, true, false,
         {"annotation:down", "form:down", "annotation:up"}, false},
        {"edit mode", 2, 0, true, false, {"text:down", "form:down", "text:up"}, false},
        {"form mode", 3, 0, true, false, {"form:down", "form:up"}, false},
        {"link mode", 4, 0, true, false, {"annotation:down", "annotation:up"}, false},
        {"no tool mode drops everything", -1, -1, true, false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showFirstPage();
        setMode(c.mode, c.handleType);
        // A guarded pointer, which turns null by itself if the page view deletes the field.
        QPointer<MVFieldBaseView> field;
        if (c.fieldOverLink) {
            // Its own events aside: only the link test is looked at here.
            field = new MVFieldBaseView(link(0)->rect(), firstPage());
            field->setAttribute(Qt::WA_TransparentForMouseEvents);
            firstPage()->addFieldSubview(field);
        }
        // Cleared after the scroll and the mode change, so the list holds only what the click
        // causes.
        m_log.clear();
        const QPoint at = c.onLink ? linkPoint(0) : offLinks();
        QTest::mouseClick(firstPage(), Qt::LeftButton, {}, at);
        EXPECT_EQ(m_log, c.records);
        if (c.jumps) {
            // Link 0 leads to the third page, which is index 2.
            EXPECT_TRUE(QTest::qWaitFor([this] { return pages()->indexOfFocusPageView() == 2; }, 5000));
        } else {
            EXPECT_EQ(pages()->indexOfFocusPageView(), 0);
        }
        firstPage()->removeFieldSubview(field);
    }
}

// Covers what the click table leaves out: moves, drags, keys, right presses and missing handlers.
// The cursor name shows whether the link test hit, and the log shows whether the event went on to
// a handler.
TEST_F(PageDispatchTest, ViewModeShowsTheHandOverLinksAndPassesNothingElse)
{
    showFirstPage();
    setMode(0, -1);
    m_log.clear();
    moveOver(linkPoint(0));
    EXPECT_EQ(MVCursors::currentCursorName(), QStringLiteral("system_handpointing"));
    moveOver(offLinks());
    EXPECT_EQ(MVCursors::currentCursorName(), QStringLiteral("system_openhand"));

    // Drag, release and keys reach no handler in view mode.
    QTest::mousePress(firstPage(), Qt::LeftButton, {}, offLinks());
    const QPointF dragTo = offLinks() + QPointF(0, 10);
    // Built by hand because the left button must count as held during the move; this is what makes
    // it a drag and not a plain move.
    QMouseEvent drag(QEvent::MouseMove, dragTo, firstPage()->mapToGlobal(dragTo), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(firstPage(), &drag);
    QTest::mouseRelease(firstPage(), Qt::LeftButton, {}, dragTo.toPoint());
    QTest::keyClick(firstPage(), Qt::Key_A);
    // Only the press went through. The drag, the release and the key after it left no entry.
    EXPECT_EQ(m_log, QStringList{"form:down"});

    // Comment mode with the select tool: the hand over a link, no handler.
    setMode(1, 0);
    m_log.clear();
    moveOver(linkPoint(1));
    EXPECT_EQ(MVCursors::currentCursorName(), QStringLiteral("system_handpointing"));
    EXPECT_TRUE(m_log.isEmpty());
    // Off the links the same move does reach the annotation handler, so the empty log above is due
    // to the link and not to the mode.
    moveOver(offLinks());
    EXPECT_EQ(m_log, QStringList{"annotation:moved"});

    // Right presses are kept in every mode, also without a tool mode.
    for (qint64 mode : {qint64(-1), qint64(0), qint64(2)}) {
        // The x position changes with the mode, 29, 30 and 32, so an event kept from an earlier
        // round cannot pass for the new one.
        SCOPED_TRACE(mode);
        setMode(mode, 0);
        m_log.clear();
        QTest::mousePress(firstPage(), Qt::RightButton, {}, QPoint(30 + int(mode), 40));
        ASSERT_TRUE(m_controller->mouseEvent());
        EXPECT_EQ(m_controller->mouseEvent()->position().toPoint(), QPoint(30 + int(mode), 40));
        // Only edit mode has a handler for the right press here; in the other two modes the
        // controller keeps the event and the log stays empty.
        EXPECT_EQ(m_log, mode == 2 ? QStringList{"text:right"} : QStringList{});
        QTest::mouseRelease(firstPage(), Qt::RightButton, {}, QPoint(30, 40));
    }

    // Without handlers installed the events are dropped.
    for (auto family : {MVPageEventFamily::Annotation, MVPageEventFamily::TextElement, MVPageEventFamily::Form})
        m_controller->setPageEventHandler(family, nullptr);
    // Comment mode with a tool would send this click to the annotation and form handlers, which
    // are now null.
    setMode(1, 1);
    QTest::mouseClick(firstPage(), Qt::LeftButton, {}, offLinks());
    EXPECT_EQ(pages()->indexOfFocusPageView(), 0);
}

// The rows build on each other through the stored settings and must stay in this order. The first
// refuses with the box ticked, and the second still gets a question, so a refusal is not stored.
// The third ticks and accepts, after which the web and mail rows expect no box, while ftp goes on
// asking.
TEST_F(PageDispatchTest, WebLinksOpenOnlyAfterOkAndOnlyWebAndMailSchemesMayStopAsking)
{
    setMode(0, -1);
    struct Case {
        const char *name;
        QString uri;
        // Answer of the box (null: no box may show) and whether to tick it.
        QString answer;
        bool tick;
        QStringList opened;
    } cases[] = {
        {"refused", "https://example.com/x", "Do Not Open", true, {}},
        {"refusal with the box ticked still asks", "https://example.com/x", "OK", false, {"https://example.com/x"}},
        {"a bare name gets http, an escaped space stays single", "example.com/a%20b c", "OK", true,
         {"http://example.com/a%20b%20c"}},
        {"ticked: web links no longer ask", "https://example.com/y", QString(), false, {"https://example.com/y"}},
        {"mail links share the answer", "mailto:someone@example.com", QString(), false, {"mailto:someone@example.com"}},
        {"other schemes ask every time", "ftp://example.com/f", "OK", false, {"ftp://example.com/f"}},
        {"and cannot be ticked away", "ftp://example.com/g", "OK", true, {"ftp://example.com/g"}},
        {"still asking", "ftp://example.com/h", "Do Not Open", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is queued before trigger(), because the box opens and closes inside that
        // call. The locals it captures by reference therefore still exist when it runs.
        ModalScript script;
        QStringList texts;
        bool tickable = false;
        if (!c.answer.isNull())
            script.add([&](QWidget *modal) {
                for (QLabel *label : modal->findChildren<QLabel *>())
                    texts << label->text();
                auto *box = modal->findChild<QCheckBox *>();
                // The tick box may be present but hidden, so visibility counts as well. For ftp
                // links it stays false, and the tick asked for by the row is then left out.
                tickable = box && box->isVisible();
                if (c.tick && tickable)
                    box->setChecked(true);
                click(buttonTitled(modal, c.answer));
            });
        m_opened.clear();
        auto action = newAction(2);
        ASSERT_TRUE(action);
        action->setUri(c.uri);
        action->trigger();
        // Zero means that the scripted box did show up; otherwise its step would still be waiting.
        EXPECT_EQ(script.remaining(), 0);
        EXPECT_EQ(m_opened, c.opened);
        if (!c.answer.isNull()) {
            EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("The document is trying to connect to")));
            EXPECT_EQ(tickable, !c.uri.startsWith(QLatin1String("ftp")));
        }
    }
    // The stored answer is the web-link key's only.
    EXPECT_TRUE(cocoa::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("processOpenWebLinkAction")));
    EXPECT_FALSE(cocoa::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("processOpenFileAction")));
}

// Each row triggers a launch action by file name and checks three outcomes: the box shown, the
// targets handed to the system and the number of tabs. The PDF row comes last because its new tab
// stays open and would change the count for later rows.
TEST_F(PageDispatchTest, LaunchLinksOpenPdfAsTabsHandOtherFilesOverAndRefusePrograms)
{
    setMode(0, -1);
    struct Case {
        const char *name;
        QString file; // as the action names it
        QString answer; // null: no question
        // A refused file still brings up a box, but it is a notice with OK only and not a
        // question, so the answer stays null.
        bool refused;
        QStringList opened;
        // Total after the row. It starts at 2, as links.pdf sits at index 1 behind another tab.
        int tabs;
    } cases[] = {
        {"a program is refused without asking", "tool.sh", QString(), true, {}, 2},
        {"so is a desktop launcher", "start.desktop", QString(), true, {}, 2},
        {"a file the user declines", "notes.txt", "Do Not Open", false, {}, 2},
        {"a file beside the document goes to the system", "notes.txt", "OK", false, {}, 2},
        {"a name starting with a slash is that path", "ABS", "OK", false, {}, 2},
        {"a relative .PDF opens as a tab", "other.PDF", "OK", false, {}, 3},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "ABS" is a marker in the table, replaced here by the full path of notes.txt inside the
        // temporary folder.
        if (c.file == QLatin1String("ABS"))
            c.file = path(QStringLiteral("notes.txt"));
        // Accepted files other than PDFs must reach the opener as full paths, even when the action
        // gave only a name. The accepted PDF keeps its empty list, since it opens as a tab and
        // never goes to the system.
        if (c.answer == QLatin1String("OK") && !c.file.endsWith(QLatin1String(".PDF")))
            c.opened = {path(QStringLiteral("notes.txt"))};
        ModalScript script;
        QStringList texts;
        if (c.refused)
            script.clickInBox(QStringLiteral("OK"), &texts);
        else if (!c.answer.isNull())
            script.clickInBox(c.answer, &texts);
        m_opened.clear();
        auto action = newAction(1);
        ASSERT_TRUE(action);
        action->setFileName(c.file);
        action->trigger();
        EXPECT_EQ(script.remaining(), 0);
        // Opening a tab may take a while; for rows that add none, the condition holds at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->tabCount() == c.tabs; }, 5000));
        EXPECT_EQ(m_opened, c.opened);
        if (c.refused) {
            EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("was not opened"))) << texts.join(' ').toStdString();
        } else {
            EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("PDF document request open")));
        }
    }
    // Index 2 is the place after links.pdf, and the tab keeps the upper-case ending of the file
    // name.
    EXPECT_EQ(m_window->tabBarView()->tabText(2), QStringLiteral("other.PDF"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("owned"))));
}

// Starts with a real click instead of a built action, then triggers one go-to action twice, first
// with another document in front and then with its own. Only the change of focus differs between
// the two.
TEST_F(PageDispatchTest, ClickedLinksRunTheirActionsInTheFocusedDocumentOnly)
{
    showFirstPage();
    setMode(0, -1);
    // The script link from the page, clicked: refused, nothing started.
    ModalScript script;
    script.clickInBox(QStringLiteral("OK"));
    // Index 3 is the launch of tool.sh. The click has to bring up the notice queued above, and
    // m_opened must stay empty.
    QTest::mouseClick(firstPage(), Qt::LeftButton, {}, linkPoint(3));
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(m_opened.isEmpty());

    // A go-to action while another document has the focus: ignored here.
    auto other = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path(QStringLiteral("other.PDF"))));
    ASSERT_TRUE(other);
    ASSERT_EQ(m_window->focusDocument(), other);
    auto jump = newAction(0);
    ASSERT_TRUE(jump);
    // Action page numbers start at 1 while page view indices start at 0, so 3 leads to index 2.
    jump->setPageNum(3);
    jump->trigger();
    // A jump that must not happen gives nothing to wait for, so a wrong one gets 50 ms to show
    // itself.
    QTest::qWait(50);
    EXPECT_EQ(pages()->indexOfFocusPageView(), 0);

    // Back on the document: page 3 is index 2; page 0 does nothing.
    m_window->selectTabAtIndex(1);
    ASSERT_EQ(m_window->focusDocument(), m_document);
    jump->trigger();
    EXPECT_TRUE(QTest::qWaitFor([this] { return pages()->indexOfFocusPageView() == 2; }, 5000));
    for (long kind : {4L, 5L, 8L}) // named, submit, script: accepted, nothing happens
        if (auto action = newAction(kind))
            action->trigger();
    // Still on the page reached by the jump, so none of these actions moved the view.
    EXPECT_EQ(pages()->indexOfFocusPageView(), 2);
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace page_dispatch_tests
