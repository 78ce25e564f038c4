// Font names as the text system gives them (PostScript, full and family
// names) embed the face the system has under that name; the standard fonts
// reach a document only when used. Checked from outside with fc-match,
// pdffonts and qpdf.

#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFFontManager.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace font_names_tests {

using namespace modeldoc;

namespace {

struct Opened {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFFontManager> fonts;

    explicit Opened(const QString &path = QString())
    {
        QString in = path;
        if (in.isEmpty()) {
            in = dir.filePath(QStringLiteral("in.pdf"));
            // Fonts made here are named by no page yet; keep them in saves.
            writeFile(in, makePdf({PageSetup{}}, QStringLiteral("1.7"), keepNewObjects()));
        }
        doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(in, 0), QString()) == GXPDFDocument::Opened)
            fonts = doc->resourceManager()->fontManager();
    }
    QString save(const QString &name)
    {
        const QString out = dir.filePath(name);
        return doc->saveToPathSecurityProgress(out, nullptr, nullptr) ? out : QString();
    }
};

QJsonObject objectsOf(const QString &path)
{
    QByteArray json;
    if (qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), path}, &json) != 0)
        return {};
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
}

QJsonObject valueOf(const QJsonValue &entry)
{
    const QJsonObject e = entry.toObject();
    return e.contains(QStringLiteral("stream")) ? e.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject()
                                                : e.value(QStringLiteral("value")).toObject();
}

// BaseFont names of the saved file's font dictionaries (descendants left out).
QStringList baseFonts(const QJsonObject &objects)
{
    QStringList names;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject dict = valueOf(it.value());
        const QString subtype = dict.value(QStringLiteral("/Subtype")).toString();
        if (dict.value(QStringLiteral("/Type")).toString() == QLatin1String("/Font") && !subtype.startsWith("/CIDFont"))
            names << dict.value(QStringLiteral("/BaseFont")).toString();
    }
    names.sort();
    return names;
}

// pdffonts lists the fonts of page resources: a copy of the file whose first
// page lists every font of the subtype, then pdffonts' names and embedded column.
QMap<QString, QString> pdffontsOfType0(const QString &saved, const QString &withFonts,
                                       const QString &subtype = QStringLiteral("/Type0"))
{
    const QJsonObject objects = objectsOf(saved);
    QJsonObject fontMap;
    QString pageKey;
    QJsonObject page;
    int n = 0;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject dict = valueOf(it.value());
        if (dict.value(QStringLiteral("/Subtype")).toString() == subtype)
            fontMap.insert(QStringLiteral("/Fq%1").arg(++n), it.key().mid(4));
        if (dict.value(QStringLiteral("/Type")).toString() == QLatin1String("/Page") && pageKey.isEmpty()) {
            pageKey = it.key();
            page = dict;
        }
    }
    page.insert(QStringLiteral("/Resources"), QJsonObject{{QStringLiteral("/Font"), fontMap}});
    const QJsonObject update{{QStringLiteral("qpdf"),
                              QJsonArray{QJsonObject{{QStringLiteral("jsonversion"), 2}},
                                         QJsonObject{{pageKey, QJsonObject{{QStringLiteral("value"), page}}}}}}};
    const QString json = withFonts + QStringLiteral(".json");
    writeFile(json, QJsonDocument(update).toJson());
    QMap<QString, QString> listed;
    if (qpdf({saved, QStringLiteral("--update-from-json=") + json, withFonts}) != 0)
        return listed;
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("pdffonts"), {withFonts}, &out) != 0)
        return listed;
    // Columns as wide as the dashes under the header; names may hold spaces.
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return listed;
    QList<qsizetype> starts{0};
    for (qsizetype i = 1; i < lines[1].size(); ++i) {
        if (lines[1][i - 1] == QLatin1Char(' ') && lines[1][i] == QLatin1Char('-'))
            starts << i;
    }
    for (const QString &line : lines.mid(2)) {
        if (starts.size() >= 4 && line.size() > starts[3])
            listed.insert(line.left(starts[1]).trimmed(), line.mid(starts[3], 3).trimmed()); // name, emb
    }
    return listed;
}

