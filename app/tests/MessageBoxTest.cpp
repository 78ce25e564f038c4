/*
 * Drives message boxes through their answer codes, layout, check box, sheet run and window
 * dragging. A modal run blocks its caller, so those tests queue their clicks on a zero timer first
 * and start the run afterwards; the run's own event loop then delivers them. Answers count up from
 * 1000 by button, and closing gives 1001. The layout test never runs the box: it changes a part,
 * calls relayout() and measures. A sheet returns at once and hands its code to a callback, so it
 * is clicked directly.
 */
#include "windows/Application.h"
#include "Controls/MVImageButton.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVMessageBoxDelegate.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Clicks a button of the box the modal run shows, once the run has started.
void clickWhenShown(std::function<QWidget *()> target)
{
    // Must be called before the run starts. The target is a function and not a widget, so it is
    // looked up when the timer fires.
    QTimer::singleShot(0, [target] {
        QWidget *w = target();
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    });
}

// Keeps the reported states in order, so a test can check how often the delegate was called as
// well as with what.
class CheckListener : public MVMessageBoxDelegate {
public:
    void messageBoxDonotShowAgainState(MVMessageBox *, bool on) override { states << on; }
    QList<bool> states;
};

} // namespace

// Runs a three-button box once per way of closing it, then the one-button class operation.
TEST(MessageBoxTest, ButtonsAnswerTheirCodes)
{
    struct Case {
        const char *name;
        int button; // 0..2 answer buttons, 3 the close button
        int expected;
    } cases[] = {{"first", 0, 1000}, {"second", 1, 1001}, {"third", 2, 1002}, {"close button", 3, 1001}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
            QStringLiteral("Heading"), QStringLiteral("Message"), QStringLiteral("Yes"), QStringLiteral("No"),
            QStringLiteral("Maybe"));
        MVMessageBox *b = box.get();
        // The references stay valid because runModal() below returns only after the click, within
        // the same pass of the loop.
        clickWhenShown([b, &c]() -> QWidget * {
            switch (c.button) {
            case 0: return b->firstBtn();
            case 1: return b->secondBtn();
            case 2: return b->thirdBtn();
            default: return b->closeBtn();
            }
        });
        // The code comes back only after the box has closed, so the window must be hidden and no
        // modal window left.
        EXPECT_EQ(box->runModal(), c.expected);
        EXPECT_FALSE(box->window()->isVisible());
        EXPECT_EQ(cocoa::Application::modalWindow(), nullptr);
    }

    // The class operations: OK alone, closed by the close button, answers 1001.
    QTimer::singleShot(0, [] {
        // The class operation creates its box itself, so the only way to reach it is through the
        // application's current modal window.
        auto *w = qobject_cast<QDialog *>(cocoa::Application::modalWindow());
        ASSERT_TRUE(w);
        w->reject(); // Escape: as the close button
    });
    EXPECT_EQ(MVMessageBox::showMessageBoxOkMessage(QStringLiteral("Note"), QStringLiteral("Text")), 1001);
}

// Starts from a plain box and changes one part at a time, with a relayout() after each, so every
// height can be derived from the one before.
TEST(MessageBoxTest, RelayoutFollowsTextsCheckBoxIconAndTitles)
{
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QStringLiteral("Heading"), QStringLiteral("A message."), QStringLiteral("OK"), QString(), QString());
    box->relayout();
    QWidget *w = box->window();
    const int strip = box->toolBar()->height();
    // Only the first button shows, at the right edge.
    EXPECT_FALSE(box->firstBtn()->isHidden());
    EXPECT_TRUE(box->secondBtn()->isHidden());
    EXPECT_TRUE(box->thirdBtn()->isHidden());
    // QRect::right() and bottom() give the last pixel inside, hence the + 1 to get the edge
    // itself.
    EXPECT_EQ(box->firstBtn()->geometry().right() + 1, w->width() - 15);
    EXPECT_EQ(box->firstBtn()->geometry().bottom() + 1, w->height() - 10);
    // Heading 10 below the strip, message right under it, one spare line each.
    EXPECT_EQ(box->titleTxt()->y(), strip + 10);
    EXPECT_EQ(box->contentTxt()->y(), box->titleTxt()->geometry().bottom() + 1);
    const int lineHeight = QFontMetrics(box->contentTxt()->font()).lineSpacing();
    // One line of text and the spare one make two; the 2 pixels allow for rounding.
    EXPECT_GE(box->contentTxt()->height(), 2 * lineHeight - 2);
    const int textHeight = box->titleTxt()->height() + box->contentTxt()->height();
    // Added from the bottom up: button with its margin, gap, texts, gap, strip with the 10 below
    // it. With a button of 25, texts of 60 and a strip of 20 that makes 145.
    EXPECT_EQ(w->height(), (box->firstBtn()->height() + 10) + 10 + textHeight + 10 + (strip + 10));

    // A message ending in a line break gets no further line.
    const int oneSpare = box->contentTxt()->height();
    box->contentTxt()->setText(QStringLiteral("A message.\n"));
    box->relayout();
    EXPECT_EQ(box->contentTxt()->height(), oneSpare);

    // The check box adds its own height.
    const int plain = w->height();
    box->setIsDonotShowAgainButtonHide(false);
    box->relayout();
    // Only the box's own height is added: the 10 above it comes out of the 20 already kept between
    // text and buttons.
    EXPECT_EQ(w->height(), plain + box->suppressionButton()->height());
    EXPECT_EQ(box->suppressionButton()->y(), box->contentTxt()->geometry().bottom() + 1 + 10);
    // Hidden again, so that the heights checked further down do not include it.
    box->setIsDonotShowAgainButtonHide(true);

    // An empty heading leaves no gap.
    box->titleTxt()->setText(QString());
    box->relayout();
    EXPECT_EQ(box->contentTxt()->y(), strip + 10);

    // A tall icon sets the height.
    QImage icon(64, 300, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    box->setIcon(icon);
    box->relayout();
    // The taller of icon and texts counts, so 300 stands where the text height stood before.
    EXPECT_EQ(w->height(), (box->firstBtn()->height() + 10) + 10 + 300 + 10 + (strip + 10));
    EXPECT_EQ(box->iconImage()->y(), strip + 10);

    // A long title widens its button to the title + 10 and pushes the others left.
    const QString longTitle = QStringLiteral("A rather long title for a button");
    auto wide = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QString(), QStringLiteral("m"), longTitle, QStringLiteral("No"), QStringLiteral("Maybe"));
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    // Rounded up, so a fraction of a pixel never cuts the title: a width of 180.2 gives 191.
    const int titleWidth = int(std::ceil(QFontMetricsF(font).horizontalAdvance(longTitle) + 10));
    // Measured without a call to relayout(), so creating the box has to lay the buttons out
    // already.
    EXPECT_EQ(wide->firstBtn()->width(), titleWidth);
    EXPECT_EQ(wide->secondBtn()->width(), 80);
    // Buttons run from right to left, first, second, third, with 15 between them.
    EXPECT_EQ(wide->secondBtn()->geometry().right() + 1, wide->firstBtn()->x() - 15);
    EXPECT_EQ(wide->thirdBtn()->geometry().right() + 1, wide->secondBtn()->x() - 15);
}

