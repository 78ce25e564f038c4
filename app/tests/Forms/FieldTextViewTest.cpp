// The field text editor: the key filter and pastes of each format, Return
// and Tab, forbidden filling, shown versus actual text (formats and
// passwords), comb cells, and the scroll view's automatic size rules.

#include "Forms/MVFieldText.h"
#include "Forms/MVFieldTextScrollView.h"
#include "Forms/MVFieldTextView.h"
#include "Forms/MVFormConstants.h"

#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "notifications/NotificationCenter.h"
#include "Forms/MVFieldTextFieldView.h"
#include "../FieldProperties/FieldFixtures.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "../DocumentViewFixtures.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace field_text_view_tests {

namespace {

// Drives the field text editor with simulated keys, pastes, composed text and menu commands, then
// compares the value it holds with the text it shows. Most editing tests loop over a table of
// cases and build a fresh Editor for each row, so no caret, text or limit carries over. The enum
// picks the format manager that formatOf hands to the Editor constructor. Later tests go beyond
// the bare editor to the scroll view's sizing and alignment, a saved PDF read back by an external
// tool, and the commands of an open document view. Clipboard and notification center are shared by
// the whole process, so tests set or clear them as they go.
enum Format { None, Number, Zip, Ssn, Mask, Plain };

// None gives no manager at all, while Plain gives a manager whose type is none, so the two reach
// the editor by different routes. Number has two decimals, which is what turns 1234.5 into
// 1,234.50 in ShownVersusActual.
std::shared_ptr<MVFormFormateMgr> formatOf(Format f)
{
    switch (f) {
    case Number: {
        auto number = std::make_shared<MVFormFormateNumber>();
        number->setDecimalPlaces(2);
        number->setHasRedColorWhenNegative(true);
        return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNumber, number);
    }
    case Zip:
    case Ssn:
    case Mask: {
        auto special = std::make_shared<MVFormFormateSpecial>();
        special->setSpecialStyle(f == Zip ? MVFormFormateSpecialZipCode
                                 : f == Ssn ? MVFormFormateSpecialSSN
                                            : MVFormFormateSpecialMask);
        // The mask is set whichever special style was chosen; only the style differs between Zip,
        // Ssn and Mask.
        special->setArbitraryMask(QStringLiteral("999-AAA"));
        return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeSpecial, special);
    }
    case Plain: return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNone, nullptr);
    case None: return nullptr;
    }
    // Each enumerator returns inside the switch, so this line only gives the function a result for
    // a value outside the enum.
    return nullptr;
}

// A shown, focused editor in edit mode with the caret behind the last character. Tests that type
// without selecting first rely on that caret position. Mode 0 is a one-line field and mode 1 one
// with several lines.
struct Editor {
    MVFieldTextView view;
    explicit Editor(Format f, const QString &text = {}, qint64 mode = 0)
    {
        view.resize(300, 40);
        view.setTextMode(mode);
        view.setTextFormateMgr(formatOf(f));
        view.setStringValue(text);
        // With edit mode on, a number is shown raw, which is why the key tests can expect the
        // shown text and the value to be equal.
        view.setIsTextEditMode(true);
        view.show();
        view.setFocus();
        // textCursor() returns a copy, so a moved cursor has no effect on the view until
        // setTextCursor hands it back.
        QTextCursor c = view.textCursor();
        c.movePosition(QTextCursor::End);
        view.setTextCursor(c);
    }
    // The anchor stays at from and the caret ends at to. Equal arguments select nothing and just
    // place the insertion point.
    void select(int from, int to)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        view.setTextCursor(c);
    }
    // Sends a press and a release for each character, so the text passes through the editor's key
    // handling, which setStringValue does not imitate.
    void type(const QString &keys) { QTest::keyClicks(&view, keys); }
};

} // namespace

