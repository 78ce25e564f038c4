// The notice bar of opened documents (fixtures made with qpdf) and its
// "Enter Password" road, and the redaction button of the toolbar.

#include "ToolbarTestSupport.h"

#include "Controls/MVButtonSteppedUp.h"
#include "Shell/Documents/MVDecryptController.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "Shell/NoticeBar/MVFormToolBarController.h"
#include "Controls/MVGeneralButton.h"
#include "Controls/SplitButtons/MVMarkupButton.h"
#include "Shell/NoticeBar/MVFormToolBarView.h"
#include "Shell/NoticeBar/MVFormToolbarCloseButton.h"
#include "PageTools/MVRedactButton.h"
#include "PageTools/MVRedactButtonDelegate.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "DocumentView/ToolBox/MVToolsItemController.h"
#include "defaults/UserDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace notice_bar_tests {

using namespace qwapptest;

namespace {

// A one-page form with a single text field. Object 5 is listed twice: under /Fields it belongs to
// the form, under /Annots it appears on the page, and one dictionary serves as both field and
// widget.
QByteArray formPdf()
{
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] >>",
         "<< /Length 0 >>\nstream\n\nendstream",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [20 20 120 40] /P 3 0 R >>"},
        "%PDF-1.7\n");
}

// One page covered by a grey image and nothing else.
QByteArray scannedPdf()
{
    // PDF draws an image into a unit square, so the matrix scales it by 200 each way to cover the
    // whole 200 by 200 page.
    const QByteArray content = "q 200 0 0 200 0 0 cm /Im0 Do Q";
    // The image's length follows from its size: 2 by 2 pixels at one byte each make 4. Changing
    // the width, height or bit depth means changing the data and /Length too.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
         "/Resources << /XObject << /Im0 5 0 R >> >> >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
         "/Length 4 >>\nstream\n\x80\x80\x80\x80\nendstream"},
        "%PDF-1.7\n");
}

// Adds a restricted form document and a way to the notice bar of the document now open.
class NoticeBarTest : public ToolbarWindowTest {
protected:
    // The form fixture with a permissions password only.
    QString ownerLockedForm()
    {
        const QString plain = writePdf(QStringLiteral("form.pdf"), formPdf());
        const QString locked = path(QStringLiteral("locked.pdf"));
        // EXPECT and not ASSERT, because a fatal check leaves with a plain return, which does not
        // compile in a function that returns a QString. After a failure the path is returned all
        // the same.
        EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                                   QStringLiteral("--modify=none"), QStringLiteral("--"), plain, locked}),
                  0);
        return locked;
    }
    // Looked up at every call and not kept, since a test may open several documents and each has
    // its own bar.
    MVFormToolBarController *bar() const { return document->documentViewController()->formtoolbarController(); }
};

