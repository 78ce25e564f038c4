// The Actions page on a real form: actions of every kind added on the six
// triggers through the real dialogs and panels, moved, deleted, saved and
// read back with qpdf, undone; the tree's button states and the stored
// names of files to open.

#include "PropertiesWindowFixtures.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVFieldShowWindowController.h"
#include "FieldProperties/Dialogs/MVFormCreateGotoPageWindowController.h"
#include "FieldProperties/Dialogs/MVFormEditorURLWindowController.h"
#include "FieldProperties/Dialogs/MVFormSubmitFormDataWindowController.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/Pages/MVAcionsViewController.h"
#include "FieldProperties/Window/MVFormTabViewController.h"
#include "FieldProperties/Window/MVTextFormTabView.h"
#include "action/GXPDFAction.h"
#include "panels/FilePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace actions_page_tests {

using namespace propertieswindow;
using Page = MVAcionsViewController;

// Queues `during` for the event loop's next turn instead of running it at once. Call it before the
// click that opens a dialog: that click returns only after the dialog has been answered, so an
// answer queued afterwards would come too late.
void later(std::function<void()> during) { QTimer::singleShot(0, std::move(during)); }
// On the indicator: a radio or check box stretched by its layout takes a
// click only on its indicator and text.
void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// qpdf's objects of a saved file, and a value with references followed.
struct Saved {
    // Keyed as qpdf writes them, "obj:12 0 R" for object 12, each entry wrapping the object itself
    // under "value".
    QJsonObject objects;
    // Follows one reference, not a chain of them: "12 0 R" is looked up as "obj:12 0 R" and its
    // "value" returned. A direct value comes back unchanged, and a reference to an object that
    // isn't in the map gives Undefined.
    QJsonValue resolve(const QJsonValue &v) const
    {
        const QString s = v.toString();
        if (v.isString() && s.endsWith(QLatin1String(" R")))
            return objects.value(QStringLiteral("obj:") + s).toObject().value("value");
        return v;
    }
    // Anything that is not a dictionary becomes an empty object, so a lookup in it gives Undefined
    // and the expectation fails instead of the test crashing.
    QJsonObject dict(const QJsonValue &v) const { return resolve(v).toObject(); }
    // The action chain of a trigger: each action and its /Next.
    QList<QJsonObject> chain(const QJsonValue &first) const
    {
        QList<QJsonObject> out;
        QJsonValue v = first;
        // The limit of 20 ends the walk even if a /Next leads back to an earlier action.
        while (!v.isUndefined() && !v.isNull() && out.size() < 20) {
            const QJsonValue r = resolve(v);
            if (r.isArray()) {
                // /Next may also be an array of actions. Its entries are taken in order, without
                // following a /Next of their own, and the walk ends there.
                for (const QJsonValue &e : r.toArray())
                    out << dict(e);
                break;
            }
            const QJsonObject d = r.toObject();
            // A reference that leads nowhere, or a value of another type, resolves to an empty
            // dictionary and counts as the end of the chain.
            if (d.isEmpty())
                break;
            out << d;
            v = d.value("/Next");
        }
        return out;
    }
};

// Version 2 of qpdf's JSON puts a header first and the object map second, hence top[1]. If the
// tool fails or prints something else, the map is empty and every lookup in it gives Undefined.
Saved savedObjects(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", pdf}, &out);
    const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
    return {top.size() > 1 ? top[1].toObject() : QJsonObject()};
}

// qpdf marks a text string with "u:", so "u:abc" becomes "abc". Names such as "/GoTo" carry no
// such mark and pass through as they are.
QString text(const QJsonValue &v)
{
    const QString s = v.toString();
    return s.startsWith(QLatin1String("u:")) ? s.mid(2) : s;
}