TEST(FieldTextViewTest, KeyFilterOfEachFormat)
{
    struct Case {
        const char *name;
        Format format;
        QString before;
        int selFrom, selTo; // -1: insertion point at the end
        QString keys;
        QString after;
    };
    // A refused key is dropped by itself and the keys after it still count: typing .2 behind 1.5
    // loses the second point but keeps the 2, giving 1.52. In the same way the sixth digit of
    // 123456 is lost in a zip code and the first five stay.
    const Case cases[] = {
        {"minus at the start", Number, "", -1, -1, "-12", "-12"},
        {"minus only once", Number, "-1", 0, 0, "-", "-1"},
        {"minus not inside", Number, "12", -1, -1, "-", "12"},
        {"one decimal point", Number, "1.5", -1, -1, ".2", "1.52"},
        {"no comma", Number, "1", -1, -1, ",", "1"},
        {"letters refused", Number, "1", -1, -1, "a", "1"},
        {"five digits in a zip code", Zip, "", -1, -1, "123456", "12345"},
        {"nine of a social security number", Ssn, "", -1, -1, "1234567890", "123456789"},
        {"a mask takes anything", Mask, "", -1, -1, "12-ab", "12-ab"},
        {"no format takes anything", None, "", -1, -1, "a,-.", "a,-."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.format, c.before);
        // With -1 the caret stays where the constructor put it, at the end of the text.
        if (c.selFrom >= 0)
            e.select(c.selFrom, c.selTo);
        e.type(c.keys);
        EXPECT_EQ(e.view.stringValue(), c.after);
        EXPECT_EQ(e.view.displayStringValue(), c.after);
    }
}

TEST(FieldTextViewTest, PastesOfEachFormat)
{
    struct Case {
        const char *name;
        Format format;
        quint64 limit;
        QString before;
        int selFrom, selTo;
        QString pasted;
        QString after;
        int caret;
    };
    // A limit of 0 means no limit, as the last row shows. Room is counted after the selection is
    // taken out: with limit 5 and 1234, replacing the 4 leaves three characters and space for two,
    // so 56 fits whole and the caret lands at 5. A number paste is refused as a whole, so 3a does
    // not even leave the 3, whereas a zip code paste is cut down to what fits.
    const Case cases[] = {
        {"six digits into an empty zip code keep five", Zip, 0, "", 0, 0, "123456", "12345", 5},
        {"a letter into a number field does nothing", Number, 0, "12", 2, 2, "3a", "12", 2},
        {"anything into a mask field does nothing", Mask, 0, "", 0, 0, "123", "", 0},
        {"limit of 5, the last of four selected", None, 5, "1234", 3, 4, "56", "12356", 5},
        {"plain text goes in at the insertion point", None, 0, "ac", 1, 1, "b", "abc", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.format, c.before);
        e.view.setMaxTextLength(c.limit);
        e.view.setIsTextEditMode(true);
        e.select(c.selFrom, c.selTo);
        e.view.pasteText(c.pasted);
        EXPECT_EQ(e.view.stringValue(), c.after);
        EXPECT_EQ(e.view.textCursor().position(), c.caret);
    }
    // Full: Paste is disabled even with a selection.
    Editor full(None, "12345");
    full.view.setMaxTextLength(5);
    full.select(1, 3);
    // Text on the clipboard makes sure that the refusal below comes from the full field and not
    // from having nothing to paste.
    QApplication::clipboard()->setText(QStringLiteral("9"));
    EXPECT_FALSE(full.view.isPasteEnable());
}

