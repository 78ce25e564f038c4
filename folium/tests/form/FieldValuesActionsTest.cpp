// Values, check states, selections, actions and scripts of page fields, with
// undo through the document's undo manager.

#include "FormFixtures.h"
#include "action/GXPDFAction.h"
#include "action/GXPDFAdditionalActions.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "form/GXPDFPageFieldDelegate.h"
#include "undo/UndoManager.h"

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace field_values_actions_tests {

using namespace formfix;

namespace {

struct ScriptRecorder : GXPDFPageFieldDelegate {
    QStringList scripts;
    void pdfPageFieldSetCalculateJavaScript(GXPDFPageField *, QString script) override { scripts << script; }
};

void step(cocoa::UndoManager *undo) { undo->closeAutomaticGroup(); }

std::shared_ptr<GXPDFAction> script(FormFile &f, const QString &text)
{
    auto action = GXPDFAction::pdfObjectKind(f.doc.get(), 8);
    action->setJavaScript(text);
    return action;
}

} // namespace

TEST(FieldValuesActions, ValuesFallBackAndUndo)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    cocoa::UndoManager *undo = f.doc->undoManager();
    GXPDFPageField &text = f.at(Text);
    // Neither value nor default value: "".
    EXPECT_TRUE(text.value().isEmpty());
    EXPECT_FALSE(text.value().isNull());
    text.setDefaultValue(QStringLiteral("fallback"));
    step(undo);
    EXPECT_EQ(QStringLiteral("fallback"), text.value());
    undo->removeAllActions();
    text.setValue(QString()); // nil is ignored
    text.setValue(QStringLiteral("fallback")); // equal to the getter's answer
    step(undo);
    EXPECT_FALSE(undo->canUndo());
    text.setValue(QStringLiteral("typed"));
    step(undo);
    EXPECT_EQ(QStringLiteral("typed"), text.value());
    undo->undo();
    // The undo writes back what the getter answered.
    EXPECT_EQ(QStringLiteral("fallback"), text.value());
    undo->redo();
    EXPECT_EQ(QStringLiteral("typed"), text.value());
}

TEST(FieldValuesActions, ChecksSelectionsAndExportValues)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    cocoa::UndoManager *undo = f.doc->undoManager();
    undo->removeAllActions();

    f.at(Check).setIsChecked(true);
    step(undo);
    f.at(RadioB).setIsChecked(true);
    step(undo);
    EXPECT_TRUE(f.at(Check).isChecked());
    EXPECT_TRUE(f.at(RadioB).isChecked());
    EXPECT_FALSE(f.at(RadioA).isChecked());
    f.at(RadioC).setIsChecked(true);
    step(undo);
    EXPECT_FALSE(f.at(RadioB).isChecked());
    // Undo restores the widget's own state: C goes off again.
    undo->undo();
    EXPECT_FALSE(f.at(RadioC).isChecked());
    undo->redo();
    EXPECT_TRUE(f.at(RadioC).isChecked());

    // Default check: NO passes -1, so no widget is checked by default.
    f.at(RadioA).setIsDefaultChecked(true);
    step(undo);
    EXPECT_TRUE(f.at(RadioA).isDefaultChecked());
    f.at(RadioA).setIsDefaultChecked(false);
    step(undo);
    for (Widget w : {RadioA, RadioB, RadioC})
        EXPECT_FALSE(f.at(w).isDefaultChecked());

    // Selections: combo one index, list its indexes, other kinds none.
    f.at(Combo).setSelectedItems({2});
    step(undo);
    EXPECT_EQ(QList<qint64>{2}, f.at(Combo).selectedItems());
    f.at(Combo).setSelectedItems({});
    step(undo);
    EXPECT_EQ(QList<qint64>{-1}, f.at(Combo).selectedItems());
    undo->undo();
    EXPECT_EQ(QList<qint64>{2}, f.at(Combo).selectedItems());
    f.at(List).setSelectedItems({0, 2});
    step(undo);
    EXPECT_EQ((QList<qint64>{0, 2}), f.at(List).selectedItems());
    EXPECT_FALSE(f.at(Text).selectedItems().has_value());
    undo->undo();
    EXPECT_TRUE(f.at(List).selectedItems()->isEmpty());

    // Items and the default item of a choice.
    const auto items = f.at(Combo).items();
    ASSERT_EQ(3, items.size());
    f.at(Combo).setItems({items[0], items[1]});
    step(undo);
    EXPECT_EQ(2, f.at(Combo).items().size());
    undo->undo();
    EXPECT_EQ(3, f.at(Combo).items().size());

    // Export value: "" is ignored; a new one renames the on state and the
    // checked box stays checked.
    undo->removeAllActions();
    EXPECT_EQ(QStringLiteral("Yes"), f.at(Check).exportValue());
    f.at(Check).setExportValue(QString(""));
    step(undo);
    EXPECT_FALSE(undo->canUndo());
    f.at(Check).setExportValue(QStringLiteral("Agreed"));
    step(undo);
    EXPECT_EQ(QStringLiteral("Agreed"), f.at(Check).exportValue());
    EXPECT_TRUE(f.at(Check).isChecked());
    undo->undo();
    EXPECT_EQ(QStringLiteral("Yes"), f.at(Check).exportValue());
    EXPECT_TRUE(f.at(Check).isChecked());

    // Kind checks come before any undo step.
    undo->removeAllActions();
    EXPECT_THROW(f.at(Text).setIsChecked(true), GXPDFInternalInconsistencyException);
    step(undo);
    EXPECT_FALSE(undo->canUndo());
}