// Works on the text box field with its Actions tab in front. The files to open are real ones in
// two temporary folders, so names both inside and outside the document's folder can be checked.
class ActionsPageTest : public PropertiesWindowTest {
protected:
    void SetUp() override
    {
        PropertiesWindowTest::SetUp();
        // A failed ASSERT in the base class leaves only the base's SetUp, so without this check
        // the code below would go on with a window or document that was never made.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(other.isValid());
        // Names of files to open are stored relative to the document's folder, so the document
        // needs its path before an action is added.
        doc->setFilePath(path);
        field = byKind.value(GXPDFPageFieldKindTextBox);
        show(GXPDFPageFieldKindTextBox);
        QTabWidget *tabs = window->visibleTabView();
        // The tab is found by the data stored on it, not by its position or visible label.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabBar()->tabData(i).toString() == QLatin1String("Actions"))
                tabs->setCurrentIndex(i);
        page = window->textFormTabView()->actionsViewController();
        ASSERT_TRUE(page);
        // mkpath also makes the parent "sub", where the FDF file goes.
        QDir(dir.path()).mkpath(QStringLiteral("sub/deeper"));
        inSub = dir.filePath(QStringLiteral("sub/deeper/notes.txt"));
        fdf = dir.filePath(QStringLiteral("sub/data.fdf"));
        // A second temporary folder, so this path cannot lie below the document's.
        outside = other.filePath(QStringLiteral("elsewhere.txt"));
        for (const QString &f : {inSub, fdf, outside})
            ASSERT_TRUE(fieldfixtures::writeFile(f, "x"));
    }
    void TearDown() override
    {
        // The answerer is set through a static call and would otherwise still answer file panels
        // in the tests that follow.
        cocoa::FilePanel::setAnswerer({});
        PropertiesWindowTest::TearDown();
    }
    // Adds an action of `kind` on `slot`; `answer` answers its dialog.
    void add(qint64 slot, qint64 kind, std::function<void()> answer)
    {
        // Trigger and kind are chosen first because the click on Add reads no arguments: the new
        // action goes where the two pop-ups point.
        page->selectTrigger(slot);
        page->selectActionKind(kind);
        // Actions that ask for a file pass an empty `answer`; their panel is answered by what
        // choose() installed before.
        if (answer)
            later(std::move(answer));
        click(page->btnAdd());
        // Closes the undo step, so that one undo later takes back one change and not several.
        endStep();
    }
    void choose(const QString &file)
    {
        // The file name is captured by value because the answerer outlives this call: it stays
        // installed until the next choose() or TearDown.
        cocoa::FilePanel::setAnswerer([file](QFileDialog &d) {
            d.selectFile(file);
            // QFileDialog makes accept() protected while it is public in QDialog. The cast only
            // gets past the access check; the call is virtual and still runs the file dialog's own
            // accept().
            static_cast<QDialog &>(d).accept();
        });
    }
    // Reads the field itself, not the tree, so it shows what was really stored. A trigger without
    // actions gives an empty list. Kinds become strings so that a failed comparison prints
    // readably.
    QStringList actionKinds(qint64 slot)
    {
        QStringList out;
        for (const auto &a : field->actions(slot).value_or(GXPDFPageField::ActionList()))
            out << QString::number(a->kind());
        return out;
    }
    // Matches by slot and not by title. Null means the tree has no row for the trigger, which is
    // the case as long as it has no actions.
    BookmarkItem *triggerNode(qint64 slot)
    {
        for (BookmarkItem *t : page->rootItem()->getChildren())
            if (t->slot() == slot)
                return t;
        return nullptr;
    }

    QTemporaryDir other;
    std::shared_ptr<GXPDFPageField> field;
    // Belongs to the window; the test only borrows it.
    Page *page = nullptr;
    QString inSub, fdf, outside;
};

