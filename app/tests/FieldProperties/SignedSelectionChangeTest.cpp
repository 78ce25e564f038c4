// The Signed page of a signature field and the Selection Change page of a
// list box, in the real window: each choice stored, saved, read back with
// qpdf and shown again after reopening; the keystroke script written as the
// only action of its slot.

#include "PropertiesWindowFixtures.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Pages/MVSelectionChangeViewController.h"
#include "FieldProperties/Pages/MVSignedViewController.h"
#include "FieldProperties/Window/MVListBoxFormTabView.h"
#include "action/GXPDFAction.h"
#include "signature/GXPDFSigFieldLock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace signed_selection_tests {

using namespace propertieswindow;
using Signed = MVSignedViewController;

// A zero timer fires as soon as an event loop runs again. Queued before a click, the callback can
// work the window which that click opens, while the click itself has not yet returned. Queued
// after it, the callback would come too late.
void later(std::function<void()> during) { QTimer::singleShot(0, std::move(during)); }
// The point lies near the left edge at half height, where a radio button has its indicator. The
// middle of a wide button may lie outside the part that reacts to the mouse.
void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

QJsonObject objectsOf(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", pdf}, &out);
    // The object map is the second element, after a header. If the tool gives no output the result
    // is an empty object, so lookups find nothing and the checks for present keys fail.
    const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
    return top.size() > 1 ? top[1].toObject() : QJsonObject();
}

QJsonValue resolve(const QJsonObject &objects, const QJsonValue &v)
{
    const QString s = v.toString();
    // The keys here keep their "obj:" prefix, so the reference "7 0 R" is looked up as "obj:7 0
    // R". Direct values are returned as they are.
    if (v.isString() && s.endsWith(QLatin1String(" R")))
        return objects.value(QStringLiteral("obj:") + s).toObject().value("value");
    return v;
}

// The saved widget's triggers with its field's, key by key: a field's /AA
// (/K, /F, /V, /C) and its widget's (/U, /D, ...) are two dictionaries when
// the field has a widget of its own.
QJsonObject savedActions(const QJsonObject &objects, const QString &name)
{
    QJsonObject aa;
    // A missing dictionary resolves to an empty object and adds nothing, so callers need not check
    // first. A key that is already there is replaced by the later one.
    auto add = [&](const QJsonValue &dict) {
        const QJsonObject d = resolve(objects, dict).toObject();
        for (auto k = d.begin(); k != d.end(); ++k)
            aa.insert(k.key(), k.value());
    };
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject d = it.value().toObject().value("value").toObject();
        if (d.value("/Subtype").toString() != QLatin1String("/Widget"))
            continue;
        const QJsonObject parent = resolve(objects, d.value("/Parent")).toObject();
        // A field with one widget may be merged with it, and then the name stands on the widget
        // itself. Otherwise the name is taken from the parent.
        const QString t = d.contains("/T") ? d.value("/T").toString() : parent.value("/T").toString();
        if (t != QStringLiteral("u:") + name)
            continue;
        // The field's triggers go in first and the widget's after them, so on the same key the
        // widget wins. With /K on the parent and /U on the widget, the result holds both.
        if (!d.contains("/T"))
            add(parent.value("/AA"));
        add(d.value("/AA"));
        // The first widget with the name decides, and further widgets of the same field are not
        // looked at.
        return aa;
    }
    return aa;
}

class SignedSelectionChangeTest : public PropertiesWindowTest {
protected:
    Signed *showSigned()
    {
        show(GXPDFPageFieldKindSignature);
        Signed *page = window->signedViewController();
        // The field has to be set before the data is loaded from it, and the data has to be loaded
        // before the controls are enabled to match.
        page->setPdfPageField(byKind.value(GXPDFPageFieldKindSignature));
        page->setSignedViewActiveData();
        page->setSignedViewActiveEnable(true);
        return page;
    }
    QStringList otherNames() const
    {
        // The signature field itself is left out, since these are the names its lock will refer
        // to. They are compared as ordered lists, so the order matters as much as the content.
        QStringList out;
        for (quint32 kind : {GXPDFPageFieldKindTextBox, GXPDFPageFieldKindListBox})
            out << byKind.value(kind)->field()->name();
        // In the form's order, as the field list gives them.
        out.sort();
        return out;
    }
};