TEST(FieldValuesActions, ActionsAndScripts)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    cocoa::UndoManager *undo = f.doc->undoManager();
    GXPDFPageField &text = f.at(Text);
    ScriptRecorder recorder;
    text.addDelegate(&recorder);
    undo->removeAllActions();

    EXPECT_FALSE(text.actions(0).has_value());
    EXPECT_TRUE(text.javaScript(15).isNull());
    // The widget's list for 0-5, the field's for the rest.
    EXPECT_NE(text.actionList(0), text.actionList(14));
    EXPECT_EQ(text.actionList(12), text.actionList(15));

    text.setJavaScriptKind(QStringLiteral("event.value = 1;"), 15);
    step(undo);
    EXPECT_EQ(QStringLiteral("event.value = 1;"), text.javaScript(15));
    EXPECT_FALSE(text.actions(14).has_value());
    EXPECT_EQ(QStringList{"event.value = 1;"}, recorder.scripts);
    // The same script again: nothing recorded, nobody told.
    text.setJavaScriptKind(QStringLiteral("event.value = 1;"), 15);
    step(undo);
    EXPECT_EQ(1, recorder.scripts.size());
    text.setJavaScriptKind(QStringLiteral("event.value = 2;"), 15);
    step(undo);
    undo->undo();
    EXPECT_EQ(QStringLiteral("event.value = 1;"), text.javaScript(15));
    undo->undo();
    // Undoing the first script empties the slot.
    EXPECT_FALSE(text.actions(15).has_value());

    // Adding, removing by index, out-of-range removal.
    undo->removeAllActions();
    EXPECT_TRUE(text.addActionKind(script(f, "first"), 2));
    step(undo);
    EXPECT_TRUE(text.addActionKind(script(f, "second"), 2));
    step(undo);
    ASSERT_EQ(2, text.actions(2)->size());
    EXPECT_FALSE(text.removeActionKind(5, 2));
    EXPECT_TRUE(text.removeActionKind(0, 2));
    step(undo);
    ASSERT_EQ(1, text.actions(2)->size());
    EXPECT_EQ(QStringLiteral("second"), text.javaScript(2));
    undo->undo();
    EXPECT_EQ(2, text.actions(2)->size());
    text.clearAction(2);
    step(undo);
    EXPECT_FALSE(text.actions(2).has_value());
    undo->undo();
    EXPECT_EQ(2, text.actions(2)->size());

    // Scripts and actions survive a save.
    text.setJavaScriptKind(QStringLiteral("AFNumber_Keystroke(2);"), 12);
    // The reopen drops the old document's fields, `text` with them.
    text.removeDelegate(&recorder);
    ASSERT_TRUE(f.reopen(QStringLiteral("actions.pdf")));
    EXPECT_EQ(QStringLiteral("AFNumber_Keystroke(2);"), f.at(Text).javaScript(12));
    EXPECT_EQ(2, f.at(Text).actions(2)->size());
}

// A page drawn on the main thread makes the widgets' stand-in appearances in
// MuPDF's local xref; a trigger added to a widget whose action list was
// fetched before the drawing must still reach the saved /AA.
TEST(FieldValuesActions, TriggerAddedAfterAPreviewIsSaved)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);
    const QString fieldName = text.field()->name();
    // Mouse up (3) is there before the drawing, mouse enter (0) is added after it.
    ASSERT_TRUE(text.addActionKind(script(f, "before"), 3));
    ASSERT_FALSE(f.page->previewImage(QSizeF(120, 160)).isNull());
    EXPECT_TRUE(text.addActionKind(script(f, "added"), 0));
    EXPECT_TRUE(text.addActionKind(script(f, "also"), 3));
    const QString out = f.save(QStringLiteral("preview-actions.pdf"));
    ASSERT_FALSE(out.isEmpty());
    const QJsonObject json = qpdfJson(out);
    QJsonObject widget;
    for (const QJsonObject &field : qpdfFields(json))
        if (field.value("fullname").toString() == fieldName)
            widget = qpdfObject(json, field.value("object").toString());
    ASSERT_FALSE(widget.isEmpty());
    QJsonValue aa = widget.value("/AA");
    const QJsonObject triggers = aa.isString() ? qpdfObject(json, aa.toString()) : aa.toObject();
    EXPECT_EQ(QStringList({"/E", "/U"}), triggers.keys());
    // Read back by ourselves too.
    ASSERT_TRUE(f.reopen(QStringLiteral("preview-actions.pdf")));
    EXPECT_EQ(QStringLiteral("added"), f.at(Text).javaScript(0));
    EXPECT_EQ(2, f.at(Text).actions(3)->size());
}

} // namespace field_values_actions_tests