// The order of the phases matters: fill all six triggers, check field and tree, move and delete,
// undo and redo, then save and follow the action chains in the file. Names and row counts picked
// up inside the dialogs are compared with the saved file at the end.
TEST_F(ActionsPageTest, EveryKindOnEveryTriggerIsSavedInTreeOrderAndUndoes)
{
    if (!hasQpdf())
        GTEST_SKIP() << "no qpdf";
    EXPECT_EQ(page->rootItem()->numberOfChildren(), 0);
    EXPECT_FALSE(page->btnDelete()->isEnabled());
    // Filled in from the submit dialog's field list, so the check on the saved /Fields does not
    // depend on the fixture's field names.
    QString firstName;
    int rows = 0;
    // Only records written after this point are counted, since the log may already hold some from
    // the set-up.
    const QByteArray logBefore = logBytes();

    // Capturing by reference is fine here: add() does not return before the queued answer has run.
    add(Page::SlotMouseUp, 0, [&] { click(page->createGotoPage()->btnSetLink()); });
    add(Page::SlotMouseUp, 2, [&] {
        page->editorURLWindow()->combShowAllURL()->setEditText(QStringLiteral("https://example.org/help"));
        click(page->editorURLWindow()->btnOK());
    });
    // The panel opens during the click inside add(), so its answer has to be installed first.
    choose(inSub);
    add(Page::SlotMouseDown, 1, {});
    choose(outside);
    add(Page::SlotMouseEnter, 1, {});
    // One controller serves all three submit actions and keeps its settings from one dialog to the
    // next. The second answer switches the date option on, so the third has to click it again to
    // get it off.
    auto *submit = page->submitFormDataWindow();
    add(Page::SlotMouseExit, 5, [&] {
        submit->combShowAllURL()->setEditText(QStringLiteral("https://example.org/pdf"));
        click(submit->formatRadio(MVFormSubmitFormDataWindowController::FormatPDF));
        click(submit->btnOK());
    });
    add(Page::SlotMouseExit, 5, [&] {
        submit->combShowAllURL()->setEditText(QStringLiteral("https://example.org/html"));
        click(submit->formatRadio(MVFormSubmitFormDataWindowController::FormatHTML));
        click(submit->btnConvertDate());
        click(submit->fieldSelectionCell(MVFormSubmitFormDataWindowController::FieldsSelected));
        // The field list opens without blocking: the click returns while the list is up, and the
        // next lines work on it directly instead of through later().
        click(submit->btnSelectionFields());
        auto *sheet = submit->fieldSelectedWindow();
        firstName = sheet->tbvFieldList()->item(0, 0)->text();
        // Exactly one field is ticked, which is why the saved /Fields must hold one entry.
        sheet->tbvFieldList()->item(0, 0)->setCheckState(Qt::Checked);
        click(sheet->btnOK());
        click(submit->btnOK());
    });
    add(Page::SlotMouseExit, 5, [&] {
        submit->combShowAllURL()->setEditText(QStringLiteral("https://example.org/fdf"));
        click(submit->formatRadio(MVFormSubmitFormDataWindowController::FormatFDF));
        click(submit->btnConvertDate()); // off again
        click(submit->btnFDFComments());
        // The earlier answer left the choice on selected fields; going back to all fields must
        // keep /Fields out of this action.
        click(submit->fieldSelectionCell(MVFormSubmitFormDataWindowController::FieldsAll));
        click(submit->btnOK());
    });
    add(Page::SlotOnFocus, 6, [&] {
        auto *reset = page->fieldSelectedWindow();
        rows = reset->tbvFieldList()->rowCount();
        // The rows start ticked, so unticking one leaves rows - 1 fields in the saved action: with
        // 8 rows, 7 are written.
        reset->tbvFieldList()->item(1, 0)->setCheckState(Qt::Unchecked);
        click(reset->btnOK());
    });
    choose(fdf);
    add(Page::SlotOnFocus, 7, {});
    add(Page::SlotOnBlur, 8, [&] {
        // Two lines, so the script field is given a line break as well.
        page->javaScriptWindow()->txtJavaScriptValue()->setPlainText(QStringLiteral("var a = 1;\nvar b = 2;"));
        click(page->javaScriptWindow()->btnOk());
    });
    add(Page::SlotOnBlur, 3, [&] {
        auto *hide = page->fieldShowWindow();
        // Set directly rather than clicked; only the state matters when OK reads the dialog.
        hide->radioCell(MVFieldShowWindowController::TagHide)->setChecked(true);
        click(hide->btnSelectedAll()); // off
        // With "all" switched off, this one row is the whole target of the hide action. It needs
        // at least three fields in the form.
        hide->tblFieldList()->item(2, 0)->setCheckState(Qt::Checked);
        click(hide->btnOK());
    });
    // A cancelled dialog adds nothing.
    add(Page::SlotOnBlur, 2, [&] { click(page->editorURLWindow()->btnCancel()); });

    EXPECT_EQ(actionKinds(Page::SlotMouseUp), (QStringList{"0", "2"}));
    EXPECT_EQ(actionKinds(Page::SlotMouseExit), (QStringList{"5", "5", "5"}));
    // Two entries and no "2" after them: the cancelled web-link dialog left no trace in the field.
    EXPECT_EQ(actionKinds(Page::SlotOnBlur), (QStringList{"8", "3"}));
    // The tree shows the triggers in the order they were added, with the
    // detail lines of go-to, open-file and web-link actions.
    QStringList triggers;
    for (BookmarkItem *t : page->rootItem()->getChildren())
        triggers << t->title();
    EXPECT_EQ(triggers,
              (QStringList{"Mouse Up", "Mouse Down", "Mouse Enter", "Mouse Exit", "On Focus", "On Blus"}));
    // The tree has three levels: trigger, action, detail line. The page number shown counts from
    // 1.
    EXPECT_EQ(triggerNode(Page::SlotMouseUp)->childAtIndex(0)->childAtIndex(0)->title(), QStringLiteral("Page: 1"));
    EXPECT_EQ(triggerNode(Page::SlotMouseUp)->childAtIndex(1)->childAtIndex(0)->title(),
              QStringLiteral("https://example.org/help"));
    EXPECT_EQ(triggerNode(Page::SlotMouseDown)->childAtIndex(0)->childAtIndex(0)->title(),
              QStringLiteral("File: sub/deeper/notes.txt"));

    // Move the hide action up, then delete the Mouse Enter trigger's only action.
    page->selectRowOfItem(triggerNode(Page::SlotOnBlur)->childAtIndex(1));
    // The hide action is the second of two, so it can go up but not down.
    EXPECT_TRUE(page->btnUp()->isEnabled());
    EXPECT_FALSE(page->btnDown()->isEnabled());
    click(page->btnUp());
    endStep();
    EXPECT_EQ(actionKinds(Page::SlotOnBlur), (QStringList{"3", "8"}));
    // The selection follows the moved action to its new place, so repeated clicks on Up keep
    // moving the same one.
    EXPECT_EQ(page->selectedItem(), triggerNode(Page::SlotOnBlur)->childAtIndex(0));
    page->selectRowOfItem(triggerNode(Page::SlotMouseEnter)->childAtIndex(0));
    click(page->btnDelete());
    endStep();
    // Deleting a trigger's last action removes its whole entry, not just the action: actions() has
    // no value at all, and the trigger's row leaves the tree too.
    EXPECT_FALSE(field->actions(Page::SlotMouseEnter));
    EXPECT_FALSE(triggerNode(Page::SlotMouseEnter));
    // The next trigger takes the selection.
    EXPECT_EQ(page->selectedItem(), triggerNode(Page::SlotMouseExit));
    // A rebuild keeps the model's order.
    page->setActionsViewData();
    triggers.clear();
    for (BookmarkItem *t : page->rootItem()->getChildren())
        triggers << t->title();
    EXPECT_EQ(triggers, (QStringList{"Mouse Up", "Mouse Down", "Mouse Exit", "On Focus", "On Blus"}));

    // Undo: the delete brings Mouse Enter back, the move puts the script
    // first. A save clears the undo stack, so this comes before it, and redo
    // brings the edited lists back for the save.
    doc->undoManager()->undo();
    // The delete was the last change, so it is the first one undone; the second undo reaches the
    // move.
    EXPECT_EQ(actionKinds(Page::SlotMouseEnter), QStringList{"1"});
    // The file lies outside the document's folder, so its name was stored as the full path and
    // comes back that way.
    EXPECT_EQ(field->actions(Page::SlotMouseEnter)->first()->fileName(), outside);
    doc->undoManager()->undo();
    EXPECT_EQ(actionKinds(Page::SlotOnBlur), (QStringList{"8", "3"}));
    doc->undoManager()->redo();
    // Two redos for two undos: the first repeats the move, the second the delete.
    doc->undoManager()->redo();
    EXPECT_EQ(actionKinds(Page::SlotOnBlur), (QStringList{"3", "8"}));
    EXPECT_FALSE(field->actions(Page::SlotMouseEnter));

    const QString out = saveAs(QStringLiteral("actions.pdf"));
    const QJsonObject widget = savedWidget(out, field->field()->name());
    // The widget alone is not enough: its actions may be separate objects, so the whole object map
    // is needed to follow the references.
    const Saved saved = savedObjects(out);
    const QJsonObject aa = saved.dict(widget.value("/AA"));
    // /E is the key for the pointer entering the field; the deleted Mouse Enter action must not
    // reach the file.
    EXPECT_FALSE(aa.contains("/E"));
    const auto up = saved.chain(aa.value("/U"));
    // An ASSERT, because the lines below index into the list and would read past its end if it
    // were shorter.
    ASSERT_EQ(up.size(), 2);
    EXPECT_EQ(up[0].value("/S").toString(), QStringLiteral("/GoTo"));
    const QJsonArray dest = saved.resolve(up[0].value("/D")).toArray();
    ASSERT_FALSE(dest.isEmpty());
    // The destination's first element has to lead to a real page object, not to a bare number.
    EXPECT_EQ(saved.dict(dest[0]).value("/Type").toString(), QStringLiteral("/Page"));
    EXPECT_EQ(text(up[1].value("/URI")), QStringLiteral("https://example.org/help"));
    const auto down = saved.chain(aa.value("/D"));
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0].value("/S").toString(), QStringLiteral("/Launch"));
    // /F may be a plain string or a file specification dictionary with its own /F; the test
    // accepts either form.
    const QJsonValue launched = saved.resolve(down[0].value("/F"));
    const QString launchedName = launched.isObject() ? text(saved.resolve(launched.toObject().value("/F")))
                                                     : text(launched);
    EXPECT_EQ(launchedName, QStringLiteral("sub/deeper/notes.txt"));
    const auto exit = saved.chain(aa.value("/X"));
    ASSERT_EQ(exit.size(), 3);
    // Flag bits add up. Sending the whole PDF is 256 and nothing else is set. There is no /Fields
    // because all fields are sent.
    EXPECT_EQ(exit[0].value("/Flags").toInt(), 256);
    EXPECT_FALSE(exit[0].contains("/Fields"));
    // 4 for HTML plus 512 for dates in standard form makes 516.
    EXPECT_EQ(exit[1].value("/Flags").toInt(), 516);
    const QJsonArray chosen = saved.resolve(exit[1].value("/Fields")).toArray();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(text(chosen[0]), firstName);
    // 128 stands for including the comments. Had the date option stayed on from the dialog before,
    // this would be 640.
    EXPECT_EQ(exit[2].value("/Flags").toInt(), 128);
    EXPECT_FALSE(exit[2].contains("/Fields"));
    const QJsonValue url = saved.resolve(exit[0].value("/F"));
    // Only part of the address is compared, and it is looked up in both forms /F can take.
    EXPECT_TRUE(text(url.isObject() ? url.toObject().value("/F") : url).contains(QLatin1String("example.org/pdf")));
    const auto focus = saved.chain(aa.value("/Fo"));
    ASSERT_EQ(focus.size(), 2);
    EXPECT_EQ(focus[0].value("/S").toString(), QStringLiteral("/ResetForm"));
    // One field was unticked in the dialog, so the list names all the others.
    EXPECT_EQ(saved.resolve(focus[0].value("/Fields")).toArray().size(), rows - 1);
    EXPECT_EQ(focus[1].value("/S").toString(), QStringLiteral("/ImportData"));
    const auto blur = saved.chain(aa.value("/Bl"));
    ASSERT_EQ(blur.size(), 2);
    // Hide comes before the script, though it was added after it: the file follows the order made
    // with the Up button.
    EXPECT_EQ(blur[0].value("/S").toString(), QStringLiteral("/Hide"));
    EXPECT_EQ(blur[1].value("/S").toString(), QStringLiteral("/JavaScript"));

    // Log records of adds, the move and the delete.
    const QByteArray added = logBytes().mid(logBefore.size());
    // 11 adds (2, 1, 1, 3, 2 and 2 over the six triggers) plus the move and the delete make 13.
    // The cancelled dialog does not count.
    EXPECT_GE(added.count("Modify Form Action Property"), 13);

}

