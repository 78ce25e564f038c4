// The Validate and Calculate pages on a form of text fields A, B and C:
// ranges typed either way round, the range row for each format, custom
// scripts shown as they are, the value operations over picked fields, the
// expression edit and the calculation order; MuPDF runs what was stored.

#include "FieldFixtures.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVJavaScriptWindowController.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Pages/MVCalculateViewController.h"
#include "FieldProperties/Pages/MVValidateViewController.h"
#include "defaults/UserDefaults.h"
#include "fieldscript/MVJavaScriptData.h"
#include "form/GXPDFAcroForm.h"
#include "log/GXPDFHeapLog.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace validate_calculate_tests {

using namespace fieldfixtures;

// Queues a callback for the next turn of the event loop. Clicks that open a window are checked
// straight after they return, so the step that fills in and closes that window has to be queued
// before the click and run inside it.
void later(std::function<void()> during) { QTimer::singleShot(0, std::move(during)); }

// Run by mutool with the input file, the output file and then any number of name=value pairs. Each
// pair is split at its first equals sign, so a value may contain another one. JavaScript is
// enabled before the first value is set, because setting values is what has to run the stored
// validate and calculate scripts.
const char *RunScript = R"(
var doc = new PDFDocument(scriptArgs[0]);
doc.enableJS();
var page = doc.loadPage(0);
var widgets = page.getWidgets(), byName = {};
for (var i = 0; i < widgets.length; ++i)
    byName[widgets[i].getLabel()] = widgets[i];
for (var a = 2; a < scriptArgs.length; ++a) {
    var at = scriptArgs[a].indexOf("=");
    byName[scriptArgs[a].substring(0, at)].setTextValue(scriptArgs[a].substring(at + 1));
}
page.update();
for (var n in byName)
    print(n + "=" + byName[n].getValue());
doc.save(scriptArgs[1]);
)";

