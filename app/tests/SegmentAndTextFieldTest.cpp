#include "ControlsTestSupport.h"

#include "Controls/MVCustomSegment.h"
#include "Controls/MVCustomTextField.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace segment_and_text_field_tests {

using namespace controlstest;

namespace {

class Segments : public ControlWindow {
public:
    MVCustomSegment *make(int width = 200, int height = 30)
    {
        auto *s = place(new MVCustomSegment(&window), QRect(20, 100, width, height));
        s->awakeFromNib();
        s->setSegmentCount(2);
        return s;
    }
};

const QColor kGrey(166, 166, 166);
// A half-point separator covers half of its pixel column: grey 166 at 50 %.
const QColor kHalfGrey(211, 211, 211);

} // namespace

TEST_F(Segments, TwoSegmentsShareTheBoundsEqually)
{
    MVCustomSegment *s = make();
    EXPECT_EQ(s->widthForSegment(0), 97);
    EXPECT_EQ(s->widthForSegment(1), 97);
    s->setImageForSegment(solid(Qt::red), 0);
    s->setImageForSegment(solid(Qt::blue), 1);
    const QImage shot = look(s);
    // Separator at x = 100 and each 20-point picture centred in its half.
    EXPECT_TRUE(rgbNear(shot, QPoint(100, 15), kHalfGrey));
    EXPECT_TRUE(rgbNear(shot, QPoint(99, 15), Qt::white));
    EXPECT_TRUE(rgbNear(shot, QPoint(101, 15), Qt::white));
    for (const auto &[x, colour] : {std::pair{40, QColor(Qt::red)}, std::pair{59, QColor(Qt::red)},
                                    std::pair{140, QColor(Qt::blue)}, std::pair{159, QColor(Qt::blue)}}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(rgbNear(shot, QPoint(x, 5), colour));
        EXPECT_TRUE(rgbNear(shot, QPoint(x, 24), colour));
    }
    for (int x : {39, 60, 139, 160})
        EXPECT_TRUE(rgbNear(shot, QPoint(x, 15), Qt::white)) << x;
    // The line under the control.
    EXPECT_TRUE(rgbNear(shot, QPoint(50, 29), kGrey));
    keepSheet("MVCustomSegment", {{"two segments", shot}});
}

TEST_F(Segments, PicturesBySelectionAndState)
{
    MVCustomSegment *s = make();
    const QImage normal0 = solid(Qt::gray), normal1 = solid(Qt::darkGray), selected1 = solid(Qt::blue),
                 disabled1 = solid(Qt::lightGray);
    s->setImageForSegment(normal0, 0);
    s->setImageForSegment(normal1, 1);
    s->setAlternateImageForSegment(selected1, 1);
    s->setDisabledImageForSegment(disabled1, 1);
    // Outside the segments: ignored.
    s->setAlternateImageForSegment(solid(Qt::green), 2);
    s->setAlternateImageForSegment(solid(Qt::green), -1);
    EXPECT_TRUE(s->alternateImageForSegment(2).isNull());
    EXPECT_TRUE(s->alternateImageForSegment(-1).isNull());
    EXPECT_TRUE(s->alternateImageForSegment(0).isNull());

    int actions = 0, chosen = -1;
    QObject::connect(s, &cocoa::SegmentedControl::action, s, [&](cocoa::SegmentedControl *sender) {
        ++actions;
        chosen = sender->selectedSegment();
    });
    QList<QPair<QString, QImage>> sheet;
    // Select-one: a click on segment 1 selects it and shows its selected picture.
    press(s, QPoint(150, 15));
    EXPECT_TRUE(rgbNear(look(s), QPoint(150, 15), Qt::blue));
    release(s, QPoint(150, 15));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(s->isSelectedForSegment(1));
    sheet.append({"segment 1 selected", look(s)});
    // Segment 0 has no selected picture: nothing shows while it is selected.
    click(s);
    press(s, QPoint(50, 15));
    release(s, QPoint(50, 15));
    EXPECT_TRUE(s->isSelectedForSegment(0));
    EXPECT_TRUE(rgbNear(look(s), QPoint(50, 15), Qt::white));
    EXPECT_TRUE(rgbNear(look(s), QPoint(150, 15), Qt::darkGray));
    // Released outside the segment: nothing chosen.
    const int before = actions;
    press(s, QPoint(150, 15));
    release(s, QPoint(150, 60));
    EXPECT_EQ(actions, before);
    EXPECT_TRUE(s->isSelectedForSegment(0));
    // Disabled segment: its disabled picture, and no clicks.
    s->setEnabledForSegment(false, 1);
    EXPECT_TRUE(rgbNear(look(s), QPoint(150, 15), Qt::lightGray));
    sheet.append({"segment 1 disabled", look(s)});
    press(s, QPoint(150, 15));
    release(s, QPoint(150, 15));
    EXPECT_EQ(actions, before);
    finish();

    // Momentary: the action sees the segment; afterwards none shows selected.
    s->setEnabledForSegment(true, 1);
    s->setSelectedSegment(-1);
    s->setTrackingMode(cocoa::SegmentedControl::Momentary);
    press(s, QPoint(150, 15));
    release(s, QPoint(150, 15));
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(s->isSelectedForSegment(1));
    EXPECT_TRUE(rgbNear(look(s), QPoint(150, 15), Qt::darkGray));
    finish();
    keepSheet("MVCustomSegment-states", sheet);
}

TEST_F(Segments, FullFrameStyle)
{
    MVCustomSegment *s = make(200, 32);
    s->setFullFrameStyle(true);
    s->setBackgroundColor(Qt::white);
    const QImage shot = look(s);
    // Separators stop an eighth of the height short of both edges.
    EXPECT_TRUE(rgbNear(shot, QPoint(100, 16), kHalfGrey));
    EXPECT_TRUE(rgbNear(shot, QPoint(100, 4), kHalfGrey));
    EXPECT_TRUE(rgbNear(shot, QPoint(100, 2), Qt::white));
    EXPECT_TRUE(rgbNear(shot, QPoint(100, 29), Qt::white));
    // The frame, not a line, at the bottom.
    EXPECT_FALSE(rgbNear(shot, QPoint(100, 31), kGrey));
    EXPECT_FALSE(rgbNear(shot, QPoint(100, 31), Qt::white, 0));
    keepSheet("MVCustomSegment-fullframe", {{"full frame", shot}});
}

TEST_F(Segments, TextFieldBottomRowIsGrey)
{
    auto *field = place(new MVCustomTextField(&window), QRect(20, 20, 60, 24));
    field->awakeFromNib();
    field->setText("12");
    const QImage shot = look(field);
    for (int x : {5, 30, 55})
        EXPECT_TRUE(rgbNear(shot, QPoint(x, 23), QColor(166, 166, 166))) << x;
    // The bezel is painted over in white.
    for (const QPoint p : {QPoint(1, 1), QPoint(58, 12), QPoint(30, 21), QPoint(0, 12)})
        EXPECT_TRUE(rgbNear(shot, p, Qt::white)) << p.x() << "," << p.y();
    keepSheet("MVCustomTextField", {{"page field", shot}});
}

} // namespace segment_and_text_field_tests
