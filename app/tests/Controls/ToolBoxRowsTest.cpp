/*
 * Tests the rows of a collapsible tool list: section headers, entries, and the outline view that
 * holds both. Headers and entries are first driven alone to fix how clicks, pointer movement,
 * selection and disabling change their look and their signals. The last test joins them: a click
 * toggles the header, its signal asks the outline to expand or collapse, and the outline consults
 * a delegate that writes the result back to the header. The header's selected state and the
 * section's expanded state thus have to stay in step.
 */
#include "../ControlsTestSupport.h"

#include "controls/ImageView.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "Controls/ToolBox/MVOutlineViewDelegate.h"
#include "Controls/ToolBox/MVRootItemView.h"
#include "Controls/ToolBox/MVToolBoxRowParts.h"

#include <QStandardItemModel>
#include <QStyleHints>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace tool_box_rows_tests {

using namespace controlstest;

namespace {

class ToolBoxRows : public ControlWindow {
public:
    // A press and release sent straight to a row with a given event time.
    static void clickAt(QWidget *row, ulong time, QPoint at = QPoint(50, 12))
    {
        // The press comes first and the release second, both with the same time, so only the gap
        // between two calls matters.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the set still held after the event, which is empty for a
            // release.
            QMouseEvent e(type, at, row->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            // Setting the time by hand tests the gap between clicks without waiting for it.
            e.setTimestamp(time);
            // Going past the window also keeps Qt from turning the second press into a double
            // click, so the row gets two ordinary clicks.
            QApplication::sendEvent(row, &e);
        }
    }
};

// The active colour of an entry's text, and of its line while the pointer is over it.
const QColor kBlue(37, 162, 246);

} // namespace