QString fcMatchPostScriptName(const QString &name)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{postscriptname}"),
                                                  QStringLiteral(":postscriptname=") + name},
                    &out);
    return QString::fromUtf8(out).trimmed();
}

} // namespace

TEST(FontNames, PostScriptNamesEmbedTheFaceOfThatName)
{
    Opened f;
    ASSERT_TRUE(f.fonts);
    const QStringList names = {QStringLiteral("LiberationSans-Bold"), QStringLiteral("DejaVuSans-Bold"),
                               QStringLiteral("LiberationSerif-Italic")};
    QStringList expected;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString face = fcMatchPostScriptName(name);
        ASSERT_FALSE(face.isEmpty());
        auto font = f.fonts->fontWithNSFont(name);
        ASSERT_TRUE(font);
        ASSERT_TRUE(font->externalFont());
        EXPECT_EQ(face, font->externalFont()->postScriptName());
        expected << font->baseFont();
    }
    const QString saved = f.save(QStringLiteral("postscript-names.pdf"));
    ASSERT_FALSE(saved.isEmpty());
    const QString withFonts = f.dir.filePath(QStringLiteral("postscript-names-on-page.pdf"));
    const QMap<QString, QString> listed = pdffontsOfType0(saved, withFonts);
    qwtest::keepOutput(saved);
    qwtest::keepOutput(withFonts);
    expected.removeDuplicates();
    for (const QString &face : expected) {
        SCOPED_TRACE(face.toStdString());
        QString found;
        for (auto it = listed.begin(); it != listed.end(); ++it) {
            if (it.key().section(QLatin1Char('+'), -1) == face)
                found = it.value();
        }
        EXPECT_EQ("yes", found.toStdString()) << QStringList(listed.keys()).join(", ").toStdString();
    }
}

// The 14 standard names mean the standard fonts, unembedded; embedded all
// the same, they are the metric-compatible faces fontconfig names for their
// families, in the named weight and slant.
TEST(FontNames, StandardNamesMeanTheirFaces)
{
    Opened f;
    ASSERT_TRUE(f.fonts);
    const QStringList names = GXPDFFontManager::standardFontNames();
    ASSERT_EQ(14, names.size());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        auto font = f.fonts->fontWithNSFont(name);
        ASSERT_TRUE(font);
        EXPECT_EQ(name, font->baseFont());
    }
    const QString saved = f.save(QStringLiteral("standard-names.pdf"));
    ASSERT_FALSE(saved.isEmpty());
    const QString withFonts = f.dir.filePath(QStringLiteral("standard-names-on-page.pdf"));
    const QMap<QString, QString> listed = pdffontsOfType0(saved, withFonts, QStringLiteral("/Type1"));
    qwtest::keepOutput(withFonts);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ("no", listed.value(name).toStdString()) << QStringList(listed.keys()).join(", ").toStdString();
    }

    Opened g;
    ASSERT_TRUE(g.fonts);
    // The face is whatever this machine's fontconfig answers for the family
    // the name stands for, in its weight and slant (Liberation on a bare
    // system, Nimbus where the URW fonts are installed): fc-match is asked
    // what the engine asks.
    const struct {
        const char *name;
        const char *pattern; // family, fontconfig weight (80 regular, 200 bold) and slant (0, 100 italic)
    } forced[] = {
        {"Times-Roman", "Times:weight=80:slant=0:outline=True"},
        {"Helvetica-Bold", "Helvetica:weight=200:slant=0:outline=True"},
        {"Courier-Oblique", "Courier:weight=80:slant=100:outline=True"},
    };
    QStringList expected;
    for (const auto &c : forced) {
        ASSERT_TRUE(g.fonts->addLocalFontVertical(QFont(QString::fromLatin1(c.name)), false)) << c.name;
        QByteArray face;
        ASSERT_EQ(0, qwtest::runTool(QStringLiteral("fc-match"),
                                     {QStringLiteral("--format"), QStringLiteral("%{family[0]} %{style[0]}"),
                                      QString::fromLatin1(c.pattern)},
                                     &face));
        expected << QString::fromUtf8(face).trimmed();
    }
    const QString embedded = g.save(QStringLiteral("standard-names-embedded.pdf"));
    ASSERT_FALSE(embedded.isEmpty());
    qwtest::keepOutput(embedded);
    QStringList faces;
    const QJsonObject objects = objectsOf(embedded);
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // TrueType programs are FontFile2, CFF and OpenType ones FontFile3.
        const QJsonObject descriptor = valueOf(it.value());
        QString program = descriptor.value(QStringLiteral("/FontFile2")).toString();
        if (program.isEmpty())
            program = descriptor.value(QStringLiteral("/FontFile3")).toString();
        if (program.isEmpty())
            continue;
        const QString file = g.dir.filePath(QStringLiteral("program-%1.font").arg(faces.size()));
        QByteArray bytes;
        ASSERT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"),
                                     {QStringLiteral("--show-object=") + program.section(QLatin1Char(' '), 0, 0),
                                      QStringLiteral("--filtered-stream-data"), embedded},
                                     &bytes));
        ASSERT_TRUE(writeFile(file, bytes));
        QByteArray face;
        qwtest::runTool(QStringLiteral("fc-scan"),
                        {QStringLiteral("--format"), QStringLiteral("%{family[0]} %{style[0]}"), file}, &face);
        faces << QString::fromUtf8(face).trimmed();
    }
    faces.sort();
    expected.sort();
    EXPECT_EQ(expected, faces);
}