TEST(MessageBoxTest, CheckBoxTellsTheDelegateAtTheClick)
{
    CheckListener listener;
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QStringLiteral("Heading"), QStringLiteral("Message"), QStringLiteral("OK"), QString(), QString());
    box->setDelegate(&listener);
    box->setIsDonotShowAgainButtonHide(false);
    MVMessageBox *b = box.get();
    QTimer::singleShot(0, [b, &listener] {
        // Aims near the left end, where the check mark is drawn, at half the height.
        QTest::mouseClick(b->suppressionButton(), Qt::LeftButton, {}, QPoint(6, b->suppressionButton()->height() / 2));
        EXPECT_EQ(listener.states, QList<bool>{true}); // before the box closes
        // Ends the modal run; without this click runModal() would not return.
        QTest::mouseClick(b->firstBtn(), Qt::LeftButton, {}, b->firstBtn()->rect().center());
    });
    EXPECT_EQ(box->runModal(), 1000);
    EXPECT_TRUE(box->suppressionButton()->isChecked());
}

// Checks the box as a sheet while it is open and again after an answer, when the changes made for
// the sheet must be undone.
TEST(MessageBoxTest, RunsAsASheetOnAParentWindow)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QStringLiteral("Save?"), QStringLiteral("Changes"), QStringLiteral("Save"), QStringLiteral("Cancel"),
        QStringLiteral("Don't Save"));
    QList<int> codes;
    // Returns while the sheet is still open, so the checks and the click below can follow without
    // a timer.
    box->beginSheetModalForWindow(&parent, [&](int code) { codes << code; });
    EXPECT_TRUE(box->sheetModal());
    EXPECT_TRUE(box->toolBar()->isHidden());
    EXPECT_TRUE(box->window()->isVisible());
    EXPECT_EQ(box->window()->parentWidget(), &parent);
    EXPECT_EQ(box->window()->windowModality(), Qt::WindowModal);
    QTest::mouseClick(box->thirdBtn(), Qt::LeftButton, {}, box->thirdBtn()->rect().center());
    // Read without waiting, so the callback has to run within the click, and exactly once.
    EXPECT_EQ(codes, QList<int>{1002});
    EXPECT_FALSE(box->sheetModal());
    EXPECT_FALSE(box->toolBar()->isHidden());
    EXPECT_FALSE(box->window()->isVisible());
}

TEST(MessageBoxTest, DraggingTheTitleStripMovesTheWindow)
{
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        QStringLiteral("H"), QStringLiteral("M"), QStringLiteral("OK"), QString(), QString());
    box->relayout();
    QWidget *w = box->window();
    // A known start position, from which the expected end position is counted.
    w->move(100, 100);
    w->show();
    QFrame *strip = box->toolBar();
    const QPoint start(200, 10);
    QTest::mousePress(strip, Qt::LeftButton, {}, start);
    // Built by hand so that it carries the held left button and a global position that matches the
    // local one.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 20)), strip->mapToGlobal(QPointF(start + QPoint(30, 20))),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, start + QPoint(30, 20));
    // The window moves by the pointer's way of 30 and 20, from 100, 100 to 130, 120.
    EXPECT_EQ(w->pos(), QPoint(130, 120));
    w->hide();
}