TEST_F(SignedSelectionChangeTest, PickIsOfferedForNamedFieldsOnly)
{
    Signed *page = showSigned();
    EXPECT_EQ(page->clickBtnTag(), Signed::ChoiceNothing);
    QStringList titles;
    for (int i = 0; i < page->popbtnSelectedFields()->count(); ++i)
        titles << page->popbtnSelectedFields()->itemText(i);
    EXPECT_EQ(titles, (QStringList{"All fields", "All fields except these", "Just these fields"}));
    click(page->choice(Signed::ChoiceReadOnly));
    struct Case {
        int tag;
        bool pick;
    };
    // Tag 0 covers all fields and needs no names, so Pick stays off, while the other two depend on
    // a list. Edit belongs to the script choice and stays off in each case.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        page->selectFieldsTag(c.tag);
        // The tag is set by code, so the handler is called directly to do what a user's choice in
        // the menu would set off.
        page->clickSeletedFieldsPopbtn();
        EXPECT_EQ(page->btnPick()->isEnabled(), c.pick) << c.tag;
        EXPECT_FALSE(page->btnEdit()->isEnabled());
    }
    // The script choice empties the names; nothing empties the script.
    click(page->choice(Signed::ChoiceScript));
    EXPECT_TRUE(page->txtSelectedFields()->text().isEmpty());
    EXPECT_TRUE(page->btnEdit()->isEnabled());
    // Text is put in first, so that the choice of nothing has something to clear.
    page->txtScript()->setPlainText(QStringLiteral("x"));
    click(page->choice(Signed::ChoiceNothing));
    EXPECT_TRUE(page->txtScript()->toPlainText().isEmpty());
}