class ValidateCalculatePageTest : public ::testing::Test {
protected:
    // The settings path is moved into the temporary directory before a document is opened, so a
    // run neither reads nor changes the user's own settings. Finding all four fields here lets the
    // tests dereference f() without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
        const QString path = dir.filePath(QStringLiteral("total.pdf"));
        ASSERT_TRUE(writeFile(path, textFieldsPdf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                   QStringLiteral("D")})));
        doc = openDocument(path);
        ASSERT_TRUE(doc);
        for (const char *n : {"A", "B", "C", "D"})
            ASSERT_TRUE(fieldNamed(*doc, QLatin1String(n)));
    }
    std::shared_ptr<GXPDFPageField> f(const char *name) { return fieldNamed(*doc, QLatin1String(name)); }
    // Stores a two-decimal number format through the script bridge. The range row is enabled for
    // number and percent formats only, so a test that wants a range row open needs this on its
    // field before the page loads.
    void numberFormat(GXPDFPageField &field)
    {
        auto n = std::make_shared<MVFormFormateNumber>();
        n->setDecimalPlaces(2);
        auto mgr = MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNumber, n);
        field.setJavaScriptKind(MVJavaScript::share()->numberJavaScriptData(*mgr)->javaScriptString(),
                                MVFieldScriptSlotFormat);
    }
    // Field first, then the view, then the data. The controls show what the field stores only once
    // setValidateViewActiveData has run, which is why tests call it again after changing a script
    // behind the page.
    void validateOn(MVValidateViewController &page, const std::shared_ptr<GXPDFPageField> &field)
    {
        page.setPdfPageField(field);
        page.view();
        page.setValidateViewActiveData();
        page.setValidateViewActiveEnable(true);
    }
    void calculateOn(MVCalculateViewController &page, const std::shared_ptr<GXPDFPageField> &field)
    {
        page.setPdfPageField(field);
        page.view();
        page.setCalculateViewActiveData();
        page.setCalculateViewActiveEnable(true);
    }
    // setText does not count as a finished edit in Qt, so the end-of-editing handler is called by
    // hand. Both texts are in place by then, and the page judges them as a pair: 10 and 5 are seen
    // together and can be put in order.
    void typeRange(MVValidateViewController &page, const QString &from, const QString &to)
    {
        page.txtFromValue()->setText(from);
        page.txtToValue()->setText(to);
        page.txtCGFloatValueDidEndEditingChange();
    }
    // Parses the script back out of the field's validate slot. Checks made through this look at
    // what the document holds, not at what the page's controls happen to show.
    std::shared_ptr<MVJavaScriptData> validateData(const char *name)
    {
        return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
            f(name)->javaScript(MVFieldScriptSlotValidate), MVFieldScriptTypeValidate, true);
    }
    // The same reading back for the calculate slot; the slot and the script type passed to the
    // parser have to match.
    std::shared_ptr<MVJavaScriptData> calculateData(const char *name)
    {
        return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
            f(name)->javaScript(MVFieldScriptSlotCalculate), MVFieldScriptTypeCalculate, true);
    }
    // A form with no calculation order reads as an empty list here, so a removed order and an
    // emptied one look the same to the tests. A field entered twice would show up twice, which is
    // how duplicates are caught.
    QStringList order()
    {
        QStringList out;
        for (const auto &e : doc->docAcroForm()->caculateOrders().value_or(GXPDFAcroForm::FieldList()))
            out << e->name();
        return out;
    }
    // Picks `names` in the calculation field list.
    void pick(MVCalculateViewController &page, const QStringList &names)
    {
        // Queued before the click below, since the list window exists only while that click is
        // being handled. The names are copied into the callback, the page is held by reference and
        // outlives the click.
        later([&page, names] {
            auto *list = page.fieldSelectionWindow();
            // Each row is set outright, checked or unchecked, so fields the window preselected do
            // not slip into the result. A name that is not in the list is simply never matched.
            for (int r = 0; r < list->tbvFieldList()->rowCount(); ++r)
                list->tbvFieldList()->item(r, 0)->setCheckState(
                    names.contains(list->tbvFieldList()->item(r, 0)->text()) ? Qt::Checked : Qt::Unchecked);
            QTest::mouseClick(list->btnOK(), Qt::LeftButton);
        });
        QTest::mouseClick(page.btnPick(), Qt::LeftButton);
    }
    // The argument is the tag stored with a list entry, not its position: 2 is the product, which
    // stands second, while 0 is the minimum, which stands fourth. Selecting alone is not enough;
    // the second call handles the choice as a click would.
    void selectOperation(MVCalculateViewController &page, qint64 op)
    {
        page.selectOperation(op);
        page.clickValuePopbtn();
    }

    // Declared before the document, so it is destroyed after it: the fixture lets go of the open
    // document first and the directory with its file is removed last.
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
};

