// Filling fields through GXPDFField, FDF export and import, and the FDF
// command steps (written whole over an existing file; read from a file
// opened for reading only), checked with qpdf and mutool.

#include "FormFixtures.h"
#include "form/GXPDFAcroForm.h"
#include "merge/GXPDFFDocument.h"
#include "form/GXPDFField.h"
#include "form/GXPDFFieldControl.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace field_values_fdf_tests {

using namespace formfix;

namespace {

// /V and the widgets' /AS of the fixture's fields, as qpdf reads a file.
struct Values {
    // Strings stay as qpdf's JSON spells them: text carries a "u:" prefix and names keep their
    // slash, so the combo's value reads "u:3" and the radio's "/b". A key the object lacks reads
    // as an empty string.
    QString text, check, checkAS, radio, combo;
    QStringList radioAS, list;
    QList<int> listI;
    bool operator==(const Values &o) const
    {
        return text == o.text && check == o.check && checkAS == o.checkAS && radio == o.radio && combo == o.combo
            && radioAS == o.radioAS && list == o.list && listI == o.listI;
    }
};

// The object numbers are those formPdf() hands out by list order, and they are looked up in saved
// files too, so this works only while a save keeps the numbering. Reordering the objects in
// formPdf() means changing the references here.
Values valuesOf(const QString &file)
{
    const QJsonObject json = qpdfJson(file);
    Values v;
    v.text = qpdfObject(json, "5 0 R").value("/V").toString();
    v.check = qpdfObject(json, "6 0 R").value("/V").toString();
    v.checkAS = qpdfObject(json, "6 0 R").value("/AS").toString();
    v.radio = qpdfObject(json, "7 0 R").value("/V").toString();
    // The radio's /V sits on the parent, object 7, while each kid has its own /AS. The order a, b,
    // c gives radioAS its meaning.
    for (const char *kid : {"8 0 R", "9 0 R", "10 0 R"})
        v.radioAS << qpdfObject(json, kid).value("/AS").toString();
    v.combo = qpdfObject(json, "11 0 R").value("/V").toString();
    const QJsonObject list = qpdfObject(json, "12 0 R");
    // A /V that is a single string and not an array leaves the list empty, because toArray()
    // answers an empty array for it.
    for (const QJsonValue &e : list.value("/V").toArray())
        v.list << e.toString();
    for (const QJsonValue &e : list.value("/I").toArray())
        v.listI << e.toInt();
    return v;
}

// Goes through the underlying fields and not the page fields. The dotted name makes a two-level
// field, which the FDF tests rely on: it is exported as "person" with a kid "name". Radio control
// 1 is the second kid, on state "b".
void fill(FormFile &f)
{
    f.at(Text).setName(QStringLiteral("person.name"));
    f.at(Text).field()->setValue(QStringLiteral("Jane Doe"));
    EXPECT_TRUE(f.at(Check).field()->checkControlIsChecked(0, true));
    EXPECT_TRUE(f.at(RadioB).field()->checkControlIsChecked(1, true));
    f.at(Combo).field()->setSelectedIndex(2);
    f.at(List).field()->setMultiSelectIndexes({0, 2});
}

// What fill() must leave in a saved file. Index 2 of the combo is the option [(3) (three)], whose
// export value comes first, hence "u:3" and not "three". List indexes 0 and 2 are red and blue,
// kept in /V by value and in /I by index.
const Values kFilled = {"u:Jane Doe", "/Yes", "/Yes", "/b", "u:3", {"/Off", "/b", "/Off"}, {"u:red", "u:blue"}, {0, 2}};

// Moves on by one byte after each hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int count(const QByteArray &haystack, const QByteArray &needle)
{
    int n = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++n;
    return n;
}

// A file that can't be opened gives the same empty array as an empty file, so callers have to
// check for content they expect.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Null stands for three failures alike: no stream for the path, no document object, or open()
// refusing the bytes. The refusal tests below depend on getting null for a missing file as well as
// for the wrong file type.
std::shared_ptr<GXPDFFDocument> openFdf(const QString &path)
{
    auto stream = GXPDFStream::pdfObjectMode(path, 0);
    auto fdf = GXPDFFDocument::pdfObject();
    return stream && fdf && fdf->open(stream) ? fdf : nullptr;
}

} // namespace

