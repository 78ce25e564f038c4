/*
 * Checks the preference window's controls: type buttons that switch panes, check box and radio
 * cells with a label beside them, and a narrow scroller. The type button and the cells give their
 * own meaning to enabling and state, so the tests at times go through the base class to read or
 * set the plain flag. Controls are set up the way an interface file would do it, with properties
 * first and awakeFromNib last. Results are read as image names, label colours and pixels.
 */
#include "../ControlsTestSupport.h"

#include "Shell/DVExtensions.h"
#include "Controls/Converter/DVPreferencesCheckBoxCell.h"
#include "Controls/Converter/DVPreferencesRadioButtonCell.h"
#include "Controls/Converter/DVPreferencesScroller.h"
#include "Controls/Converter/DVPreferencesTypeButton.h"
#include "controls/ImageNamed.h"

#include <QLabel>
#include <QStyleHints>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace preference_cells_tests {

using namespace controlstest;

namespace {

class PreferenceCells : public ControlWindow {
public:
    // The pictures, the title and the flags are set before awakeFromNib, which finds them in place
    // as it would after loading.
    DVPreferencesTypeButton *typeButton(const QString &title, int x)
    {
        auto *b = place(new DVPreferencesTypeButton(cocoa::fromInterfaceFile, &window), QRect(x, 20, 80, 50));
        b->setImage(solid(Qt::gray));
        b->setAlternateImage(solid(Qt::blue));
        b->setImagePosition(cocoa::Button::ImageAbove);
        b->setBordered(false);
        b->setTitle(title);
        b->awakeFromNib();
        return b;
    }
    // Reads the format of the first character, so the title must not be empty.
    static QColor titleColour(const DVPreferencesTypeButton *b)
    {
        return b->attributedTitle().formatAt(0).foreground().color();
    }
};

// Adds nothing; it exists to have a class other than the scroller's own.
class ScrollerSubclass : public DVPreferencesScroller {};

} // namespace

TEST_F(PreferenceCells, TypeButtonsSwitchPanesWithoutDisabling)
{
    DVPreferencesTypeButton *general = typeButton(QStringLiteral("General"), 20);
    DVPreferencesTypeButton *ocr = typeButton(QStringLiteral("OCR"), 120);
    // On these buttons, setEnabled(false) means selected: the button takes the selected look but
    // stays an enabled widget.
    general->setEnabled(false);
    ocr->setEnabled(true);
    QStringList sent;
    for (DVPreferencesTypeButton *b : {general, ocr})
        QObject::connect(b, &cocoa::Button::action, b, [&sent](cocoa::Button *sender) { sent.append(sender->title()); });
    EXPECT_TRUE(general->isSelected());
    // titleColor takes 0 for a selected button and 1 for any other.
    EXPECT_EQ(titleColour(general), DVPreferencesTypeButton::titleColor(0));
    EXPECT_EQ(titleColour(ocr), DVPreferencesTypeButton::titleColor(1));
    // QWidget::isEnabled is not virtual, so the cast reads the widget's real flag past anything
    // the button defines itself.
    EXPECT_TRUE(static_cast<QWidget *>(general)->isEnabled());

    click(general);
    // The selected button swallows clicks, so its pane is not opened again.
    EXPECT_TRUE(sent.isEmpty());
    finish();
    click(ocr);
    EXPECT_EQ(sent, QStringList{QStringLiteral("OCR")});
    // The click alone selected the button; no setEnabled call was needed.
    EXPECT_TRUE(ocr->isSelected());
    EXPECT_EQ(ocr->image(), ocr->alternateImage());
    EXPECT_EQ(titleColour(ocr), DVPreferencesTypeButton::titleColor(0));
    finish();
    click(ocr);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(static_cast<QWidget *>(ocr)->isEnabled());

    // The flag alone does not recolour; the next title does.
    general->setIsSelected(false);
    // The click on OCR did not recolour this button either: each one looks after itself, and
    // whoever owns the row has to switch the others.
    EXPECT_EQ(titleColour(general), DVPreferencesTypeButton::titleColor(0));
    // The text is the same as before, so setTitle has to rebuild the colour even when nothing in
    // the wording changes.
    general->setTitle(general->title());
    EXPECT_EQ(titleColour(general), DVPreferencesTypeButton::titleColor(1));
    keepSheet("DVPreferencesTypeButton", {{"other", look(general)}, {"selected", look(ocr)}});
}

