// The text field sub-page of the Options page: the interlocks with the
// field's format, the limit and comb boxes with their range message, the
// options saved as field flags, and the number formatter of the boxes.

#include "PropertiesWindowFixtures.h"

#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Pages/MVCGFloatNumberFormat.h"
#include "FieldProperties/Pages/MVOptionsViewController.h"
#include "FieldProperties/Window/MVTextFormTabView.h"
#include "controls/TextField.h"
#include "windows/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace text_options_tests {

using namespace propertieswindow;

// Works the text options page of a real properties window by mouse and keyboard, then checks what
// reached the field, the page and the saved file. options() shows the text field, activates the
// window and hands back the page, while text() gives the field itself, so a test can compare both
// sides of an edit. Tests call endStep between edits that are to be undone separately. The last
// test stands apart: it feeds strings straight to the number formatter and needs no window.
class TextOptionsTest : public PropertiesWindowTest {
protected:
    // A new field checks spelling and scrolls, which keeps comb and
    // password off: the tests start from a field with neither.
    MVOptionsViewController *options()
    {
        // Done on the first call only. Later calls must not undo the scrolling or spelling that a
        // test has set up in the meantime.
        if (!m_plain) {
            m_plain = true;
            text()->setIsCheckSpelling(false);
            text()->setIsScroller(false);
        }
        show(GXPDFPageFieldKindTextBox);
        QWidget *w = window->window();
        // Focus changes take effect only in an active window, and the page stores the default
        // value when its box loses focus. A timeout of the wait is ignored, so it doesn't fail the
        // test by itself.
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w);
        QTabWidget *tabs = window->textFormTabView()->tabView();
        // The options page has to be the visible tab before its boxes can be clicked or take
        // focus.
        tabs->setCurrentIndex(2);
        return window->textFormTabView()->optionsViewController();
    }
    // Aims at the indicator: a check box stretched by its layout reacts only over its indicator
    // and text, so a click in the middle could miss.
    void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Replaces the text the way a user would. Backspace clears the selection, and Return ends the
    // edit, so the callers can check the field straight afterwards.
    void retype(cocoa::TextField *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    std::shared_ptr<GXPDFPageField> text() { return byKind.value(GXPDFPageFieldKindTextBox); }
    bool m_plain = false;
};