TEST_F(SignedSelectionChangeTest, EachSignedChoiceIsSavedAndShownAfterReopening)
{
    if (!hasQpdf())
        GTEST_SKIP() << "no qpdf";
    Signed *page = showSigned();
    const auto sig = byKind.value(GXPDFPageFieldKindSignature);
    const QString sigName = sig->field()->name();
    const QStringList names = otherNames();

    // Read-only, just these fields, picked in the field list.
    click(page->choice(Signed::ChoiceReadOnly));
    // Each change is closed as its own undo step. Without this, neighbouring changes could be
    // taken back together and the undo checks below would not hold.
    endStep();
    page->selectFieldsTag(Signed::FieldsJustThese);
    page->clickSeletedFieldsPopbtn();
    endStep();
    // Rows are also unchecked explicitly, so the result depends only on the wanted names and not
    // on what the window had preselected.
    later([&] {
        auto *list = page->fieldSelectionWindow();
        for (int r = 0; r < list->tbvFieldList()->rowCount(); ++r)
            list->tbvFieldList()->item(r, 0)->setCheckState(
                names.contains(list->tbvFieldList()->item(r, 0)->text()) ? Qt::Checked : Qt::Unchecked);
        click(list->btnOK());
    });
    click(page->btnPick());
    endStep();
    ASSERT_TRUE(sig->sigFieldLock());
    EXPECT_EQ(sig->sigFieldLock()->names, names);
    QString out = saveAs(QStringLiteral("signed-lock.pdf"));
    {
        const QJsonObject objects = objectsOf(out);
        const QJsonObject widget = savedWidget(out, sigName);
        // The saved file must show the lock in the standard's own terms: "just these fields"
        // becomes /Include. The lock and its list may be direct or indirect, so both are resolved.
        const QJsonObject lock = resolve(objects, widget.value("/Lock")).toObject();
        EXPECT_EQ(lock.value("/Type").toString(), QStringLiteral("/SigFieldLock"));
        EXPECT_EQ(lock.value("/Action").toString(), QStringLiteral("/Include"));
        QStringList saved;
        // Names appear in the dump with the prefix "u:", which the two dropped characters remove.
        for (const QJsonValue &v : resolve(objects, lock.value("/Fields")).toArray())
            saved << v.toString().mid(2);
        EXPECT_EQ(saved, names);
    }
    // Pick again preselects the stored names.
    QStringList preselected;
    // The selection has to be read while the window is open. Leaving by Cancel keeps this look
    // from changing the stored lock.
    later([&] {
        preselected = page->fieldSelectionWindow()->selectedFormItemsArray();
        click(page->fieldSelectionWindow()->btnCancel());
    });
    click(page->btnPick());
    EXPECT_EQ(preselected, names);

    // All fields except these.
    page->selectFieldsTag(Signed::FieldsAllExcept);
    // The handler stores the new choice at once, so no further click is needed before the lock is
    // checked.
    page->clickSeletedFieldsPopbtn();
    endStep();
    EXPECT_EQ(sig->sigFieldLock()->lockState, quint32(GXPDFSigFieldLockActionExclude));

    // The script choice: the lock goes, the script is the format slot's.
    click(page->choice(Signed::ChoiceScript));
    endStep();
    // This goes in before the click on Edit, for the same reason as with Pick.
    later([&] {
        page->javaScriptWindow()->txtJavaScriptValue()->setPlainText(QStringLiteral("app.alert('signed');"));
        click(page->javaScriptWindow()->btnOk());
    });
    click(page->btnEdit());
    endStep();
    EXPECT_FALSE(sig->sigFieldLock());
    EXPECT_EQ(sig->javaScript(MVFieldScriptSlotFormat), QStringLiteral("app.alert('signed');"));
    out = saveAs(QStringLiteral("signed-script.pdf"));
    {
        const QJsonObject objects = objectsOf(out);
        const QJsonObject widget = savedWidget(out, sigName);
        // The lock has to vanish from the file as well as from the field in memory, because the
        // two choices exclude each other.
        EXPECT_FALSE(widget.contains("/Lock"));
        const QJsonObject aa = savedActions(objects, sigName);
        const QJsonObject f = resolve(objects, aa.value("/F")).toObject();
        EXPECT_EQ(f.value("/S").toString(), QStringLiteral("/JavaScript"));
    }
    // Reopened, the page shows the script again.
    {
        auto reopened = fieldfixtures::openDocument(out);
        ASSERT_TRUE(reopened);
        std::shared_ptr<GXPDFPageField> again;
        // The field has to be found again by its kind, because byKind belongs to the document that
        // is still open in the window.
        for (const auto &f : fieldfixtures::pageFields(*reopened, 0))
            if (f->kind() == GXPDFPageFieldKindSignature)
                again = f;
        ASSERT_TRUE(again);
        // A page built from scratch has no earlier state, so what it shows can only come from the
        // reopened field. It is declared after the document and the field and is therefore
        // destroyed before them.
        Signed fresh;
        fresh.setPdfPageField(again);
        fresh.setSignedViewActiveData();
        EXPECT_EQ(fresh.clickBtnTag(), Signed::ChoiceScript);
        EXPECT_EQ(fresh.txtScript()->toPlainText(), QStringLiteral("app.alert('signed');"));
    }

    // Nothing removes both; each store undoes on its own. A save clears the
    // undo stack, so the steps are undone and redone before the save.
    click(page->choice(Signed::ChoiceNothing));
    endStep();
    EXPECT_FALSE(sig->sigFieldLock());
    EXPECT_TRUE(sig->javaScript(MVFieldScriptSlotFormat).isEmpty());
    // Undo brings back the script but not a lock, because the lock had already gone in the earlier
    // step that chose the script.
    doc->undoManager()->undo();
    EXPECT_EQ(sig->javaScript(MVFieldScriptSlotFormat), QStringLiteral("app.alert('signed');"));
    EXPECT_FALSE(sig->sigFieldLock());
    doc->undoManager()->redo();
    EXPECT_TRUE(sig->javaScript(MVFieldScriptSlotFormat).isEmpty());
    out = saveAs(QStringLiteral("signed-nothing.pdf"));
    {
        const QJsonObject widget = savedWidget(out, sigName);
        EXPECT_FALSE(widget.contains("/Lock"));
        // Neither store may leave a trace in the file: no /Lock on the widget and no /F among its
        // actions.
        EXPECT_FALSE(savedActions(objectsOf(out), sigName).contains("/F"));
    }
}

