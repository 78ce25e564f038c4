/*
 * Sends made-up mouse, tool tip and focus events to a segment control and a combo box, then checks
 * selection, geometry, delegate calls and drawn pixels. The fixture builds each three-item segment
 * control at a fixed size, so a segment number converts straight to a point. One recorder serves
 * as delegate for those controls and collects the reported indexes until a test clears it. Presses
 * and releases are sent separately, which lets a test look at the state between them and before
 * the event loop has run.
 */
#include "../ControlsTestSupport.h"

#include "Controls/Skinned/MVComboBox.h"
#include "Controls/Skinned/MVSegmentControl.h"
#include "Controls/Skinned/MVSegmentControlDelegate.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace segment_control_tests {

using namespace controlstest;

namespace {

// Keeps the reported indexes in call order, so an empty list proves that no call has come yet and
// a longer one would show a repeated call.
struct Heard : MVSegmentControlDelegate {
    QList<long long> indexes;
    void segmentControlDidSelectItemAtIndex(MVSegmentControl *, long long index) override { indexes.append(index); }
};

class SegmentControl : public ControlWindow {
public:
    // Three 60-point segments with 20-point pictures: red normal, blue pressed.
    MVSegmentControl *make(bool multiple = false)
    {
        // 180 points shared by three items give 60 each. sendPress relies on this width, so change
        // both together.
        auto *s = place(new MVSegmentControl(&window), QRect(20, 40, 180, 30));
        s->awakeFromNib();
        s->setSupportMultableSelection(multiple);
        QList<std::shared_ptr<MVSegmentItem>> items;
        for (const char *title : {"Left", "Centre", "Right"})
            items.append(std::make_shared<MVSegmentItem>(QString::fromLatin1(title), solid(Qt::red), QImage(),
                                                         solid(Qt::blue)));
        s->setItems(items);
        s->setDelegate(&heard);
        return s;
    }
    // A press sent straight to the control, so the test sees the state
    // right after the event, before the event loop runs again.
    void sendPress(MVSegmentControl *s, int segment, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // The middle of the segment: for segment 2 x is 2 * 60 + 30 = 150, and y is half of the
        // 30-point height.
        const QPointF at(segment * 60 + 30, 15);
        // Qt's button list holds what is still down after the event, so a release names the left
        // button as its cause but lists none as held.
        QMouseEvent e(type, at, s->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(s, &e);
    }
    Heard heard;
};

const QColor kSelectedGrey(233, 233, 233);

} // namespace

// Each row builds a control, sets a selection and clicks one segment. The selection must already
// have changed after the press, while the delegate hears of it only once the release and the event
// loop have run.
TEST_F(SegmentControl, ClicksSelectAndTellTheDelegateAfterTheEvent)
{
    struct Case {
        const char *name;
        bool multiple;
        std::set<long long> before;
        // Index of the segment to switch off before the click, or -1 for none.
        int disabled;
        int click;
        std::set<long long> after;
        // In these rows the reported index is the lowest one selected afterwards, not always the
        // clicked one: clicking 0 in {0, 2} deselects it, leaves {2} and reports 2. An empty list
        // means the delegate must not be called.
        QList<long long> heard;
    };
    const Case cases[] = {
        {"single: click 2", false, {0}, -1, 2, {2}, {2}},
        {"multiple {0, 2}: click 0", true, {0, 2}, -1, 0, {2}, {2}},
        {"multiple {2}: click 1", true, {2}, -1, 1, {1, 2}, {1}},
        {"disabled segment", false, {0}, 1, 1, {0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the fixture and outlives each row's control, so indexes from the
        // row before must go first.
        heard.indexes.clear();
        MVSegmentControl *s = make(c.multiple);
        s->setSelectedSegments(c.before);
        if (c.disabled >= 0)
            s->items().at(c.disabled)->setEnabled(false);
        sendPress(s, c.click);
        EXPECT_EQ(s->selectedSegments(), c.after);
        // Not during the event.
        EXPECT_TRUE(heard.indexes.isEmpty());
        sendPress(s, c.click, QEvent::MouseButtonRelease);
        QCoreApplication::processEvents();
        // As vectors: Qt's list comparison hands memcmp a null pointer for an empty list.
        EXPECT_EQ(std::vector<long long>(heard.indexes.cbegin(), heard.indexes.cend()),
                  std::vector<long long>(c.heard.cbegin(), c.heard.cend()));
        // The next row places its control on the same rectangle, so this one must not stay in the
        // window.
        delete s;
    }
}

TEST_F(SegmentControl, ItemsDefaultSelectionAndToolTips)
{
    MVSegmentControl *s = place(new MVSegmentControl(&window), QRect(20, 40, 180, 30));
    // Set while there are no items yet. The default has to be remembered and applied when setItems
    // brings them in, as the check below expects.
    s->setDefaultSelectedIndex(1);
    QList<std::shared_ptr<MVSegmentItem>> items;
    for (int i = 0; i < 3; ++i)
        items.append(std::make_shared<MVSegmentItem>(QStringLiteral("Tip %1").arg(i), solid(Qt::red), QImage(), QImage()));
    s->setItems(items);
    EXPECT_EQ(s->selectedSegments(), std::set<long long>{1});
    auto extra = std::make_shared<MVSegmentItem>();
    // 99 lies past the end, so the item is appended and gets index 3.
    s->insertItemAtIndex(extra, 99);
    EXPECT_EQ(s->indexOfItem(extra), 3);
    // Four items now share the 180 points, 45 each, so the last one starts at 3 * 45 = 135.
    EXPECT_EQ(s->segmentFrameAtIndex(3), QRectF(135, 0, 45, 30));
    // No item has index 7. The call must leave the four items as they are.
    s->removeItemAtIndex(7);
    EXPECT_EQ(s->items().size(), 4);
    // Without a pressed or hover picture a segment shows its normal one.
    EXPECT_EQ(s->items().at(0)->downImage(), s->items().at(0)->image());

    // Each segment's rectangle carries its title as tool tip.
    QHelpEvent help(QEvent::ToolTip, QPoint(60, 15), s->mapToGlobal(QPoint(60, 15)));
    QApplication::sendEvent(s, &help);
    // With 45-point segments x = 60 falls between 45 and 90, which is segment 1.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Tip 1"));
    // The tool tip is shared by the whole application, so it is taken down before other tests run.
    QToolTip::hideText();
}

TEST_F(SegmentControl, PressedLookByStyle)
{
    QList<QPair<QString, QImage>> sheet;
    // The two styles look alike while pressed and part after the release: 0 goes back to the
    // normal picture on white, 6 keeps the pressed picture and the grey fill.
    for (long long style : {0LL, 6LL}) {
        SCOPED_TRACE(style);
        MVSegmentControl *s = make();
        s->setSegmentStyle(style);
        sendPress(s, 1);
        // Taken between press and release, the only time when both styles must show the pressed
        // look.
        QImage held = look(s);
        // The pressed picture in the middle, the selected fill around it.
        EXPECT_TRUE(rgbNear(held, QPoint(90, 15), Qt::blue));
        // The middle segment spans 60 to 120 and its 20-point picture 80 to 100, so x = 70 shows
        // the fill and not the picture.
        EXPECT_TRUE(rgbNear(held, QPoint(70, 15), kSelectedGrey));
        sendPress(s, 1, QEvent::MouseButtonRelease);
        QImage after = look(s);
        const bool keeps = style == 6;
        EXPECT_TRUE(rgbNear(after, QPoint(90, 15), keeps ? QColor(Qt::blue) : QColor(Qt::red)));
        EXPECT_TRUE(rgbNear(after, QPoint(70, 15), keeps ? kSelectedGrey : QColor(Qt::white)));
        // The outline and the separators are grey.
        EXPECT_TRUE(rgbNear(after, QPoint(59, 15), QColor(128, 128, 128), 10));
        sheet.append({QStringLiteral("style %1 held").arg(style), held});
        sheet.append({QStringLiteral("style %1 after").arg(style), after});
        // Delegate calls come after the event, so the loop runs once more while the control still
        // exists.
        QCoreApplication::processEvents();
        delete s;
    }
    // A control without items must still draw, with a plain white inside.
    auto *empty = place(new MVSegmentControl(&window), QRect(20, 40, 180, 30));
    const QImage outline = look(empty);
    EXPECT_TRUE(rgbNear(outline, QPoint(90, 15), Qt::white));
    sheet.append({"empty", outline});
    keepSheet("MVSegmentControl", sheet);
}

TEST_F(SegmentControl, ComboBoxArrowAndTitle)
{
    auto *c = place(new MVComboBox(&window), QRect(20, 100, 160, 26));
    c->addItems({QStringLiteral("PNG"), QStringLiteral("JPEG")});
    c->awakeFromNib();
    // Gives the focus somewhere else to go, so the combo box starts out not being edited.
    auto *other = place(new QLineEdit(&window), QRect(20, 200, 100, 24));
    other->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(c->isEditing());
    EXPECT_DOUBLE_EQ(c->arrowAreaWidth(), 24);
    // The arrow sits in the middle of the 24-point area at the right edge: 160 - 12 = 148.
    EXPECT_DOUBLE_EQ(c->arrowRect().center().x(), 160 - 12);

    // The box's own drawing, without its line edit.
    auto ownDrawing = [c] {
        QImage image(c->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // Leaving out the DrawChildren flag keeps the line edit out of the picture. The empty
        // region stands for the whole widget.
        c->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    // Counts pixels darker than mid grey. The right and bottom edges are left out, so an area that
    // ends at the image border stays within it.
    auto darkIn = [](const QImage &image, const QRectF &area) {
        int dark = 0;
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const QImage idle = ownDrawing();
    // When idle the box paints the title itself, so some dark pixels must be found in the text
    // frame.
    EXPECT_GT(darkIn(idle, c->textFrame()), 10);

    c->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(c->isEditing());
    // During editing the arrow area is no longer a fixed 24 but whatever width the line edit
    // leaves free.
    EXPECT_DOUBLE_EQ(c->arrowAreaWidth(), 160 - c->lineEdit()->width());
    // The line edit shows the text now, so the box must paint none beneath it. Cutting the area at
    // the line edit's right edge keeps the arrow out of the count.
    EXPECT_EQ(darkIn(ownDrawing(), c->textFrame().intersected(QRectF(0, 0, c->lineEdit()->geometry().right(), 26))), 0);
    keepSheet("MVComboBox", {{"idle", idle}, {"editing", look(c)}});
}

} // namespace segment_control_tests