TEST_F(TextOptionsTest, TheInterlocksFollowTheOptionsAndTheFieldsFormat)
{
    const QString number = QStringLiteral("AFNumber_Format(2, 0, 0, 0, \"\", true);");
    // Enabled check boxes in tag order: multi-line, scroll, rich text,
    // limit, password, file selection, spelling, comb.
    struct Case {
        const char *name;
        std::function<void(GXPDFPageField &)> set;
        QString format;
        // One digit for each tag, 1 for enabled. For example, 01111010 leaves multi-line, file
        // selection and comb disabled.
        const char *enabled;
        bool defaultEditable;
    };
    // The row with nothing set has to come first. The first options() call clears scrolling and
    // spelling after the row has set its flags, which would wipe out the setup of a row that turns
    // scrolling on.
    const Case cases[] = {
        {"nothing set", [](GXPDFPageField &) {}, QString(), "11111011", true},
        {"scroll alone", [](GXPDFPageField &f) { f.setIsScroller(true); }, QString(), "11111110", true},
        {"scroll with a number format", [](GXPDFPageField &f) { f.setIsScroller(true); }, number, "01111010",
         true},
        {"password", [](GXPDFPageField &f) { f.setIsPasswordDisplay(true); }, QString(), "01011000", true},
        {"comb",
         [](GXPDFPageField &f) {
             // A comb divides the box into as many cells as the maximum length, so it needs a
             // limit above zero.
             f.setMaxTextLength(4);
             f.setIsCombined(true);
         },
         QString(), "00000001", true},
        {"file selection",
         [](GXPDFPageField &f) {
             // File selection is offered only on a scrolling field, as the first two rows show:
             // its digit turns from 0 to 1 once scrolling is on. With file selection on, scrolling
             // itself becomes locked.
             f.setIsScroller(true);
             f.setIsFileSelect(true);
         },
         QString(), "00000100", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto field = text();
        // All rows share one field, so every flag is cleared through its setter before the next
        // row. The limit and the format script are cleared below for the same reason; a leftover
        // number format would keep multi-line disabled.
        for (auto flag : {&GXPDFPageField::setIsScroller, &GXPDFPageField::setIsPasswordDisplay,
                          &GXPDFPageField::setIsFileSelect, &GXPDFPageField::setIsCombined,
                          &GXPDFPageField::setIsCheckSpelling, &GXPDFPageField::setIsMultiline,
                          &GXPDFPageField::setIsRichText})
            (field.get()->*flag)(false);
        field->setMaxTextLength(0);
        field->clearAction(MVFieldScriptSlotFormat);
        if (!c.format.isEmpty())
            field->setJavaScriptKind(c.format, MVFieldScriptSlotFormat);
        c.set(*field);
        // Called after the field is set up, so that the page shows the flags of this row.
        MVOptionsViewController *page = options();
        QString enabled;
        for (int tag = 0; tag < 8; ++tag)
            enabled += page->textOptionButton(tag)->isEnabled() ? u'1' : u'0';
        EXPECT_EQ(enabled, QString::fromLatin1(c.enabled));
        EXPECT_EQ(!page->txtDefaultValue()->isReadOnly(), c.defaultEditable);
    }
}

TEST_F(TextOptionsTest, TheLimitStoresTenThenCutsTheDefaultValue)
{
    MVOptionsViewController *page = options();
    auto field = text();
    // Checking the box on a field without a limit stores 10 and opens the number box for editing.
    click(page->textOptionButton(MVTextOptionLimitCharacters));
    EXPECT_EQ(field->maxTextLength(), 10);
    EXPECT_EQ(page->txtLimitCharacters()->intValue(), 10);
    EXPECT_TRUE(page->txtLimitCharacters()->isEnabled());
    page->txtDefaultValue()->setFocus();
    // Twelve characters are typed and the last two are turned away.
    QTest::keyClicks(page->txtDefaultValue(), QStringLiteral("abcdefghijkl"));
    // Typing stops at the limit; leaving the box stores the text.
    EXPECT_EQ(page->txtDefaultValue()->toPlainText(), QStringLiteral("abcdefghij"));
    // Two things happen here. Moving the focus to this box first stores the ten characters typed,
    // then the new limit cuts them to five, both in the field and in the default value box.
    retype(page->txtLimitCharacters(), QStringLiteral("5"));
    EXPECT_EQ(field->maxTextLength(), 5);
    EXPECT_EQ(field->defaultValue(), QStringLiteral("abcde"));
    EXPECT_EQ(page->txtDefaultValue()->toPlainText(), QStringLiteral("abcde"));
    // Unchecking stores 0, which stands for no limit.
    click(page->textOptionButton(MVTextOptionLimitCharacters));
    EXPECT_EQ(field->maxTextLength(), 0);
    EXPECT_EQ(page->txtLimitCharacters()->intValue(), 0);
}

TEST_F(TextOptionsTest, ALimitLeftFromTheLastFieldCutsNothingOfTheNext)
{
    // A second text field, so that the same page can be switched from a limited field to an
    // unlimited one.
    auto other = list->newPageFieldName(GXPDFPageFieldKindTextBox,
                                        GXPDFFieldGroup::pdfObject(doc.get())->newFieldName(GXPDFPageFieldKindTextBox));
    ASSERT_TRUE(other);
    other->setDefaultValue(QStringLiteral("Hello world"));
    endStep();
    MVOptionsViewController *page = options();
    click(page->textOptionButton(MVTextOptionLimitCharacters));
    retype(page->txtLimitCharacters(), QStringLiteral("5"));
    ASSERT_EQ(text()->maxTextLength(), 5);
    endStep();
    // The page is reused, and its limit box last held 5 for the other field.
    window->showFormsPropertiesWindowPageView(other, nullptr);
    EXPECT_EQ(page->txtDefaultValue()->toPlainText(), QStringLiteral("Hello world"));
    // An option that has nothing to do with the length, to make the page write to the field. If
    // the old limit of 5 still counted, the eleven characters of the default value would be cut to
    // Hello.
    click(page->textOptionButton(MVTextOptionMultiLine));
    EXPECT_TRUE(other->isMultiline());
    EXPECT_EQ(other->defaultValue(), QStringLiteral("Hello world"));
}

TEST_F(TextOptionsTest, FileSelectionHidesTheDefaultValueWithoutErasingIt)
{
    text()->setDefaultValue(QStringLiteral("kept"));
    endStep();
    MVOptionsViewController *page = options();
    // Scrolling comes first because the file selection box is disabled without it.
    click(page->textOptionButton(MVTextOptionScrollLongText));
    ASSERT_TRUE(text()->isScroller());
    click(page->textOptionButton(MVTextOptionFieldSelection));
    ASSERT_TRUE(text()->isFileSelect());
    EXPECT_TRUE(page->txtDefaultValue()->toPlainText().isEmpty());
    // The alignment stays open to change while the box shows nothing.
    page->popbtnAlignment()->setFocus();
    // A change made while the default value box is blank. Storing it must not carry the blank text
    // into the field, which still holds its value.
    QTest::keyClick(page->popbtnAlignment(), Qt::Key_Down);
    EXPECT_EQ(text()->alignment(), 1);
    EXPECT_EQ(text()->defaultValue(), QStringLiteral("kept"));
    // The field kept its text all along, so the box can be filled from it again.
    click(page->textOptionButton(MVTextOptionFieldSelection));
    EXPECT_FALSE(text()->isFileSelect());
    EXPECT_EQ(text()->defaultValue(), QStringLiteral("kept"));
    EXPECT_EQ(page->txtDefaultValue()->toPlainText(), QStringLiteral("kept"));
}

TEST_F(TextOptionsTest, CheckingLimitOrCombCutsALongerDefaultValueToTen)
{
    for (int tag : {int(MVTextOptionLimitCharacters), int(MVTextOptionCombCharacters)}) {
        SCOPED_TRACE(tag);
        // Twelve characters, two more than the limit of 10 that either box stores. The value is
        // set anew in each round, since the round before cut it.
        text()->setDefaultValue(QStringLiteral("abcdefghijkl"));
        endStep();
        MVOptionsViewController *page = options();
        click(page->textOptionButton(tag));
        EXPECT_EQ(text()->maxTextLength(), 10);
        EXPECT_EQ(text()->defaultValue(), QStringLiteral("abcdefghij"));
        EXPECT_EQ(page->txtDefaultValue()->toPlainText(), QStringLiteral("abcdefghij"));
        // Takes the limit back to 0, so the comb round starts from a field without one, just as
        // the limit round did.
        click(page->textOptionButton(tag));
        EXPECT_EQ(text()->maxTextLength(), 0);
        endStep();
    }
}

TEST_F(TextOptionsTest, ACombOutOfRangeIsRefusedWithTheMessage)
{
    MVOptionsViewController *page = options();
    auto field = text();
    click(page->textOptionButton(MVTextOptionCombCharacters));
    ASSERT_TRUE(field->isCombined());
    ASSERT_EQ(field->maxTextLength(), 10);
    // Remembered so that the refused value can be shown to leave the redo state as it was.
    const bool couldRedo = doc->undoManager()->canRedo();
    endStep();
    QStringList shown;
    // Queued before the typing: Return opens the message modally and doesn't come back until the
    // timer has read its labels and stopped it. If no message appears, the list stays empty and
    // the check on the text fails.
    QTimer::singleShot(0, [&] {
        if (QWidget *box = cocoa::Application::modalWindow()) {
            for (QLabel *label : box->findChildren<QLabel *>())
                shown << label->text();
            cocoa::Application::stopModalWithCode(1000);
        }
    });
    retype(page->txtCombCharacters(), QStringLiteral("1000"));
    EXPECT_TRUE(shown.contains(QStringLiteral("The value must be between 1 and 999."))) << shown.join(u'|').toStdString();
    // The refused 1000 is replaced by the last accepted value in the box, and the field never
    // takes it.
    EXPECT_EQ(page->txtCombCharacters()->intValue(), 10);
    EXPECT_EQ(field->maxTextLength(), 10);
    EXPECT_EQ(doc->undoManager()->canRedo(), couldRedo);
    // The box still works after a refusal: 6 lies within the range and is stored.
    retype(page->txtCombCharacters(), QStringLiteral("6"));
    EXPECT_EQ(field->maxTextLength(), 6);
}

TEST_F(TextOptionsTest, OptionsAreSavedAsFieldFlagsOneUndoStepEach)
{
    MVOptionsViewController *page = options();
    auto field = text();
    click(page->textOptionButton(MVTextOptionAllowRichText));
    ASSERT_TRUE(field->isRichText());
    endStep();
    // Password and rich text exclude each other, so this one click changes two flags.
    click(page->textOptionButton(MVTextOptionPassword));
    EXPECT_TRUE(field->isPasswordDisplay());
    EXPECT_FALSE(field->isRichText());
    EXPECT_FALSE(page->textOptionButton(MVTextOptionAllowRichText)->isChecked());
    endStep();
    // A single undo must bring back both: password off and rich text on, with the check box
    // following the field.
    doc->undoManager()->undo();
    EXPECT_FALSE(field->isPasswordDisplay());
    EXPECT_TRUE(field->isRichText());
    EXPECT_TRUE(page->textOptionButton(MVTextOptionAllowRichText)->isChecked());
    // Turns rich text off again, because the loop below toggles and would otherwise switch it off
    // instead of on.
    click(page->textOptionButton(MVTextOptionAllowRichText));
    endStep();

    const int flagTags[] = {MVTextOptionMultiLine, MVTextOptionCheckSpelling, MVTextOptionAllowRichText};
    // All three are off at this point, spelling through options(), so one click each turns them
    // on.
    for (int tag : flagTags) {
        click(page->textOptionButton(tag));
        endStep();
    }
    page->popbtnAlignment()->setFocus();
    QTest::keyClick(page->popbtnAlignment(), Qt::Key_Down);
    EXPECT_EQ(field->alignment(), 1);
    endStep();
    click(page->textOptionButton(MVTextOptionLimitCharacters));
    endStep();
    page->txtDefaultValue()->setFocus();
    QTest::keyClicks(page->txtDefaultValue(), QStringLiteral("dflt"));
    // Moving the focus away is what stores the typed default value.
    page->popbtnAlignment()->setFocus();
    EXPECT_EQ(field->defaultValue(), QStringLiteral("dflt"));
    // The default value is one step: undone and redone into the window.
    endStep();
    doc->undoManager()->undo();
    EXPECT_TRUE(field->defaultValue().isEmpty());
    // The limit was set in an earlier step, so undoing the default value must leave it at 10.
    EXPECT_EQ(field->maxTextLength(), 10);
    EXPECT_TRUE(page->txtDefaultValue()->toPlainText().isEmpty());
    doc->undoManager()->redo();
    EXPECT_EQ(page->txtDefaultValue()->toPlainText(), QStringLiteral("dflt"));
    if (hasQpdf()) {
        const QJsonObject widget = savedWidget(saveAs(QStringLiteral("options.pdf")), QStringLiteral("Text Field1"));
        ASSERT_FALSE(widget.isEmpty());
        const int flags = widget.value("/Ff").toInt();
        // Checked on their own because the expected flags are built from the field itself: if both
        // options had been lost, the comparison below could still match.
        EXPECT_TRUE(field->isMultiline());
        EXPECT_TRUE(field->isRichText());
        // Spelling and scrolling are stored the other way round, as bits that forbid them. With
        // multi-line, rich text and spelling on and the rest off, the sum is 4096 + 8388608 +
        // 33554432 = 41947136.
        const int expected = (field->isMultiline() ? 4096 : 0) | (field->isPasswordDisplay() ? 8192 : 0)
                             | (field->isFileSelect() ? 1048576 : 0) | (field->isCheckSpelling() ? 0 : 4194304)
                             | (field->isScroller() ? 0 : 8388608) | (field->isCombined() ? 16777216 : 0)
                             | (field->isRichText() ? 33554432 : 0);
        // The mask keeps only the seven bits under test, so other flags of the field don't matter.
        EXPECT_EQ(flags & (4096 | 8192 | 1048576 | 4194304 | 8388608 | 16777216 | 33554432), expected);
        EXPECT_EQ(widget.value("/Q").toInt(), 1);
        EXPECT_EQ(widget.value("/MaxLen").toInt(), 10);
        // The u: prefix is how qpdf's JSON marks a text string and isn't part of the value.
        EXPECT_EQ(widget.value("/DV").toString(), QStringLiteral("u:dflt"));
    }
}

TEST(CGFloatNumberFormatTest, DigitsAndOnePointPassLettersAndASecondPointDoNot)
{
    struct Case {
        const char *before;
        const char *after;
        bool passes;
    };
    // Shrinking the text passes too, even when the point is what goes, as from 1.5 to 15. A point
    // alone is accepted, a minus sign isn't. Digits aren't limited to 0 to 9: the Arabic-Indic
    // three after the 3 passes.
    const Case cases[] = {
        {"", "12", true},      {"12", "12.", true},   {"12.", "12.5", true},  {"12.5", "12.5.", false},
        {"12", "12a", false},  {"12", "1", true},     {"1.5", "15", true},    {"", ".", true},
        {"12", "1x2", false},  {"3", "3٣", true},    {"", "-", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // New for each case, because the formatter remembers its last error.
        MVCGFloatNumberFormat format;
        // Typed one character at a time up to the text before the edit.
        const QString before = QString::fromUtf8(c.before);
        // Feeds the growing text, for example 1, 12, 12. and 12.5, each of which must pass. An
        // empty text before the edit skips the loop.
        for (qsizetype n = 1; n <= before.size(); ++n) {
            ASSERT_TRUE(format.isPartialStringValid(before.left(n)));
        }
        EXPECT_EQ(format.isPartialStringValid(QString::fromUtf8(c.after)), c.passes);
        // A string that passes must leave no error text behind.
        EXPECT_EQ(format.lastErrorDescription(), c.passes ? QString() : QStringLiteral("不是数字"));
    }
}

} // namespace text_options_tests
