// The tool box: its tab bar, panel switching, the item tree of its panels,
// and the Tools panel's permission rules on real documents.

#include "ToolbarTestSupport.h"

#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "values/strings/GXPDFString.h"
#include "Properties/MVAnnotItemController.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "Controls/MVCustomButton.h"
#include "Forms/MVFormItemController.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "Controls/ToolBox/MVRootItemView.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "DocumentView/ToolBox/MVToolBoxBar.h"
#include "DocumentView/ToolBox/MVToolsItemController.h"
#include "DocumentView/ToolBox/MVView.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace tool_box_tests {

using namespace qwapptest;

namespace {

TEST(ToolBoxBarTest, TabsSitCentredAndSelectByState)
{
    // Expected x positions of three 50 wide tabs. At width 300 the row starts at (300 - 150) / 2 =
    // 75. At width 100 it starts at (100 - 150) / 2 = -25, so a bar too narrow for its tabs lets
    // them overhang equally on both sides instead of shifting them to 0.
    for (const auto &c : {std::pair{300, QList<int>{75, 125, 175}}, std::pair{100, QList<int>{-25, 25, 75}}}) {
        MVToolBoxBar bar;
        // One pixel taller than the tabs, whose expected height is 40.
        bar.resize(c.first, 41);
        for (int i = 0; i < 3; ++i)
            bar.addItemAtIndexAlternateSlipTooltipsIndex(QImage(), QImage(), QImage(), QString(), -1);
        ASSERT_EQ(bar.countOfItems(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bar.itemAtIndex(i)->geometry(), QRect(c.second[i], 0, 50, 40)) << c.first << " " << i;
        EXPECT_EQ(bar.selectedIndex(), 0); // every tab in state 1
        bar.selectItemAtIndex(2);
        EXPECT_EQ(bar.selectedIndex(), 2);
        // Index 3 is one past the last tab: the call is ignored and the selection stays on 2.
        bar.selectItemAtIndex(3);
        EXPECT_EQ(bar.selectedIndex(), 2);
        bar.removeItemAtIndex(0);
        EXPECT_EQ(bar.countOfItems(), 2);
        // Removal must lay the remaining tabs out again. Two tabs take 100, so the first moves to
        // 100 in the wide bar and to 0 in the narrow one.
        EXPECT_EQ(bar.itemAtIndex(0)->x(), (c.first - 100) / 2);
    }
    // A view without a background colour must leave its area unfilled. grab() paints at once
    // without showing the widget, so lastPaintFilled() tells of the paint just made.
    MVView clear;
    clear.resize(10, 10);
    clear.grab();
    EXPECT_FALSE(clear.lastPaintFilled());
    clear.setBackgroundColor(Qt::white);
    clear.grab();
    EXPECT_TRUE(clear.lastPaintFilled());
}

// Builds the watermark that the Watermark case adds: one text element, visible on screen and in
// print, with 0 as the only entry in its page list.
std::shared_ptr<GXPDFWatermark> textWatermark()
{
    auto w = GXPDFWatermark::pdfObject();
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->contents()->setString(QStringLiteral("DRAFT"));
    e->setFontSize(48);
    w->setElement(e);
    w->setIsShowOnScreen(true);
    w->setIsShowOnPrint(true);
    w->setAligment({0, 1, 1, 0, 0});
    w->setPages({0});
    return w;
}

// The getters go through the fixture's document on each call and keep no pointer, so they still
// answer correctly after a test has replaced the document.
class ToolBoxTest : public ToolbarWindowTest {
protected:
    MVToolBox *toolBox() const { return document->documentViewController()->toolBox(); }
    MVToolsItemController *tools() const { return toolBox()->toolsItemController(); }
};

TEST_F(ToolBoxTest, PanelsFollowTheTabsAndRestore)
{
    ASSERT_TRUE(openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(1))));
    MVToolBox *box = toolBox();
    ASSERT_TRUE(box);
    // The box's view has to sit somewhere below the window's right container, not necessarily as
    // its direct child.
    EXPECT_TRUE(document->documentViewController()->rightContainerView()->isAncestorOf(box->view()));
    EXPECT_EQ(box->shownPanel(), box->toolsItemController());
    EXPECT_EQ(box->toolBoxBar()->selectedIndex(), 0);
    EXPECT_EQ(box->toolBoxBar()->itemAtIndex(1)->state(), 1);
    EXPECT_EQ(box->toolBoxBar()->itemAtIndex(2)->toolTip(), "Comment Properties");
    // View indexes are not tab indexes: the tab at 2 gives view index 3, and further down view
    // index 2 selects the tab at 1.
    click(box->toolBoxBar()->itemAtIndex(2));
    EXPECT_EQ(box->viewIndex(), 3);
    EXPECT_EQ(box->shownPanel(), box->annotItemController());
    box->switchViewAtIndex(2);
    EXPECT_EQ(box->shownPanel(), box->formItemController());
    EXPECT_EQ(box->toolBoxBar()->selectedIndex(), 1);
    // This switch changes nothing: the form panel stays, and so does its tab.
    box->switchViewAtIndex(1);
    EXPECT_EQ(box->shownPanel(), box->formItemController());
    EXPECT_EQ(box->toolBoxBar()->selectedIndex(), 1);
    // Goes back to the annotation panel, which was shown before the switch to the form panel. The
    // switch without effect in between must not have replaced that remembered view.
    box->restoreView();
    EXPECT_EQ(box->shownPanel(), box->annotItemController());
    EXPECT_EQ(box->toolBoxBar()->selectedIndex(), 2);
}