// Builds one trigger with three actions and one with a single action, which gives a row for every
// position an action can have. It then checks that edits and deletes go to the selected row.
TEST_F(ActionsPageTest, ButtonStatesFollowTheSelectedRow)
{
    for (int i = 0; i < 3; ++i)
        add(Page::SlotMouseUp, 2, [&, i] {
            // `i` is captured by value; the other names are used by reference while add() is still
            // running.
            page->editorURLWindow()->combShowAllURL()->setEditText(QStringLiteral("https://example.org/%1").arg(i));
            click(page->editorURLWindow()->btnOK());
        });
    add(Page::SlotOnFocus, 8, [&] {
        page->javaScriptWindow()->txtJavaScriptValue()->setPlainText(QStringLiteral("1;"));
        click(page->javaScriptWindow()->btnOk());
    });
    // Both nodes are used to the end of the test, so editing or deleting an action must change the
    // rows below a trigger without replacing the trigger's own node.
    BookmarkItem *upTrigger = triggerNode(Page::SlotMouseUp);
    BookmarkItem *focus = triggerNode(Page::SlotOnFocus);
    ASSERT_TRUE(upTrigger && focus);
    struct Case {
        const char *name;
        BookmarkItem *row;
        bool up, down, edit, remove;
    };
    // Up needs an action above in the same trigger and Down one below. Edit needs an action, while
    // Delete also takes a whole trigger. A detail line allows none of them.
    const Case cases[] = {
        {"none", nullptr, false, false, false, false},
        {"trigger", upTrigger, false, false, false, true},
        {"first of three", upTrigger->childAtIndex(0), false, true, true, true},
        {"middle", upTrigger->childAtIndex(1), true, true, true, true},
        {"last", upTrigger->childAtIndex(2), true, false, true, true},
        {"only action", focus->childAtIndex(0), false, false, true, true},
        {"detail line", upTrigger->childAtIndex(0)->childAtIndex(0), false, false, false, false},
    };
    for (const Case &c : cases) {
        page->selectRowOfItem(c.row);
        EXPECT_EQ(page->btnUp()->isEnabled(), c.up) << c.name;
        EXPECT_EQ(page->btnDown()->isEnabled(), c.down) << c.name;
        EXPECT_EQ(page->btnEdit()->isEnabled(), c.edit) << c.name;
        EXPECT_EQ(page->btnDelete()->isEnabled(), c.remove) << c.name;
    }
    // Editing an action changes it in its own trigger, whatever the pop-up shows.
    page->selectTrigger(Page::SlotOnBlur);
    // The pop-up now points at On Blur while the selected row belongs to Mouse Up, so an edit that
    // went by the pop-up would show up in the wrong list.
    page->selectRowOfItem(upTrigger->childAtIndex(1));
    later([&] {
        page->editorURLWindow()->combShowAllURL()->setEditText(QStringLiteral("https://example.org/new"));
        click(page->editorURLWindow()->btnOK());
    });
    click(page->btnEdit());
    // Can be read right after the click, because Edit returns only when its dialog is closed.
    EXPECT_EQ(field->actions(Page::SlotMouseUp)->at(1)->uri(), QStringLiteral("https://example.org/new"));
    EXPECT_FALSE(field->actions(Page::SlotOnBlur));
    EXPECT_EQ(upTrigger->childAtIndex(1)->childAtIndex(0)->title(), QStringLiteral("https://example.org/new"));
    // Deleting the last action selects the one before it; a disabled page
    // has every button off.
    page->selectRowOfItem(upTrigger->childAtIndex(2));
    click(page->btnDelete());
    // With rows 0, 1 and 2, deleting row 2 leaves no row after it, so row 1 takes the selection.
    EXPECT_EQ(page->selectedItem(), upTrigger->childAtIndex(1));
    page->setActionsViewEnable(false);
    EXPECT_FALSE(page->btnAdd()->isEnabled());
    EXPECT_FALSE(page->btnDelete()->isEnabled());
    page->setActionsViewEnable(true);
    // Enabling the page brings back the state that fits the selection, which is still on an
    // action, so Delete is on again.
    EXPECT_TRUE(page->btnDelete()->isEnabled());
}