TEST_F(PreferenceCells, CellsShowStateAndEnabledInPictureAndLabel)
{
    const QColor on = DVExtensions::preferencesCheckBoxOnColor(), off = DVExtensions::preferencesCheckBoxOffColor();
    struct Case {
        const char *name;
        bool enabled;
        int state;
        bool onImage, onLabel;
    };
    // Right after loading, the on look needs both an enabled cell and state 1; a disabled cell
    // shows the off picture and label whatever its state.
    const Case cases[] = {
        {"enabled on", true, 1, true, true},
        {"enabled off", true, 0, false, false},
        {"disabled on", false, 1, false, false},
        {"disabled off", false, 0, false, false},
    };
    QList<QPair<QString, QImage>> sheet;
    for (bool radio : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(radio ? "radio " : "check box ") + c.name);
            auto *label = place(new QLabel(QStringLiteral("Label"), &window), QRect(50, 100, 100, 20));
            // One cast is enough to give both branches of the conditional the common base type.
            DVPreferencesCellLook *cell = radio ? static_cast<DVPreferencesCellLook *>(new DVPreferencesRadioButtonCell(&window))
                                                : new DVPreferencesCheckBoxCell(&window);
            place(cell, QRect(20, 100, 20, 20));
            cell->setLabel(label);
            // As loaded: the flags first, then the cell's own rules.
            static_cast<QWidget *>(cell)->setEnabled(c.enabled);
            // The qualified call, like the cast above it, goes round the cell's own setters. That
            // leaves awakeFromNib alone to work out picture and label from the flags.
            cell->cocoa::Button::setState(c.state);
            cell->awakeFromNib();
            const QString onName = radio ? QStringLiteral("check_dot_down") : QStringLiteral("check_down");
            const QString offName = radio ? QStringLiteral("check_dot_up") : QStringLiteral("check_up");
            EXPECT_EQ(cocoa::imageName(cell->image()), c.onImage ? onName : offName);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), c.onLabel ? on : off);
            sheet.append({QString::fromLatin1(c.name), look(cell)});
            if (!c.enabled) {
                // Enabling restores the state's look.
                cell->setEnabled(true);
                // The state outlives being disabled: "disabled on" showed the off picture until
                // now and turns on here.
                EXPECT_EQ(cocoa::imageName(cell->image()), c.state ? onName : offName);
                EXPECT_EQ(label->palette().color(QPalette::WindowText), c.state ? on : off);
                // A new state on a disabled cell: its picture, the off label.
                cell->setEnabled(false);
                cell->setState(c.state ? 0 : 1);
                // Differs from loading: a state set while disabled does reach the picture.
                // "disabled off" given state 1 shows the on picture beside an off label.
                EXPECT_EQ(cocoa::imageName(cell->image()), c.state ? offName : onName);
                EXPECT_EQ(label->palette().color(QPalette::WindowText), off);
            }
            // The cell was given the label, so it goes first.
            delete cell;
            delete label;
        }
    }
    keepSheet("DVPreferencesCells", sheet);
}

TEST_F(PreferenceCells, ClicksTurnCellsOnAndCheckBoxesOff)
{
    auto *label = place(new QLabel(QStringLiteral("Label"), &window), QRect(50, 100, 100, 20));
    auto *radio = place(new DVPreferencesRadioButtonCell(&window), QRect(20, 100, 20, 20));
    radio->setLabel(label);
    // This cell gets no label, so its clicks must also work without one.
    auto *check = place(new DVPreferencesCheckBoxCell(&window), QRect(20, 140, 20, 20));
    // Two rounds tell the kinds apart: the radio cell goes on and stays on, while the check box
    // goes on and then off again.
    for (int round = 0; round < 2; ++round) {
        click(radio);
        finish();
        click(check);
        finish();
        // Without the wait, the second round could arrive as double clicks.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    }
    EXPECT_EQ(radio->state(), 1);
    EXPECT_EQ(cocoa::imageName(radio->image()), QStringLiteral("check_dot_down"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), DVExtensions::preferencesCheckBoxOnColor());
    EXPECT_EQ(check->state(), 0);
    EXPECT_EQ(cocoa::imageName(check->image()), QStringLiteral("check_up"));
}

TEST_F(PreferenceCells, NarrowScroller)
{
    auto *scroller = place(new DVPreferencesScroller(Qt::Vertical, &window), QRect(20, 20, 6, 200));
    scroller->setRange(0, 100);
    scroller->setPageStep(50);
    EXPECT_EQ(scroller->width(), 6);
    // The width reported by the class has to agree with the width the scroller was given above.
    EXPECT_EQ(DVPreferencesScroller::scrollerWidthForControlSizeScrollerStyle(0, 1), 6);
    EXPECT_TRUE(scroller->isCompatibleWithOverlayScrollers());
    ScrollerSubclass sub;
    // The answer depends on the exact class: a subclass that changes nothing still says no.
    EXPECT_FALSE(sub.isCompatibleWithOverlayScrollers());
    const QImage shot = look(scroller);
    const QRectF knob = scroller->knobRect();
    // Column 3 is the middle of the six, at the height of the knob's centre.
    const QPoint middle(3, int(knob.center().y()));
    EXPECT_TRUE(rgbNear(shot, middle, DVExtensions::preferencesCheckBoxOffColor()));
    // The knob does not fill the width: at the same height, the left edge has another colour.
    EXPECT_FALSE(rgbNear(shot, QPoint(0, middle.y()), DVExtensions::preferencesCheckBoxOffColor()));
    keepSheet("DVPreferencesScroller", {{"scroller", shot}});
}

} // namespace preference_cells_tests