// Opens a locked form, a scanned page and a plain page in turn. The notice's type decides its
// colour, its button and its text.
TEST_F(NoticeBarTest, EachFixtureGetsItsNotice)
{
    const struct {
        const char *name;
        // Also picks the fixture below; the name serves only the trace message.
        int type; // -1: no bar
        QColor colour;
        const char *button;
    } cases[] = {
        {"locked", 0, QColor(252, 56, 0), "Enter Password"},
        {"scanned", 2, QColor(240, 184, 0), "Perform OCR"},
        {"plain", -1, QColor(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the documents and the status of the round before, so that its bar and permissions
        // cannot leak into this one.
        MVDocumentController::destroyShared();
        MVStatusCenter::share()->clear();
        const QString file = c.type == 0   ? ownerLockedForm()
                             : c.type == 2 ? writePdf(QStringLiteral("scan.pdf"), scannedPdf())
                                           : writePdf(QStringLiteral("plain.pdf"), plainPdf(1));
        ASSERT_TRUE(openShown(file));
        MVDocumentViewController *controller = document->documentViewController();
        if (c.type < 0) {
            EXPECT_FALSE(bar()->view()->isVisible());
            EXPECT_FALSE(controller->isMessageViewShown());
            // Without a notice there is no type, colour or button worth comparing.
            continue;
        }
        EXPECT_TRUE(bar()->view()->isVisible());
        EXPECT_TRUE(controller->isMessageViewShown());
        EXPECT_EQ(bar()->currFormType(), c.type);
        EXPECT_EQ(bar()->barView()->backgroundColor(), c.colour);
        EXPECT_EQ(bar()->hightlightFieldsBtn()->title(), c.button);
        // Compared with the controller's own text for the type, so this shows that the right
        // notice was chosen and does not fix its wording.
        EXPECT_EQ(bar()->txtLabDocHasForm()->text(), MVFormToolBarController::noticeText(c.type));
        EXPECT_FALSE(bar()->closeBtn()->isVisible());
        // The password and OCR are carried out; highlighting fields is not yet.
        EXPECT_EQ(bar()->hightlightFieldsBtn()->isEnabled(), c.type == 0 || c.type == 2);
    }
}

// The locked form qualifies for two notices. Type 0, the password, is shown first, and the menu
// leads to type 1, the form.
TEST_F(NoticeBarTest, PasswordAndFormNoticesSwitchThroughTheMenu)
{
    ASSERT_TRUE(openShown(ownerLockedForm()));
    ASSERT_EQ(bar()->currFormType(), 0);
    // Sets up which entries are visible and checked without opening the menu, which would wait for
    // the user.
    bar()->prepareTypeMenu();
    EXPECT_TRUE(bar()->securityMenuItem()->isVisible());
    EXPECT_TRUE(bar()->formMenuItem()->isVisible());
    // The page has no scanned image, so the OCR notice is not offered.
    EXPECT_FALSE(bar()->ocrMenuItem()->isVisible());
    EXPECT_TRUE(bar()->securityMenuItem()->isChecked());
    bar()->formMenuItem()->trigger();
    EXPECT_EQ(bar()->currFormType(), 1);
    EXPECT_EQ(bar()->barView()->backgroundColor(), QColor(123, 188, 0));
    EXPECT_EQ(bar()->hightlightFieldsBtn()->title(), "Highlight Fields");
    EXPECT_FALSE(bar()->hightlightFieldsBtn()->isEnabled());
    // prepareTypeMenu is not called again, so choosing an entry must itself move the check mark.
    EXPECT_TRUE(bar()->formMenuItem()->isChecked());
    EXPECT_FALSE(bar()->securityMenuItem()->isChecked());
}

TEST_F(NoticeBarTest, EnterPasswordHidesTheBarAndOpensEverything)
{
    ASSERT_TRUE(openShown(ownerLockedForm()));
    MVToolsItemController *tools = document->documentViewController()->toolBox()->toolsItemController();
    // The fallback is the opposite of what is expected, so a permission that cannot be found fails
    // the check instead of passing as false. The later checks use false for the same reason.
    EXPECT_FALSE(tools->permissionOf(QStringLiteral("Pages"), 3).value_or(true));
    // A wrong password first: nothing changes.
    ModalScript script;
    // Added before the click that opens the dialog, because a modal dialog holds the click until
    // it closes.
    script.add([](QWidget *) {
        MVDecryptController::share()->encryEnterTxt()->setText(QStringLiteral("wrong"));
        click(MVDecryptController::share()->encryOKBtn());
        QTest::qWait(20);
        // Typed into the same dialog, so the wrong password must have left it open for a second
        // try.
        MVDecryptController::share()->encryEnterTxt()->setText(QStringLiteral("owner"));
        click(MVDecryptController::share()->encryOKBtn());
    });
    click(bar()->hightlightFieldsBtn());
    // Exactly one dialog: the wrong password did not close it and bring up another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.shown() == 1; }, 5000));
    QTest::qWait(30);
    EXPECT_FALSE(bar()->view()->isVisible());
    EXPECT_FALSE(document->documentViewController()->isMessageViewShown());
    // All sixteen low bits are set, so no permission in them is withheld any more.
    EXPECT_EQ(MVStatusCenter::share()->statusFlag(), 0xffff);
    EXPECT_TRUE(tools->permissionOf(QStringLiteral("Pages"), 3).value_or(false));
    EXPECT_TRUE(tools->permissionOf(QStringLiteral("Protection"), 1).value_or(false));
}

// Counts the questions and gives a fixed answer, so a test can see both when the button asks and
// what it does with the reply.
struct RecordingRedactDelegate : MVRedactButtonDelegate {
    int asked = 0;
    bool answer = false;
    bool applyEnabled(MVRedactButton *) override
    {
        ++asked;
        return answer;
    }
};

// Works on a bare button without a window or document, so the notices and modes seen here come
// from the button alone.
TEST(RedactButtonTest, PartsAndModes)
{
    MVRedactButton button;
    // A fixed size makes the click positions meaningful: x 10 falls in the left part and x 55 in
    // the menu part.
    button.resize(60, 24);
    std::vector<qint64> sent;
    QObject::connect(&button, &MVSplitButtonBase::action, [&](MVSplitButtonBase *b) {
        // The mode is read while the signal is being sent, so the list also proves that the mode
        // changes before the signal goes out. The cast holds because this lambda is connected to
        // one button, an MVRedactButton.
        sent.push_back(static_cast<MVRedactButton *>(b)->mode());
    });
    EXPECT_EQ(button.mode(), 0);
    EXPECT_EQ(button.imageName(), "mark_redaction_normal");
    // The left part toggles marking; a press exactly on the divider counts as left.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(button.mode(), 1);
    EXPECT_EQ(button.imageName(), "mark_redaction_down");
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(int(button.dividingCoordinate()), 12));
    EXPECT_EQ(button.mode(), 0);
    EXPECT_EQ(sent, (std::vector<qint64>{1, 0}));
    // Menu items 0 to 4 choose modes 1 to 5.
    QList<QAction *> items;
    // Separators are left out, so an entry's place in the list equals its number from 0 to 4.
    for (QAction *a : button.redactMenu()->actions())
        if (!a->isSeparator())
            items << a;
    ASSERT_EQ(items.size(), 5);
    for (int tag = 0; tag < 5; ++tag) {
        button.clickRedactMenuItem(items[tag]);
        EXPECT_EQ(button.mode(), tag + 1);
        // The pressed image belongs to mode 1 alone; modes 2 to 5 show the normal one.
        EXPECT_EQ(button.imageName(), tag == 0 ? "mark_redaction_down" : "mark_redaction_normal");
    }
    // Two presses on the left part and five menu choices make 7.
    EXPECT_EQ(sent.size(), 7u);
    // The delegate is asked before the menu opens.
    RecordingRedactDelegate delegate;
    button.setDelegate(&delegate);
    // Called without opening the menu: the answer false must disable the fourth entry, the one for
    // mode 4.
    button.menuWillOpen();
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_FALSE(items[3]->isEnabled());
    delegate.answer = true;
    // Set before the click, since an open menu may hold the click until something closes it.
    QTimer::singleShot(50, button.redactMenu(), &QMenu::close);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(55, 12));
    QTest::qWait(100);
    // The second opening asked again, so the answer is not kept from the first and a changed reply
    // takes effect.
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_TRUE(items[3]->isEnabled());
    // Disabled, it takes no press.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(sent.size(), 7u);
}

