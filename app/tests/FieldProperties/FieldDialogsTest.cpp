// The dialogs of field actions run modally and answered from timers: the
// go-to-page column, the web-link history, the show/hide field list and the
// script editor's lines, columns, go-to-line sheet and line breaks.

#include "FieldFixtures.h"
#include "Controls/MVImageButton.h"

#include "FieldProperties/Dialogs/MVFieldShowWindowController.h"
#include "FieldProperties/Dialogs/MVFormCreateGotoPageWindowController.h"
#include "FieldProperties/Dialogs/MVFormEditorURLWindowController.h"
#include "FieldProperties/Dialogs/MVFormGotoPageView.h"
#include "FieldProperties/Dialogs/MVFormGotoPageViewItem.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "Shell/MVMessageBox.h"
#include "action/GXPDFAction.h"
#include "defaults/UserDefaults.h"
#include "windows/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace field_dialogs_tests {

using namespace fieldfixtures;

// Runs `during` once the modal run has begun.
void whileShown(std::function<void()> during) { QTimer::singleShot(0, std::move(during)); }

// Types the text; a line feed is the Return key.
void typeInto(QWidget *w, const QString &text)
{
    // One key event goes out per character, so the widget handles the text as typing and each
    // character is a change of its own. "\nz" becomes Return, then z.
    for (QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClicks(w, QString(c));
    }
}

// Keeps a picture only when QW_TEST_OUTPUT_DIR is set; otherwise, or for a null widget, it returns
// at once. The result of saving is ignored, so a directory that does not exist loses the picture
// without failing the test.
void keepShot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("QW_TEST_OUTPUT_DIR");
    if (dir.isEmpty() || !w)
        return;
    // Let the window lay itself out as it does on screen.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name));
}

// Gives each test a fresh directory, a settings file in it and a five-page document with three
// text fields on page 1. The expected numbers in the tests, such as "/5", rest on these counts.
class FieldDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The defaults object is shared by the whole process, so it is pointed at a new file
        // before a dialog can read it. Otherwise the address history stored by one test would show
        // up in the next.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        const QString path = m_dir.filePath(QStringLiteral("five.pdf"));
        // The order name, age, city matters: the show/hide test expects its rows in this order.
        ASSERT_TRUE(writeFile(path, textFieldsPdf({QStringLiteral("name"), QStringLiteral("age"),
                                                   QStringLiteral("city")},
                                                  5)));
        m_doc = openDocument(path);
        ASSERT_TRUE(m_doc);
        m_field = fieldNamed(*m_doc, QStringLiteral("name"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_doc and
        // m_field without checking them again.
        ASSERT_TRUE(m_field);
    }

    // Makes an action of kind 0 on the five-page document. A page of 0 leaves the number as the
    // new action has it, which gives the "no page number" case.
    std::shared_ptr<GXPDFAction> gotoAction(qint64 page)
    {
        auto a = GXPDFAction::pdfObjectKind(m_doc.get(), 0);
        if (a && page > 0)
            a->setPageNum(page);
        return a;
    }

    // Members are destroyed in reverse order, so the directory declared first goes last, after the
    // field and the document opened from it.
    QTemporaryDir m_dir;
    std::shared_ptr<GXPDFDocument> m_doc;
    std::shared_ptr<GXPDFPageField> m_field;
};

// Sends one wheel event straight to the column of pages. A delta of 120 is one notch up and -120
// one notch down; sendEvent returns after the event is handled, so the caller can check the new
// page at once.
void wheel(MVFormCreateGotoPageWindowController &d, int delta)
{
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(d.gotoPageView(), &event);
}

// The pages holding a preview, 1-based.
QList<qint64> previewed(const MVFormCreateGotoPageWindowController &d)
{
    QList<qint64> out;
    // The item tags count from 0, hence the added 1. An item without a preview has a null image
    // and is left out.
    for (auto *item : d.items())
        if (!item->showImage().isNull())
            out << item->gotoPageViewTag() + 1;
    return out;
}

