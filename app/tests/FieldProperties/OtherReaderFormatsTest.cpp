// Formats written by the bridge run in another reader: MuPDF types the same
// values into the fields, runs their format scripts and draws them, and the
// text of its pages is what our formatters show.

#include "FieldFixtures.h"

#include "FieldProperties/Formats/MVFormFormateDate.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "FieldProperties/Formats/MVFormFormateTime.h"
#include "FieldProperties/MVJavaScript.h"
#include "fieldscript/MVJavaScriptData.h"
#include "testsupport/TestSupport.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace other_reader_formats_tests {

using namespace fieldfixtures;

// One table of rows drives a round trip. Each row's value first goes through our own formatter,
// then its format script is stored in a field of a blank form and the form is saved. mutool runs
// the script below on that file, and pdftotext reads the page text that the same expected string
// must appear in. The script takes the input path, the output path and then name=value pairs, and
// it turns JavaScript on before it sets values, as the format scripts must run while they are set.
const char *FillScript = R"(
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
doc.save(scriptArgs[1]);
)";

// Two decimals are fixed for every row; the rest varies. number(2, 3, true, true) groups with
// points, uses a decimal comma, puts the euro sign in front and swaps the minus sign for
// parentheses, so -4123.0345 becomes (€4.123,03).
std::shared_ptr<MVFormFormateMgr> number(qint64 style, qint64 money, bool red, bool paren)
{
    auto f = std::make_shared<MVFormFormateNumber>();
    f->setSeparatorStyle(style);
    f->setDecimalPlaces(2);
    f->setMoneySymbol(money);
    f->setHasRedColorWhenNegative(red);
    f->setHasParenthesesWhenNegative(paren);
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNumber, f);
}

TEST(OtherReaderFormats, MuPdfShowsWhatOurFormattersShow)
{
    // Both tools are looked up on the PATH before anything is built, so a machine lacking either
    // one skips the test instead of failing it.
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "mutool or pdftotext not installed";
    auto date = std::make_shared<MVFormFormateDate>();
    date->setDateFormat(QStringLiteral("m/d/yyyy"));
    auto time = std::make_shared<MVFormFormateTime>();
    time->setDateFormat(QStringLiteral("h:MM tt"));
    auto zip = std::make_shared<MVFormFormateSpecial>();
    zip->setSpecialStyle(MVFormFormateSpecialZipCode4);
    MVJavaScript *bridge = MVJavaScript::share();
    // A fixed moment keeps our date and time formatters independent of the day the test runs. The
    // lambdas capture it by value, so each formatter holds its own copy.
    const QDateTime now(QDate(2016, 6, 15), QTime(12, 0), QTimeZone::utc());
    date->setClock([now] { return now; });
    time->setClock([now] { return now; });

    const struct {
        const char *field;
        std::shared_ptr<MVFormFormateMgr> mgr;
        const char *typed;
        // Checked twice: against our formatter's result and against a line of the filled page.
        const char *shown;
    } rows[] = {
        {"N", number(2, 3, true, true), "-4123.0345", "(€4.123,03)"},
        {"D", MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeDate, date), "1/5/2014",
         "1/5/2014"},
        {"T", MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeTime, time), "14:30",
         "2:30 pm"},
        {"Z", MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeSpecial, zip), "987654321",
         "98765-4321"},
        {"C1", number(0, 1, false, false), "1234.5", "$1,234.50"},
        {"C2", number(0, 2, false, false), "1234.5", "1,234.50 DM"},
        {"C7", number(0, 7, false, false), "1234.5", "L. 1,234.50"},
    };
    QStringList names, typed;
    for (const auto &r : rows) {
        names << QString::fromLatin1(r.field);
        // Builds arguments such as N=-4123.0345. The fill script splits at the first equals sign,
        // so a field name must not contain one, while a value may.
        typed << QString::fromLatin1(r.field) + u'=' + QString::fromUtf8(r.typed);
        SCOPED_TRACE(r.field);
        // Checked before any file is written, so a wrong result of our own formatter shows up
        // apart from a difference in the other reader.
        EXPECT_EQ(r.mgr->formateClass()->formatStringWithString(QString::fromUtf8(r.typed)),
                  QString::fromUtf8(r.shown));
    }

    QTemporaryDir dir;
    const QString blank = dir.filePath("blank.pdf"), scripted = dir.filePath("scripted.pdf"),
                  filled = dir.filePath("filled.pdf"), js = dir.filePath("fill.js");
    ASSERT_TRUE(writeFile(blank, textFieldsPdf(names)));
    ASSERT_TRUE(writeFile(js, FillScript));
    {
        auto doc = openDocument(blank);
        ASSERT_TRUE(doc);
        for (const auto &r : rows) {
            auto field = fieldNamed(*doc, QString::fromLatin1(r.field));
            ASSERT_TRUE(field);
            const MVFormFormateMgr &m = *r.mgr;
            std::shared_ptr<MVJavaScriptData> data;
            switch (m.formateType()) {
            case MVFormFormateTypeNumber:
                data = bridge->numberJavaScriptData(m);
                break;
            case MVFormFormateTypeDate:
                data = bridge->dateJavaScriptData(m);
                break;
            case MVFormFormateTypeTime:
                data = bridge->timeJavaScriptData(m);
                break;
            // Of the rows above, only Z, the zip code, gets here; a row with a further format type
            // would need its own case.
            default:
                data = bridge->specialJavaScriptData(m);
                break;
            }
            ASSERT_TRUE(data);
            field->setJavaScriptKind(data->javaScriptString(), MVFieldScriptSlotFormat);
        }
        // mutool reads the form from disk, so the scripts must be set on every field before this
        // save.
        ASSERT_TRUE(doc->saveToPathSecurityProgress(scripted, nullptr, nullptr));
    }
    QByteArray errors;
    // mutool keeps "run" and the script's path to itself, so scriptArgs[0] is the scripted form,
    // scriptArgs[1] the filled one, and the typed pairs start at index 2.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), QStringList{"run", js, scripted, filled} + typed, nullptr,
                              &errors),
              0)
        << errors.toStdString();
    qwtest::keepOutput(filled, QStringLiteral("field-formats-mupdf-filled.pdf"));
    QByteArray text;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"), {filled, QStringLiteral("-")}, &text), 0);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(text).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.field);
        // The list compares whole trimmed lines, so "1,234.50 DM" is not satisfied by the
        // "$1,234.50" of another row. Each field's text must therefore come out on a line of its
        // own.
        EXPECT_TRUE(lines.contains(QString::fromUtf8(r.shown))) << lines.join(" | ").toStdString();
    }
}

} // namespace other_reader_formats_tests
