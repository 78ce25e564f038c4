// The General page on every kind: name, tooltip, visibility, read-only and
// required edited in the window, saved and read back by qpdf; the empty
// name, the unchanged tooltip, an edit ended by a click, and undo from the
// document showing again in the window.

#include "PropertiesWindowFixtures.h"

#include "FieldProperties/Pages/MVGeneralViewController.h"
#include "FieldProperties/Window/MVFormTabViewController.h"
#include "controls/TextField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

namespace general_page_tests {

using namespace propertieswindow;

// Adds to the shared window fixture the two things a user does on this page: typing into a box and
// clicking a check box. Real key and mouse events are used because the page stores a value when an
// edit ends, which setting the text from code would not exercise.
class GeneralPageTest : public PropertiesWindowTest {
protected:
    // Selects the field of the given kind and returns the General page that edits it, with its tab
    // in front so that its widgets can take focus and clicks.
    MVGeneralViewController *general(quint32 kind)
    {
        show(kind);
        QWidget *w = window->window();
        // Key focus depends on an active window, and these tests rely on focus moving from one
        // control to another to end an edit.
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w);
        // Some kinds may have no tab set of their own. The page then comes from the window's
        // shared tab view, so a null result here is a normal case.
        MVFormTabViewController *set = window->tabSetForKind(kind);
        if (set) {
            set->tabView()->setCurrentIndex(0);
            return set->generalViewController();
        }
        window->tabViewFormsProperties()->setCurrentIndex(0);
        return window->generalViewController();
    }
    // Replaces the box's text as the user would, ending with Return.
    void retype(cocoa::TextField *box, const QString &text, bool pressReturn = true)
    {
        box->setFocus();
        box->selectAll();
        // Backspace clears the selected text explicitly, because typing an empty string sends no
        // keys and would leave the old text in place.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        if (pressReturn)
            QTest::keyClick(box, Qt::Key_Return);
    }
    // The click lands six pixels from the left edge, on the box itself. A check box reacts only
    // over its indicator and label, so the middle of a wide widget could miss.
    void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
};

TEST_F(GeneralPageTest, EveryKindKeepsWhatTheWindowSetWhenSaved)
{
    if (!hasQpdf())
        GTEST_SKIP() << "no qpdf";
    // Each field is renamed, so the new name has to be kept in order to find its widget in the
    // saved file later.
    QMap<quint32, QString> names;
    for (quint32 kind : allKinds()) {
        SCOPED_TRACE(kind);
        MVGeneralViewController *page = general(kind);
        const QString name = QStringLiteral("renamed%1").arg(kind);
        names.insert(kind, name);
        retype(page->txtFormName(), name);
        retype(page->txtFormTooltip(), QStringLiteral("tip %1").arg(kind));
        EXPECT_EQ(byKind.value(kind)->name(), name);
        EXPECT_EQ(byKind.value(kind)->toolTips(), QStringLiteral("tip %1").arg(kind));
        // Odd kinds are hidden.
        if (kind % 2) {
            page->popbtnFormShowStyle()->setFocus();
            // One step down from the first entry selects the hidden style, which turns off both
            // showing and printing.
            QTest::keyClick(page->popbtnFormShowStyle(), Qt::Key_Down);
            EXPECT_FALSE(byKind.value(kind)->isVisible());
            EXPECT_FALSE(byKind.value(kind)->isPrinted());
        }
        click(page->btnFormReadOnly());
        EXPECT_TRUE(byKind.value(kind)->isReadOnly());
        // Buttons and list boxes cannot be made required: their check box is disabled, and the
        // saved flag is expected to be clear for them.
        const bool noRequired = kind == GXPDFPageFieldKindButton || kind == GXPDFPageFieldKindListBox;
        EXPECT_EQ(page->btnFormRequired()->isEnabled(), !noRequired);
        if (!noRequired) {
            click(page->btnFormRequired());
            EXPECT_TRUE(byKind.value(kind)->isRequired());
        }
    }
    // The file is saved once, after all kinds have been edited, so an edit that spilled over into
    // another field would show up below as well.
    const QString saved = saveAs(QStringLiteral("general.pdf"));
    for (quint32 kind : allKinds()) {
        SCOPED_TRACE(kind);
        const QJsonObject widget = savedWidget(saved, names.value(kind));
        ASSERT_FALSE(widget.isEmpty());
        // The JSON form that qpdf writes marks a text string with the prefix "u:".
        EXPECT_EQ(widget.value("/TU").toString(), QStringLiteral("u:tip %1").arg(kind));
        // In the annotation flags the value 2 means hidden and 4 means print. Odd kinds must have
        // only the first of the two and even kinds only the second.
        const int annotFlags = widget.value("/F").toInt();
        EXPECT_EQ(bool(annotFlags & 2), bool(kind % 2));
        EXPECT_EQ(bool(annotFlags & 4), !(kind % 2));
        // In the field flags the value 1 means read-only and 2 means required.
        const int fieldFlags = widget.value("/Ff").toInt();
        EXPECT_TRUE(fieldFlags & 1);
        EXPECT_EQ(bool(fieldFlags & 2), kind != GXPDFPageFieldKindButton && kind != GXPDFPageFieldKindListBox);
    }
}