// Reuses one dialog for several runs, so each row also checks that nothing is left from the run
// before: after "page 3", an action without a number must open on page 1 again.
TEST_F(FieldDialogsTest, GoToPageStartsOnAPageOfTheDocument)
{
    MVFormCreateGotoPageWindowController dialog;
    // No timer is waiting to answer a dialog here, so the call has to return by itself. Its -1 is
    // distinct from 0 for Cancel and 1 for Set Link.
    EXPECT_EQ(dialog.showCreateGotoPageWithActions(nullptr, nullptr), -1);
    const struct {
        const char *name;
        bool action;
        qint64 page;
        qint64 start;
    } rows[] = {{"new action", false, 0, 1},
                {"page 3", true, 3, 3},
                {"no page number", true, 0, 1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        qint64 shown = -1;
        QString of;
        QList<qint64> previews;
        // The timer has to be set before the call that shows the dialog, because that call returns
        // only when the dialog is closed. It fires in the modal event loop, copies what the dialog
        // shows into the locals and must end by closing it, or the test would hang.
        whileShown([&] {
            shown = dialog.gotoPageNumber();
            of = dialog.txtLabPageofNum()->text();
            previews = previewed(dialog);
            QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.showCreateGotoPageWithActions(m_field, r.action ? gotoAction(r.page) : nullptr), 0);
        EXPECT_EQ(shown, r.start);
        EXPECT_EQ(of, QStringLiteral("/5"));
        EXPECT_EQ(previews, QList<qint64>{r.start}) << "only the page in view holds a preview";
        // Each page takes 390 pixels of the column, so page 3 starts at (3 - 1) * 390 = 780 and
        // page 1 at 0.
        EXPECT_EQ(dialog.scrollView()->verticalScrollBar()->value(), (r.start - 1) * 390);
        EXPECT_FALSE(dialog.window()->isVisible());
    }
    // Fatal, because the loop below indexes five items.
    ASSERT_EQ(dialog.items().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dialog.items()[i]->y(), i * 390);
        EXPECT_GE(dialog.items()[i]->x(), 0);
        // Comparing doubled values avoids halves. With an odd remainder one side gets a pixel
        // more: an item 300 wide in a column of 501 sits at 100, and 2 * 100 + 300 = 500 is off by
        // 1.
        EXPECT_LE(std::abs(2 * dialog.items()[i]->x() + dialog.items()[i]->width() - dialog.gotoPageView()->width()), 1)
            << "centred in the column";
        EXPECT_LE(dialog.items()[i]->height(), 390);
    }

    // An action to page 5 edited on a field of a two-page document opens on its last page.
    const QString path = m_dir.filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(writeFile(path, textFieldsPdf({QStringLiteral("short")}, 2)));
    auto two = openDocument(path);
    ASSERT_TRUE(two);
    auto field = fieldNamed(*two, QStringLiteral("short"));
    ASSERT_TRUE(field);
    // The action belongs to the five-page document while the field lies in the two-page one, so
    // its page number is valid where it was made but too large for the dialog's document.
    const auto action = gotoAction(5);
    // Proves that the action itself holds 5, so the 2 expected below can only come from the dialog
    // limiting it to the field's document.
    ASSERT_EQ(action->pageNum(), 5);
    qint64 shown = -1;
    QString of;
    whileShown([&] {
        shown = dialog.gotoPageNumber();
        of = dialog.txtLabPageofNum()->text();
        QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.showCreateGotoPageWithActions(field, action), 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(of, QStringLiteral("/2"));
    EXPECT_EQ(dialog.items().size(), 2) << "the column is built again for the document";
}

// Runs all steps in a single modal run, so each one starts on the page where the step before
// ended.
TEST_F(FieldDialogsTest, GoToPageFollowsTheNumberAndTheWheel)
{
    MVFormCreateGotoPageWindowController dialog;
    struct Step {
        const char *name;
        std::function<void()> act;
        qint64 page;
    };
    // Builds a step that fills in the number and then calls the change handler itself, since
    // setText does not emit textEdited as a key press would. The text pointer is copied into the
    // step; it points to a literal and stays valid.
    auto type = [&](const char *text) {
        return [&dialog, text] {
            dialog.txtPageNum()->setText(QString::fromLatin1(text));
            dialog.txtPageNumValueDidChange();
        };
    };
    // The order is part of the test. 0 and -4 are raised to 1, a notch down from there gives 2, 12
    // is lowered to 5, and a notch up gives 4, where the empty movement leaves it. Moving a step
    // changes the page expected of those after it.
    const QList<Step> steps = {
        {"typed 3", type("3"), 3},
        {"typed 0", type("0"), 1},
        {"typed -4", type("-4"), 1},
        {"wheel up at the first page", [&] { wheel(dialog, 120); }, 1},
        {"wheel down", [&] { wheel(dialog, -120); }, 2},
        {"typed past the end", type("12"), 5},
        {"wheel down at the last page", [&] { wheel(dialog, -120); }, 5},
        {"wheel up", [&] { wheel(dialog, 120); }, 4},
        {"no movement", [&] { wheel(dialog, 0); }, 4},
    };
    // Failures are gathered as text and checked after the run, so one report names every step that
    // went wrong and the page it reached.
    QStringList failures;
    QImage shot;
    whileShown([&] {
        for (const Step &s : steps) {
            s.act();
            // The number, the preview and the scroll position must agree after each step; for page
            // 4 that means a preview on page 4 alone and an offset of 3 * 390 = 1170.
            if (dialog.gotoPageNumber() != s.page || previewed(dialog) != QList<qint64>{s.page}
                || dialog.scrollView()->verticalScrollBar()->value() != (s.page - 1) * 390)
                failures << QStringLiteral("%1: page %2").arg(QLatin1String(s.name)).arg(dialog.gotoPageNumber());
        }
        keepShot(dialog.window(), "field-goto-page-dialog.png");
        // Item 3 is page 4, where the steps end. Its preview is copied while the dialog is still
        // up and measured against the item afterwards.
        shot = dialog.items()[3]->showImage();
        QTest::mouseClick(dialog.btnSetLink(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.showCreateGotoPageWithActions(m_field, nullptr), 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(dialog.gotoPageNumber(), 4);
    ASSERT_FALSE(shot.isNull());
    EXPECT_LE(shot.width(), dialog.items()[3]->width());
    EXPECT_LE(shot.height(), dialog.items()[3]->height());
}

// Covers both ends of the range: 0 and 6 lie just outside a five-page document, while 5 is the
// last number accepted.
TEST_F(FieldDialogsTest, SetLinkRefusesANumberOutsideTheDocument)
{
    MVFormCreateGotoPageWindowController dialog;
    const struct {
        const char *typed;
        bool refused;
    } rows[] = {{"6", true}, {"0", true}, {"-1", true}, {"5", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        QString message, button;
        bool stillShown = false;
        whileShown([&] {
            // Only the text is set and the change handler is not called by hand, unlike in the
            // wheel test, which expects that handler to bring the number into range. Here Set Link
            // has to meet the number as typed.
            dialog.txtPageNum()->setText(QString::fromLatin1(r.typed));
            // The timer for the alert is set before the click, because the alert is answered from
            // inside the click. Set afterwards, it would come too late to dismiss it.
            if (r.refused)
                whileShown([&] {
                    MVMessageBox *alert = dialog.rangeAlert();
                    // With no alert the message and the button name stay empty, so the checks
                    // after the run report it instead of a null pointer ending the test.
                    if (!alert)
                        return;
                    message = alert->contentTxt()->text();
                    button = alert->firstBtn()->accessibleName();
                    alert->clickFirstBtn();
                });
            QTest::mouseClick(dialog.btnSetLink(), Qt::LeftButton);
            stillShown = dialog.window()->isVisible();
            // A refused number leaves the dialog up, and this Cancel ends the run with 0. An
            // accepted number has already closed it, so the code stays 1.
            if (stillShown)
                QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
        });
        const int code = dialog.showCreateGotoPageWithActions(m_field, nullptr);
        if (r.refused) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(stillShown) << "the dialog stays open";
            EXPECT_EQ(message, QStringLiteral("The value must be between 1 and 5."));
            EXPECT_EQ(button, QStringLiteral("OK"));
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_TRUE(message.isEmpty());
        }
    }
}

// The first run ends with 1 on purpose: the 0 expected after closing the window then cannot be a
// value that was there from the start, and must replace the earlier button.
TEST_F(FieldDialogsTest, TheCloseButtonCancelsAndKeepsTheWindow)
{
    MVFormCreateGotoPageWindowController dialog;
    whileShown([&] { QTest::mouseClick(dialog.btnSetLink(), Qt::LeftButton); });
    ASSERT_EQ(dialog.showCreateGotoPageWithActions(m_field, nullptr), 1);
    // The same pointer is expected after the second run, so closing must hide the window and not
    // delete it; the dialog object can be shown again.
    QWidget *window = dialog.window();
    whileShown([&] { window->close(); });
    EXPECT_EQ(dialog.showCreateGotoPageWithActions(m_field, nullptr), 0);
    EXPECT_EQ(dialog.buttonType(), 0);
    EXPECT_EQ(dialog.window(), window);
    EXPECT_FALSE(window->isVisible());
}

// Checks the history rule without a dialog: the new list is worked out from the typed address and
// the stored value alone.
TEST(WebLinkHistory, NewAddressesGoInFrontFiveAtMost)
{
    // The newest address comes first, so "a" is the oldest and the one that drops out when "f" is
    // added.
    const QStringList five = {"e", "d", "c", "b", "a"};
    const struct {
        const char *name;
        QString typed;
        QVariant stored;
        QStringList result;
    } rows[] = {
        {"first address", "x", QVariant(), {"x"}},
        {"in front", "x", QStringList{"a", "b"}, {"x", "a", "b"}},
        {"a sixth drops the oldest", "f", five, {"f", "e", "d", "c", "b"}},
        {"known keeps its place", "c", five, five},
        {"empty empties", "", five, {}},
        {"stored empty list", "x", QStringList{}, {"x"}},
    };
    // An invalid QVariant stands for a history not yet stored and gives the same result as an
    // empty list. A known address is not moved: "c" stays third. An empty address clears the list.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MVFormEditorURLWindowController::historyAfterEntering(r.typed, r.stored), r.result);
    }
}

// Three runs share one dialog and one stored list: OK adds an address, Cancel leaves the list
// alone, and OK with an empty address clears it. Each run builds on what the one before stored.
TEST_F(FieldDialogsTest, WebLinkOffersTheHistoryAndStoresTheAddress)
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("kMVEditorURL");
    defaults.setStringArrayForKey({"https://b.example", "https://a.example"}, key);
    MVFormEditorURLWindowController dialog;
    QStringList offered;
    QString text;
    whileShown([&] {
        for (int i = 0; i < dialog.combShowAllURL()->count(); ++i)
            offered << dialog.combShowAllURL()->itemText(i);
        // The address passed in is not in the history, so finding it here shows that the box
        // displays it without adding it to the addresses offered.
        text = dialog.combShowAllURL()->currentText();
        keepShot(dialog.window(), "field-web-link-dialog.png");
        dialog.combShowAllURL()->setEditText(QStringLiteral("https://c.example"));
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    EXPECT_TRUE(dialog.showEditorURLWindowWithURL(QStringLiteral("https://given.example")));
    EXPECT_EQ(offered, (QStringList{"https://b.example", "https://a.example"}));
    EXPECT_EQ(text, QStringLiteral("https://given.example"));
    EXPECT_EQ(dialog.editorURLValue(), QStringLiteral("https://c.example"));
    EXPECT_EQ(defaults.stringArrayForKey(key),
              (QStringList{"https://c.example", "https://b.example", "https://a.example"}));

    whileShown([&] {
        dialog.combShowAllURL()->setEditText(QStringLiteral("https://ignored.example"));
        QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.showEditorURLWindowWithURL(QString()));
    EXPECT_EQ(defaults.stringArrayForKey(key).size(), 3) << "Cancel stores nothing";

    whileShown([&] {
        dialog.combShowAllURL()->setEditText(QString());
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    // OK returns true for an empty address as well, so a caller tells OK from Cancel by the result
    // and not by whether there is text.
    EXPECT_TRUE(dialog.showEditorURLWindowWithURL(QString()));
    EXPECT_TRUE(defaults.stringArrayForKey(key).isEmpty());
}

// Checks the rows against the action's field names, then that Select All follows the rows, and
// last that clicking Select All drives the rows.
TEST_F(FieldDialogsTest, ShowHideListsTheNamedFieldsAndSelectAllFollowsThem)
{
    MVFieldShowWindowController dialog;
    // Makes an action of kind 3 that names the fields. One kind serves both directions: the flag
    // is true to hide and false to show.
    auto hideAction = [&](bool hide, const QStringList &fields) {
        auto a = GXPDFAction::pdfObjectKind(m_doc.get(), 3);
        a->setIsHide(hide);
        a->setFields(fields);
        return a;
    };
    // Radio 1 is hide and 0 is show. Without an action the dialog starts on hide with all rows
    // checked. The checks follow the row order name, age, city, so an action naming only "age"
    // gives false, true, false.
    const struct {
        const char *name;
        std::shared_ptr<GXPDFAction> action;
        int radio;
        QList<bool> checked;
        bool all;
    } rows[] = {
        {"new action", nullptr, 1, {true, true, true}, true},
        {"show naming all", hideAction(false, {"name", "age", "city"}), 0, {true, true, true}, true},
        {"hide naming one", hideAction(true, {"age"}), 1, {false, true, false}, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QList<bool> checked;
        QStringList rowsShown;
        // The last two start as the opposite of what is expected, so the checks fail if the timer
        // never runs.
        bool all = false, allAfterUncheck = true, allAfterRecheck = false;
        whileShown([&] {
            QTableWidget *table = dialog.tblFieldList();
            for (int i = 0; i < table->rowCount(); ++i) {
                rowsShown << table->item(i, 0)->text();
                checked << (table->item(i, 0)->checkState() == Qt::Checked);
            }
            all = dialog.btnSelectedAll()->isChecked();
            if (!r.action)
                keepShot(dialog.window(), "field-show-hide-dialog.png");
            const Qt::CheckState first = table->item(0, 0)->checkState();
            // Unchecking a single row must be enough to turn Select All off.
            table->item(0, 0)->setCheckState(Qt::Unchecked);
            allAfterUncheck = dialog.btnSelectedAll()->isChecked();
            // All rows are checked and not just the first, because the action naming only "age"
            // starts with two rows unchecked, and Select All may come on only when none is left
            // unchecked.
            for (int i = 0; i < table->rowCount(); ++i)
                table->item(i, 0)->setCheckState(Qt::Checked);
            allAfterRecheck = dialog.btnSelectedAll()->isChecked();
            table->item(0, 0)->setCheckState(first);
            QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.showFieldShowWindowWithDocumentWithActionItem(m_doc.get(), r.action), 0);
        EXPECT_EQ(rowsShown, (QStringList{"name", "age", "city"}));
        EXPECT_EQ(checked, r.checked);
        EXPECT_EQ(all, r.all);
        EXPECT_EQ(dialog.selectedShowOrHide(), r.radio);
        EXPECT_FALSE(allAfterUncheck);
        EXPECT_TRUE(allAfterRecheck);
    }

    // The action names one field, so Select All starts off and this click turns it on, which
    // checks the other rows too.
    whileShown([&] {
        dialog.btnSelectedAll()->click();
        dialog.radioCell(MVFieldShowWindowController::TagShow)->click();
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.showFieldShowWindowWithDocumentWithActionItem(m_doc.get(), hideAction(true, {"age"})), 1);
    EXPECT_EQ(dialog.selectedActionFormitems(), (QStringList{"name", "age", "city"})) << "Select All checks every row";
    EXPECT_EQ(dialog.selectedShowOrHide(), 0);
    // Without an action all rows start checked and Select All is on, so the same click now turns
    // it off.
    whileShown([&] {
        dialog.btnSelectedAll()->click();
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.showFieldShowWindowWithDocumentWithActionItem(m_doc.get(), nullptr), 1);
    EXPECT_TRUE(dialog.selectedActionFormitems().isEmpty()) << "Select All off unchecks every row";
}

TEST(ScriptEditor, ShowsLineAndColumnOfTheCaret)
{
    MVJavaScriptWindowController editor;
    const struct {
        const char *script;
        int caret; // -1: where the editor puts it (the end)
        const char *label;
    } rows[] = {
        {"", -1, "Ln 1, col 1"},       {"ab\ncd", -1, "Ln 2, col 3"}, {"ab\ncd", 3, "Ln 1, col 4"},
        {"ab\ncd", 0, "Ln 1, col 1"},  {"ab\r\ncd\r\n", -1, "Ln 2, col 4"}, {"ab\rcd", 4, "Ln 2, col 2"},
        {"one\n\nthree", 4, "Ln 1, col 5"}, {"one\n\nthree", 5, "Ln 2, col 2"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.script);
        QString label, afterMove;
        whileShown([&] {
            label = editor.txtLabShowRowAndCol()->text();
            if (r.caret >= 0) {
                QTextCursor c = editor.txtJavaScriptValue()->textCursor();
                c.setPosition(r.caret);
                editor.txtJavaScriptValue()->setTextCursor(c);
                label = editor.txtLabShowRowAndCol()->text();
            }
            QTest::mouseClick(editor.btnCancel(), Qt::LeftButton);
        });
        EXPECT_EQ(editor.showJavaScriptWindow(QString::fromLatin1(r.script)), 0);
        EXPECT_EQ(label, QString::fromLatin1(r.label));
    }
}

// Compares the rows on screen with the lines of the script, then uses the counter of computations
// to show that caret moves reuse the lines while edits renew them.
TEST(ScriptEditor, LinesCountBreaksNotWrappedRowsAndAreWorkedOutOncePerChange)
{
    MVJavaScriptWindowController editor;
    const QString longLine = QString(600, u'x');
    qsizetype rows = 0, lines = 0;
    int computedBefore = 0, computedAfterMoves = 0, computedAfterEdit = 0;
    QString lastLabel;
    whileShown([&] {
        // The window is made narrow enough for 600 characters to wrap, and the short wait lets the
        // layout settle before the rows are counted.
        editor.window()->resize(520, 420);
        QTest::qWait(10);
        rows = editor.textViewLines().size();
        lines = editor.lines().size();
        computedBefore = editor.linesComputed();
        QPlainTextEdit *text = editor.txtJavaScriptValue();
        for (int p = 0; p < 30; ++p) {
            QTextCursor c = text->textCursor();
            c.setPosition(p);
            text->setTextCursor(c);
        }
        computedAfterMoves = editor.linesComputed();
        QTextCursor c = text->textCursor();
        c.movePosition(QTextCursor::End);
        text->setTextCursor(c);
        typeInto(text, QStringLiteral("\nz"));
        lastLabel = editor.txtLabShowRowAndCol()->text();
        computedAfterEdit = editor.linesComputed();
        QTest::mouseClick(editor.btnCancel(), Qt::LeftButton);
    });
    editor.showJavaScriptWindow(longLine + QStringLiteral("\nend"));
    EXPECT_GT(rows, 2) << "the long line wraps";
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(computedAfterMoves, computedBefore) << "caret moves reuse the lines";
    EXPECT_GT(computedAfterEdit, computedAfterMoves);
    // "\nz" is two key presses and so two changes, which allows two computations at most.
    EXPECT_LE(computedAfterEdit, computedAfterMoves + 2) << "one working out per change";
    EXPECT_EQ(lastLabel, QStringLiteral("Ln 3, col 2"));
}

TEST(ScriptEditor, GoToLineSelectsTheLineWithoutItsBreak)
{
    MVJavaScriptWindowController editor;
    const struct {
        const char *typed;
        const char *selected;
        int caret;
    } rows[] = {{"1", "ab", 2}, {"2", "cd", 5}, {"9", "", 5}, {"0", "", 1}, {"x", "", 1}, {"-2", "", 1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        QString selected;
        int caret = -1;
        bool sheetShown = false, sheetGone = false;
        // Starts as a mark and not as an empty string, so the check proves that the field was read
        // and found cleared.
        QString fieldAfter = QStringLiteral("?");
        whileShown([&] {
            QTextCursor c = editor.txtJavaScriptValue()->textCursor();
            // Position 1 differs from the places the accepted numbers lead to, 2 and 5, so a caret
            // that did not move can be told apart.
            c.setPosition(1);
            editor.txtJavaScriptValue()->setTextCursor(c);
            QTest::mouseClick(editor.btnGoto(), Qt::LeftButton);
            // The click returns with the sheet still up, so the sheet is answered by the next
            // lines and needs no timer of its own, unlike the range alert of the page dialog.
            sheetShown = cocoa::Application::isSheetShowing(editor.gotoLineWindow());
            editor.txtLineNumber()->setText(QString::fromLatin1(r.typed));
            QTest::mouseClick(editor.btnGotoLineWindowOK(), Qt::LeftButton);
            sheetGone = !cocoa::Application::isSheetShowing(editor.gotoLineWindow());
            fieldAfter = editor.txtLineNumber()->text();
            selected = editor.txtJavaScriptValue()->textCursor().selectedText();
            caret = editor.txtJavaScriptValue()->textCursor().position();
            QTest::mouseClick(editor.btnOk(), Qt::LeftButton);
        });
        EXPECT_EQ(editor.showJavaScriptWindow(QStringLiteral("ab\ncd")), 1);
        EXPECT_TRUE(sheetShown);
        EXPECT_TRUE(sheetGone);
        EXPECT_EQ(fieldAfter, QString());
        EXPECT_EQ(selected, QString::fromLatin1(r.selected));
        EXPECT_EQ(caret, r.caret);
    }
    // Cancel in the sheet moves nothing.
    int caret = -1;
    whileShown([&] {
        QTest::mouseClick(editor.btnGoto(), Qt::LeftButton);
        editor.txtLineNumber()->setText(QStringLiteral("1"));
        QTest::mouseClick(editor.btnGotoLineWindowCancel(), Qt::LeftButton);
        caret = editor.txtJavaScriptValue()->textCursor().position();
        QTest::mouseClick(editor.btnCancel(), Qt::LeftButton);
    });
    editor.showJavaScriptWindow(QStringLiteral("ab\ncd"));
    EXPECT_EQ(caret, 5);
    EXPECT_TRUE(editor.txtLineNumber()->text().isEmpty());
}

// A Qt text document keeps no record of which break a line had, so the editor has to restore them.
// An unedited script must come back exactly as given, with mixed breaks too.
TEST(ScriptEditor, HandsBackTheLineBreaksItWasGiven)
{
    const QString kProductScript = QStringLiteral(
        "var a = this.getField(\"A\").value;\r\nvar b = this.getField(\"B\").value;\r\nevent.value = a * b;\r\n");
    MVJavaScriptWindowController editor;
    // In an edited script the old breaks stay and a new one takes the most frequent kind.
    // "a\rb\r\nc\r\nd" has CR LF twice, so the new break is CR LF. With one of each kind, as in
    // "a\rb\nc\r\nd", it is LF. The non-breaking space has rows of its own because QPlainTextEdit
    // turns it into an ordinary space in its plain text.
    const struct {
        const char *name;
        QString script;
        QString typed; // appended at the end before OK
        QString result;
    } rows[] = {
        {"CR LF unchanged", kProductScript, "", kProductScript},
        {"CR unchanged", "a\rb\r", "", "a\rb\r"},
        {"mixed unchanged", "a\rb\nc\r\nd", "", "a\rb\nc\r\nd"},
        {"no break", "event.value = 1;", "", "event.value = 1;"},
        {"CR LF edited", "a\r\nb", "\nc", "a\r\nb\r\nc"},
        {"LF edited", "a\nb", "\nc", "a\nb\nc"},
        {"mixed edited, each break kept", "a\rb\nc\r\nd", "\nz", "a\rb\nc\r\nd\nz"},
        {"mixed edited, new break the usual one", "a\rb\r\nc\r\nd", "\nz", "a\rb\r\nc\r\nd\r\nz"},
        {"non-breaking space kept when edited", QStringLiteral("a\u00a0b\r\n"), "c", QStringLiteral("a\u00a0b\r\nc")},
        {"non-breaking space kept", QStringLiteral("a\u00a0b\r\n"), "", QStringLiteral("a\u00a0b\r\n")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        whileShown([&] {
            // The caret is at the end when the editor opens, so the typed text is appended without
            // moving it first.
            if (!r.typed.isEmpty())
                typeInto(editor.txtJavaScriptValue(), r.typed);
            // Only the first row has this result, so the picture is taken once.
            if (r.result == rows[0].result)
                keepShot(editor.window(), "field-script-editor.png");
            QTest::mouseClick(editor.btnOk(), Qt::LeftButton);
        });
        EXPECT_EQ(editor.showJavaScriptWindow(r.script), 1);
        EXPECT_EQ(editor.customJavaScriptValue().toUtf8(), r.result.toUtf8());
    }
}

} // namespace field_dialogs_tests