TEST(FieldValuesFdf, FilledValuesSaveWithOneRadioOn)
{
    FormFile f;
    // The FormFile constructor reports no failure; it just leaves the field list empty. This check
    // stops the test there, before at() is used on widgets that were never loaded.
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    fill(f);
    EXPECT_EQ(QStringLiteral("Jane Doe"), f.at(Text).field()->value());
    EXPECT_EQ((QList<qint64>{0, 2}), f.at(List).field()->multiSelectIndexes());
    EXPECT_EQ(2, f.at(Combo).field()->selectedIndex());
    // The three radio widgets share one field, so asking through RadioA lists every control,
    // including the one that was switched on through RadioB.
    const auto radios = f.at(RadioA).field()->controls();
    ASSERT_EQ(3, radios.size());
    EXPECT_EQ((QList<bool>{false, true, false}),
              (QList<bool>{radios[0]->isChecked(), radios[1]->isChecked(), radios[2]->isChecked()}));
    const QString out = f.save(QStringLiteral("filled.pdf"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_TRUE(valuesOf(out) == kFilled);
    // Unchecking the checked radio turns the group off.
    EXPECT_TRUE(f.at(RadioB).field()->checkControlIsChecked(1, false));
    // The field's own getter answers the name without its slash, unlike the "/Off" that qpdf shows
    // for the same state.
    EXPECT_EQ(QStringLiteral("Off"), f.at(RadioB).field()->value());
}

TEST(FieldValuesFdf, ExportResetImportRoundTrip)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    fill(f);
    auto form = GXPDFAcroForm::pdfObject(f.doc.get());
    const QString fdfPath = f.path(QStringLiteral("data.fdf"));
    // An older file at the path is replaced, not appended to.
    ASSERT_TRUE(writeFile(fdfPath, "%PDF-1.4\nold bytes\n%%EOF\n"));
    // The path given here is the file specification that the /F check further down looks for in
    // the exported file.
    auto fdf = form->exportToFDFSimpleFileSpec(fdfPath, true);
    ASSERT_TRUE(fdf);
    ASSERT_TRUE(fdf->saveAsPath(fdfPath));
    qwtest::keepOutput(fdfPath);
    const QByteArray bytes = readAll(fdfPath);
    EXPECT_TRUE(bytes.startsWith("%FDF-"));
    // The old file ended in an %%EOF of its own, so appending to it would give a count of 2, and
    // the first bytes would still be "%PDF-".
    EXPECT_EQ(1, count(bytes, "%%EOF"));

    // Outside readers: qpdf (exit 3 for the FDF header) and mutool.
    int rc = -1;
    const QJsonObject json = qpdfJson(fdfPath, &rc);
    EXPECT_EQ(3, rc);
    EXPECT_FALSE(json.isEmpty());
    QByteArray shown;
    ASSERT_EQ(0, qwtest::runTool("mutool", {"show", fdfPath, "trailer/Root/FDF/Fields"}, &shown));
    // Blanks are removed from both sides before comparing, so "/V(Jane Doe)" is looked for as
    // "/V(JaneDoe)" and mutool's line breaks and indentation don't matter.
    for (const char *expected : {"/T(person)", "/T(name)", "/V(Jane Doe)", "/T(check)", "/V/Yes", "/T(radio)",
                                 "/V/b", "/T(combo)", "/V(3)", "/T(list)", "/V[(red)(blue)]"})
        EXPECT_TRUE(shown.simplified().replace(" ", "").contains(QByteArray(expected).replace(" ", "")))
            << expected << "\n" << shown.toStdString();
    QByteArray file;
    qwtest::runTool("mutool", {"show", fdfPath, "trailer/Root/FDF/F"}, &file);
    EXPECT_TRUE(file.contains("data.fdf")) << file.toStdString();

    // Reset, then import into the reset form.
    EXPECT_TRUE(form->resetForm());
    const QString reset = f.save(QStringLiteral("reset.pdf"));
    const Values cleared = valuesOf(reset);
    EXPECT_EQ(QStringLiteral("/Off"), cleared.radio);
    EXPECT_TRUE(cleared.text.isEmpty() && cleared.list.isEmpty());
    auto data = openFdf(fdfPath);
    ASSERT_TRUE(data);
    EXPECT_TRUE(form->importFromFDF(data));
    const QString imported = f.save(QStringLiteral("imported.pdf"));
    // Comparing with the whole of kFilled asks more of the import than setting /V: the widgets'
    // /AS and the list's /I have to be back in step with it.
    EXPECT_TRUE(valuesOf(imported) == kFilled);
}

TEST(FieldValuesFdf, HandWrittenFdfChangesOnlyValues)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    // Renamed before the "before" copy is saved, so the new name is in both files compared at the
    // end. It also gives the person/name pair in the FDF below a field to match.
    f.at(Text).setName(QStringLiteral("person.name"));
    const QString before = f.save(QStringLiteral("before.pdf"));
    const QString target = f.path(QStringLiteral("never-opened.pdf"));
    // Every entry mixes a value with something the import has to leave alone: scripts, actions,
    // flags, an appearance, options and a file name in /F. The combo's value fits no option and
    // "nobody" names no field. There is no cross-reference table either, so it opens only with a
    // reader that can do without one.
    const QByteArray fdf =
        "%FDF-1.2\n1 0 obj\n<< /FDF << /F (" + target.toUtf8()
        + ") /JavaScript << /Before (app.alert\\(1\\)) >> /Fields [\n"
          "<< /T (person) /Kids [ << /T (name) /V (Mary) /AA << /K << /S /JavaScript /JS (x) >> >> >> ] >>\n"
          "<< /T (check) /V /Yes /Ff 1 /A << /S /JavaScript /JS (app.alert\\(2\\)) >> >>\n"
          "<< /T (radio) /V /c /AP << /N << /c 2 0 R >> >> >>\n"
          "<< /T (list) /V [(green) (blue)] /Opt [(x) (y)] >>\n"
          "<< /T (combo) /V (not an option) >>\n"
          "<< /T (nobody) /V (lost) >>\n"
          "] >> >>\nendobj\n2 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"
          "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    const QString fdfPath = f.path(QStringLiteral("hand.fdf"));
    ASSERT_TRUE(writeFile(fdfPath, fdf));
    // Read-only files import: the import opens its file for reading only.
    QFile::setPermissions(fdfPath, QFileDevice::ReadOwner);
    auto data = openFdf(fdfPath);
    ASSERT_TRUE(data);
    auto form = GXPDFAcroForm::pdfObject(f.doc.get());
    EXPECT_TRUE(form->importFromFDF(data));
    const QString out = f.save(QStringLiteral("hand.pdf"));
    const Values v = valuesOf(out);
    EXPECT_EQ(QStringLiteral("u:Mary"), v.text);
    EXPECT_EQ(QStringLiteral("/Yes"), v.checkAS);
    EXPECT_EQ(QStringLiteral("/c"), v.radio);
    EXPECT_EQ((QStringList{"/Off", "/Off", "/c"}), v.radioAS);
    EXPECT_EQ((QStringList{"u:green", "u:blue"}), v.list);
    // The indexes follow the form's own options, where green is 1 and blue is 2. The /Opt of the
    // FDF holds only x and y and plays no part.
    EXPECT_EQ((QList<int>{1, 2}), v.listI);
    EXPECT_TRUE(v.combo.isEmpty()) << "a value that fits no option is skipped";
    // The FDF's /F names this path; importing must not create a file there.
    EXPECT_FALSE(QFile::exists(target));
    // Nothing but values changed: flags, options, actions and appearances as before.
    const QJsonObject was = qpdfJson(before), now = qpdfJson(out);
    for (const char *ref : {"5 0 R", "6 0 R", "7 0 R", "8 0 R", "9 0 R", "10 0 R", "11 0 R", "12 0 R"}) {
        SCOPED_TRACE(ref);
        QJsonObject a = qpdfObject(was, ref), b = qpdfObject(now, ref);
        // These three keys carry the value and the state derived from it. Whatever remains must be
        // equal, with references compared as text such as "16 0 R", so both saves have to number
        // their objects alike.
        for (const char *key : {"/V", "/AS", "/I"}) {
            a.remove(key);
            b.remove(key);
        }
        EXPECT_EQ(a, b);
    }
}

TEST(FieldValuesFdf, MissingFilesStayMissingAndBadFdfIsRefused)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    const QString missing = f.path(QStringLiteral("missing.fdf"));
    EXPECT_FALSE(openFdf(missing));
    // Opening for reading must not leave an empty file behind at the path.
    EXPECT_FALSE(QFile::exists(missing));
    // A PDF is no FDF; an FDF without /FDF imports nothing.
    const QString notFdf = f.path(QStringLiteral("in.pdf"));
    EXPECT_FALSE(openFdf(notFdf));
    const QString empty = f.path(QStringLiteral("empty.fdf"));
    // Header and trailer are in order and only the root's /FDF entry is absent, so the open
    // succeeds and it is the import that answers false.
    ASSERT_TRUE(writeFile(empty, "%FDF-1.2\n1 0 obj\n<< /Other 1 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"));
    auto data = openFdf(empty);
    ASSERT_TRUE(data);
    EXPECT_FALSE(GXPDFAcroForm::pdfObject(f.doc.get())->importFromFDF(data));
}

} // namespace field_values_fdf_tests