// Follows one field from no validation to a stored range, then checks removal on a second field
// and the state of the range row for six formats on a third.
TEST_F(ValidateCalculatePageTest, RangesAreStoredLowToHighAndTheRowFollowsTheFormat)
{
    MVValidateViewController page;
    numberFormat(*f("A"));
    validateOn(page, f("A"));
    EXPECT_EQ(page.validateStyle(), MVValidateViewController::RowNone);
    EXPECT_TRUE(page.row(MVValidateViewController::RowRange)->isEnabled());
    // Typed without ending the edit, so the 7 is still only text in the control when the range row
    // is chosen.
    page.txtFromValue()->setText(QStringLiteral("7"));
    page.clickValidateValueStyeMtr(MVValidateViewController::RowRange);
    // Choosing the range writes 0 to 0 whatever the fields show.
    EXPECT_EQ(validateData("A")->validateRangeMinValue(), 0.0);
    EXPECT_EQ(validateData("A")->validateRangeMaxValue(), 0.0);
    struct Case {
        const char *from, *to;
        double min, max;
    };
    // The first and last pairs are typed high to low and must come back swapped: 4 and -12 are
    // stored as -12 to 4. The second is already in order. The third is a near tie, 5e-7 apart,
    // which is about one float step at 5.
    const Case cases[] = {
        {"10", "5", 5, 10},
        {"-3.5", "2", -3.5, 2},
        {"5.0000005", "5", 5.0000005, 5},
        {"4", "-12", -12, 4},
    };
    for (const Case &c : cases) {
        typeRange(page, QLatin1String(c.from), QLatin1String(c.to));
        const auto data = validateData("A");
        // Compared as floats, where EXPECT_FLOAT_EQ allows four steps of difference, so digits
        // beyond float precision that change on the way through the script text do not matter.
        EXPECT_FLOAT_EQ(float(data->validateRangeMinValue()), float(c.min)) << c.from << " " << c.to;
        EXPECT_FLOAT_EQ(float(data->validateRangeMaxValue()), float(c.max)) << c.from << " " << c.to;
    }
    // Letters are refused, a minus is taken.
    page.txtFromValue()->clear();
    // Sent as key events rather than setText, because refusing a character is something that
    // happens while typing. The x is dropped and the 2 after it is still taken, which leaves -12.
    QTest::keyClicks(page.txtFromValue(), QStringLiteral("-1x2"));
    EXPECT_EQ(page.txtFromValue()->text(), QStringLiteral("-12"));
    typeRange(page, QStringLiteral("10"), QStringLiteral("5"));
    // The reload replaces the typed 10 and 5 with the stored pair, so the two controls now read 5
    // and 10.
    page.setValidateViewActiveData();
    EXPECT_EQ(page.validateStyle(), MVValidateViewController::RowRange);
    EXPECT_EQ(page.txtFromValue()->text(), QStringLiteral("5"));
    EXPECT_EQ(page.txtToValue()->text(), QStringLiteral("10"));

    // Not validated removes the range.
    MVValidateViewController other;
    validateOn(other, f("B"));
    numberFormat(*f("B"));
    // A range is stored first so that there is something to remove. The reload after the second
    // click makes the style come from the field and not from the row just clicked.
    other.clickValidateValueStyeMtr(MVValidateViewController::RowRange);
    other.clickValidateValueStyeMtr(MVValidateViewController::RowNone);
    other.setValidateViewActiveData();
    EXPECT_EQ(other.validateStyle(), MVValidateViewController::RowNone);

    // The range row is greyed for every format but number and percent.
    struct Format {
        qint64 type;
        bool range;
    };
    const Format formats[] = {{MVFormFormateTypeNumber, true},  {MVFormFormateTypePercent, true},
                              {MVFormFormateTypeDate, false},   {MVFormFormateTypeTime, false},
                              {MVFormFormateTypeSpecial, false}, {MVFormFormateTypeCustom, false}};
    // Each format is written to the same field D and a new page is built for it, so the state of
    // the row cannot carry over from the format before.
    for (const Format &fm : formats) {
        std::shared_ptr<MVJavaScriptData> data;
        switch (fm.type) {
        case MVFormFormateTypeNumber: data = MVJavaScriptData::javaScriptDataWithNumberFormat(); break;
        case MVFormFormateTypePercent: data = MVJavaScriptData::javaScriptDataWithPercentageFormat(); break;
        case MVFormFormateTypeDate: data = MVJavaScriptData::javaScriptDataWithDateFormat(); break;
        case MVFormFormateTypeTime: data = MVJavaScriptData::javaScriptDataWithTimeFormat(); break;
        case MVFormFormateTypeSpecial: data = MVJavaScriptData::javaScriptDataWithSpecialFormat(); break;
        // Custom is the one type without a case of its own, and it is also given a script text;
        // the other five use their factory data unchanged.
        default:
            data = MVJavaScriptData::javaScriptDataWithCustomFormat();
            data->setCustomScript(QStringLiteral("event.value = 1;"));
            break;
        }
        f("D")->setJavaScriptKind(data->javaScriptString(), MVFieldScriptSlotFormat);
        MVValidateViewController d;
        validateOn(d, f("D"));
        // The row is looked at right after loading, with no click in between, so its state follows
        // from the stored format alone.
        EXPECT_EQ(d.row(MVValidateViewController::RowRange)->isEnabled(), fm.range) << fm.type;
    }
}