TEST_F(SignedSelectionChangeTest, EachSignedStoreUndoesOnItsOwn)
{
    Signed *page = showSigned();
    const auto sig = byKind.value(GXPDFPageFieldKindSignature);
    const QStringList names = otherNames();
    click(page->choice(Signed::ChoiceReadOnly));
    endStep();
    page->selectFieldsTag(Signed::FieldsAllExcept);
    // The names are typed in as a list with commas instead of being picked. They must be there
    // before the handler runs, since it stores what the page shows at that moment.
    page->txtSelectedFields()->setText(names.join(u','));
    page->clickSeletedFieldsPopbtn();
    endStep();
    ASSERT_TRUE(sig->sigFieldLock());
    EXPECT_EQ(sig->sigFieldLock()->lockState, quint32(GXPDFSigFieldLockActionExclude));
    click(page->choice(Signed::ChoiceScript));
    endStep();
    later([&] {
        page->javaScriptWindow()->txtJavaScriptValue()->setPlainText(QStringLiteral("app.alert('signed');"));
        click(page->javaScriptWindow()->btnOk());
    });
    click(page->btnEdit());
    endStep();
    click(page->choice(Signed::ChoiceNothing));
    endStep();
    EXPECT_FALSE(sig->sigFieldLock());
    EXPECT_TRUE(sig->javaScript(MVFieldScriptSlotFormat).isEmpty());

    // The steps were read-only, all except, script, edit and nothing, and they are taken back from
    // the end. After the first undo the script is back, after the second it is empty again, and
    // the third returns the lock with its names. No save happens in this test, as that would clear
    // the stack.
    doc->undoManager()->undo(); // nothing
    EXPECT_EQ(sig->javaScript(MVFieldScriptSlotFormat), QStringLiteral("app.alert('signed');"));
    EXPECT_FALSE(sig->sigFieldLock());
    doc->undoManager()->undo(); // the edit
    EXPECT_TRUE(sig->javaScript(MVFieldScriptSlotFormat).isEmpty());
    EXPECT_FALSE(sig->sigFieldLock());
    doc->undoManager()->undo(); // the script choice
    ASSERT_TRUE(sig->sigFieldLock());
    EXPECT_EQ(sig->sigFieldLock()->lockState, quint32(GXPDFSigFieldLockActionExclude));
    EXPECT_EQ(sig->sigFieldLock()->names, names);
    // Undo changes the field, so the page is loaded again before its controls are compared with
    // the restored lock.
    page->setSignedViewActiveData();
    EXPECT_EQ(page->clickBtnTag(), Signed::ChoiceReadOnly);
    EXPECT_EQ(page->selectedFieldsTag(), Signed::FieldsAllExcept);
    EXPECT_EQ(page->txtSelectedFields()->text(), names.join(u','));
}