// The same button inside the toolbar, where its mode is carried into the shared status.
TEST_F(NoticeBarTest, RedactionModesSetTheStatus)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(1)));
    ASSERT_TRUE(window);
    MVDocumentToolBarController *toolbar = window->docToolBarController();
    MVRedactButton *button = toolbar->redactButton();
    EXPECT_TRUE(button->isEnabled());
    // Nothing on this new page has been marked for redaction, so there is nothing to apply.
    EXPECT_FALSE(toolbar->applyEnabled(button));
    MVStatusCenter *center = MVStatusCenter::share();
    center->registerStatusStatus(&observer, nullptr);
    // Marking on shows its notice, which would wait for its OK.
    cocoa::UserDefaults::standardUserDefaults().setBoolForKey(
        true, QStringLiteral("MVUserDefaults_RedactMarkedInformationShowAgain"));
    click(button);
    EXPECT_EQ(observer.dids, 1);
    // Marking is object 72 in mode 1, handled as a tool like those of the mode bar.
    EXPECT_EQ(observer.last, (std::array<qint64, 3>{1, 1, 72}));
    EXPECT_EQ(button->mode(), 1);
    // Highlighting is a separate tool, and its button must not light up for this one.
    EXPECT_FALSE(toolbar->highlightButton()->isSelected());
    click(button);
    // Switching marking off drops the tool but stays in mode 1.
    EXPECT_EQ(observer.last, (std::array<qint64, 3>{1, 0, -1}));
    EXPECT_EQ(button->mode(), 0);
}

} // namespace

} // namespace notice_bar_tests