TEST(FieldTextViewTest, ReturnAndTab)
{
    struct Case {
        const char *name;
        Format format;
        qint64 mode;
        Qt::Key key;
        QString after;
    };
    const Case cases[] = {
        {"return types nothing in one line", None, 0, Qt::Key_Return, "ab"},
        {"return is a new paragraph in several lines", None, 1, Qt::Key_Return, "ab\n"},
        {"return is refused in a multi-line number field", Number, 1, Qt::Key_Return, "12"},
        {"tab types nothing in one line", None, 0, Qt::Key_Tab, "ab"},
        {"tab types nothing in several lines", None, 1, Qt::Key_Tab, "ab"},
        {"backtab types nothing", None, 1, Qt::Key_Backtab, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The after column of the table assumes these starting texts: digits for the number field,
        // letters for the others.
        const QString before = c.format == Number ? QStringLiteral("12") : QStringLiteral("ab");
        Editor e(c.format, before, c.mode);
        int reported = 0;
        // The last argument limits the observer to notifications sent by this view. The callback
        // holds a reference to the local counter, so it has to be removed before the loop body
        // ends, or the shared center would keep a callback into a dead frame.
        cocoa::NotificationCenter::defaultCenter().addObserver(
            &e, MVFormViewKeyDownEvent, [&](const cocoa::Notification &) { ++reported; }, &e.view);
        QTest::keyClick(&e.view, c.key);
        cocoa::NotificationCenter::defaultCenter().removeObserver(&e);
        // Qt can mark a paragraph break with U+2029. Mapping it to a newline lets the table spell
        // the expected break as \n.
        EXPECT_EQ(e.view.stringValue().replace(QChar(0x2029), u'\n'), c.after);
        EXPECT_EQ(reported, 1) << "every key is reported";
    }
}

TEST(FieldTextViewTest, ForbiddenFillingReportsKeysAndChangesNothing)
{
    Editor e(None, "ab");
    e.view.setCanInputText(false);
    int reported = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(
        &e, MVFormViewKeyDownEvent, [&](const cocoa::Notification &) { ++reported; }, &e.view);
    // Two letters here and the Backspace below make the three reports expected, although none of
    // them alters the text.
    e.type(QStringLiteral("cd"));
    QTest::keyClick(&e.view, Qt::Key_Backspace);
    cocoa::NotificationCenter::defaultCenter().removeObserver(&e);
    EXPECT_EQ(reported, 3);
    EXPECT_EQ(e.view.stringValue(), QStringLiteral("ab"));
    // Something is selected so that the disabled Cut cannot be explained by an empty selection.
    e.select(0, 2);
    EXPECT_FALSE(e.view.isCutEnable());
    EXPECT_FALSE(e.view.isPasteEnable());
}

TEST(FieldTextViewTest, ComposedTextFollowsTheRulesOfTypedText)
{
    struct Case {
        const char *name;
        quint64 limit;
        bool canInput;
        QString committed;
        QString after;
    };
    // Committed text is cut to the room left, not refused outright: with limit 3 and ab in the
    // field, cde adds only the c. With limit 2 there is no room and nothing is added.
    const Case cases[] = {
        {"a composed character becomes the value", 0, true, QStringLiteral("\u00e9"), QStringLiteral("ab\u00e9")},
        {"the length limit holds", 3, true, QStringLiteral("cde"), QStringLiteral("abc")},
        {"a full field takes nothing", 2, true, QStringLiteral("c"), QStringLiteral("ab")},
        {"filling forbidden takes nothing", 0, false, QStringLiteral("c"), QStringLiteral("ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(None, QStringLiteral("ab"));
        e.view.setMaxTextLength(c.limit);
        e.view.setCanInputText(c.canInput);
        // An input method delivers its text in an event of its own, not as key presses, so the
        // length limit and the ban on filling have to hold on this path too.
        QInputMethodEvent commit;
        commit.setCommitString(c.committed);
        // sendEvent returns after the event has been handled, so the value can be checked at once.
        QApplication::sendEvent(&e.view, &commit);
        EXPECT_EQ(e.view.stringValue(), c.after);
        EXPECT_EQ(e.view.displayStringValue(), c.after);
    }
}

TEST(FieldTextViewTest, APasswordsSelectionCannotBeDragged)
{
    // The using declaration makes the function public in Probe, so the test can ask for the drag
    // data without performing a drag.
    struct Probe : MVFieldTextView {
        using MVFieldTextView::createMimeDataFromSelection;
    };
    for (const bool password : {false, true}) {
        SCOPED_TRACE(password ? "password" : "plain");
        Probe view;
        view.setIsPasswordMode(password);
        view.setStringValue(QStringLiteral("abc"));
        view.selectAll();
        // The caller owns the returned data, hence the unique_ptr. In password mode the object
        // must still exist and merely carry no text; a null result fails the test.
        std::unique_ptr<QMimeData> data(view.createMimeDataFromSelection());
        ASSERT_TRUE(data);
        EXPECT_EQ(data->hasText(), !password);
        EXPECT_EQ(data->text(), password ? QString() : QStringLiteral("abc"));
    }
}

TEST(FieldTextViewTest, ShownVersusActual)
{
    // A number shows raw while edited and formatted after.
    Editor number(Number, "1234.5");
    EXPECT_EQ(number.view.displayStringValue(), QStringLiteral("1234.5"));
    // Leaving edit mode changes only what is shown: the value stays 1234.5 while the display gains
    // the grouping comma and the second decimal.
    number.view.setIsTextEditMode(false);
    EXPECT_EQ(number.view.displayStringValue(), QStringLiteral("1,234.50"));
    EXPECT_EQ(number.view.stringValue(), QStringLiteral("1234.5"));

    // A password shows asterisks; keys edit the value behind them.
    Editor password(None, "abc");
    // The mode is switched on after the text was set, so the switch itself has to redraw abc as
    // three asterisks.
    password.view.setIsPasswordMode(true);
    EXPECT_EQ(password.view.displayStringValue(), QStringLiteral("***"));
    struct Step {
        const char *name;
        int caret;
        Qt::Key key;
        QString after;
    };
    // The steps share one editor and must run in this order. Backspace at 3 turns abc into ab,
    // Delete at 1 removes the b, and Delete at 1 again finds nothing behind the a.
    const Step steps[] = {
        {"backspace at the end removes the last letter", 3, Qt::Key_Backspace, "ab"},
        {"forward delete after the first removes the second", 1, Qt::Key_Delete, "a"},
        {"forward delete at the end changes nothing", 1, Qt::Key_Delete, "a"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        password.select(s.caret, s.caret);
        QTest::keyClick(&password.view, s.key);
        EXPECT_EQ(password.view.stringValue(), s.after);
        EXPECT_EQ(password.view.displayStringValue(), QString(s.after.size(), u'*'));
    }
    // The last step left the caret behind the a, so the new letters are appended and give axy.
    password.type(QStringLiteral("xy"));
    EXPECT_EQ(password.view.stringValue(), QStringLiteral("axy"));
    password.view.selectAll();
    EXPECT_FALSE(password.view.isCopyEnabled());
    // A known text is put on the clipboard first, so that a copy that did go through would show as
    // a change.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&password.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")) << "the value never reaches the clipboard";
}

TEST(FieldTextViewTest, EveryCombGlyphAdvancesOneCell)
{
    MVFieldTextView view;
    view.resize(200, 30);
    view.setStringValue(QStringLiteral("1234"));
    // Setting the comb also sets the length limit: maxTextLength reads 4 below without
    // setMaxTextLength having been called.
    view.setTextCombLength(4);
    view.show();
    (void)view.document()->documentLayout()->documentSize();
    // lineAt(0) is usable only once the block has been laid out, so the line count is checked
    // before it is read.
    QTextLayout *layout = view.document()->firstBlock().layout();
    ASSERT_TRUE(layout && layout->lineCount() > 0);
    const QTextLine line = layout->lineAt(0);
    // 200 wide over four cells gives 50 per cell. The difference of two neighbouring cursor
    // positions is one character's advance, which must match this whatever the glyph's own width.
    const double cell = 200.0 / 4;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(line.cursorToX(i + 1) - line.cursorToX(i), cell, 0.5) << i;
    EXPECT_EQ(view.maxTextLength(), 4u);
    QTest::keyClicks(&view, QStringLiteral("5"));
    EXPECT_EQ(view.stringValue(), QStringLiteral("1234")) << "a comb holds one character per cell";
}

TEST(FieldTextViewTest, AutomaticSizeRules)
{
    MVFieldTextScrollView scroll(QRectF(0, 0, 200, 30), true, 0);
    scroll.setMinAutoFontSize(4);
    scroll.setMaxAutoFontSize(145);
    QFont font = scroll.textFont();
    font.setPointSizeF(12);
    scroll.setTextFont(font);
    scroll.show();
    MVFieldTextView *editor = scroll.textView();
    // Works out the expected size independently of the view. The box and the bounds 4 and 145 must
    // stay the same as those given to the scroll view above, and empty text is measured as one
    // space. The editor's font is read at the time of the call.
    const auto computed = [&](const QString &text) {
        return MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
            text.isEmpty() ? QStringLiteral(" ") : text, editor->font(), QSizeF(200, 30), 4, 145);
    };
    // Empty: laid out as one space; typing takes the computed size.
    scroll.setStringValueOnTextEditMode(QString());
    const double spaceHeight = MVFieldText::sizeOfStringAndFont(QStringLiteral(" "), editor->font()).height();
    // The view shrinks to the height of its text but does not grow past the 30 of its box, hence
    // the smaller of the two.
    EXPECT_NEAR(scroll.geometry().height(), std::min(30.0, spaceHeight), 1.0);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Typed text grows long enough to shrink"));
    EXPECT_NEAR(MVFieldText::fontSize(editor->font()), computed(editor->displayStringValue()), 0.01);
    const double typed = MVFieldText::fontSize(editor->font());

    // A cut only grows the font; a paste only shrinks it.
    editor->selectAll();
    // Placing the cursor at 0 drops the full selection made above. The ten characters then
    // selected are the words Typed text, so the cut leaves a shorter line.
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(10, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    editor->cutSelection();
    // An unchanged size is accepted too; the rule only forbids moving the other way. The same
    // holds for the paste below.
    EXPECT_GE(MVFieldText::fontSize(editor->font()), typed);
    const double afterCut = MVFieldText::fontSize(editor->font());
    editor->pasteText(QStringLiteral("short"));
    EXPECT_LE(MVFieldText::fontSize(editor->font()), afterCut);

    // Wrapped search on invalid bounds: 4 to 12.
    const double wrapped = MVFieldText::autoResizeFontSizeWithMultiLineStringAndInputBoxSizeMinFontSizeMaxFontSize(
        QStringLiteral("a"), editor->font(), QSizeF(400, 400), 0, 0);
    EXPECT_EQ(wrapped, 12);
    const double tiny = MVFieldText::autoResizeFontSizeWithMultiLineStringAndInputBoxSizeMinFontSizeMaxFontSize(
        QString(400, u'w'), editor->font(), QSizeF(20, 10), 0, 0);
    EXPECT_EQ(tiny, 4);
}

TEST(FieldTextViewTest, AnOverflowingLineIsLeftAlignedUntilItFits)
{
    MVFieldTextScrollView scroll(QRectF(0, 0, 80, 30), false, 0);
    // Alignment 2 is centred, as the second check shows once the text fits.
    scroll.setTextAlignment(2);
    scroll.setStringValue(QStringLiteral("a text much wider than its small box"));
    // Looks up the first block on each call, so it sees the format in force after the latest
    // setStringValue. The mask at the checks removes the vertical alignment bits.
    const auto align = [&] { return scroll.textView()->document()->firstBlock().blockFormat().alignment(); };
    EXPECT_EQ(align() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    scroll.setStringValue(QStringLiteral("ok"));
    EXPECT_EQ(align() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(FieldTextViewTest, SavedTextsShowCombCellsAndNeverThePassword)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "no pdftotext";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.pdf"));
    ASSERT_TRUE(fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({})));
    // Used twice: as the rectangle of the comb field and, after saving, to pick out its digits and
    // work out where they should sit.
    const QRectF comb(100, 100, 200, 30);
    {
        // The document and the page view live only in this inner scope, so both are gone before
        // the external tool opens the saved file.
        auto doc = fieldfixtures::openDocument(path);
        auto page = doc->pageManager()->pageAtIndex(0);
        auto list = GXPDFPageFields::pdfObject(page);
        auto cells = list->newPageFieldName(GXPDFPageFieldKindTextBox, QStringLiteral("cells"));
        cells->setRect(comb);
        cells->setMaxTextLength(4);
        cells->setIsCombined(true);
        cells->setFontSize(12);
        cells->setValue(QStringLiteral("1234"));
        auto secret = list->newPageFieldName(GXPDFPageFieldKindTextBox, QStringLiteral("secret"));
        secret->setRect(QRectF(100, 200, 200, 30));
        secret->setIsPasswordDisplay(true);
        secret->setFontSize(12);
        secret->setValue(QStringLiteral("abc"));
        // Loading the views writes their appearances.
        MVPageView view(QRectF(QPointF(), page->showRect().size()));
        view.setPdfPage(page);
        view.loadPageFields();
        ASSERT_EQ(view.fieldViews().size(), 2);
        ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
    }
    QProcess run;
    // With -bbox the tool prints each word with the corners of its box, and the final dash sends
    // the result to standard output.
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QLatin1String("abc"))) << "the password's appearance holds asterisks only";
    EXPECT_TRUE(out.contains(QLatin1String("***")));
    // Matches only words of a single digit. Comb digits set too close together would come out as
    // one word such as 1234 and not be counted, so the count below also checks the spacing.
    static const QRegularExpression word(
        QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(\d)</word>)re"));
    QList<double> centres;
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        const double top = m.captured(2).toDouble();
        // Keeps words whose top lies between 95 and 130, the height of the comb field with a
        // margin of 5 above.
        if (top >= comb.top() - 5 && top <= comb.bottom())
            centres << (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2;
    }
    // Must stop the test on a wrong count, since the loop below indexes four entries. The expected
    // centres are 125, 175, 225 and 275, in the order in which the tool printed the digits.
    ASSERT_EQ(centres.size(), 4) << qPrintable(out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(centres[i], comb.x() + comb.width() / 4 * (i + 0.5), 1.0) << i;
}

TEST(FieldTextViewTest, TheMainMenusEditCommandsReachAFocusedFieldFirst)
{
    docviewtest::OpenView open(docviewtest::FromBytes{}, fieldfixtures::textFieldsPdf({"a"}), QSize(900, 700));
    ASSERT_TRUE(open.opened());
    MVPageView *page = open.controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(page);
    // The field views may not be there as soon as the document is open, so the test waits up to
    // five seconds for the one field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->fieldViews().size() == 1; }, 5000));
    auto *field = dynamic_cast<MVFieldTextFieldView *>(page->fieldViews()[0]);
    ASSERT_TRUE(field);
    MVFieldTextView *editor = field->formTextView();
    // A widget becomes QApplication::focusWidget() only in an active window, so the window is
    // activated before focus is set. The commands below are sent to the controller, and the test
    // makes sense only once the editor really has the focus.
    open.controller->view()->activateWindow();
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor; }, 2000));
    editor->setStringValue(QStringLiteral("hello"));
    // Starts the clipboard with another text, so that hello can only have got there through the
    // copy command.
    QApplication::clipboard()->setText(QStringLiteral("X"));
    open.controller->selectAll(nullptr);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("hello"));
    open.controller->copy(nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    // Works on the selection that selectAll made, which copying leaves in place. The emptied field
    // then shows that the paste brought the text back.
    open.controller->cut(nullptr);
    EXPECT_TRUE(editor->stringValue().isEmpty());
    open.controller->paste(nullptr);
    EXPECT_EQ(editor->stringValue(), QStringLiteral("hello"));
}

} // namespace field_text_view_tests