// The limit lies exactly at 300 ms: a second click after 299 ms is ignored, one after 300 ms
// counts.
TEST_F(ToolBoxRows, HeaderClicksCloserThanAThirdOfASecondCountOnce)
{
    struct Case {
        const char *name;
        ulong gap;
        int toggles;
    };
    const Case cases[] = {{"100 ms", 100, 1}, {"299 ms", 299, 1}, {"300 ms", 300, 2}, {"1 s", 1000, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *header = place(new MVRootItemView(&window), QRect(20, 20, 200, 25));
        header->setImage(solid(Qt::gray, QSize(10, 10)));
        header->setAlternateImage(solid(Qt::blue, QSize(10, 10)));
        int actions = 0;
        QObject::connect(header, &MVRootItemView::action, header, [&] { ++actions; });
        clickAt(header, 5000);
        clickAt(header, 5000 + c.gap);
        EXPECT_EQ(actions, c.toggles);
        // One toggle leaves the header selected, while two cancel out.
        EXPECT_EQ(header->isSelected(), c.toggles == 1);
        EXPECT_EQ(header->imageView()->image(), header->isSelected() ? header->alternateImage() : header->image());
        delete header;
    }
}

// Entering is not enough to light the header: it needs the slip feature switched on and a move
// inside after the enter.
TEST_F(ToolBoxRows, HeaderHighlightsAfterAMoveInside)
{
    auto *header = place(new MVRootItemView(&window), QRect(20, 20, 200, 25));
    header->setText(QStringLiteral("Comments"));
    const QImage plain = look(header);
    // Without the slip feature the pointer shows nothing.
    enter(header);
    moveTo(header, QPoint(60, 12));
    EXPECT_FALSE(header->drawsHighlight());
    park();
    header->openSlipFeature();
    EXPECT_TRUE(header->trackingArea().isInstalled());
    // Built by hand so that the header gets an enter without a move. The highlight must wait for
    // the move that follows.
    QEnterEvent entered(QPointF(5, 5), QPointF(5, 5), header->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(header, &entered);
    EXPECT_FALSE(header->drawsHighlight());
    moveTo(header, QPoint(60, 12));
    EXPECT_TRUE(header->drawsHighlight());
    const QImage lit = look(header);
    EXPECT_TRUE(rgbNear(lit, QPoint(150, 5), QColor(226, 226, 226)));
    // Row 24 is the last of a header 25 high, so the two points catch the light top and the darker
    // bottom edge.
    EXPECT_TRUE(rgbNear(lit, QPoint(150, 24), QColor(166, 166, 166)));
    park();
    EXPECT_FALSE(header->drawsHighlight());
    header->closeSlipFeature();
    EXPECT_FALSE(header->trackingArea().isInstalled());
    // Opening the feature again after closing it must install the tracking area anew.
    header->openSlipFeature();
    EXPECT_TRUE(header->trackingArea().isInstalled());
    header->setSelected(true);
    keepSheet("MVRootItemView", {{"plain", plain}, {"pointer over", lit}, {"selected", look(header)}});
}

// Click style 0 shows the active look only while held, whereas style 1 ties it to the selection.
// The steps run on a single entry, so each block first undoes what the one before left.
TEST_F(ToolBoxRows, EntryLooksByStateAndClickStyle)
{
    auto *entry = place(new MVChildItemView(&window), QRect(20, 20, 200, 25));
    entry->setText(QStringLiteral("Highlight"));
    // Each picture has a colour of its own, so that comparing images tells which one is shown.
    entry->setImage(solid(Qt::gray, QSize(16, 16)));
    entry->setAlternateImage(solid(Qt::blue, QSize(16, 16)));
    entry->setSlipImage(solid(Qt::green, QSize(16, 16)));
    entry->setDrawShadowLine(true);
    int actions = 0;
    QObject::connect(entry, &MVChildItemView::action, entry, [&] { ++actions; });
    QList<QPair<QString, QImage>> sheet{{"normal", look(entry)}};
    EXPECT_EQ(entry->lineWidth(), 0.5);
    EXPECT_EQ(entry->lineColor(), QColor(166, 166, 166));

    // Without the slip feature: no pointer-over look.
    enter(entry);
    // Without the slip feature the entry does not even record that the pointer is over it.
    EXPECT_FALSE(entry->isMouseEnter());
    EXPECT_EQ(entry->imageView()->image(), entry->image());
    park();

    // Click style 0: the active look only while held; the action on the press.
    press(entry);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(entry->textColor(), kBlue);
    EXPECT_EQ(entry->imageView()->image(), entry->alternateImage());
    // The line doubles from its resting width of 0.5 while the entry is held.
    EXPECT_EQ(entry->lineWidth(), 1.0);
    sheet.append({"held", look(entry)});
    release(entry);
    EXPECT_EQ(entry->textColor(), QColor(Qt::black));
    EXPECT_EQ(entry->imageView()->image(), entry->image());
    finish();

    // Pointer over with the slip feature: the slip picture and a thick line.
    entry->openSlipFeature();
    enter(entry);
    EXPECT_TRUE(entry->isMouseEnter());
    EXPECT_EQ(entry->imageView()->image(), entry->slipImage());
    EXPECT_EQ(entry->lineColor(), kBlue);
    EXPECT_EQ(entry->lineWidth(), 1.0);
    sheet.append({"pointer over", look(entry)});
    park();
    EXPECT_FALSE(entry->isMouseEnter());

    // Click style 1: the look follows the selection and ignores the pointer.
    entry->setSelected(false);
    entry->setClickStyle(1);
    entry->setSelected(true);
    EXPECT_EQ(entry->textColor(), kBlue);
    EXPECT_EQ(entry->imageView()->image(), entry->alternateImage());
    enter(entry);
    EXPECT_FALSE(entry->isMouseEnter());
    sheet.append({"selected", look(entry)});
    // Waits out the double-click interval so that the next press is not paired with the earlier
    // click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    // The counter has been running since the start, so the checks below compare with its value at
    // this point.
    const int clicks = actions;
    press(entry);
    // In style 1 the press itself toggles the selection, so the selected entry turns plain before
    // the release.
    EXPECT_FALSE(entry->isSelected());
    EXPECT_EQ(actions, clicks + 1);
    EXPECT_EQ(entry->textColor(), QColor(Qt::black));
    release(entry);
    finish();

    // Disabled: inert, its parts disabled too.
    entry->setSelected(false);
    entry->setEnabled(false);
    EXPECT_FALSE(entry->imageView()->isEnabled());
    EXPECT_FALSE(entry->textField()->isEnabled());
    const int before = actions;
    // Without the wait, a click that does nothing might be ignored for following too closely and
    // not for the disabled state.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    click(entry);
    EXPECT_EQ(actions, before);
    EXPECT_FALSE(entry->isSelected());
    EXPECT_FALSE(entry->isMouseEnter());
    sheet.append({"disabled", look(entry)});
    keepSheet("MVChildItemView", sheet);
}

namespace {

// Marks the header of a section selected when it expands and clears it
// when it collapses; may refuse collapsing.
struct Sections : MVOutlineViewDelegate {
    QStandardItemModel *model = nullptr;
    // Can be changed while the outline is in use, as the delegate is asked again at each collapse.
    bool refuseCollapse = false;
    // Gives null when the item has no header widget. The two callbacks below use the result
    // unchecked, so each section needs its header before it is expanded or collapsed.
    MVRootItemView *header(MVOutlineView *view, const QModelIndex &item)
    {
        return qobject_cast<MVRootItemView *>(view->indexWidget(item));
    }
    bool outlineViewShouldCollapseItem(MVOutlineView *, const QModelIndex &) override { return !refuseCollapse; }
    void outlineViewItemDidExpand(MVOutlineView *view, const QModelIndex &item) override
    {
        // This keeps the header right when the section is expanded from code. After a click the
        // header is already selected, and setting it again changes nothing.
        header(view, item)->setSelected(true);
    }
    void outlineViewItemDidCollapse(MVOutlineView *view, const QModelIndex &item) override
    {
        header(view, item)->setSelected(false);
    }
};

} // namespace

TEST_F(ToolBoxRows, OutlineWithoutTrianglesAskingItsDelegate)
{
    auto *outline = place(new MVOutlineView(&window), QRect(20, 20, 220, 260));
    QStandardItemModel model;
    Sections sections;
    sections.model = &model;
    for (const char *title : {"Comment", "Shapes"}) {
        auto *section = new QStandardItem(QString::fromLatin1(title));
        for (int i = 0; i < 3; ++i)
            section->appendRow(new QStandardItem(QStringLiteral("%1 %2").arg(QString::fromLatin1(title)).arg(i)));
        model.appendRow(section);
    }
    // The model goes in first, because the row widgets set below are attached to indexes of the
    // model the view is showing.
    outline->setModel(&model);
    outline->setDelegate(&sections);
    for (int s = 0; s < 2; ++s) {
        const QModelIndex section = model.index(s, 0);
        // Created without a parent: setIndexWidget() hands the widget to the view, which then owns
        // it.
        auto *header = new MVRootItemView;
        header->setText(section.data().toString());
        header->setFixedHeight(25);
        outline->setIndexWidget(section, header);
        // The index is captured by value and is not a persistent one. It stays valid because the
        // model does not change after these connections are made.
        QObject::connect(header, &MVRootItemView::action, outline, [outline, section](MVRootItemView *h) {
            // The header has already toggled itself when its signal arrives, so selected means
            // that the section should now open.
            outline->doUserExpandOrCollapseOfItemIsExpand(section, h->isSelected());
        });
        for (int i = 0; i < 3; ++i) {
            auto *entry = new MVChildItemView;
            entry->setText(model.index(i, 0, section).data().toString());
            entry->setFixedHeight(25);
            outline->setIndexWidget(model.index(i, 0, section), entry);
        }
    }
    const QModelIndex first = model.index(0, 0);
    auto *header = qobject_cast<MVRootItemView *>(outline->indexWidget(first));
    // An empty frame means that no triangle is shown, so the header is what the user clicks.
    EXPECT_TRUE(outline->frameOfOutlineCellAtRow(0).isEmpty());

    // A click on the header expands through the delegate.
    click(header);
    EXPECT_TRUE(outline->isExpanded(first));
    EXPECT_TRUE(header->isSelected());
    auto *entry = outline->indexWidget(model.index(1, 0, first));
    // Lets the pending layout run, as the positions of the newly shown rows are read next.
    QCoreApplication::processEvents();
    // The entry starts at x = 0 just like its header, although it is one level deeper: the outline
    // does not indent.
    EXPECT_EQ(entry->mapTo(outline->viewport(), QPoint(0, 0)).x(), 0);
    EXPECT_EQ(header->mapTo(outline->viewport(), QPoint(0, 0)).x(), 0);
    EXPECT_EQ(outline->frameOfCellAtColumnRow(0, model.index(1, 0, first)).x(), 0);
    const QImage open = look(outline);

    // Collapsing in code asks the delegate, which clears the header.
    outline->doUserExpandOrCollapseOfItemIsExpand(first, false);
    EXPECT_FALSE(outline->isExpanded(first));
    EXPECT_FALSE(header->isSelected());
    outline->doUserExpandOrCollapseOfItemIsExpand(first, true);
    sections.refuseCollapse = true;
    outline->doUserExpandOrCollapseOfItemIsExpand(first, false);
    // A refusal must leave both sides as they were: the section open and the header selected.
    EXPECT_TRUE(outline->isExpanded(first));
    EXPECT_TRUE(header->isSelected());
    keepSheet("MVOutlineView", {{"open", open}});
}

} // namespace tool_box_rows_tests