TEST_F(GeneralPageTest, AnEmptyNameIsLoggedButNotStoredAndAnUnchangedTooltipDoesNothing)
{
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    MVGeneralViewController *page = general(GXPDFPageFieldKindTextBox);
    const QByteArray before = logBytes();
    retype(page->txtFormName(), QString());
    EXPECT_EQ(text->name(), QStringLiteral("Text Field1"));
    EXPECT_EQ(page->txtFormName()->stringValue(), QStringLiteral("Text Field1"));
    // The log only grows, so cutting off the earlier length leaves just the records that this edit
    // added.
    const QByteArray added = logBytes().mid(before.size());
    EXPECT_EQ(added.count("Modify Form General Property"), 1);
    EXPECT_TRUE(added.contains("setName:"));
    // Putting the old name back into the box must not be logged as a second rename.
    EXPECT_FALSE(added.contains("setName:Text Field1"));
    // Module 6, the field first, then the operation and the empty text.
    const QString param = GXPDFHeapLog::processEscapeSequence(text->description() + QStringLiteral("setName:"));
    EXPECT_TRUE(added.contains((QStringLiteral("<key>PARAM</key><string>") + param + QStringLiteral("</string>")).toUtf8()));
    EXPECT_TRUE(added.contains(
        (QStringLiteral("<key>MODULE</key><string>") + GXPDFHeapLog::moduleValue(6) + QStringLiteral("</string>")).toUtf8()));

    const QByteArray beforeTip = logBytes();
    const bool couldUndo = doc->undoManager()->canUndo();
    retype(page->txtFormTooltip(), text->toolTips());
    // Comparing the whole log shows that retyping the same tooltip writes no record of any kind,
    // and the next check shows that it adds no undo step.
    EXPECT_EQ(logBytes(), beforeTip);
    EXPECT_EQ(doc->undoManager()->canUndo(), couldUndo);
}

TEST_F(GeneralPageTest, AClickEndsTheNameEditFirstAndEachStepUndoesIntoTheWindow)
{
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    MVGeneralViewController *page = general(GXPDFPageFieldKindTextBox);
    // Closes the step that is open so far. Otherwise the first edit below could be undone together
    // with what came before it.
    endStep();
    // No Return is pressed, so the new name exists only in the box until something else ends the
    // edit.
    retype(page->txtFormName(), QStringLiteral("pending"), false);
    // The box keeps no undo of its own.
    QTest::keySequence(page->txtFormName(), QKeySequence::Undo);
    EXPECT_EQ(page->txtFormName()->stringValue(), QStringLiteral("pending"));
    // This one click causes two changes, the pending name first and then the read-only flag. The
    // undo calls below take them back separately, in reverse order.
    click(page->btnFormReadOnly());
    EXPECT_EQ(text->name(), QStringLiteral("pending"));
    EXPECT_TRUE(text->isReadOnly());
    endStep();
    retype(page->txtFormTooltip(), QStringLiteral("a tip"));
    endStep();

    cocoa::UndoManager *undo = doc->undoManager();
    undo->undo();
    EXPECT_TRUE(text->toolTips().isEmpty());
    EXPECT_TRUE(page->txtFormTooltip()->stringValue().isEmpty());
    // Only the flag goes back here. The name still reads "pending", which proves that the two
    // changes were not merged into one step.
    undo->undo();
    EXPECT_FALSE(text->isReadOnly());
    EXPECT_FALSE(page->btnFormReadOnly()->isChecked());
    EXPECT_EQ(text->name(), QStringLiteral("pending"));
    undo->undo();
    EXPECT_EQ(text->name(), QStringLiteral("Text Field1"));
    EXPECT_EQ(page->txtFormName()->stringValue(), QStringLiteral("Text Field1"));
    // A Return in the reloaded box writes nothing back.
    page->txtFormName()->setFocus();
    QTest::keyClick(page->txtFormName(), Qt::Key_Return);
    EXPECT_EQ(text->name(), QStringLiteral("Text Field1"));
    if (hasQpdf()) {
        const QJsonObject widget = savedWidget(saveAs(QStringLiteral("undone.pdf")), QStringLiteral("Text Field1"));
        ASSERT_FALSE(widget.isEmpty());
        EXPECT_FALSE(widget.value("/Ff").toInt() & 1);
        // After the undo the tooltip may be absent or stored as empty text. The default value "u:"
        // makes both count as no tooltip.
        EXPECT_TRUE(widget.value("/TU").toString(QStringLiteral("u:")) == QLatin1String("u:"));
    }
}

} // namespace general_page_tests