TEST(FontNames, TraitsOfTheNamedFace)
{
    const struct {
        const char *name;
        qint64 trait;
    } cases[] = {
        {"DejaVu Sans", 0},          {"DejaVuSans-Bold", 2},       {"DejaVu Sans Bold", 2},
        {"LiberationSerif-Italic", 1}, {"LiberationSans-BoldItalic", 3}, {"LiberationSerif-BoldItalic", 3},
        {"DejaVuSansMono", 0},       {"DejaVuSansMono-Bold", 2},    {"LiberationMono-Italic", 1},
        {"No Such Font Family", 0},  {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.trait, GXPDFFontManager::fontTrait(QString::fromLatin1(c.name)));
    }
}

TEST(FontNames, StandardFontsAreAddedWhenFirstUsedAndReused)
{
    Opened f;
    ASSERT_TRUE(f.fonts);
    EXPECT_EQ(14, f.fonts->standardFontNamesOfDocument().size());
    EXPECT_TRUE(f.fonts->isStandardFont(QStringLiteral("Courier")));
    // Only the page's own Helvetica (no encoding) is saved.
    const QString plain = f.save(QStringLiteral("no-standard-fonts.pdf"));
    ASSERT_FALSE(plain.isEmpty());
    qwtest::keepOutput(plain);
    EXPECT_EQ(QStringList{QStringLiteral("/Helvetica")}, baseFonts(objectsOf(plain)));

    // A fresh document: a save drops references to objects not made yet.
    Opened g;
    ASSERT_TRUE(g.fonts);
    auto bold = g.fonts->fontWithNSFont(QStringLiteral("Helvetica-Bold"));
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold, g.fonts->fontWithNSFont(QStringLiteral("Helvetica-Bold")));
    const QString once = g.save(QStringLiteral("one-standard-font.pdf"));
    qwtest::keepOutput(once);
    EXPECT_EQ((QStringList{QStringLiteral("/Helvetica"), QStringLiteral("/Helvetica-Bold")}), baseFonts(objectsOf(once)));

    // A later session asks for the font again: the saved dictionary is used.
    Opened again(once);
    ASSERT_TRUE(again.fonts);
    auto reused = again.fonts->fontWithNSFont(QStringLiteral("Helvetica-Bold"));
    ASSERT_TRUE(reused);
    EXPECT_EQ("Helvetica-Bold", reused->baseFont());
    const QString twice = again.save(QStringLiteral("standard-font-reused.pdf"));
    qwtest::keepOutput(twice);
    EXPECT_EQ((QStringList{QStringLiteral("/Helvetica"), QStringLiteral("/Helvetica-Bold")}), baseFonts(objectsOf(twice)));
}

} // namespace font_names_tests
