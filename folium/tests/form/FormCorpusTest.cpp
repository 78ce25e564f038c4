// Form files nobody here wrote: the page fields of every page match qpdf's
// view of the form widget by widget, every property reads for its kind, and
// an unedited save keeps the form and every widget dictionary.

#include "FormFixtures.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace form_corpus_tests {

using namespace formfix;

namespace {

struct FormFileEntry {
    QString path;
    // Counts widgets as they are listed page by page, so one that sits on two pages counts twice.
    int fields = 0;
};

// An unreadable or malformed manifest gives an empty list, which the test turns into a skip.
// Entries with a zero or absent "fields" are left out, since toInt() answers 0 for both.
QList<FormFileEntry> formFiles()
{
    QFile f(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<FormFileEntry> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        if (o.value("fields").toInt() > 0)
            out << FormFileEntry{qwtest::corpusPath(QStringLiteral("pdf/") + o.value("name").toString()),
                                 o.value("fields").toInt()};
    }
    return out;
}

// References differ between a file and its saved copy: compare without them.
QJsonValue withoutRefs(const QJsonValue &value)
{
    // qpdf puts "u:" before text strings, so a field value that happens to read "12 0 R" arrives
    // as "u:12 0 R" and is not taken for a reference.
    static const QRegularExpression ref(QStringLiteral("^\\d+ \\d+ R$"));
    if (value.isString())
        return ref.match(value.toString()).hasMatch() ? QJsonValue(QStringLiteral("ref")) : value;
    // The engine writes reals in single precision.
    if (value.isDouble())
        return std::round(value.toDouble() * 1e2) / 1e2;
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out << withoutRefs(v);
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        // "object" and "parent" without a slash are qpdf's own keys in its form summary and hold
        // object numbers. A PDF dictionary's /Parent has a slash, so it stays, with its reference
        // reduced to "ref".
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "object" && it.key() != "parent")
                out.insert(it.key(), withoutRefs(it.value()));
        return out;
    }
    return value;
}

// The widget dictionaries of each page's /Annots, in order, without references.
QJsonArray widgetsByPage(const QJsonObject &json)
{
    QJsonArray pages;
    for (const QJsonValue &p : json.value("pages").toArray()) {
        QJsonArray widgets;
        const QJsonObject page = qpdfObject(json, p.toObject().value("object").toString());
        // /Annots is either an array in the page or a reference to one. The reference is resolved
        // by hand because qpdfObject() answers only dictionaries and would turn the array into an
        // empty object.
        QJsonValue annots = page.value("/Annots");
        if (annots.isString())
            annots = json.value("qpdf").toArray().at(1).toObject().value("obj:" + annots.toString()).toObject().value(
                "value");
        for (const QJsonValue &a : annots.toArray()) {
            const QJsonObject annot = a.isString() ? qpdfObject(json, a.toString()) : a.toObject();
            if (annot.value("/Subtype").toString() == "/Widget")
                widgets << withoutRefs(annot);
        }
        // Pages without widgets add an empty array, so that equal positions mean equal pages when
        // two files are compared.
        pages << widgets;
    }
    return pages;
}

// Derives the kind from the field type and flag bits, independently of the code under test; the
// numbers must agree with what GXPDFPageField::kind() answers. For buttons, bit 16 is tested
// before bit 15: 65536 gives 1, a push button, while the fixture's 33603584 has only bit 15 of the
// two and gives 3, a radio button. Neither bit means a check box, 2.
quint32 kindOf(const QJsonObject &field)
{
    const QString type = field.value("fieldtype").toString();
    const qint64 flags = field.value("fieldflags").toInteger();
    if (type == "/Btn")
        return (flags & (1 << 16)) ? 1 : (flags & (1 << 15)) ? 3 : 2;
    if (type == "/Ch")
        return (flags & (1 << 17)) ? 4 : 5;
    if (type == "/Tx")
        return 6;
    if (type == "/Sig")
        return 7;
    return 0;
}

} // namespace

TEST(FormCorpus, PageFieldsMatchQpdfAndSurviveAnUneditedSave)
{
    const QList<FormFileEntry> files = formFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "corpus not present";
    QTemporaryDir dir;
    QStringList failing;
    for (const FormFileEntry &entry : files) {
        SCOPED_TRACE(entry.path.toStdString());
        // Each failed expectation adds a part to the test's result, so a higher total after this
        // file's checks means that this file failed, whatever happened to earlier ones.
        const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        auto doc = openDocument(entry.path);
        // An ASSERT leaves the whole test: the remaining files are not read and the closing list
        // of failing files is not reached.
        ASSERT_TRUE(doc) << "does not open";
        const QJsonObject json = qpdfJson(entry.path);
        // qpdf's widgets by object number: name, kind, page.
        QMap<quint64, QJsonObject> byObject;
        // Keyed by object number, the part before the first space: "12 0 R" becomes 12. Page
        // fields are matched to it through ID().
        for (const QJsonObject &field : qpdfFields(json))
            byObject.insert(field.value("annotation").toObject().value("object").toString().section(' ', 0, 0).toULongLong(),
                            field);
        // A widget shared by several pages is on each; qpdf names one page for it.
        QMap<quint64, QList<int>> pagesOf;
        QList<QPair<std::shared_ptr<GXPDFPageField>, int>> listed;
        // All pages are collected before anything is compared, because the page check below needs
        // to know every page a widget is on.
        for (int i = 0; i < doc->pageManager()->count(); ++i) {
            auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i));
            ASSERT_TRUE(list);
            for (const auto &field : list->pageFields()) {
                listed.append({field, i});
                pagesOf[field->ID()] << i;
            }
        }
        const int count = int(listed.size());
        for (const auto &[field, i] : listed) {
            EXPECT_NO_THROW(readEveryProperty(*field));
            if (!byObject.contains(field->ID()))
                continue; // a direct widget: qpdf names no object
            const QJsonObject theirs = byObject.value(field->ID());
            EXPECT_EQ(theirs.value("fullname").toString(), field->name()) << "widget " << field->ID();
            EXPECT_EQ(kindOf(theirs), field->kind()) << "widget " << field->ID();
            // Page indexes count from 0 and qpdf's positions from 1, so a widget on page index 0
            // must be reported at 1.
            if (pagesOf.value(field->ID()).size() == 1)
                EXPECT_EQ(theirs.value("pageposfrom1").toInt(), i + 1) << "widget " << field->ID();
            else
                EXPECT_TRUE(pagesOf.value(field->ID()).contains(theirs.value("pageposfrom1").toInt() - 1));
        }
        EXPECT_EQ(entry.fields, count);
        const QString out = dir.filePath(QFileInfo(entry.path).fileName());
        ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        const QJsonObject saved = qpdfJson(out);
        EXPECT_EQ(withoutRefs(json.value("acroform")), withoutRefs(saved.value("acroform")));
        // Compared page by page and in /Annots order, so a save that drops, reorders or alters a
        // widget shows up even if the form summary is unchanged.
        EXPECT_EQ(widgetsByPage(json), widgetsByPage(saved));
        // Keeping the output has to come before the removal below, which runs for passing and
        // failing files alike so that saved copies don't pile up in the temporary directory.
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
            qwtest::keepOutput(out);
        QFile::remove(out);
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore)
            failing << QFileInfo(entry.path).fileName();
    }
    EXPECT_TRUE(failing.isEmpty()) << "failing files: " << failing.join(", ").toStdString();
}

} // namespace form_corpus_tests