TEST_F(ToolBoxTest, ItemTreeLookupsAndOneGroupOpen)
{
    ASSERT_TRUE(openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(1))));
    MVToolsItemController *panel = tools();
    // A plain pointer into the tree that the panel holds. The root is the invisible parent of the
    // groups, and the lookups below start their search from it.
    MVToolBoxItem *root = panel->items().get();
    ASSERT_EQ(panel->outlineViewNumberOfChildrenOfItem(root), 6);
    EXPECT_TRUE(panel->isRootItemExpandedAtIndex(0));
    MVToolBoxItem *pages = panel->outlineViewChildOfItem(0, root);
    MVToolBoxItem *rotate = panel->outlineViewChildOfItem(0, pages);
    // From a row's view the tree gives either the item itself or the item one level up: Rotate
    // leads to Pages, and Pages leads to the root. A null view finds no item.
    EXPECT_EQ(MVItemController::itemWithViewItem(rotate->view, root), rotate);
    EXPECT_EQ(MVItemController::rootItemWithViewItem(rotate->view, root), pages);
    EXPECT_EQ(MVItemController::rootItemWithViewItem(pages->view, root), root);
    EXPECT_EQ(MVItemController::itemWithViewItem(nullptr, root), nullptr);
    EXPECT_EQ(panel->outlineViewNumberOfChildrenOfItem(rotate), 0);
    EXPECT_FALSE(panel->outlineViewIsItemExpandable(rotate));
    // The root has six children and still isn't expandable; only the groups under it are.
    EXPECT_FALSE(panel->outlineViewIsItemExpandable(root));
    EXPECT_TRUE(panel->outlineViewIsItemExpandable(pages));
    MVToolBoxItem *separator = panel->outlineViewChildOfItem(9, pages);
    // The tag is optional, so a separator passes with no tag or with a tag of 0.
    EXPECT_EQ(separator->tag.value_or(0), 0);
    // Row height depends on the kind of item: 25 for a group, 40 for a command and 10 for a
    // separator.
    EXPECT_EQ(panel->outlineViewHeightOfRowByItem(pages), 25);
    EXPECT_EQ(panel->outlineViewHeightOfRowByItem(rotate), 40);
    EXPECT_EQ(panel->outlineViewHeightOfRowByItem(separator), 10);
    // Checks that the height reaches the laid out tree as well. Pages has to be open here, since
    // Qt gives an empty rectangle for a row inside a closed parent.
    EXPECT_EQ(panel->outlineView()->visualRect(panel->indexOfItem(rotate)).height(), 40);

    // Opening Protection by its row closes Pages.
    auto *protection = qobject_cast<MVRootItemView *>(panel->outlineViewChildOfItem(5, root)->view.data());
    // The cast gives null if the group's view is of another type, and the test then stops before
    // the click.
    ASSERT_TRUE(protection);
    click(protection);
    EXPECT_TRUE(panel->isRootItemExpandedAtIndex(5));
    EXPECT_FALSE(panel->isRootItemExpandedAtIndex(0));
    EXPECT_TRUE(protection->isSelected());
    // Out-of-range indexes do nothing; -1 means every group.
    panel->expandRootItemAtIndex(6);
    EXPECT_FALSE(panel->isRootItemExpandedAtIndex(1));
    // Opening all the groups by index keeps them all open, although a click a moment ago left just
    // one open.
    panel->expandRootItemAtIndex(-1);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(panel->isRootItemExpandedAtIndex(i)) << i;
    panel->collapseRootItemAtIndex(-1);
    EXPECT_FALSE(panel->isRootItemExpandedAtIndex(5));
    // Without mutexStatus several groups stay open.
    panel->setMutexStatus(false);
    for (int i : {1, 2})
        click(panel->outlineViewChildOfItem(i, root)->view);
    EXPECT_TRUE(panel->isRootItemExpandedAtIndex(1));
    EXPECT_TRUE(panel->isRootItemExpandedAtIndex(2));
}

