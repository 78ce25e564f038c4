// The field properties window on a real form: the tab set, title and sizes
// of each kind, the script pages' heights, the list box's Selection Change
// tab, the lock, closing and showing again, no field and a removed field.

#include "PropertiesWindowFixtures.h"

#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Pages/MVGeneralViewController.h"
#include "FieldProperties/Window/MVFormTabViewController.h"
#include "FieldProperties/Window/MVListBoxFormTabView.h"
#include "FieldProperties/Window/MVCheckFormTabView.h"
#include "FieldProperties/Window/MVTextFormTabView.h"
#include "controls/TextField.h"
#include "panels/ColorPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace properties_window_tests {

using namespace propertieswindow;

// These tests drive the shared properties window over the saved form with its seven fields. They
// show a field by its kind, then act through the window's own widgets or change the field and
// report it to the page's field list, whose delegate refreshes the window. Tabs are read from the
// tab widget as labels and as identifiers, and switched to by identifier. As the window outlives
// each test, the fixture closes it at the end, which also lets go of the field.
QStringList tabLabels(QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// The identifier is the data stored on the tab, a string apart from the visible label. A tab
// without data gives an empty string, so positions still match the tab indexes.
QStringList tabIdentifiers(QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabBar()->tabData(i).toString();
    return out;
}

// Gives -1 when no tab has the identifier, which is what the signature case expects for Options.
int indexOfTab(QTabWidget *tabs, const QString &identifier) { return int(tabIdentifiers(tabs).indexOf(identifier)); }

TEST_F(PropertiesWindowTest, EachKindGetsItsTabsTitleWidthsAndOptionsHeight)
{
    const QStringList four{"General", "Appearance", "Options", "Actions"};
    const QStringList seven = four + QStringList{"Format", "Validate", "Calculate"};
    struct Case {
        quint32 kind;
        const char *title;
        QStringList tabs;
        // An optionsHeight of -1 marks a kind without an Options tab.
        int windowWidth, tabWidth, optionsHeight;
    };
    // Heights are written as the full 440 less what the kind's Options page does without: 295 for
    // a button, 285 for a check box, 315 for a radio button, 340 for a text field. The tab view is
    // 26 narrower than the window in both widths, 535 to 509 and 580 to 554.
    const Case cases[] = {
        {GXPDFPageFieldKindButton, "Button Properties", four, 535, 509, 440 - 145},
        {GXPDFPageFieldKindCheckBox, "Check Box Properties", four, 535, 509, 440 - 155},
        {GXPDFPageFieldKindRadioBox, "Radio Button Properties", four, 535, 509, 440 - 125},
        {GXPDFPageFieldKindComboBox, "Dropdown Properties", seven, 580, 554, 440},
        {GXPDFPageFieldKindListBox, "List Box Properties", four, 535, 509, 440},
        {GXPDFPageFieldKindTextBox, "Text Field Properties", seven, 580, 554, 440 - 100},
        {GXPDFPageFieldKindSignature, "Digital Signature Properties", {"General", "Appearance", "Actions", "Signed"},
         535, 509, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        show(c.kind);
        QWidget *w = window->window();
        ASSERT_TRUE(window->isVisible());
        // The mask keeps only the window type, so hint flags such as a close button do not affect
        // the comparison.
        EXPECT_EQ(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.title));
        QTabWidget *tabs = window->visibleTabView();
        ASSERT_TRUE(tabs);
        // Compares two truth values: the signature must use this tab view, and no other kind may.
        EXPECT_EQ(tabs == window->tabViewFormsProperties(), c.kind == GXPDFPageFieldKindSignature);
        EXPECT_EQ(tabLabels(tabs), c.tabs);
        EXPECT_EQ(tabIdentifiers(tabs), c.tabs);
        EXPECT_EQ(w->width(), c.windowWidth);
        EXPECT_EQ(tabs->width(), c.tabWidth);
        const int options = indexOfTab(tabs, QStringLiteral("Options"));
        if (c.optionsHeight < 0) {
            EXPECT_EQ(options, -1);
            continue;
        }
        // Position and height are taken before the tab switch, since the checks below measure the
        // change it causes.
        const QPoint topLeft = w->pos();
        const int windowHeight = w->height();
        tabs->setCurrentIndex(options);
        EXPECT_EQ(tabs->height(), c.optionsHeight);
        // The window grows or shrinks downwards by as much as the tab view.
        EXPECT_EQ(w->pos(), topLeft);
        // 300 is the tab view's height before the switch. A button's 295 shrinks the window by 5,
        // and a list box's 440 makes it grow by 140.
        EXPECT_EQ(w->height() - windowHeight, c.optionsHeight - 300);
        tabs->setCurrentIndex(0);
    }
}

// Only the difference between the two heights is checked, so the test holds if both pages change
// by the same amount.
TEST_F(PropertiesWindowTest, ARangeValidationShowsTheValidatePageShorterThanACustomOne)
{
    MVJavaScript *bridge = MVJavaScript::share();
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    // Shows the field again on each call, so the window takes in the script just set on it.
    auto heightOfValidate = [&] {
        show(GXPDFPageFieldKindTextBox);
        QTabWidget *tabs = window->visibleTabView();
        tabs->setCurrentIndex(indexOfTab(tabs, QStringLiteral("Validate")));
        const int h = tabs->height();
        // Back to the first tab, because selecting the tab that is already current signals no
        // change, and the next call needs a real switch to Validate.
        tabs->setCurrentIndex(0);
        return h;
    };
    text->setJavaScriptKind(bridge->setValidateType(MVValidateTypeRange), MVFieldScriptSlotValidate);
    // Reads the kind back from the stored script, so the height is measured only once the bridge
    // recognises the script as a range.
    ASSERT_EQ(bridge->validateType(text->javaScript(MVFieldScriptSlotValidate)), MVValidateTypeRange);
    const int range = heightOfValidate();
    text->setJavaScriptKind(bridge->setCustomizedScriptStringValue(QStringLiteral("event.rc = true;")),
                            MVFieldScriptSlotValidate);
    ASSERT_EQ(bridge->validateType(text->javaScript(MVFieldScriptSlotValidate)), MVValidateTypeCustom);
    EXPECT_EQ(heightOfValidate() - range, 200);
}

// The window stays open throughout: the same tab view gains the fifth tab and loses it again, so
// the pointer taken at the start stays in use.
TEST_F(PropertiesWindowTest, AListBoxShowsSelectionChangeWhileItHasAKeystrokeAction)
{
    auto listBox = byKind.value(GXPDFPageFieldKindListBox);
    show(GXPDFPageFieldKindListBox);
    QTabWidget *tabs = window->listBoxFormTabView()->tabView();
    ASSERT_EQ(tabs->count(), 4);
    listBox->setJavaScriptKind(QStringLiteral("app.alert(1);"), MVFieldScriptSlotKeystroke);
    // Reports the change to the list's delegates; the fixture's delegate then refreshes the
    // window, as this is the field it shows.
    list->modifyPageFields({listBox});
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("Selection Change"));
    // Label and identifier are separate strings here, so a lookup by identifier must use the
    // stored spelling.
    EXPECT_EQ(tabs->tabBar()->tabData(4).toString(), QStringLiteral("Selection Chanage"));
    // Makes the extra tab current, so that clearing the action has to remove the very tab being
    // shown.
    tabs->setCurrentIndex(4);
    EXPECT_EQ(tabs->height(), 300);
    listBox->clearAction(MVFieldScriptSlotKeystroke);
    list->modifyPageFields({listBox});
    EXPECT_EQ(tabs->count(), 4);
    // Selection falls back to the last remaining tab, and the height must follow it from 300 to
    // 400.
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(tabs->height(), 400);
}

