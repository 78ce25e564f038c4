// Scripts we write run in another reader: MuPDF's JavaScript fills a form
// whose fields carry them, calculates, validates and formats, and what it
// saved shows the results.

#include "fieldscript/MVJavaScriptData.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace other_readers_tests {

using Data = std::shared_ptr<MVJavaScriptData>;

// Wraps text as a PDF literal string, putting a backslash before each backslash and parenthesis so
// that the string cannot end early: f(x) becomes (f\(x\)). The text goes through Latin-1, so a
// character outside it does not survive; scripts and field names used here must stay within it.
QByteArray pdfString(const QString &text)
{
    QByteArray out = "(";
    for (char c : text.toLatin1()) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out + ")";
}

// The result is a direct dictionary, which formPdf places as the value of one trigger in a field's
// /AA.
QByteArray action(const QString &script) { return "<< /S /JavaScript /JS " + pdfString(script) + " >>"; }

// The name is the field's /T, the key by which formPdf finds its object for /CO, and the label
// under which the fill script looks it up. All three lookups span the whole document, so a name
// must be unique across pages, not just within one.
struct Field {
    QString name;
    // Trigger (K, F, V, C) -> script.
    QMap<QByteArray, QString> scripts;
};

// One page per group of fields; calculated fields in the order given.
QByteArray formPdf(const QList<QList<Field>> &pages, const QStringList &calculationOrder)
{
    // Objects 1 to 4 (catalog, page tree, form, font) get their slots now and their text at the
    // end, because they need the references collected in the loops.
    QList<QByteArray> objects(4);
    QList<QByteArray> pageRefs, fieldRefs;
    QMap<QString, QByteArray> refOf;
    // Object numbers follow from position: pages start at 5 and widgets come right after the last
    // page. With six pages, the pages are 5 to 10 and the first widget is 11. Anything added to
    // the fixed objects must move this number too.
    const int firstPage = 5;
    int next = firstPage + int(pages.size());
    QList<QByteArray> widgets;
    for (int p = 0; p < pages.size(); ++p) {
        QList<QByteArray> annots;
        for (int i = 0; i < pages[p].size(); ++i) {
            const Field &f = pages[p][i];
            QByteArray aa;
            // QMap iterates in key order, so the triggers come out sorted whatever order the test
            // lists them in.
            for (auto it = f.scripts.cbegin(); it != f.scripts.cend(); ++it)
                aa += " /" + it.key() + " " + action(it.value());
            const QByteArray ref = QByteArray::number(next++) + " 0 R";
            // Fields run down the page, 20 points high with 20 between them, so each value is
            // drawn on a line of its own: field 0 spans 700 to 720, field 8 spans 380 to 400.
            const int y = 700 - 40 * i;
            // Field and widget share one dictionary. It has neither a value nor an appearance
            // stream, so whatever the saved file shows was put there by the reader. A field
            // without scripts gets no /AA at all.
            widgets << "<< /Type /Annot /Subtype /Widget /FT /Tx /T " + pdfString(f.name) + " /Rect [100 "
                    + QByteArray::number(y) + " 300 " + QByteArray::number(y + 20) + "] /P "
                    + QByteArray::number(firstPage + p) + " 0 R /F 4 /DA (/Helv 10 Tf 0 g)"
                    + (aa.isEmpty() ? QByteArray() : " /AA <<" + aa + " >>") + " >>";
            annots << ref;
            fieldRefs << ref;
            refOf[f.name] = ref;
        }
        pageRefs << QByteArray::number(firstPage + p) + " 0 R";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots.join(' ') + "] >>";
    }
    QList<QByteArray> order;
    // A name that matches no field yields an empty reference, which leaves it out of /CO without
    // any error.
    for (const QString &name : calculationOrder)
        order << refOf.value(name);
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
    objects[1]
        = "<< /Type /Pages /Kids [" + pageRefs.join(' ') + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects[2] = "<< /Fields [" + fieldRefs.join(' ') + "] /CO [" + order.join(' ')
        + "] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 10 Tf 0 g) >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    // The widgets were numbered after the pages, so they have to be appended after them here as
    // well, or every reference to them would point at the wrong object.
    return qwtest::pdfFromObjects(objects + widgets, "%PDF-1.7\n");
}

// Fills the form in MuPDF (field=value, in order), prints every value after
// the calculations and saves.
const char *FillScript = R"(
var doc = new PDFDocument(scriptArgs[0]);
doc.enableJS();
var pages = [], byName = {}, names = [];
for (var p = 0; p < doc.countPages(); ++p) {
    pages.push(doc.loadPage(p));
    var widgets = pages[p].getWidgets();
    for (var i = 0; i < widgets.length; ++i) {
        byName[widgets[i].getLabel()] = widgets[i];
        names.push(widgets[i].getLabel());
    }
}
for (var a = 2; a < scriptArgs.length; ++a) {
    var at = scriptArgs[a].indexOf("=");
    byName[scriptArgs[a].substring(0, at)].setTextValue(scriptArgs[a].substring(at + 1));
}
for (var p = 0; p < pages.length; ++p)
    pages[p].update();
