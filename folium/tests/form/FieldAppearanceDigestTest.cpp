// Regenerated field appearances stay byte for byte what they were when the
// digests were recorded: every widget of every corpus form file and of a set
// of fixtures is redrawn through the page field lists and saved; qpdf reads
// each widget's appearance streams (decoded, with their dictionaries,
// object numbers left out) and their SHA-256 is compared with
// tests/data/field_appearance_digests.txt.
//
// Text is measured with the installed fonts, so the digests hold for the
// fonts they were recorded with: the file's first line names them, and with
// other fonts the test skips. QW_RECORD_FIELD_DIGESTS=1 writes the file anew
// (only when a change of the drawing is meant).

#include "FormFixtures.h"
#include "annotation/GXPDFAnnotTextLayout.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "resources/GXPDFFontManager.h"
#include "testsupport/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace field_digest_tests {

using namespace formfix;

namespace {

QString digestFile() { return QStringLiteral(QW_TEST_DATA_DIR "/field_appearance_digests.txt"); }

// The faces the drawing's measurements come from.
QString fontFingerprint()
{
    QStringList faces;
    for (const QString &name : {QStringLiteral("Helvetica"), QStringLiteral("Times"), QStringLiteral("Courier"),
                                QStringLiteral("ZapfDingbats"), GXPDFFontManager::defaultFont().family()}) {
        const QFontInfo info(GXPDFAnnotTextLayout::fontNamed(name, 12));
        faces << info.family() + QLatin1Char('/') + info.styleName();
    }
    return faces.join(QLatin1Char(';')).replace(QLatin1Char(' '), QLatin1Char('_'));
}

struct Input {
    QString name;
    QByteArray pdf;     // a fixture, or empty
    QString path;       // a corpus file
    bool fill = false;  // the fixture's fields are given values first
};

QList<Input> fixtures()
{
    QList<Input> out;
    out << Input{QStringLiteral("fixture-form"), formPdf(), QString(), true};
    // Turned text fields, check boxes and radio buttons, on an upright page
    // and on one turned 90 degrees.
    for (int page : {0, 90}) {
        QList<QByteArray> widgets;
        for (int r : {0, 90, 180, 270}) {
            const QByteArray y = QByteArray::number(100 + r);
            const QByteArray y1 = QByteArray::number(100 + r + 60);
            const QByteArray mk = "/MK << /R " + QByteArray::number(r) + " /BC [0 0 1] /BG [1 1 .8] >>";
            widgets << "/FT /Tx /T (t" + QByteArray::number(r) + ") /Rect [50 " + y + " 90 " + y1
                           + "] /DA (/Helv 10 Tf 0 g) /V (Turned text) " + mk;
            widgets << "/FT /Btn /T (c" + QByteArray::number(r) + ") /Rect [150 " + y + " 170 " + y1
                           + "] /V /Off /AS /Off /MK << /R "
                           + QByteArray::number(r) + " /CA (8) >>";
            widgets << "/FT /Btn /Ff 49152 /T (r" + QByteArray::number(r) + ") /Rect [250 " + y + " 280 " + y1
                           + "] /V /Off /AS /Off " + mk;
        }
        out << Input{QStringLiteral("fixture-turned-page%1").arg(page), formWith(widgets, page), QString(), true};
    }
    // Every symbol style, and automatic sizes.
    QList<QByteArray> styles;
    const char *captions[] = {"4", "l", "u", "8", "n", "H", nullptr};
    for (int i = 0; i < 7; ++i) {
        const QByteArray x = QByteArray::number(40 + 50 * i), x1 = QByteArray::number(70 + 50 * i);
        const QByteArray ca = captions[i] ? QByteArray("/CA (") + captions[i] + ")" : QByteArray();
        styles << "/FT /Btn /T (s" + QByteArray::number(i) + ") /Rect [" + x + " 700 " + x1
                      + " 730] /V /Off /AS /Off /MK << " + ca + " /BC [0 0 0] >>";
        styles << "/FT /Btn /Ff 49152 /T (q" + QByteArray::number(i) + ") /Rect [" + x + " 650 " + x1
                      + " 680] /V /Off /AS /Off /MK << " + ca + " /BG [.9 .9 1] >>";
    }
    styles << "/FT /Tx /T (a0) /Rect [40 500 240 514] /DA (/Helv 0 Tf 0 g) /V (Hg auto)"
           << "/FT /Tx /T (a1) /Rect [40 440 240 480] /DA (/Helv 0 Tf 0 g) /V (Tall auto)"
           << "/FT /Tx /T (a2) /Rect [40 400 100 420] /DA (/Helv 0 Tf 0 g) /V (A longer value)"
           << "/FT /Tx /T (a3) /Ff 4096 /Rect [40 300 140 380] /DA (/Helv 0 Tf 0 g) "
              "/V (A multiline value that wraps over several lines)"
           << "/FT /Ch /Ff 131072 /T (a4) /Rect [300 500 400 516] /DA (/Helv 0 Tf 0 g) /Opt [(one) (two)] /V (two)";
    out << Input{QStringLiteral("fixture-styles"), formWith(styles), QString(), true};
    return out;
}

QList<Input> corpusFiles()
{
    QFile f(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<Input> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        if (v.toObject().value("fields").toInt() > 0) {
            const QString name = v.toObject().value("name").toString();
            out << Input{name, QByteArray(), qwtest::corpusPath(QStringLiteral("pdf/") + name), false};
        }
    return out;
}

// Object numbers may differ while the drawing does not.
QJsonValue withoutRefs(const QJsonValue &value)
{
    static const QRegularExpression ref(QStringLiteral("^\\d+ \\d+ R$"));
    if (value.isString())
        return ref.match(value.toString()).hasMatch() ? QJsonValue(QStringLiteral("ref")) : value;
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out << withoutRefs(v);
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "/Length" && it.key() != "/Filter" && it.key() != "/DecodeParms")
                out.insert(it.key(), withoutRefs(it.value()));
        return out;
    }
    return value;
}