TEST_F(PropertiesWindowTest, TheLockDisablesEveryPageShownAndIsSavedWithoutALogRecord)
{
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    show(GXPDFPageFieldKindTextBox);
    auto *set = window->textFormTabView();
    QTabWidget *tabs = set->tabView();
    MVGeneralViewController *general = set->generalViewController();
    ASSERT_TRUE(general->txtFormName()->isEnabled());
    // Taken before the first click, so any record added by locking or by the tab switches would
    // show up in the later comparison.
    const QByteArray logBefore = logBytes();
    // Aims 6 pixels from the left edge at half height, where a check box draws its indicator,
    // rather than at the widget's centre, which may be empty space.
    QTest::mouseClick(window->btnLock(), Qt::LeftButton, {}, QPoint(6, window->btnLock()->height() / 2));
    EXPECT_TRUE(text->isLocked());
    EXPECT_FALSE(general->txtFormName()->isEnabled());
    EXPECT_FALSE(general->btnFormReadOnly()->isEnabled());
    // Leaves the General page and comes back, as showing a page again must not enable its controls
    // while the field is locked.
    tabs->setCurrentIndex(indexOfTab(tabs, QStringLiteral("Options")));
    EXPECT_TRUE(window->btnLock()->isChecked());
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(general->txtFormName()->isEnabled());
    EXPECT_EQ(logBytes(), logBefore);
    // Without qpdf only this look at the saved file is left out; the unlocking below is still
    // tested.
    if (hasQpdf()) {
        const QJsonObject saved = savedWidget(saveAs(QStringLiteral("locked.pdf")), QStringLiteral("Text Field1"));
        ASSERT_FALSE(saved.isEmpty());
        // 128 is the Locked bit of a PDF annotation's flags. Testing the bit alone lets others be
        // set too: 132, with Print added, also passes.
        EXPECT_TRUE(saved.value("/F").toInt() & 128);
    }
    QTest::mouseClick(window->btnLock(), Qt::LeftButton, {}, QPoint(6, window->btnLock()->height() / 2));
    EXPECT_FALSE(text->isLocked());
    EXPECT_TRUE(general->txtFormName()->isEnabled());
}