// Needs no window or form: both functions are static and work on strings alone. The first makes
// the name to store from a chosen file, the second finds the folder a file panel opens in from a
// stored name.
TEST(ActionsPageNames, FilesBelowTheDocumentFolderAreRelativeOthersAbsolute)
{
    struct Case {
        const char *path, *folder, *name;
    };
    // Only files in a subfolder become relative; one directly in the document's folder keeps its
    // full path. "/home/u/formsx" shares the first letters with the folder but is a different one,
    // so a plain prefix comparison would get it wrong. Without a document folder the path stays as
    // it is.
    const Case cases[] = {
        {"/home/u/forms/sub/a.txt", "/home/u/forms", "sub/a.txt"},
        {"/home/u/forms/sub/deep/a.txt", "/home/u/forms", "sub/deep/a.txt"},
        {"/home/u/forms/a.txt", "/home/u/forms", "/home/u/forms/a.txt"},
        {"/home/u/formsx/a.txt", "/home/u/forms", "/home/u/formsx/a.txt"},
        {"/media/disk/a.txt", "/home/u/forms", "/media/disk/a.txt"},
        {"/home/u/forms/sub/a.txt", "", "/home/u/forms/sub/a.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Page::launchFileName(QLatin1String(c.path), QLatin1String(c.folder)), QLatin1String(c.name))
            << c.path;
    // Here `path` is the stored name and `name` the expected folder. A relative name is joined to
    // the document's folder and loses its last part, an absolute one ignores that folder, and a
    // relative one without a document folder has no answer.
    const Case starts[] = {
        {"sub/deep/a.txt", "/home/u/forms", "/home/u/forms/sub/deep"},
        {"a.txt", "/home/u/forms", "/home/u/forms"},
        {"/media/disk/a.txt", "/home/u/forms", "/media/disk"},
        {"sub/a.txt", "", ""},
    };
    for (const Case &c : starts)
        EXPECT_EQ(Page::launchStartFolder(QLatin1String(c.path), QLatin1String(c.folder)), QLatin1String(c.name))
            << c.path;
}

} // namespace actions_page_tests