// Covers both sides of a custom script: choosing the row with no text leaves the slot empty, and a
// stored script is shown without the wrapping the bridge puts around it.
TEST_F(ValidateCalculatePageTest, CustomValidationShowsItsScriptAndStoresNothingWhileEmpty)
{
    MVValidateViewController page;
    validateOn(page, f("C"));
    // With nothing to store, the click only moves the choice. The validate slot must stay empty
    // rather than receive an empty wrapper.
    page.clickValidateValueStyeMtr(MVValidateViewController::RowCustom);
    EXPECT_TRUE(page.txtRunCustomScrpt()->toPlainText().isEmpty());
    EXPECT_TRUE(f("C")->javaScript(MVFieldScriptSlotValidate).isEmpty());

    const QString custom = QStringLiteral("if (event.value > 3) event.rc = false;");
    // Written straight to the field while the page is open, so the page knows nothing of it until
    // the reload below.
    f("C")->setJavaScriptKind(MVJavaScript::share()->setCustomizedScriptStringValue(custom),
                              MVFieldScriptSlotValidate);
    page.setValidateViewActiveData();
    EXPECT_EQ(page.validateStyle(), MVValidateViewController::RowCustom);
    EXPECT_EQ(page.txtRunCustomScrpt()->toPlainText(), custom);
    // Choosing the row a second time must keep the script. It is unwrapped again before the
    // comparison, so a second layer of wrapping around the first would show up here.
    page.clickValidateValueStyeMtr(MVValidateViewController::RowCustom);
    EXPECT_EQ(MVJavaScript::share()->customizedScriptStringValue(f("C")->javaScript(MVFieldScriptSlotValidate)),
              custom);
    // Hiding reaches both the row and its edit button. isHidden reads a widget's own flag, so the
    // check works although the page was never put on screen.
    page.setValidateViewActiveHidden(true);
    EXPECT_TRUE(page.row(MVValidateViewController::RowCustom)->isHidden());
    EXPECT_TRUE(page.btnEdit()->isHidden());
}