// Walks one window through its states in order, each step starting from what the last one left.
// The title bar's close only hides the window, while the close button also drops the field.
TEST_F(PropertiesWindowTest, ClosingShowingNoFieldAndARemovedField)
{
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    auto check = byKind.value(GXPDFPageFieldKindCheckBox);
    show(GXPDFPageFieldKindTextBox);
    EXPECT_FALSE(cocoa::ColorPanel::sharedColorPanel()->showsAlpha());
    // The title bar's close keeps the field; showing again takes the new one.
    window->window()->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(cocoa::ColorPanel::sharedColorPanel()->showsAlpha());
    EXPECT_EQ(window->pdfPageField(), text);
    show(GXPDFPageFieldKindCheckBox);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pdfPageField(), check);
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("Check Box Properties"));
    window->clickCloseBtn();
    EXPECT_FALSE(window->pdfPageField());
    EXPECT_TRUE(cocoa::ColorPanel::sharedColorPanel()->showsAlpha());

    // A rubber band that caught nothing.
    window->showFormsPropertiesWindowPageView(nullptr, nullptr);
    // Shared by the two ways of having no field, an empty selection and a removed one. The window
    // falls back to the text field's tab set, with the lock checked but not clickable and the
    // notice visible.
    auto expectNoField = [&] {
        EXPECT_EQ(window->visibleTabView(), window->textFormTabView()->tabView());
        EXPECT_FALSE(window->textFormTabView()->generalViewController()->txtFormName()->isEnabled());
        EXPECT_TRUE(window->btnLock()->isChecked());
        EXPECT_FALSE(window->btnLock()->isEnabled());
        EXPECT_FALSE(window->txtLabForbit()->isHidden());
    };
    expectNoField();

    // The shown field deleted from its page.
    show(GXPDFPageFieldKindTextBox);
    // The notice must be gone first, or finding it after the removal would prove nothing.
    EXPECT_TRUE(window->txtLabForbit()->isHidden());
    auto *general = window->textFormTabView()->generalViewController();
    ASSERT_TRUE(list->removePageField(text));
    EXPECT_FALSE(window->pdfPageField());
    expectNoField();
    EXPECT_FALSE(general->pdfPageField());
    // Its undo brings the field back to the page, not to the window.
    endStep();
    // The removal's undo step was ended by hand just above, since the test does not return to the
    // event loop before it undoes.
    doc->undoManager()->undo();
    EXPECT_FALSE(window->pdfPageField());
}

// Each tab set holds a selected field of its own, so clearing only the visible set would leave the
// hidden check box set pointing into the closed document.
TEST_F(PropertiesWindowTest, AClosingDocumentTakesItsFieldsOutOfEveryPage)
{
    // The check box set keeps its field after a title-bar close; the text set shows one.
    show(GXPDFPageFieldKindCheckBox);
    window->window()->close();
    show(GXPDFPageFieldKindTextBox);
    auto *general = window->textFormTabView()->generalViewController();
    // Puts the name field into editing, the state in which closing could commit its text as a
    // change.
    general->txtFormName()->setFocus();
    // Called directly while the fixture still owns the document, so its undo manager can be asked
    // afterwards. No earlier step here edits the document, so any undo entry would come from the
    // closing.
    window->pdfDocumentWillClose(doc.get());
    EXPECT_FALSE(window->pdfPageField());
    EXPECT_FALSE(window->checkFormTabView()->selectedFormItem());
    EXPECT_FALSE(window->textFormTabView()->selectedFormItem());
    EXPECT_FALSE(window->txtLabForbit()->isHidden());
    EXPECT_FALSE(general->txtFormName()->isEnabled());
    // Nothing was written into the closing document.
    EXPECT_FALSE(doc->undoManager()->canUndo());
}

} // namespace properties_window_tests