TEST_F(ToolBoxTest, ResetFollowsPermissionsAndDecorations)
{
    // The three fixtures come from one two page file, so the cases differ only in encryption and
    // in the added watermark.
    const QString plain = writePdf(QStringLiteral("plain.pdf"), plainPdf(2));
    const QString user = path(QStringLiteral("user.pdf"));
    ASSERT_TRUE(encryptWithQpdf(plain, user, QStringLiteral("u"), QStringLiteral("o")));
    const QString assembly = path(QStringLiteral("assembly.pdf"));
    // Needs the qpdf tool and expects exit code 0. Of the changes to a document, the restriction
    // permits only page assembly; the file is opened below without giving a password.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                              {QStringLiteral("--encrypt"), QString(), QStringLiteral("o"), QStringLiteral("256"),
                               QStringLiteral("--modify=assembly"), QStringLiteral("--"), plain, assembly}),
              0);
    enum Case { Plain, User, Assembly, Watermark };
    // Expected permissions for each case. Remove Security is on just for the two encrypted files.
    // Assembly keeps rotate and extract but loses replace and add. The watermark case differs from
    // the plain one in update alone.
    const struct {
        Case which;
        bool removeSecurity, rotate, extract, replace, add, update;
    } cases[] = {
        {Plain, false, true, true, true, true, false},
        {User, true, true, true, true, true, false},
        {Assembly, true, true, true, false, false, false},
        {Watermark, false, true, true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.which));
        // Each case starts with a new document controller and an empty status centre, so no window
        // or mode of the previous case can affect the permissions.
        MVDocumentController::destroyShared();
        MVStatusCenter::share()->clear();
        if (c.which == User)
            document = MVDocumentController::share()->openAndShowPDFFilePassword(QUrl::fromLocalFile(user),
                                                                               QStringLiteral("u"));
        else
            document = MVDocumentController::share()->openAndShowPDFFile(
                QUrl::fromLocalFile(c.which == Assembly ? assembly : plain));
        ASSERT_TRUE(document);
        MVToolsItemController *panel = tools();
        // Closed decoration groups count nothing: the pages are not read.
        EXPECT_FALSE(document->backgroundManagerNotInit()->hasInit());
        if (c.which == Watermark) {
            ASSERT_TRUE(document->watermarkManager()->add(textWatermark()));
            document->documentViewController()->updateToolBoxItems();
            // The group is still closed, so even with a watermark in the document its update row
            // stays off. value_or(true) makes the check fail if the permission is not set at all.
            EXPECT_FALSE(panel->permissionOf(QStringLiteral("Watermark"), 1).value_or(true));
            // Opened, its rows follow the document.
            panel->expandRootItemAtIndex(panel->groupIndex(QStringLiteral("Watermark")));
            // Opening the group comes first and the update second, since the update reads the
            // watermarks only for an open group.
            document->documentViewController()->updateToolBoxItems();
        }
        // An unset permission counts as false here, so a row expected to be on must have been
        // given its permission explicitly.
        const auto is = [panel](const char *group, qint64 tag) {
            return panel->permissionOf(QString::fromLatin1(group), tag).value_or(false);
        };
        EXPECT_EQ(is("Protection", 1), c.removeSecurity);
        EXPECT_EQ(is("Pages", 0), c.rotate);
        EXPECT_EQ(is("Pages", 1), c.rotate);
        EXPECT_EQ(is("Pages", 2), c.extract);
        for (qint64 tag = 3; tag <= 7; ++tag)
            EXPECT_EQ(is("Pages", tag), c.replace) << tag;
        // Tag 0 is the add row in each of the four decoration groups, and they share one rule.
        for (const char *group : {"Watermark", "Background", "Header & Footer", "Bates Numbering"})
            EXPECT_EQ(is(group, 0), c.add) << group;
        EXPECT_EQ(is("Watermark", 1), c.update);
        EXPECT_EQ(is("Watermark", 2), c.update);
        // Holds in the watermark case too: a watermark does not turn on the rows of another
        // decoration group.
        EXPECT_FALSE(is("Background", 1));
        // Rows reset leaves alone keep no permission of their own.
        EXPECT_FALSE(panel->permissionOf(QStringLiteral("Pages"), 8).has_value());
        EXPECT_FALSE(panel->permissionOf(QStringLiteral("Protection"), 0).has_value());
        // A row is on when permitted and its command is carried: rotate,
        // delete, extract and replace all are.
        const bool carried[] = {c.rotate, c.rotate, c.extract, c.replace};
        for (qint64 tag = 0; tag < 4; ++tag)
            EXPECT_EQ(panel->rowView(QStringLiteral("Pages"), tag)->isEnabled(), carried[tag]) << tag;
        // The document view carries the watermark commands: their rows
        // follow their permissions, and a row without one of its own is on.
        for (qint64 tag = 0; tag < 4; ++tag)
            EXPECT_EQ(panel->rowView(QStringLiteral("Watermark"), tag)->isEnabled(),
                      panel->permissionOf(QStringLiteral("Watermark"), tag).value_or(true))
                << tag;
        // Protection carries all but the batch: Remove Security as permitted.
        const auto protection = [panel](qint64 tag) { return panel->rowView(QStringLiteral("Protection"), tag)->isEnabled(); };
        // Row 0 was just shown to have no permission of its own, and it is enabled all the same.
        EXPECT_TRUE(protection(0));
        EXPECT_EQ(protection(1), c.removeSecurity);
        EXPECT_TRUE(protection(2));
        // The batch row is off in every case, whatever the document permits.
        EXPECT_FALSE(protection(3));
    }
}

} // namespace

} // namespace tool_box_tests