class Streams {
public:
    explicit Streams(const QString &file)
    {
        QByteArray out;
        qwtest::runTool("qpdf", {"--json=2", "--json-stream-data=inline", "--decode-level=generalized", file}, &out);
        m_json = QJsonDocument::fromJson(out).object();
        m_objects = m_json.value("qpdf").toArray().at(1).toObject();
    }
    bool isValid() const { return !m_objects.isEmpty(); }

    QJsonObject object(const QJsonValue &refOrValue) const
    {
        if (!refOrValue.isString())
            return refOrValue.toObject();
        return m_objects.value("obj:" + refOrValue.toString()).toObject();
    }
    QJsonObject value(const QJsonValue &refOrValue) const
    {
        const QJsonObject o = object(refOrValue);
        return o.contains("value") ? o.value("value").toObject() : refOrValue.toObject();
    }

    // The widget's appearance states, sub-states by name, each stream's
    // dictionary and decoded data.
    void addAppearances(const QJsonObject &widget, QCryptographicHash *hash) const
    {
        const QJsonObject ap = value(widget.value("/AP"));
        for (const QString &state : {QStringLiteral("/N"), QStringLiteral("/D"), QStringLiteral("/R")}) {
            const QJsonValue entry = ap.value(state);
            if (entry.isUndefined())
                continue;
            hash->addData(state.toUtf8());
            const QJsonObject stream = object(entry).value("stream").toObject();
            if (!stream.isEmpty()) {
                addStream(stream, hash);
                continue;
            }
            const QJsonObject subs = value(entry);
            for (auto it = subs.begin(); it != subs.end(); ++it) {
                hash->addData(it.key().toUtf8());
                addStream(object(it.value()).value("stream").toObject(), hash);
            }
        }
    }

    // A digest of every widget's appearances, page by page in /Annots order.
    QByteArray digest() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QJsonValue &p : m_json.value("pages").toArray()) {
            const QJsonObject page = value(p.toObject().value("object"));
            QJsonValue annots = page.value("/Annots");
            if (annots.isString())
                annots = object(annots).value("value");
            for (const QJsonValue &a : annots.toArray()) {
                const QJsonObject annot = value(a);
                if (annot.value("/Subtype").toString() == "/Widget")
                    addAppearances(annot, &hash);
            }
        }
        return hash.result().toHex();
    }

