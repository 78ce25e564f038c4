// Filling a form on the page: values committed at blur, validated and
// recalculated, check boxes and radio groups clicked, choices made from the
// combo menu and the list, Tab moving on, passwords kept out of the file,
// the fill permission, and the button and signature views.

#include "FormFillFixtures.h"

#include "Forms/MVFieldButtonLabelIconView.h"
#include "Forms/MVFieldButtonView.h"
#include "Forms/MVFieldComboBoxView.h"
#include "Forms/MVFieldListBoxView.h"
#include "Forms/MVFieldPasswordStore.h"
#include "Forms/MVFieldSignatureView.h"
#include "Forms/MVFieldText.h"
#include "Forms/MVFieldTableView.h"
#include "Forms/MVFieldTextFieldView.h"
#include "Forms/MVFieldTextView.h"
#include "Forms/MVFormConstants.h"

#include "../FieldProperties/FieldFixtures.h"

#include "DocumentView/PageList/MVPageView.h"
#include "FieldProperties/MVJavaScript.h"
#include "fieldscript/MVJavaScriptData.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "action/GXPDFAction.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace form_fill_tests {

namespace {

// Opens a file and puts its first page in a view, as a user would see it. Members are destroyed in
// reverse order, so the view goes before the page and the page before the document.
struct Shown {
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::unique_ptr<MVPageView> view;

    // A document that fails to open leaves page and view null, which is why the tests assert
    // s.view before anything else.
    explicit Shown(const QString &path)
    {
        // The status center is shared by the whole process, so the mode is set again for each
        // Shown and does not depend on what an earlier test left behind. Both settings change
        // inside one group, before the view exists.
        MVStatusCenter *center = MVStatusCenter::share();
        center->beginStatusGroup();
        center->setMainMode(MVMainModeView);
        center->setHandleType(MVHandleTypeSelect);
        center->endStatusGroup();
        doc = fieldfixtures::openDocument(path);
        if (!doc)
            return;
        page = doc->pageManager()->pageAtIndex(0);
        view = std::make_unique<MVPageView>(QRectF(0, 0, 612, 792));
        view->setPdfPage(page);
        view->show();
        view->loadPageFields();
    }
    // Asks the page for its fields on each call and returns the first with that name. For the
    // radio group, where two widgets share a name, use viewOf with an index instead. Callers
    // dereference the result directly, so the name must be on the form.
    std::shared_ptr<GXPDFPageField> field(const QString &name) const
    {
        for (const auto &f : GXPDFPageFields::pdfObject(page)->pageFields())
            if (f->name() == name)
                return f;
        return nullptr;
    }
    template <typename View = MVFieldBaseView>
    View *viewOf(const QString &name, int nth = 0) const
    {
        // The && chain stops early, so nth counts down on name matches alone. With nth 1 and "rg",
        // the first radio compares 1 with 0 and leaves nth at 0, and the second one matches. A
        // view of another type than View comes back null from the cast.
        for (MVFieldBaseView *v : view->fieldViews())
            if (v->pdfPageField() && v->pdfPageField()->name() == name && nth-- == 0)
                return dynamic_cast<View *>(v);
        return nullptr;
    }
    // Focus, as a click does, then type into the editor and leave the field.
    void fill(const QString &name, const QString &text)
    {
        auto *v = viewOf<MVFieldTextFieldView>(name);
        // An ASSERT here leaves fill but not the calling test, which goes on with nothing typed.
        ASSERT_NE(v, nullptr) << name.toStdString();
        // Deselecting first lets a field that is still being edited commit before this one starts.
        view->removeAllSelectedFieldViews();
        view->addSelectedFieldView(v);
        // Sets the text in the view only; the commit, with its validation and recalculation, runs
        // when the selection is removed on the next line.
        v->setStringValue(text);
        view->removeAllSelectedFieldViews();
    }
};

// Builds a calculation script through the application's own generator. In these tests kind 1 adds
// (1.5 and 2.25 give 3.75) and kind 3 averages (1 and 2 give 1.5); kind 2 is used for the product
// field.
QString evaluateScript(qint64 kind, const QStringList &names)
{
    auto data = MVJavaScriptData::javaScriptDataWithEvaluate();
    data->setCalculateEvaluateType(kind);
    data->setEvaluateFields(names);
    return data->javaScriptString();
}

// An empty bound is marked absent by its flag; the 0 stored beside it is a filler and not a limit.
QString rangeScript(std::optional<double> low, std::optional<double> high)
{
    auto data = MVJavaScriptData::javaScriptDataWithValidateRange();
    data->setHasValidateRangeMin(low.has_value());
    data->setValidateRangeMinValue(low.value_or(0));
    data->setHasValidateRangeMax(high.has_value());
    data->setValidateRangeMaxValue(high.value_or(0));
    return data->javaScriptString();
}

// Closes every alert that opens, keeping its informative texts.
struct AlertCatcher {
    // One entry per closed alert, so the size also tells how often the user would have been
    // interrupted.
    QStringList texts;
    QTimer timer;
    AlertCatcher()
    {
        // An interval of 0 fires whenever the event loop runs, including the nested loop of a
        // modal message box. That lets the box be closed from inside the call that opened it;
        // without this the test would wait there forever.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Other modal widgets, or none at all, give null here, and the tick does nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->informativeText();
                box->accept();
            }
        });
        timer.start();
    }
};