// Walks field C through the value choice: radio button, operation, picked fields, a cancelled pick
// and finally removal, with the calculation order checked along the way.
TEST_F(ValidateCalculatePageTest, ValueChoicePickAndOperationsKeepTheFieldOnceInTheOrder)
{
    MVCalculateViewController page;
    calculateOn(page, f("C"));
    EXPECT_EQ(page.calculateBtnState(), MVCalculateViewController::StateNone);
    QStringList titles;
    // The tags are kept beside the titles because the two run in different orders: the list goes
    // 1, 2, 3, 0, 4, so an entry's index must not be used as its operation.
    QList<int> tags;
    for (int i = 0; i < page.popbtnValueType()->count(); ++i) {
        titles << page.popbtnValueType()->itemText(i);
        tags << page.popbtnValueType()->itemData(i).toInt();
    }
    EXPECT_EQ(titles, (QStringList{"sum (+)", "product (x)", "average", "minimum", "maximum"}));
    EXPECT_EQ(tags, (QList<int>{1, 2, 3, 0, 4}));

    // What the log already holds is read before the clicks, so that earlier entries can be cut off
    // later. The file object lives inside the lambda and is closed at once; a log that cannot be
    // opened counts as empty.
    const QByteArray logBefore = [] {
        QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    page.clickCalculateValueRadiobtn(MVCalculateViewController::StateValue);
    // The second click on a choice already made must not enter C in the order again.
    page.clickCalculateValueRadiobtn(MVCalculateViewController::StateValue);
    EXPECT_EQ(order(), QStringList{"C"});
    EXPECT_EQ(calculateData("C")->calculateType(), MVCalculateTypeEvaluate);
    EXPECT_TRUE(calculateData("C")->evaluateFields().isEmpty());

    // The operation is chosen while no fields are picked yet, and must still be in force after the
    // pick.
    selectOperation(page, 2);
    pick(page, {"A", "B"});
    EXPECT_EQ(page.txtValue()->text(), QStringLiteral("A,B"));
    EXPECT_EQ(calculateData("C")->evaluateFields(), (QStringList{"A", "B"}));
    EXPECT_EQ(calculateData("C")->calculateEvaluateType(), 2);
    // The stored script calls the standard form function AFSimple_Calculate, whose code for a
    // product is PRD. Viewers that run form scripts provide this function themselves, which is
    // what lets MuPDF compute the value in the last test.
    EXPECT_TRUE(f("C")->javaScript(MVFieldScriptSlotCalculate).contains(QLatin1String("AFSimple_Calculate")));
    EXPECT_TRUE(f("C")->javaScript(MVFieldScriptSlotCalculate).contains(QLatin1String("PRD")));
    // Pick preselects what the field shows; cancelling keeps it.
    QStringList preselected;
    // Captures by reference, which is fine because the click below returns only after the callback
    // has run and closed the window.
    later([&] {
        auto *list = page.fieldSelectionWindow();
        preselected = list->selectedFormItemsArray();
        QTest::mouseClick(list->btnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(page.btnPick(), Qt::LeftButton);
    EXPECT_EQ(preselected, (QStringList{"A", "B"}));
    EXPECT_EQ(calculateData("C")->evaluateFields(), (QStringList{"A", "B"}));
    // Reloading must give back the same choice and operation from the script alone, and must leave
    // the order as it was.
    page.setCalculateViewActiveData();
    EXPECT_EQ(page.calculateBtnState(), MVCalculateViewController::StateValue);
    EXPECT_EQ(page.operation(), 2);
    EXPECT_EQ(order(), QStringList{"C"});
    QFile log(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Only the bytes added since the snapshot are counted. The bound is a minimum, so further log
    // entries from the same steps do not fail the test.
    EXPECT_GE(log.readAll().mid(logBefore.size()).count("Modify Form Calculate Property"), 5);

    // Not calculated removes the script and the entry.
    page.clickCalculateValueRadiobtn(MVCalculateViewController::StateNone);
    // The action itself has to be gone, not merely hold an empty script.
    EXPECT_FALSE(f("C")->actions(MVFieldScriptSlotCalculate));
    EXPECT_TRUE(order().isEmpty());
}

TEST_F(ValidateCalculatePageTest, ExpressionsShowAsStoredAndEditsKeepTheirKind)
{
    // The stored script goes in, the shown text is expected in the edit, then the edited text is
    // entered and kindAfter is the type the result must parse back to.
    struct Case {
        const char *name;
        QString stored;
        QString shown;
        QString edited;
        qint64 kindAfter;
    };
    MVJavaScript *bridge = MVJavaScript::share();
    // Both cases appear under the same radio button, yet one is stored as an expression for field
    // D and the other as a plain script. An edit must not turn the one into the other.
    const Case cases[] = {
        {"simplified", bridge->setExpressionFieldName(QStringLiteral("A + B"), QStringLiteral("D")),
         QStringLiteral("A + B"), QStringLiteral("A * B + 1"), MVCalculateTypeSimplifiedField},
        {"custom", bridge->setCustomizedScript(QStringLiteral("event.value = 3;")), QStringLiteral("event.value = 3;"),
         QStringLiteral("event.value = 4;"), MVCalculateTypeCustom},
    };
    for (const Case &c : cases) {
        f("D")->setJavaScriptKind(c.stored, MVFieldScriptSlotCalculate);
        MVCalculateViewController page;
        calculateOn(page, f("D"));
        EXPECT_EQ(page.calculateBtnState(), MVCalculateViewController::StateSimplified) << c.name;
        EXPECT_EQ(page.txtSimpleField()->toPlainText(), c.shown) << c.name;
        // Choosing the radio again shows the same, stores nothing.
        page.clickCalculateValueRadiobtn(MVCalculateViewController::StateSimplified);
        EXPECT_EQ(page.txtSimpleField()->toPlainText(), c.shown) << c.name;
        // The whole script is compared, so a rewrite that only changed its form would fail as
        // well.
        EXPECT_EQ(f("D")->javaScript(MVFieldScriptSlotCalculate), c.stored) << c.name;
        // An empty edit stores nothing; a real one keeps the kind and joins the order once.
        for (const QString &text : {QString(), c.edited}) {
            // The empty text comes first. Had it been stored, the script and with it the kind
            // would be lost before the real edit, and the checks after the loop would notice. The
            // text is captured by value, one copy per round.
            later([&page, text] {
                page.javaScriptWindow()->txtJavaScriptValue()->setPlainText(text);
                QTest::mouseClick(page.javaScriptWindow()->btnOk(), Qt::LeftButton);
            });
            QTest::mouseClick(page.btnEditField(), Qt::LeftButton);
        }
        const auto data = calculateData("D");
        EXPECT_EQ(data->calculateType(), c.kindAfter) << c.name;
        // The parsed data keeps a custom script and an expression in different members, so the
        // expected kind decides which one to read.
        EXPECT_EQ(c.kindAfter == MVCalculateTypeCustom ? data->customizedScript() : data->expression(), c.edited)
            << c.name;
        // Both cases use field D of the same document, so in the second one D is already in the
        // order and must not be added again.
        EXPECT_EQ(order(), QStringList{"D"}) << c.name;
        // The refresh after the editor is skipped once.
        page.setCalculateViewActiveData();
        EXPECT_EQ(page.txtSimpleField()->toPlainText(), c.edited) << c.name;
    }
}

// Stores a range on A, a product on C and an expression on D, then lets another program open the
// saved file and run the scripts. This shows that they work outside the code that wrote them.
TEST_F(ValidateCalculatePageTest, MuPdfRunsTheStoredRangeAndCalculations)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "mutool or pdftotext not installed";
    numberFormat(*f("A"));
    MVValidateViewController validate;
    validateOn(validate, f("A"));
    validate.clickValidateValueStyeMtr(MVValidateViewController::RowRange);
    typeRange(validate, QStringLiteral("10"), QStringLiteral("5"));
    MVCalculateViewController calc;
    calculateOn(calc, f("C"));
    calc.clickCalculateValueRadiobtn(MVCalculateViewController::StateValue);
    // The tag 2 makes C the product of the fields picked next, A and B.
    selectOperation(calc, 2);
    pick(calc, {"A", "B"});
    // D is given a short expression beforehand, so the page opens on the expression choice and the
    // edit below keeps that kind.
    f("D")->setJavaScriptKind(MVJavaScript::share()->setExpressionFieldName(QStringLiteral("A"), QStringLiteral("D")),
                              MVFieldScriptSlotCalculate);
    MVCalculateViewController simple;
    calculateOn(simple, f("D"));
    later([&] {
        simple.javaScriptWindow()->txtJavaScriptValue()->setPlainText(QStringLiteral("A * B + 1"));
        QTest::mouseClick(simple.javaScriptWindow()->btnOk(), Qt::LeftButton);
    });
    QTest::mouseClick(simple.btnEditField(), Qt::LeftButton);
    // The fields stand in the order in which their calculations were set up through the pages: C
    // first, then D.
    EXPECT_EQ(order(), (QStringList{"C", "D"}));

    const QString saved = dir.filePath("total-saved.pdf"), filled = dir.filePath("total-filled.pdf"),
                  refused = dir.filePath("total-refused.pdf"), js = dir.filePath("run.js");
    // mutool reads the file, not the open document, so the form has to be saved first. Both runs
    // start from this one file and write to different outputs, so the second does not see the
    // values of the first.
    ASSERT_TRUE(doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    qwtest::keepOutput(saved, QStringLiteral("field-calculate-saved.pdf"));
    ASSERT_TRUE(writeFile(js, RunScript));
    QByteArray out, errors;
    // A=6 lies inside the stored range of 5 to 10 and is accepted. With B=2.5 the product for C is
    // 6 * 2.5 = 15, and D becomes 6 * 2.5 + 1 = 16.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {"run", js, saved, filled, "A=6", "B=2.5"}, &out, &errors), 0)
        << errors.toStdString();
    qwtest::keepOutput(filled, QStringLiteral("field-calculate-mupdf-filled.pdf"));
    const QStringList values = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(values.contains(QStringLiteral("C=15"))) << out.toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("D=16"))) << out.toStdString();
    QByteArray text;
    // The text on the page comes from the drawn appearance, so this shows that the result was
    // painted as well as stored as a value.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"), {filled, QStringLiteral("-")}, &text), 0);
    EXPECT_TRUE(text.contains("15")) << text.toStdString();

    out.clear();
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {"run", js, saved, refused, "A=20"}, &out, &errors), 0)
        << errors.toStdString();
    // 20 lies above the upper bound of 10, so the script must turn it down. What A holds instead
    // is left open; it only must not be 20.
    EXPECT_FALSE(QString::fromUtf8(out).split(u'\n').contains(QStringLiteral("A=20"))) << out.toStdString();
}

} // namespace validate_calculate_tests