for (var n = 0; n < names.length; ++n)
    print(names[n] + "=" + byName[names[n]].getValue());
doc.save(scriptArgs[1]);
)";

// Returns the page's visible text as trimmed lines without the blank ones, so callers can compare
// whole lines. The page number counts from 1, as mutool expects, while loadPage in the fill script
// counts from 0.
QStringList shownLines(const QString &pdf, int page)
{
    QByteArray text;
    qwtest::runTool(QStringLiteral("mutool"), {"draw", "-F", "txt", pdf, QString::number(page)}, &text);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(text).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// Scripts come from the facade, go into a PDF, and are run by mutool while it fills the fields.
// The results are then checked twice: the field values it printed, and the text drawn from the
// file it saved.
TEST(OtherReaders, MuPdfRunsOurScripts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
        GTEST_SKIP() << "mutool not installed";

    auto number = MVJavaScriptData::javaScriptDataWithNumberFormat();
    // Without a currency symbol, Total is expected to show as plain 3.75.
    number->setNumberFormatCurrencySymbol(QStringLiteral(""));
    auto numberKeystroke = MVJavaScriptData::javaScriptDataWithNumberFormat();
    numberKeystroke->setIsCheckOnKeyStroke(true);
    // The operations, as the results below show for A=1.5 and B=2.25: 0 smallest, 1 sum, 2
    // product, 3 average, 4 largest.
    auto evaluate = [](qint64 operation) {
        auto d = MVJavaScriptData::javaScriptDataWithEvaluate();
        d->setCalculateEvaluateType(operation);
        d->setEvaluateFields({QStringLiteral("A"), QStringLiteral("B")});
        return d->javaScriptString();
    };
    auto simplified = MVJavaScriptData::javaScriptDataWithSimplifiedField();
    // Tells precedence apart: 1.5 + 2.25 * 2 is 6, while working from left to right would give
    // 7.5.
    simplified->setExpression(QStringLiteral("A+B*2"));
    simplified->setSimplelifieldFields({QStringLiteral("Simp")});
    // Both limits are on but only the upper one is given a value; 3 has to pass and 9 has to
    // exceed 5.
    auto range = MVJavaScriptData::javaScriptDataWithValidateRange();
    range->setHasValidateRangeMin(true);
    range->setHasValidateRangeMax(true);
    range->setValidateRangeMaxValue(5);
    // Sets the flag on the very object it is handed, since the pointer is shared. Each call
    // therefore needs an object of its own, or the format script taken from the same object would
    // turn into the keystroke one.
    auto keystroke = [](Data d) {
        d->setIsCheckOnKeyStroke(true);
        return d->javaScriptString();
    };
    // Makes a new object per call, so the keystroke and the format script of one field do not
    // share state. The time and special helpers do the same.
    auto date = [] {
        auto d = MVJavaScriptData::javaScriptDataWithDateFormat();
        d->setDateFormatString(QStringLiteral("yyyy-mm-dd"));
        return d;
    };
    auto time = [] {
        auto d = MVJavaScriptData::javaScriptDataWithTimeFormat();
        d->setTimeFormatStyle(1);
        return d;
    };
    auto special = [](qint64 kind) {
        auto d = MVJavaScriptData::javaScriptDataWithSpecialFormat();
        d->setSpecialFormatType(kind);
        return d;
    };
    const QString numberText = number->javaScriptString(), numberKey = numberKeystroke->javaScriptString();
    ASSERT_EQ(numberText, QStringLiteral("AFNumber_Format(2, 0, 0, 0, \"\", true);"));

    // Page 1: calculations and a range; pages 2-6: one of our formats beside
    // the same function written by hand, fed the same value.
    const QList<QList<Field>> pages = {
        {{"A", {{"K", numberKey}}},
         {"B", {{"K", numberKey}}},
         {"Total", {{"C", evaluate(1)}, {"F", numberText}}},
         {"Avg", {{"C", evaluate(3)}}},
         {"Prd", {{"C", evaluate(2)}}},
         {"Min", {{"C", evaluate(0)}}},
         {"Max", {{"C", evaluate(4)}}},
         {"Simp", {{"C", simplified->javaScriptString()}}},
         {"R", {{"V", range->javaScriptString()}}}},
        {{"P",
          {{"K", keystroke(MVJavaScriptData::javaScriptDataWithPercentageFormat())},
           {"F", MVJavaScriptData::javaScriptDataWithPercentageFormat()->javaScriptString()}}},
         {"PRef", {{"F", "AFPercent_Format(2,0)"}}}},
        {{"D", {{"K", keystroke(date())}, {"F", date()->javaScriptString()}}},
         {"DRef", {{"F", "AFDate_FormatEx('yyyy-mm-dd')"}}}},
        {{"T", {{"K", keystroke(time())}, {"F", time()->javaScriptString()}}}, {"TRef", {{"F", "AFTime_Format(1)"}}}},
        {{"Z", {{"F", special(0)->javaScriptString()}}}, {"ZRef", {{"F", "AFSpecial_Format(0)"}}}},
        {{"Z4", {{"K", keystroke(special(1))}, {"F", special(1)->javaScriptString()}}},
         {"Z4Ref", {{"F", "AFSpecial_Format(1)"}}}},
    };
    QTemporaryDir dir;
    const QString in = dir.filePath("scripts.pdf"), out = dir.filePath("filled.pdf"), js = dir.filePath("fill.js");
    QFile pdf(in), script(js);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly) && script.open(QIODevice::WriteOnly));
    pdf.write(formPdf(pages, {"Total", "Avg", "Prd", "Min", "Max", "Simp"}));
    script.write(FillScript);
    // Both files must be closed before mutool starts, so that everything buffered has reached the
    // disk.
    pdf.close();
    script.close();

    QByteArray printed, errors;
    // The script sees the arguments after its own path: the input, the output, then the
    // assignments in order. R is set twice on purpose: 3 is accepted first, so that the refused 9
    // has a value to fall back to. Calculated fields are not assigned.
    const int rc = qwtest::runTool(QStringLiteral("mutool"),
                                   {"run", js, in, out, "A=1.5", "B=2.25", "R=3", "R=9", "P=0.25", "PRef=0.25",
                                    "D=2024-3-5", "DRef=2024-3-5", "T=13:45", "TRef=13:45", "Z=123456789",
                                    "ZRef=123456789", "Z4=123456789", "Z4Ref=123456789"},
                                   &printed, &errors);
    ASSERT_EQ(rc, 0) << errors.toStdString();
    qwtest::keepOutput(out, QStringLiteral("fieldscript-mupdf-filled.pdf"));
    QMap<QString, QString> value;
    for (const QByteArray &line : printed.split('\n'))
        if (const qsizetype at = line.indexOf('='); at > 0)
            value[QString::fromUtf8(line.left(at))] = QString::fromUtf8(line.mid(at + 1));

    // Calculations, in MuPDF's number form.
    EXPECT_EQ(value["Total"], "3.75");
    // (1.5 + 2.25) / 2; this field has no format script, so all three decimals stay.
    EXPECT_EQ(value["Avg"], "1.875");
    EXPECT_EQ(value["Prd"], "3.375");
    EXPECT_EQ(value["Min"], "1.5");
    EXPECT_EQ(value["Max"], "2.25");
    EXPECT_EQ(value["Simp"], "6");
    // The range refused 9 and kept 3.
    EXPECT_EQ(value["R"], "3");

    // What the saved file shows: the number format's two places...
    const QStringList first = shownLines(out, 1);
    // The comparison is with whole lines, so "3" is not satisfied by "3.75".
    for (const char *shown : {"1.5", "2.25", "3.75", "1.875", "3.375", "6", "3"})
        EXPECT_TRUE(first.contains(shown)) << shown << " not in " << first.join(" | ").toStdString();
    // ...and each format shows what the same function written by hand shows,
    // which is the value formatted, not as typed.
    const struct {
        int page;
        const char *typed;
        const char *expected; // null: as the hand-written one only
    } formats[] = {{2, "0.25", nullptr},
                   {3, "2024-3-5", "2024-03-05"},
                   {4, "13:45", "1:45 pm"},
                   {5, "123456789", "12345"},
                   {6, "123456789", "12345-6789"}};
    for (const auto &f : formats) {
        SCOPED_TRACE(f.page);
        const QStringList lines = shownLines(out, f.page);
        // The two lines are indexed below, so any other count ends the test here, and later pages
        // go unchecked.
        ASSERT_EQ(lines.size(), 2) << lines.join(" | ").toStdString();
        EXPECT_EQ(lines[0], lines[1]);
        // Equality alone would also hold if neither format had run and both fields showed the
        // typed text.
        EXPECT_NE(lines[0], f.typed);
        if (f.expected) {
            EXPECT_EQ(lines[0], f.expected);
        }
    }
}

} // namespace other_readers_tests