TEST_F(SignedSelectionChangeTest, TheSelectionScriptBecomesTheOnlyKeystrokeAction)
{
    if (!hasQpdf())
        GTEST_SKIP() << "no qpdf";
    const auto listBox = byKind.value(GXPDFPageFieldKindListBox);
    auto link = GXPDFAction::pdfObjectKind(doc.get(), 2);
    link->setUri(QStringLiteral("https://example.org/"));
    // An action on another trigger is added as a witness: replacing the keystroke actions must
    // leave it alone. Trigger 3 appears as /U in the saved file.
    ASSERT_TRUE(listBox->addActionKind(link, 3));
    auto first = GXPDFAction::pdfObjectKind(doc.get(), 8);
    first->setJavaScript(QStringLiteral("one();"));
    auto second = GXPDFAction::pdfObjectKind(doc.get(), 8);
    second->setJavaScript(QStringLiteral("two();"));
    // Two scripts in the same slot show the difference between changing the first action and
    // replacing the whole list.
    ASSERT_TRUE(listBox->setActionsKind(GXPDFPageField::ActionList{first, second}, MVFieldScriptSlotKeystroke));
    endStep();

    show(GXPDFPageFieldKindListBox);
    MVSelectionChangeViewController *page = window->listBoxFormTabView()->selectionChangeViewController();
    ASSERT_TRUE(page);
    page->setPdfPageField(listBox);
    page->setSelectionChangeViewActiveData();
    page->setSelectionChangeViewActiveEnable(true);
    EXPECT_EQ(page->chosenCell(), MVSelectionChangeViewController::CellRunScript);
    // With several actions in the slot, the page shows the script of the first one.
    EXPECT_EQ(page->txtExecuteScript()->toPlainText(), QStringLiteral("one();"));
    // Do nothing empties the view and writes nothing.
    click(page->cell(MVSelectionChangeViewController::CellDoNothing));
    EXPECT_TRUE(page->txtExecuteScript()->toPlainText().isEmpty());
    EXPECT_FALSE(page->btnEdit()->isEnabled());
    // Both actions are still stored, so the choice by itself costs the user nothing until a new
    // script is confirmed.
    EXPECT_EQ(listBox->actions(MVFieldScriptSlotKeystroke)->size(), 2);
    click(page->cell(MVSelectionChangeViewController::CellRunScript));
    later([&] {
        page->javaScriptWindow()->txtJavaScriptValue()->setPlainText(QStringLiteral("changed();"));
        click(page->javaScriptWindow()->btnOk());
    });
    click(page->btnEdit());
    endStep();
    // The refresh after the editor keeps the edited text.
    page->setSelectionChangeViewActiveData();
    EXPECT_EQ(page->txtExecuteScript()->toPlainText(), QStringLiteral("changed();"));
    const auto keys = listBox->actions(MVFieldScriptSlotKeystroke);
    ASSERT_TRUE(keys);
    // The two earlier actions have become one, so "two();" does not run after the edited script
    // any more.
    ASSERT_EQ(keys->size(), 1);
    EXPECT_EQ(keys->first()->javaScript(), QStringLiteral("changed();"));
    ASSERT_TRUE(listBox->actions(3));
    EXPECT_EQ(listBox->actions(3)->first()->uri(), QStringLiteral("https://example.org/"));

    const QString out = saveAs(QStringLiteral("selection-change.pdf"));
    const QJsonObject objects = objectsOf(out);
    const QJsonObject aa = savedActions(objects, listBox->field()->name());
    const QJsonObject k = resolve(objects, aa.value("/K")).toObject();
    EXPECT_EQ(k.value("/S").toString(), QStringLiteral("/JavaScript"));
    // PDF chains further actions through /Next, so its absence shows that the script is the only
    // action of the keystroke trigger in the file too.
    EXPECT_FALSE(k.contains("/Next"));
    // This key comes from the widget's dictionary, while /K belongs to the field. savedActions()
    // joins the two, which lets one object answer for both.
    EXPECT_TRUE(aa.contains("/U"));

    // An empty keystroke script shows an empty view and stores nothing.
    const auto text = byKind.value(GXPDFPageFieldKindComboBox);
    // The combo box had no keystroke script added in this test. Choosing the script cell alone
    // must not create an empty action, so the list of actions has to remain null.
    MVSelectionChangeViewController empty;
    empty.setPdfPageField(text);
    empty.setSelectionChangeViewActiveData();
    empty.clickDoORRunScriptMtr(MVSelectionChangeViewController::CellRunScript);
    EXPECT_TRUE(empty.txtExecuteScript()->toPlainText().isEmpty());
    EXPECT_FALSE(text->actions(MVFieldScriptSlotKeystroke));
}

} // namespace signed_selection_tests