// Gives each test its own temporary directory, removed with the fixture, so saved and encrypted
// copies can have fixed names.
class FormFillTest : public ::testing::Test {
protected:
    void SetUp() override { path = dir.filePath(QStringLiteral("form.pdf")); }
    // Must run before a Shown is made on path. The ASSERT leaves only this helper, so after a
    // failed write the test stops at its own check of s.view.
    void write(const QStringList &texts) { ASSERT_TRUE(fieldfixtures::writeFile(path, formfill::formPdf(texts))); }
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST(FormFillResultTextTest, WrittenAsTheCalculationRuleSays)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{3, "3"},      {2.5, "2.5"}, {1.0 / 3, "0.333333"}, {0, "0"}, {3.75, "3.75"}, {-1.5, "-1.5"},
                 {1e15, "1.000000E+15"}, {1e16, "1.000000E+16"}, {999999999999999.0, "999999999999999"}};
    for (const auto &c : cases)
        EXPECT_EQ(MVPageView::calculateResultText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(FormFillTest, SumsAveragesProductsAndTotalsOfTotals)
{
    // The prefixes of formPdf do not match these names, so all nine are plain, editable one-line
    // fields.
    write({"a", "b", "big", "sum", "avg", "prod", "total", "cyc1", "cyc2"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    s.field("sum")->setJavaScriptKind(evaluateScript(1, {"a", "b"}), MVFieldScriptSlotCalculate);
    s.field("avg")->setJavaScriptKind(evaluateScript(3, {"a", "b"}), MVFieldScriptSlotCalculate);
    // The form has no field called "nothing", so this product has no input to multiply and must
    // come out as 0.
    s.field("prod")->setJavaScriptKind(evaluateScript(2, {"nothing"}), MVFieldScriptSlotCalculate);
    // Listed after its subtotal's inputs but before nothing: it follows two levels down.
    s.field("total")->setJavaScriptKind(evaluateScript(1, {"sum", "big"}), MVFieldScriptSlotCalculate);
    // These two feed each other, and a enters through cyc2. Typing 1.5 into a makes cyc2 empty
    // plus 1.5, then cyc1 copies 1.5. A second visit to cyc2 would give 3, so the 1.5 expected
    // below shows that the walk stops.
    s.field("cyc1")->setJavaScriptKind(evaluateScript(1, {"cyc2"}), MVFieldScriptSlotCalculate);
    s.field("cyc2")->setJavaScriptKind(evaluateScript(1, {"cyc1", "a"}), MVFieldScriptSlotCalculate);

    s.fill(QStringLiteral("a"), QStringLiteral("1.5"));
    s.fill(QStringLiteral("b"), QStringLiteral("2.25"));
    // Typing b last reaches total through sum: 1.5 + 2.25 is 3.75, and the still empty big adds
    // nothing.
    EXPECT_EQ(s.field("sum")->value(), QStringLiteral("3.75"));
    EXPECT_EQ(s.field("total")->value(), QStringLiteral("3.75"));
    // The result has to reach the open view as well as the field, without a reload.
    EXPECT_EQ(s.viewOf<MVFieldTextFieldView>(QStringLiteral("total"))->stringValue(), QStringLiteral("3.75"));
    // The cycle through a ended: each widget once.
    EXPECT_EQ(s.field("cyc2")->value(), QStringLiteral("1.5"));
    EXPECT_EQ(s.field("cyc1")->value(), QStringLiteral("1.5"));

    s.fill(QStringLiteral("a"), QStringLiteral("1"));
    s.fill(QStringLiteral("b"), QStringLiteral("2"));
    EXPECT_EQ(s.field("avg")->value(), QStringLiteral("1.5"));
    // No typed field feeds prod, so the fills above never reach it and it is calculated by a
    // direct call. Nothing depends on prod, so one entry is expected back.
    EXPECT_EQ(s.view->processCalclate(s.field("prod")).size(), 1);
    EXPECT_EQ(s.field("prod")->value(), QStringLiteral("0"));

    s.fill(QStringLiteral("big"), QStringLiteral("1e16"));
    // sum is 3 by now. Added to 1e16 it falls below the six decimals shown, so the text is that of
    // 1e16 itself.
    EXPECT_EQ(s.field("total")->value(), QStringLiteral("1.000000E+16"));
    // One undo step per typed change gives the old value back.
    s.doc->undoManager()->undo();
    EXPECT_NE(s.field("big")->value(), QStringLiteral("1e16"));
}

// Each case starts from the value 12, types one text and leaves the field; the field then holds
// either the typed text or 12 again.
TEST_F(FormFillTest, RangeValidationKeepsTheOldValueWithTheMessage)
{
    write({"a"});
    // Both limits belong to the range, so 10 and 20 pass. Limits given the wrong way round are put
    // in order: with 20 and 10, 15 passes and 20.01 fails. A lower limit alone checks nothing, so
    // 5 passes with a minimum of 10, and a text that is no number fails.
    const struct {
        std::optional<double> low, high;
        const char *typed;
        bool accepted;
    } cases[] = {{10, 20, "10", true},    {10, 20, "20", true},     {10, 20, "9.99", false},
                 {10, 20, "20.01", false}, {20, 10, "15", true},    {20, 10, "20.01", false},
                 {10, std::nullopt, "5", true}, {10, 20, "abc", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Opened anew from the file for each case, so no value or script carries over from the
        // case before.
        Shown s(path);
        ASSERT_TRUE(s.view);
        s.field("a")->setValue(QStringLiteral("12"));
        s.field("a")->setJavaScriptKind(rangeScript(c.low, c.high), MVFieldScriptSlotValidate);
        // Value and script were set on the field behind the view's back; the reload makes the view
        // show 12 before typing starts.
        s.view->resetFieldViews();
        // Has to be running before fill, because a rejected value opens its alert inside that
        // call.
        AlertCatcher alerts;
        s.fill(QStringLiteral("a"), QString::fromLatin1(c.typed));
        if (c.accepted) {
            EXPECT_EQ(s.field("a")->value(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(alerts.texts.isEmpty());
        } else {
            EXPECT_EQ(s.field("a")->value(), QStringLiteral("12"));
            // The editor must fall back too, or it would go on showing a value that the field does
            // not hold.
            EXPECT_EQ(s.viewOf<MVFieldTextFieldView>(QStringLiteral("a"))->stringValue(), QStringLiteral("12"));
            ASSERT_EQ(alerts.texts.size(), 1);
            // The same text holds for the reversed limits, so the message names them in order, 10
            // before 20.
            EXPECT_EQ(alerts.texts.first(), QStringLiteral("Invalid value: must be greater than or equal to 10 and "
                                                           "less than or equal to 20."));
        }
    }
}

// Walks the page with the keyboard alone. The form order is a, hidden1, ro1, ml1, then the check
// box and the rest, so one Tab from a has to pass over two fields.
TEST_F(FormFillTest, TabWrapsOnThePageAndSkipsHiddenAndReadOnlyFields)
{
    write({"a", "hidden1", "ro1", "ml1"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    auto *a = s.viewOf<MVFieldTextFieldView>(QStringLiteral("a"));
    auto *ml = s.viewOf<MVFieldTextFieldView>(QStringLiteral("ml1"));
    ASSERT_TRUE(a && ml);
    // The read-only field stays visible, unlike the hidden one, and is left out of the Tab order
    // all the same.
    EXPECT_FALSE(s.viewOf(QStringLiteral("ro1"))->isHidden());
    // Read-only: the editor takes no typing.
    EXPECT_FALSE(s.viewOf<MVFieldTextFieldView>(QStringLiteral("ro1"))->formTextView()->canInputText());
    s.view->addSelectedFieldView(a);
    QTest::keyClicks(a->formTextView(), QStringLiteral("x"));
    QTest::keyClick(a->formTextView(), Qt::Key_Tab);
    // Tab commits the field it leaves before the next one is selected, so the value is there
    // without a separate blur.
    EXPECT_EQ(s.field("a")->value(), QStringLiteral("x"));
    ASSERT_EQ(s.view->selectedFieldViews().size(), 1);
    EXPECT_EQ(s.view->selectedFieldViews().first(), ml);
    // Return in a multi-line field is a new line, not a commit.
    QTest::keyClicks(ml->formTextView(), QStringLiteral("y"));
    QTest::keyClick(ml->formTextView(), Qt::Key_Return);
    EXPECT_EQ(s.view->selectedFieldViews().first(), ml);
    QTest::keyClick(ml->formTextView(), Qt::Key_Tab);
    // After the last text field come the check box and radio buttons.
    ASSERT_EQ(s.view->selectedFieldViews().size(), 1);
    EXPECT_EQ(s.view->selectedFieldViews().first()->pdfPageField()->name(), QStringLiteral("cb"));
    // Only the start is compared, because the Return typed above adds a line break after the y.
    EXPECT_TRUE(s.field("ml1")->value().startsWith(QLatin1Char('y')));
    // Tab from the last view wraps to the first.
    MVFieldBaseView *last = s.view->fieldViews().last();
    s.view->removeAllSelectedFieldViews();
    // Selects the last view directly, which spares tabbing through the choice fields and buttons
    // in between.
    s.view->addSelectedFieldView(last);
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(s.view->selectedFieldViews().first(), a);
    // Return commits a one-line field.
    QTest::keyClicks(a->formTextView(), QStringLiteral("z"));
    QTest::keyClick(a->formTextView(), Qt::Key_Return);
    // Return commits and leaves no field selected, where Tab would have gone on to the next one.
    EXPECT_TRUE(s.view->selectedFieldViews().isEmpty());
    // The field still held x from the first visit. Coming back by Tab puts the cursor in front of
    // it, so z lands first and gives zx.
    EXPECT_EQ(s.field("a")->value(), QStringLiteral("zx"));
}

// Follows both sides of a click, the checked state in the field and the shape its view draws, and
// then takes one step back.
TEST_F(FormFillTest, ClicksCheckBoxesAndPickOneRadioOfTheGroup)
{
    write({"a"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    auto *cb = s.viewOf(QStringLiteral("cb"));
    auto *r1 = s.viewOf(QStringLiteral("rg"), 0);
    auto *r2 = s.viewOf(QStringLiteral("rg"), 1);
    ASSERT_TRUE(cb && r1 && r2);
    // Each click ends its event-loop turn, as a user's does, so each is its own undo step.
    const auto click = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // Lets work queued by the click finish before the next one starts.
        QCoreApplication::processEvents();
    };
    click(cb);
    EXPECT_TRUE(cb->pdfPageField()->isChecked());
    // The view reads its look from the field, so the mark must appear as soon as the field is
    // checked.
    EXPECT_TRUE(cb->wantsInnerShape());
    click(r2);
    EXPECT_TRUE(r2->pdfPageField()->isChecked());
    EXPECT_FALSE(r1->pdfPageField()->isChecked());
    // A second click on the chosen radio leaves the group as it is.
    click(r2);
    EXPECT_TRUE(r2->pdfPageField()->isChecked());
    click(r1);
    EXPECT_TRUE(r1->pdfPageField()->isChecked());
    // The group allows one choice, so choosing r1 has to clear r2 in the field and, by the next
    // check, in its view.
    EXPECT_FALSE(r2->pdfPageField()->isChecked());
    EXPECT_FALSE(r2->wantsInnerShape());
    // Return on a check box does not toggle it.
    QTest::keyClick(cb, Qt::Key_Return);
    EXPECT_TRUE(cb->pdfPageField()->isChecked());
    // Undo takes the last click back.
    s.doc->undoManager()->undo();
    // The click on r1 changed two widgets, and one undo must restore both. The check box stays on,
    // since neither its own step nor the Return key is what the undo takes back.
    EXPECT_TRUE(r2->pdfPageField()->isChecked());
    EXPECT_FALSE(r1->pdfPageField()->isChecked());
    EXPECT_TRUE(cb->pdfPageField()->isChecked());
}

// Checks that leaving the old field comes before entering the new one, and that both come before
// the mouse events. Scripts attached to the four triggers report through a notification, so the
// order can be read from a list.
TEST_F(FormFillTest, EventsRunBlurFocusDownUpInThatOrder)
{
    write({"a", "b"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    // Each action's script names its field and trigger.
    const auto attach = [&](const QString &field, qint64 slot, const QString &name) {
        // Kind 8 is the action that carries a script here. The slots used below are 5 for blur, 4
        // for focus, 2 for mouse down and 3 for mouse up. An ASSERT inside the lambda ends the
        // lambda, not the test.
        auto action = GXPDFAction::pdfObjectKind(s.doc.get(), 8);
        ASSERT_TRUE(action);
        action->setJavaScript(name);
        ASSERT_TRUE(s.field(field)->addActionKind(action, slot));
    };
    attach(QStringLiteral("a"), 5, QStringLiteral("a blur"));
    attach(QStringLiteral("b"), 4, QStringLiteral("b focus"));
    attach(QStringLiteral("b"), 2, QStringLiteral("b down"));
    attach(QStringLiteral("b"), 3, QStringLiteral("b up"));
    QStringList seen;
    // Its address serves as the observer's identity, and the same address must be passed to
    // removeObserver.
    int token = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(&token, GXPDFActionTriggerNotification,
                                                           [&](const cocoa::Notification &n) {
        // Collects the script text without evaluating it, so a plain name such as "a blur" can
        // stand where code would.
        seen << static_cast<const GXPDFAction *>(n.object)->javaScript();
    });
    auto *a = s.viewOf<MVFieldTextFieldView>(QStringLiteral("a"));
    auto *b = s.viewOf<MVFieldTextFieldView>(QStringLiteral("b"));
    s.view->addSelectedFieldView(a);
    // Drops what selecting a may have reported, so the list holds the click on b and nothing else.
    seen.clear();
    // The text editor is a scroll area, so its mouse events arrive at the viewport and a click has
    // to be sent there.
    QTest::mouseClick(b->formTextView()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    // Removed before the checks, because the callback refers to locals of this test and must not
    // outlive them.
    cocoa::NotificationCenter::defaultCenter().removeObserver(&token);
    EXPECT_EQ(seen, QStringList({"a blur", "b focus", "b down", "b up"}));
    ASSERT_EQ(s.view->selectedFieldViews().size(), 1);
    EXPECT_EQ(s.view->selectedFieldViews().first(), b);
}

TEST_F(FormFillTest, ComboMenuChoiceCommitsOnSelectionAndTypingFollowsAllowEdit)
{
    write({"a"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    // With this set, a menu choice is stored at once instead of at blur, which the empty selection
    // below depends on.
    s.field("combo")->setIsCommitOnSelected(true);
    auto *combo = s.viewOf<MVFieldComboBoxView>(QStringLiteral("combo"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->rowObjects(), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(combo->stringValue(), QStringLiteral("One"));
    // The menu's current item is checked and at least as wide as the field.
    QStringList checked;
    int width = 0;
    // Must be queued before the click. The click opens the menu and returns only once it is
    // closed, so this callback runs while the menu is up and is the one that closes it.
    QTimer::singleShot(0, [&] {
        QMenu *menu = combo->openMenu();
        ASSERT_TRUE(menu);
        width = menu->width();
        for (QAction *a : menu->actions())
            if (a->isChecked())
                checked << a->text();
        // Index 1 of One, Two, Three picks Two; close() then lets the waiting click return.
        menu->actions().at(1)->trigger();
        menu->close();
    });
    const QPointF arrow = combo->arrowRect().center();
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.toPoint());
    EXPECT_EQ(checked, QStringList{"One"});
    EXPECT_GE(width, int(combo->borderFrame().width()));
    // The test has not deselected the field itself; the choice has committed the value and ended
    // the editing.
    EXPECT_EQ(s.field("combo")->value(), QStringLiteral("Two"));
    EXPECT_TRUE(s.view->selectedFieldViews().isEmpty());

    // The editable combo takes typing; one that does not allow editing refuses it.
    s.view->addSelectedFieldView(combo);
    QTest::keyClicks(combo->formTextView(), QStringLiteral("X"));
    s.view->removeAllSelectedFieldViews();
    // Checks that X arrived and leaves open where in the text the cursor stood.
    EXPECT_TRUE(s.field("combo")->value().contains(QLatin1Char('X')));
    s.field("combo")->setIsAllowEdit(false);
    // The view takes over the changed permission to type on reload.
    s.view->resetFieldViews();
    EXPECT_FALSE(combo->formTextView()->canInputText());

    // No room below the field: the menu goes above it.
    const double below = combo->menuPoint(10).y();
    EXPECT_GT(below, combo->borderFrame().y());
    EXPECT_LT(combo->menuPoint(5000).y(), combo->borderFrame().y());
}

// Keeps the rows shown as selected apart from the rows stored in the field, which change when the
// list loses the selection.
TEST_F(FormFillTest, ListRowsClickedAndCtrlClickedAreCommittedAtBlur)
{
    write({"a"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    auto *list = s.viewOf<MVFieldListBoxView>(QStringLiteral("list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView()->model()->columnCount(), 1);
    const int h = list->rowHeight();
    QWidget *rows = list->tableView()->viewport();
    // Aims at the middle of a row: h / 2 lies in row 0, and 2 * h + h / 2 in row 2. The second
    // click holds Ctrl, so it adds to the choice instead of replacing it.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(10, h / 2));
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 2 * h + h / 2));
    EXPECT_EQ(list->selectedRowNumbers(), QList<quint64>({0, 2}));
    s.view->removeAllSelectedFieldViews();
    // selectedItems is optional; value_or turns a missing choice into an empty list, so the
    // comparison fails cleanly instead of reading an absent value.
    EXPECT_EQ(s.field("list")->selectedItems().value_or(QList<qint64>()), QList<qint64>({0, 2}));
    // Reloading keeps one column; the select regions are at least the inner width.
    s.view->resetFieldViews();
    EXPECT_EQ(list->tableView()->model()->columnCount(), 1);
    // The reload reads the rows back from the field, so both must survive the round trip.
    EXPECT_EQ(list->selectedRowNumbers(), QList<quint64>({0, 2}));
    // One region per selected row goes into the description of the field's look, so rows 0 and 2
    // give two.
    const QVariantList regions = list->graphicDictionary().value(GXPDFFieldListBoxSelectRegions).toList();
    ASSERT_EQ(regions.size(), 2);
    for (const QVariant &r : regions)
        EXPECT_GE(r.toRectF().width(), list->innerFrame().width());
    // Arrow keys leave one row selected, held at the ends.
    s.view->addSelectedFieldView(list);
    // Down starts from the lower of the selected rows, 2, and lands on 3 with the others dropped.
    // Row 3 is the last of the four, so the second Down stays there.
    QTest::keyClick(list->tableView(), Qt::Key_Down);
    EXPECT_EQ(list->selectedRowNumbers(), QList<quint64>({3}));
    QTest::keyClick(list->tableView(), Qt::Key_Down);
    EXPECT_EQ(list->selectedRowNumbers(), QList<quint64>({3}));
    QTest::keyClick(list->tableView(), Qt::Key_Left);
    QTest::keyClick(list->tableView(), Qt::Key_Up);
    EXPECT_EQ(list->selectedRowNumbers(), QList<quint64>({0}));
}

// Follows a typed password to the places it may appear in: the field value, the in-memory store, a
// calculation, the view and the saved file.
TEST_F(FormFillTest, PasswordsStayInMemoryAndCalculationsReadThem)
{
    write({"pw1", "sum"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    s.field("sum")->setJavaScriptKind(evaluateScript(1, {"pw1"}), MVFieldScriptSlotCalculate);
    s.fill(QStringLiteral("pw1"), QStringLiteral("42secret"));
    EXPECT_FALSE(s.field("pw1")->value().contains(QStringLiteral("secret")));
    // The full text is kept in the store, looked up by field, and the reload below fills the view
    // with it again.
    EXPECT_EQ(MVFieldPasswordStore::fieldValue(*s.field("pw1")), QStringLiteral("42secret"));
    // The calculation reads the stored text rather than the field's value, and takes the number at
    // its start: 42 from 42secret.
    EXPECT_EQ(s.field("sum")->value(), QStringLiteral("42"));
    // The view reloads the typed value; the file does not hold it.
    s.view->resetFieldViews();
    EXPECT_EQ(s.viewOf<MVFieldTextFieldView>(QStringLiteral("pw1"))->stringValue(), QStringLiteral("42secret"));
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(s.doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    QByteArray qdf;
    // The search below looks at raw bytes. qpdf's QDF form with object streams disabled writes
    // streams uncompressed and objects in plain sight, so a leaked password could not hide in
    // compressed data.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                        saved, QStringLiteral("-")},
                              &qdf),
              0);
    EXPECT_FALSE(qdf.contains("secret"));
}

// Runs the same clicks on two encrypted copies of one form, so the permission is the one
// difference between them.
TEST_F(FormFillTest, NoFillPermissionChangesNothing)
{
    write({"a"});
    QByteArray none;
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    const QString formOnly = dir.filePath(QStringLiteral("form-only.pdf"));
    // --modify=none forbids form filling along with other changes, while --modify=form in the
    // second copy permits it.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("o"),
                                                       QStringLiteral("256"), QStringLiteral("--modify=none"),
                                                       QStringLiteral("--"), path, locked}),
              0);
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("o"),
                                                       QStringLiteral("256"), QStringLiteral("--modify=form"),
                                                       QStringLiteral("--"), path, formOnly}),
              0);
    for (const QString &file : {locked, formOnly}) {
        SCOPED_TRACE(file.toStdString());
        // Serves as the expected result for both files: true where filling must work, false where
        // nothing may change.
        const bool fills = file == formOnly;
        Shown s(file);
        ASSERT_TRUE(s.view);
        auto *cb = s.viewOf(QStringLiteral("cb"));
        auto *a = s.viewOf<MVFieldTextFieldView>(QStringLiteral("a"));
        auto *list = s.viewOf<MVFieldListBoxView>(QStringLiteral("list"));
        ASSERT_TRUE(cb && a && list);
        EXPECT_EQ(a->formTextView()->canInputText(), fills);
        QTest::mouseClick(cb, Qt::LeftButton, {}, cb->rect().center());
        EXPECT_EQ(s.field("cb")->isChecked(), fills);
        // The point is 3 pixels down, inside the first row, so a list that accepts the click ends
        // up with one selected item.
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, QPoint(10, 3));
        s.view->removeAllSelectedFieldViews();
        EXPECT_EQ(s.field("list")->selectedItems().value_or(QList<qint64>()).size(), fills ? 1 : 0);
        // A refused click must not leave an undo step behind either, even one that would restore
        // the same state.
        EXPECT_EQ(s.doc->undoManager()->canUndo(), fills);
    }
}

// Checks the button's geometry on a bare view of 100 by 40, with no document, and then which
// caption each mouse event brings up.
TEST(FormButtonLayoutTest, CaptionBelowTheIconAndTheOtherLayouts)
{
    MVFieldButtonLabelIconView v(QRectF(0, 0, 100, 40));
    v.setBorderWidth(1);
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(10);
    v.setTextFont(font);
    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    v.setMouseUpString(QStringLiteral("OK"));
    v.setMouseUpIcon(icon);
    // The border of 1 comes off on all four sides, which leaves 98 by 38.
    EXPECT_EQ(v.availableRect(), QRectF(1, 1, 98, 38));
    const auto l2 = v.layoutFor(QStringLiteral("OK"), icon, false);
    // The caption at the bottom strip, as high as the caption and measured from the
    // view's origin, moved right by 2 and a point shorter; the icon centred above it
    // and inset by 2.
    const double th = std::min(MVFieldText::sizeOfStringAndFont(QStringLiteral("OK"), v.textFont()).height(), 38.0);
    ASSERT_GT(th, 0);
    // With a caption 12 high, y is 26 and the bottom 37, so the rectangle is 11 high.
    EXPECT_DOUBLE_EQ(l2.textRect.y(), 38 - th);
    EXPECT_DOUBLE_EQ(l2.textRect.bottom(), 37);
    // 3 is the border of 1 plus the shift of 2; 99 is the right edge of the room inside the
    // border.
    EXPECT_GE(l2.textRect.x(), 3);
    EXPECT_LE(l2.textRect.right(), 99);
    // The icon may reach less than 2 into the caption's strip.
    EXPECT_LT(l2.iconRect.bottom(), l2.textRect.y() + 2);
    EXPECT_NEAR(l2.iconRect.center().x(), 50, 0.01);
    // Layout 0 draws no icon.
    v.setLabelIconLocation(0);
    EXPECT_TRUE(v.layoutFor(QStringLiteral("OK"), icon, false).iconRect.isEmpty());
    // Fit bounds: the whole frame and no inset.
    v.setLabelIconLocation(1);
    v.setNeedFitBounds(true);
    EXPECT_EQ(v.availableRect(), QRectF(0, 0, 100, 40));
    // The icon of 20 by 20 grows by the smaller of 100 / 20 and 40 / 20, so it becomes 40 by 40.
    // The 60 left over in width is shared between both sides, which puts x at 30.
    EXPECT_EQ(v.layoutFor(QString(), icon, false).iconRect, QRectF(30, 0, 40, 40));
    // Push mode shows the pressed caption while down, the normal one after.
    v.setMouseDownString(QStringLiteral("Down"));
    v.setButtonHighlightMode(1);
    // Event type 1 is the press and 2 the release.
    v.updateCurrentStringAndIconWithMouseEventType(1);
    EXPECT_EQ(v.currentString(), QStringLiteral("Down"));
    v.updateCurrentStringAndIconWithMouseEventType(2);
    EXPECT_EQ(v.currentString(), QStringLiteral("OK"));
    v.setButtonHighlightMode(2);
    // In mode 2 a press keeps the normal caption, although a pressed one is set.
    v.updateCurrentStringAndIconWithMouseEventType(1);
    EXPECT_EQ(v.currentString(), QStringLiteral("OK"));
}

TEST_F(FormFillTest, PushButtonDescribesOnlyTheStatesItsModeHas)
{
    write({"a"});
    Shown s(path);
    ASSERT_TRUE(s.view);
    auto field = s.field("push");
    // Mode 1 is the push mode, the one that has a pressed caption.
    field->setHighlightMode(1);
    field->setMouseDownCaption(QStringLiteral("Pressed"));
    // Changes made on the field reach the view through this reload, which is also why it is
    // repeated after the mode changes below.
    s.view->resetFieldViews();
    auto *button = s.viewOf<MVFieldButtonView>(QStringLiteral("push"));
    ASSERT_TRUE(button);
    QVariantMap info = button->graphicDictionary();
    // The normal caption comes from /CA in the fixture. It is read as a list and the pressed one
    // as a single string, so the two keys do not share a type.
    EXPECT_EQ(info.value(GXPDFFieldMouseUpText).toStringList(), QStringList{"Push"});
    EXPECT_EQ(info.value(GXPDFFieldMouseDownText).toString(), QStringLiteral("Pressed"));
    field->setHighlightMode(2);
    s.view->resetFieldViews();
    info = button->graphicDictionary();
    // The field still has its pressed caption; the key is left out because of the mode, not for
    // lack of a text.
    EXPECT_FALSE(info.contains(GXPDFFieldMouseDownText));
    int token = 0, triggered = 0;
    auto action = GXPDFAction::pdfObjectKind(s.doc.get(), 8);
    action->setJavaScript(QStringLiteral("1;"));
    // Slot 3 is mouse up, so a whole click has to trigger the action once, on its release.
    ASSERT_TRUE(field->addActionKind(action, 3));
    cocoa::NotificationCenter::defaultCenter().addObserver(&token, GXPDFActionTriggerNotification,
                                                           [&](const cocoa::Notification &) { ++triggered; });
    // The caption and icon are drawn by a child view that lies on the button and receives the
    // mouse, so the click goes to it.
    QTest::mouseClick(button->labelIconView(), Qt::LeftButton, {}, QPoint(10, 10));
    cocoa::NotificationCenter::defaultCenter().removeObserver(&token);
    EXPECT_EQ(triggered, 1);
}

TEST(FormSignatureViewTest, ViewingKeepsTheSignedAppearance)
{
    const QString file = qwtest::corpusPath(QStringLiteral("pdf/qpdf-qpdf_qtest_qpdf_digitally-signed.pdf"));
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "no corpus";
    // The object number of the signature widget's normal appearance, read from
    // the objects qpdf lists.
    const auto normalAppearanceOf = [](const QString &pdf) {
        QByteArray json;
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=qpdf"), pdf},
                        &json);
        // In qpdf's JSON the "qpdf" entry is an array: a header comes first and the map of objects
        // second.
        const QJsonObject objects =
            QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const QJsonObject stream = entry.value(QStringLiteral("stream")).toObject();
            // Plain objects keep their content under "value", streams keep their dictionary under
            // "stream" and "dict".
            const QJsonObject dict = entry.contains(QStringLiteral("value"))
                                         ? entry.value(QStringLiteral("value")).toObject()
                                         : stream.value(QStringLiteral("dict")).toObject();
            if (dict.value(QStringLiteral("/Subtype")).toString() != QStringLiteral("/Widget") ||
                dict.value(QStringLiteral("/FT")).toString() != QStringLiteral("/Sig"))
                continue;
            const QString ref = dict.value(QStringLiteral("/AP")).toObject().value(QStringLiteral("/N")).toString();
            // A reference reads like "12 0 R"; the part before the first space is the object
            // number.
            return ref.section(QLatin1Char(' '), 0, 0);
        }
        // An empty string means that no signature widget was found, and the test asserts against
        // it before using the number.
        return QString();
    };
    QTemporaryDir dir;
    Shown s(file);
    ASSERT_TRUE(s.view);
    MVFieldSignatureView *sig = nullptr;
    for (MVFieldBaseView *v : s.view->fieldViews())
        if (v->isSignatureView())
            sig = static_cast<MVFieldSignatureView *>(v);
    ASSERT_TRUE(sig);
    EXPECT_FALSE(sig->surfaceImage().isNull());
    EXPECT_TRUE(sig->surfaceInfo().isEmpty());
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(s.doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    // The widget's normal appearance stream is the file's own.
    const QString n1 = normalAppearanceOf(file), n2 = normalAppearanceOf(saved);
    ASSERT_FALSE(n1.isEmpty());
    ASSERT_FALSE(n2.isEmpty());
    const auto streamOf = [](const QString &pdf, const QString &object) {
        QByteArray out;
        // Asks for the data with its stream filters undone, so the comparison is about the drawing
        // and not about how it was compressed.
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=") + object,
                                                 QStringLiteral("--filtered-stream-data"), pdf},
                        &out);
        return out;
    };
    const QByteArray original = streamOf(file, n1);
    // If qpdf failed on both files, two empty results would compare equal; this rules that out.
    EXPECT_FALSE(original.isEmpty());
    EXPECT_EQ(original, streamOf(saved, n2));
}

// Reads every widget's field value through MuPDF's form API, then each
// widget's /V (its own or its parent's), /AS and whether it has /AP /N.
const char *ReadBackScript = R"(
var doc = new PDFDocument(scriptArgs[0]);
var widgets = doc.loadPage(0).getWidgets();
for (var i = 0; i < widgets.length; ++i)
    print(widgets[i].getLabel() + "=" + widgets[i].getValue());
var annots = doc.findPage(0).get("Annots");
for (var i = 0; i < annots.length; ++i) {
    var a = annots.get(i), f = a.get("T") ? a : a.get("Parent"), ap = a.get("AP");
    print(f.get("T") + " V=" + f.get("V") + " AS=" + a.get("AS") + " AP=" + (ap && ap.get("N") ? "yes" : "no"));
}
)";

// Fills the form through the views, saves it, and then lets qpdf, MuPDF and pdftotext judge the
// file, so a mistake shared by the application's reading and writing code cannot pass unseen.
TEST_F(FormFillTest, FilledThroughTheViewsOtherReadersReadTheValues)
{
    for (const char *tool : {"qpdf", "mutool", "pdftotext"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    write({"name"});
    const QString saved = dir.filePath(QStringLiteral("filled.pdf"));
    {
        // Lives in its own block, so view and document are gone before the other tools read the
        // saved file.
        Shown s(path);
        ASSERT_TRUE(s.view);
        s.fill(QStringLiteral("name"), QStringLiteral("Ada Lovelace"));
        const auto click = [](QWidget *w) {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            QCoreApplication::processEvents();
        };
        auto *cb = s.viewOf(QStringLiteral("cb"));
        auto *r2 = s.viewOf(QStringLiteral("rg"), 1);
        auto *combo = s.viewOf<MVFieldComboBoxView>(QStringLiteral("combo"));
        auto *list = s.viewOf<MVFieldListBoxView>(QStringLiteral("list"));
        ASSERT_TRUE(cb && r2 && combo && list);
        click(cb);
        click(r2);
        // Queued ahead of the click for the same reason as in the combo menu test: the click
        // returns only after the menu closes. Index 2 is Three.
        QTimer::singleShot(0, [&] {
            if (QMenu *menu = combo->openMenu()) {
                menu->actions().at(2)->trigger();
                menu->close();
            }
        });
        QTest::mouseClick(combo, Qt::LeftButton, {}, combo->arrowRect().center().toPoint());
        // This form does not set the commit on selection, so the choice is stored when the field
        // is left.
        s.view->removeAllSelectedFieldViews();
        const int h = list->rowHeight();
        // Rows 1 and 3, Green and Black: two rows that do not touch, which a single range could
        // not describe.
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, QPoint(10, h + h / 2));
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(10, 3 * h + h / 2));
        s.view->removeAllSelectedFieldViews();
        ASSERT_TRUE(s.doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    }
    qwtest::keepOutput(saved, QStringLiteral("form-filled-views.pdf"));

    // qpdf: the values and states, with an appearance for each widget.
    QByteArray out;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), saved}, &out), 0);
    const QJsonObject json = QJsonDocument::fromJson(out).object();
    const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
    QMap<QString, QString> values, states, normalLooks;
    // The form lists one entry per widget, so rg comes up twice. A map would keep just the second
    // state, hence a list in widget order.
    QStringList radioStates;
    for (const QJsonValue &v : json.value("acroform").toObject().value("fields").toArray()) {
        const QJsonObject field = v.toObject();
        const QString name = field.value("fullname").toString();
        const QJsonObject widget = field.value("annotation").toObject();
        const QJsonObject dict =
            objects.value(QStringLiteral("obj:") + widget.value("object").toString()).toObject().value("value").toObject();
        // A string here means that /AP is itself a reference to another object, which is accepted
        // as well.
        EXPECT_TRUE(dict.value("/AP").toObject().contains("/N") || dict.value("/AP").isString()) << name.toStdString();
        // For the check box and radios /N is a dictionary of states, so toString gives an empty
        // text; the lookup below uses name and combo, whose /N is one stream.
        normalLooks.insert(name, dict.value("/AP").toObject().value("/N").toString());
        if (name == QLatin1String("rg"))
            radioStates << widget.value("appearancestate").toString();
        else
            states.insert(name, widget.value("appearancestate").toString());
        const QJsonValue value = field.value("value");
        QStringList parts;
        // A multiple choice is an array and other values are single; wrapping the single one lets
        // both go through the same loop.
        for (const QJsonValue &item : value.isArray() ? value.toArray() : QJsonArray{value})
            parts << item.toString().remove(QRegularExpression(QStringLiteral("^u:")));
        values.insert(name, parts.join(u','));
    }
    EXPECT_EQ(values.value("name"), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(values.value("cb"), QStringLiteral("/Yes"));
    EXPECT_EQ(states.value("cb"), QStringLiteral("/Yes"));
    EXPECT_EQ(values.value("rg"), QStringLiteral("/R2"));
    // The first radio stays off, and the second shows its own state name, which is also the value
    // of the group.
    EXPECT_EQ(radioStates, QStringList({"/Off", "/R2"}));
    EXPECT_EQ(values.value("combo"), QStringLiteral("Three"));
    EXPECT_EQ(values.value("list"), QStringLiteral("Green,Black"));
    // The typed and chosen texts are drawn at the size their /DA gives.
    for (const char *name : {"name", "combo"}) {
        QByteArray look;
        qwtest::runTool(QStringLiteral("qpdf"),
                        {QStringLiteral("--show-object=") + normalLooks.value(QLatin1String(name)),
                         QStringLiteral("--filtered-stream-data"), saved},
                        &look);
        // The size comes from "/Helv 12 Tf" in the fixture; the form's own default of 10 must not
        // win over it.
        EXPECT_TRUE(look.contains(" 12 Tf")) << name << "\n" << look.toStdString();
    }

    // MuPDF reads the same values back.
    const QString js = dir.filePath(QStringLiteral("read.js"));
    ASSERT_TRUE(fieldfixtures::writeFile(js, ReadBackScript));
    QByteArray read, errors;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("run"), js, saved}, &read, &errors), 0)
        << errors.toStdString();
    const QStringList lines = QString::fromUtf8(read).split(u'\n', Qt::SkipEmptyParts);
    // The first four lines are MuPDF's own reading, the others the raw entries. Both radio widgets
    // print V=R2, as the value sits in their common parent, and differ in AS.
    for (const char *line : {"name=Ada Lovelace", "cb=Yes", "rg=R2", "combo=Three",
                             "name V=Ada Lovelace AS=undefined AP=yes", "cb V=Yes AS=Yes AP=yes",
                             "rg V=R2 AS=Off AP=yes", "rg V=R2 AS=R2 AP=yes", "combo V=Three AS=undefined AP=yes",
                             "list V=[(Green)(Black)] AS=undefined AP=yes"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << read.toStdString();

    // The saved appearances carry the text another reader extracts and draws.
    QByteArray text;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")}, &text), 0);
    for (const char *shown : {"Ada Lovelace", "Three"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    const QString png = dir.filePath(QStringLiteral("filled.png"));
    // At 72 dots per inch one PDF point is one pixel, so positions in the form can be used as
    // image positions.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"),
                              {QStringLiteral("draw"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-o"),
                               png, saved}),
              0);
    qwtest::keepOutput(png, QStringLiteral("form-filled-views.png"));
    const QImage drawn(png);
    ASSERT_EQ(drawn.size(), QSize(612, 792));
    // Dark pixels inside a /Rect (PDF points, y up) where text was drawn.
    const auto inked = [&](int x, int y, int w, int hgt) {
        int dark = 0;
        // Turns PDF's upward y into image rows: for y 742 and height 18 the rows run from 32 to
        // 49.
        for (int py = 792 - y - hgt; py < 792 - y; ++py)
            for (int px = x; px < x + w; ++px)
                dark += qGray(drawn.pixel(px, py)) < 100;
        return dark;
    };
    // The field's rectangle drawn in by 2 on each side, which keeps its edges out of the count.
    EXPECT_GT(inked(42, 742, 196, 18), 20); // the typed name
    EXPECT_GT(inked(302, 642, 120, 18), 10); // the combo's choice
}

// Fields laid out for an unturned page (/MK /R 0) on a page turned a quarter:
// their views lie across the page upright, and what is filled there is saved
// in the form's own box, border whole and text inside.
TEST_F(FormFillTest, FieldsAcrossATurnedPageAreSavedInTheirOwnBox)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
        GTEST_SKIP() << "mutool not installed";
    // Shared by the three widgets. The border is pure blue, so border pixels and black text can be
    // told apart in the drawn page.
    const QByteArray mk = " /P 5 0 R /F 4 /DA (/Helv 12 Tf 0 g) /MK << /R 0 /BC [0 0 1] >>";
    // QRect only carries four numbers here: x and y are the lower left corner in PDF points, with
    // y going up.
    const struct {
        const char *name;
        QRect rect;
        QByteArray entries;
    } fields[] = {
        {"t", QRect(50, 700, 200, 22), "/FT /Tx /T (t)"},
        {"c", QRect(50, 650, 200, 22), "/FT /Ch /Ff 131072 /T (c) /Opt [(One) (Two)] /V (One)"},
        {"l", QRect(50, 560, 200, 60), "/FT /Ch /T (l) /Opt [(Red) (Green)]"},
    };
    // These are objects 1 to 5. The widgets appended below become 6, 7 and 8 in the order of the
    // array above, which /Fields and /Annots rely on.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>",
                              "<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
                              "<< /Fields [6 0 R 7 0 R 8 0 R] /DR << /Font << /Helv 4 0 R >> >> >>",
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 /Annots [6 0 R 7 0 R "
                              "8 0 R] >>"};
    for (const auto &f : fields)
        objects << "<< /Type /Annot /Subtype /Widget " + f.entries + " /Rect "
                       + formfill::rectOf(f.rect.x(), f.rect.y(), f.rect.width(), f.rect.height()) + mk + " >>";
    ASSERT_TRUE(fieldfixtures::writeFile(path, qwtest::pdfFromObjects(objects, "%PDF-1.7\n")));
    const QString saved = dir.filePath(QStringLiteral("across.pdf"));
    {
        Shown s(path);
        ASSERT_TRUE(s.view);
        auto *combo = s.viewOf<MVFieldComboBoxView>(QStringLiteral("c"));
        auto *list = s.viewOf<MVFieldListBoxView>(QStringLiteral("l"));
        ASSERT_TRUE(combo && list);
        // Across the page: taller than wide, showing the saved look turned
        // with the page (its text runs down the view) until it is filled in.
        EXPECT_GT(combo->height(), combo->width());
        EXPECT_TRUE(combo->showsTurnedLook());
        EXPECT_TRUE(list->showsTurnedLook());
        const QImage look = combo->grab().toImage();
        // Starts empty and grows by one pixel at a time into the box around the dark ones.
        QRect ink;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                if (const QColor c = look.pixelColor(x, y); std::max({c.red(), c.green(), c.blue()}) < 100)
                    ink |= QRect(x, y, 1, 1);
        // A line of text is much wider than high, so a box more than twice as high as wide means
        // that it has been turned.
        EXPECT_GT(ink.height(), 2 * ink.width());
        // Turned clockwise, as the page: the text starts at the top.
        EXPECT_LT(ink.top(), look.height() / 3);
        // Selecting the field switches to the upright editor, and leaving it brings the turned
        // look back even when nothing was typed.
        s.view->addSelectedFieldView(combo);
        EXPECT_FALSE(combo->showsTurnedLook());
        s.view->removeAllSelectedFieldViews();
        EXPECT_TRUE(combo->showsTurnedLook());
        s.fill(QStringLiteral("t"), QStringLiteral("Typed"));
        QTimer::singleShot(0, [&] {
            if (QMenu *menu = combo->openMenu()) {
                menu->actions().at(1)->trigger();
                menu->close();
            }
        });
        QTest::mouseClick(combo, Qt::LeftButton, {}, combo->arrowRect().center().toPoint());
        s.view->removeAllSelectedFieldViews();
        // The middle of the first row selects Red, which gives the list something to draw.
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, QPoint(5, list->rowHeight() / 2));
        s.view->removeAllSelectedFieldViews();
        EXPECT_EQ(s.field("c")->value(), QStringLiteral("Two"));
        ASSERT_TRUE(s.doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    }
    qwtest::keepOutput(saved, QStringLiteral("form-across-turned-page.pdf"));
    const QString png = dir.filePath(QStringLiteral("across.png"));
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-r"),
                                                          QStringLiteral("72"), QStringLiteral("-o"), png, saved}),
              0);
    qwtest::keepOutput(png, QStringLiteral("form-across-turned-page.png"));
    const QImage drawn(png);
    // The quarter turn swaps the page's 612 by 792.
    ASSERT_EQ(drawn.size(), QSize(792, 612));
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        // Turned a quarter clockwise: page (x, y) shows at pixel (y, x).
        const QRect shown(f.rect.y(), f.rect.x(), f.rect.height(), f.rect.width());
        const auto count = [&](const QRect &r, auto &&test) {
            int n = 0;
            // right() and bottom() of a QRect are the last pixels inside it, so the loops include
            // them.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += test(drawn.pixelColor(x, y));
            return n;
        };
        const auto blue = [](const QColor &c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; };
        // The border is sought in a strip of 3 pixels along each edge, so its exact place and
        // smoothing do not matter. More than half of the edge's length in blue pixels is enough.
        const int side = 3;
        EXPECT_GT(count(QRect(shown.left(), shown.top(), side, shown.height()), blue), shown.height() / 2);
        // Adding 1 makes the strip end on the last column: for a right edge of 721 it covers 719
        // to 721.
        EXPECT_GT(count(QRect(shown.right() - side + 1, shown.top(), side, shown.height()), blue), shown.height() / 2);
        EXPECT_GT(count(QRect(shown.left(), shown.top(), shown.width(), side), blue), shown.width() / 2);
        EXPECT_GT(count(QRect(shown.left(), shown.bottom() - side + 1, shown.width(), side), blue), shown.width() / 2);
        // Pure blue has a qGray of 39 and would pass as dark, so the strips holding the border are
        // cut off before the text is counted.
        EXPECT_GT(count(shown.adjusted(side, side, -side, -side), [](const QColor &c) { return qGray(c.rgb()) < 100; }),
                  10);
    }
}

} // namespace form_fill_tests