private:
    static void addStream(const QJsonObject &stream, QCryptographicHash *hash)
    {
        hash->addData(QJsonDocument(withoutRefs(stream.value("dict")).toObject()).toJson(QJsonDocument::Compact));
        hash->addData(QByteArray::fromBase64(stream.value("data").toString().toLatin1()));
    }

    QJsonObject m_json;
    QJsonObject m_objects;
};

// Fills the fixture form as a user would.
void fill(const QList<std::shared_ptr<GXPDFPageField>> &fields)
{
    for (const auto &f : fields) {
        switch (f->kind()) {
        case GXPDFPageFieldKindTextBox:
            if (f->value().isEmpty())
                f->setValue(QStringLiteral("Zo\u00eb 123"));
            break;
        case GXPDFPageFieldKindCheckBox: f->setIsChecked(true); break;
        case GXPDFPageFieldKindComboBox: f->setSelectedItems({1}); break;
        case GXPDFPageFieldKindListBox: f->setSelectedItems({0, 2}); break;
        default: break;
        }
    }
}

// The digest of one input after every field is redrawn and the file saved;
// empty when it cannot be made.
QByteArray digestOf(const Input &input, const QTemporaryDir &dir)
{
    const QString in = input.path.isEmpty() ? dir.filePath(input.name + ".in.pdf") : input.path;
    if (input.path.isEmpty() && !writeFile(in, input.pdf))
        return QByteArray();
    auto doc = openDocument(in);
    if (!doc)
        return QByteArray();
    for (long i = 0; i < doc->pageManager()->count(); ++i) {
        auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i));
        if (!list)
            continue;
        if (input.fill)
            fill(list->pageFields());
        list->modifyPageFields(list->pageFields());
    }
    const QString out = dir.filePath(input.name + ".out.pdf");
    if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
        return QByteArray();
    doc->close();
    const Streams streams(out);
    return streams.isValid() ? streams.digest() : QByteArray();
}

} // namespace

TEST(FieldAppearanceDigests, SavedStreamsStayAsRecorded)
{
    QList<Input> inputs = fixtures();
    const QList<Input> corpus = corpusFiles();
    inputs += corpus;
    QTemporaryDir dir;
    QMap<QString, QByteArray> now;
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name.toStdString());
        const QByteArray digest = digestOf(input, dir);
        ASSERT_FALSE(digest.isEmpty());
        now.insert(input.name, digest);
    }

    if (qEnvironmentVariableIntValue("QW_RECORD_FIELD_DIGESTS") == 1) {
        QFile file(digestFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("fonts " + fontFingerprint().toUtf8() + "\n");
        for (auto it = now.begin(); it != now.end(); ++it)
            file.write(it.key().toUtf8() + ' ' + it.value() + '\n');
        GTEST_SKIP() << "digests recorded in " << qPrintable(digestFile());
    }

    QFile file(digestFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(digestFile());
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QString recordedFonts = QString::fromUtf8(lines.first()).section(' ', 1);
    if (recordedFonts != fontFingerprint())
        GTEST_SKIP() << "fonts differ from those the digests were recorded with: " << qPrintable(fontFingerprint());
    QMap<QString, QByteArray> recorded;
    for (const QByteArray &line : lines.mid(1))
        if (!line.trimmed().isEmpty())
            recorded.insert(QString::fromUtf8(line.split(' ').value(0)), line.split(' ').value(1).trimmed());
    int compared = 0;
    for (auto it = now.begin(); it != now.end(); ++it) {
        const bool isCorpus = !it.key().startsWith(QLatin1String("fixture-"));
        if (!recorded.contains(it.key())) {
            EXPECT_TRUE(isCorpus) << "no recorded digest for " << qPrintable(it.key());
            continue;
        }
        EXPECT_EQ(recorded.value(it.key()), it.value()) << qPrintable(it.key());
        ++compared;
    }
    EXPECT_GE(compared, int(fixtures().size()));
    if (corpus.isEmpty())
        std::printf("no corpus: fixtures only\n");
}

} // namespace field_digest_tests
