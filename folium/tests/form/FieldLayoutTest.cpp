// How regenerated field appearances lie in their widgets: turned widgets
// (/MK /R), the check and radio symbol styles of /MK /CA and the round radio
// frame, automatic font size (0 Tf), and the form's own field list where a
// field's kids mix named fields and its widgets. Saved files are read with
// qpdf, mutool and pdftotext.

#include "FormFixtures.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace field_layout_tests {

using namespace formfix;

namespace {

void refreshAll(FormFile &f)
{
    auto list = GXPDFPageFields::pdfObject(f.page);
    ASSERT_TRUE(list);
    list->modifyPageFields(list->pageFields());
}

// The stream object an /AP entry names (a state, or an on/off name under it).
QString apRef(const QJsonObject &json, int object, const QString &state, const QString &sub = QString())
{
    QJsonValue entry = qpdfObject(json, QString::number(object) + " 0 R").value("/AP").toObject().value(state);
    if (!sub.isEmpty())
        entry = entry.toObject().value(sub);
    return entry.toString();
}

QJsonObject streamDict(const QJsonObject &json, const QString &ref)
{
    const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
    return objects.value("obj:" + ref).toObject().value("stream").toObject().value("dict").toObject();
}

QByteArray streamData(const QString &file, const QString &ref)
{
    QByteArray out;
    qwtest::runTool("mutool", {"show", "-b", file, ref.section(' ', 0, 0)}, &out);
    return out;
}

QList<double> numbers(const QJsonValue &array)
{
    QList<double> out;
    for (const QJsonValue &v : array.toArray())
        out << v.toDouble();
    return out;
}

QImage drawn(const QString &file, const QString &png, int dpi)
{
    QFile::remove(png);
    qwtest::runTool("mutool", {"draw", "-q", "-r", QString::number(dpi), "-o", png, file, "1"});
    return QImage(png);
}

// The bounding box of the pixels darker than the threshold within a box.
QRect darkBounds(const QImage &image, const QRect &box, int threshold = 100)
{
    QRect bounds;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < threshold)
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

// A PDF rectangle [x0 y0 x1 y1] on the 792-point page as pixels at dpi.
QRect pixelsOf(double x0, double y0, double x1, double y1, int dpi)
{
    const double k = dpi / 72.0;
    return QRect(QPoint(int(std::ceil(x0 * k)), int(std::ceil((792 - y1) * k))),
                 QPoint(int(std::floor(x1 * k)) - 1, int(std::floor((792 - y0) * k)) - 1));
}

QString pageText(const QString &file)
{
    QByteArray out;
    qwtest::runTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", file, "1"}, &out);
    return QString::fromUtf8(out);
}

} // namespace

// A tall text widget turned by /MK /R: the whole value is laid out along the
// turned box, the form's /Matrix turns it, and the text runs up or down the
// page as the rotation says.
TEST(FieldLayout, TurnedWidgetsLayOutInTheTurnedBox)
{
    struct Case {
        int rotate;
        QList<double> matrix; // the form's /Matrix, a b c d
        bool tall;            // the form's box is 100 x 30
    };
    const QList<Case> cases = {
        {0, {1, 0, 0, 1}, false}, {90, {0, 1, -1, 0}, true}, {180, {-1, 0, 0, -1}, false}, {270, {0, -1, 1, 0}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate);
        // Text 30 x 100 and a check box 20 x 40, both turned.
        const QByteArray mk = "/MK << /R " + QByteArray::number(c.rotate) + " /BC [0 0 0] >>";
        const QByteArray textRect = c.tall ? "[100 500 130 600]" : "[100 500 200 530]";
        FormFile f(formWith({"/FT /Tx /T (name) /Rect " + textRect + " /DA (/Helv 12 Tf 0 g) " + mk,
                             "/FT /Btn /T (box) /Rect [300 500 320 540] /V /Off /AS /Off /MK << /R "
                                 + QByteArray::number(c.rotate) + " /CA (8) >>"}));
        ASSERT_EQ(2, f.fields.size());
        f.fields.at(0)->setValue(QStringLiteral("Zo\u00eb 123"));
        f.fields.at(1)->setIsChecked(true);
        refreshAll(f);
        const QString out = f.save(QStringLiteral("turned%1.pdf").arg(c.rotate));
        ASSERT_FALSE(out.isEmpty());
        const QJsonObject json = qpdfJson(out);

        const QJsonObject text = streamDict(json, apRef(json, 6, "/N"));
        const QList<double> m = numbers(text.value("/Matrix"));
        if (c.rotate == 0) {
            EXPECT_TRUE(m.isEmpty() || m.mid(0, 4) == c.matrix);
        } else {
            ASSERT_EQ(6, m.size());
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(c.matrix[i], m[i], 1e-4) << i;
        }
        const QList<double> box = numbers(text.value("/BBox"));
        ASSERT_EQ(4, box.size());
        EXPECT_NEAR(100, box[2] - box[0], 0.01);
        EXPECT_NEAR(30, box[3] - box[1], 0.01);
        // The check box's pair turns with it.
        const QJsonObject on = streamDict(json, apRef(json, 7, "/N", "/Yes"));
        const QList<double> onBox = numbers(on.value("/BBox"));
        ASSERT_EQ(4, onBox.size());
        EXPECT_NEAR(c.tall ? 40 : 20, onBox[2] - onBox[0], 0.01);

        // The whole value shows, not its first letters.
        EXPECT_TRUE(pageText(out).contains(QStringLiteral("Zo\u00eb 123"))) << qPrintable(pageText(out));
        const QImage page = drawn(out, f.path("turned.png"), 144);
        ASSERT_FALSE(page.isNull());
        const QRect ink = c.tall ? darkBounds(page, pixelsOf(101, 501, 129, 599, 144))
                                 : darkBounds(page, pixelsOf(101, 501, 199, 529, 144));
        ASSERT_FALSE(ink.isEmpty());
        // Seven characters at 12 points run well over 40 points along the box.
        if (c.tall)
            EXPECT_GT(ink.height(), 2 * 40) << ink.width() << "x" << ink.height();
        else
            EXPECT_GT(ink.width(), 2 * 40) << ink.width() << "x" << ink.height();
    }
}

// Path operators of a drawn symbol: straight segments and curves.
struct PathOps {
    int lines = 0, curves = 0, rects = 0;
};

PathOps pathOps(const QByteArray &stream)
{
    PathOps ops;
    for (const QByteArray &token : stream.simplified().split(' ')) {
        ops.lines += token == "l";
        ops.curves += token == "c";
        ops.rects += token == "re";
    }
    return ops;
}

// The symbol comes from /MK /CA; a radio button without one is a round dot
// in a round frame, a check box without one a check mark.
TEST(FieldLayout, CheckAndRadioStylesFollowTheirCaption)
{
    struct Case {
        QByteArray caption; // /MK /CA, empty for none
        bool radio;
        int lines, curves; // of the on form's symbol (the frame draws none)
    };
    // check 6 segments (5 lines), circle 4 curves, diamond 4 (3 lines), cross
    // 12 (11 lines), square one rectangle, star 10 (9 lines).
    const QList<Case> cases = {
        {"4", false, 5, 0}, {"l", false, 0, 4}, {"u", false, 3, 0}, {"8", false, 11, 0},
        {"n", false, 0, 0}, {"H", false, 9, 0}, {"", false, 5, 0},  {"", true, 0, 4},
        {"8", true, 11, 0},
    };
    QList<QByteArray> widgets;
    for (int i = 0; i < cases.size(); ++i) {
        const QByteArray x = QByteArray::number(40 + 50 * i);
        const QByteArray ca = cases[i].caption.isEmpty() ? QByteArray() : "/CA (" + cases[i].caption + ")";
        widgets << "/FT /Btn " + QByteArray(cases[i].radio ? "/Ff 49152 " : "") + "/T (b" + QByteArray::number(i)
                       + ") /Rect [" + x + " 500 " + QByteArray::number(40 + 50 * i + 30)
                       + " 530] /V /Off /AS /Off /MK << " + ca + " >>";
    }
    FormFile f(formWith(widgets));
    ASSERT_EQ(cases.size(), f.fields.size());
    for (const auto &field : f.fields)
        field->setIsChecked(true);
    refreshAll(f);
    const QString out = f.save(QStringLiteral("styles.pdf"));
    ASSERT_FALSE(out.isEmpty());
    const QJsonObject json = qpdfJson(out);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("/CA (%1) %2").arg(QString::fromLatin1(cases[i].caption)).arg(cases[i].radio).toStdString());
        const QJsonObject normal = qpdfObject(json, QString::number(6 + i) + " 0 R").value("/AP").toObject().value("/N").toObject();
        QString onRef;
        for (auto it = normal.begin(); it != normal.end(); ++it)
            if (it.key() != "/Off")
                onRef = it.value().toString();
        ASSERT_FALSE(onRef.isEmpty());
        const PathOps on = pathOps(streamData(out, onRef));
        const PathOps off = pathOps(streamData(out, normal.value("/Off").toString()));
        EXPECT_EQ(cases[i].lines, on.lines - off.lines);
        EXPECT_EQ(cases[i].curves, on.curves - off.curves);
        if (cases[i].caption == "n") {
            EXPECT_EQ(1, (on.rects + on.lines) - (off.rects + off.lines));
        }
    }

    // A round radio frame: the widget's corners stay white, its middle is filled.
    FormFile round(formWith({"/FT /Btn /Ff 49152 /T (r) /Rect [100 500 140 540] /V /Off /AS /Off "
                             "/MK << /BC [0 0 1] /BG [1 0 0] >>"}));
    ASSERT_EQ(1, round.fields.size());
    refreshAll(round);
    const QString roundOut = round.save(QStringLiteral("round.pdf"));
    const QImage page = drawn(roundOut, round.path("round.png"), 144);
    ASSERT_FALSE(page.isNull());
    const QRect box = pixelsOf(100, 500, 140, 540, 144);
    for (const QPoint &corner : {box.topLeft() + QPoint(2, 2), box.topRight() + QPoint(-2, 2),
                                 box.bottomLeft() + QPoint(2, -2), box.bottomRight() + QPoint(-2, -2)})
        EXPECT_EQ(0xffffffu, page.pixel(corner) & 0xffffffu) << corner.x() << "," << corner.y();
    const QRgb middle = page.pixel(box.center());
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);
}

// Reads "size Tf" and the text position "x y Td" (or Tm) of the first text
// object of a stream.
bool textPlacement(const QByteArray &stream, double *size, double *baseline)
{
    static const QRegularExpression tf(QStringLiteral("([0-9.]+) Tf"));
    static const QRegularExpression td(QStringLiteral("(-?[0-9.]+) (-?[0-9.]+) Td"));
    static const QRegularExpression tm(QStringLiteral("-?[0-9.]+ -?[0-9.]+ -?[0-9.]+ -?[0-9.]+ (-?[0-9.]+) (-?[0-9.]+) Tm"));
    const QString s = QString::fromLatin1(stream);
    const auto f = tf.match(s);
    auto p = tm.match(s);
    if (!p.hasMatch())
        p = td.match(s);
    if (!f.hasMatch() || !p.hasMatch())
        return false;
    *size = f.captured(1).toDouble();
    *baseline = p.captured(2).toDouble();
    return true;
}

// 0 Tf: the largest size at which the value fits; Helvetica's own extent
// (ascender 718, descender 207 thousandths) lies inside the box.
TEST(FieldLayout, AutomaticFontSizeFitsTheBox)
{
    struct Case {
        QByteArray rect;
        QString value;
        bool multiline;
        double atLeast, atMost; // the size chosen
    };
    const QList<Case> cases = {
        {"[100 600 300 614]", QStringLiteral("Hg"), false, 6, 11.5},          // short box: below 12
        {"[100 550 300 590]", QStringLiteral("Hg"), false, 20, 40},           // tall box: above 12
        {"[100 500 160 520]", QStringLiteral("A longer value"), false, 3, 9}, // narrow: fitted to the width
        {"[100 380 200 460]",
         QStringLiteral("A multiline value that wraps over several lines of the box"), true, 4, 12},
    };
    QList<QByteArray> widgets;
    for (int i = 0; i < cases.size(); ++i)
        widgets << "/FT /Tx /T (t" + QByteArray::number(i) + ") " + (cases[i].multiline ? "/Ff 4096 " : "")
                       + "/Rect " + cases[i].rect + " /DA (/Helv 0 Tf 0 g) /MK << /BC [0 0 0] >> /BS << /W 1 >>";
    FormFile f(formWith(widgets));
    ASSERT_EQ(cases.size(), f.fields.size());
    for (int i = 0; i < cases.size(); ++i)
        f.fields.at(i)->setValue(cases[i].value);
    refreshAll(f);
    const QString out = f.save(QStringLiteral("autosize.pdf"));
    ASSERT_FALSE(out.isEmpty());
    const QJsonObject json = qpdfJson(out);
    const QString text = pageText(out).simplified();
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].value.toStdString());
        const QByteArray stream = streamData(out, apRef(json, 6 + i, "/N"));
        double size = 0, baseline = 0;
        ASSERT_TRUE(textPlacement(stream, &size, &baseline)) << stream.constData();
        EXPECT_GE(size, cases[i].atLeast);
        EXPECT_LE(size, cases[i].atMost);
        const QList<double> r = numbers(QJsonDocument::fromJson(QByteArray(cases[i].rect).replace(' ', ',')).array());
        const double height = r[3] - r[1];
        if (!cases[i].multiline) {
            // Inside the border of 1 on both sides.
            EXPECT_GE(baseline - 0.207 * size, 1 - 0.01) << stream.constData();
            EXPECT_LE(baseline + 0.718 * size, height - 1 + 0.01) << stream.constData();
        }
        // Every word shows: nothing is cut at the side or the bottom.
        for (const QString &word : cases[i].value.split(' '))
            EXPECT_TRUE(text.contains(word)) << qPrintable(word) << " in " << qPrintable(text);
    }
}

// A field whose /Kids hold a named child and its own unnamed widgets is one
// field of the form's list, next to the child, as the page's list names it.
TEST(FieldLayout, FormFieldsOfMixedKidsMatchThePage)
{
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
      << "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"
      << "<< /Fields [6 0 R 10 0 R] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 0 Tf 0 g) >>"
      << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
      << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [7 0 R 8 0 R 9 0 R 10 0 R] >>"
      << "<< /FT /Tx /T (parent) /V (p) /Kids [7 0 R 8 0 R 9 0 R] >>"
      << "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /T (kid) /Rect [50 700 150 720] /P 5 0 R >>"
      << "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [50 650 150 670] /P 5 0 R >>"
      << "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [50 600 150 620] /P 5 0 R >>"
      << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (alone) /Rect [50 550 150 570] /P 5 0 R >>";
    FormFile f(pdfOf(o));
    ASSERT_EQ(4, f.fields.size());
    auto form = GXPDFAcroForm::pdfObject(f.doc.get());
    ASSERT_TRUE(form);
    const auto fields = form->fields();
    ASSERT_TRUE(fields);
    QStringList names;
    for (const auto &field : *fields)
        names << (field ? field->name() : QStringLiteral("?"));
    EXPECT_EQ((QStringList{"parent.kid", "parent", "alone"}), names);
    QStringList pageNames;
    for (const auto &pf : f.fields)
        pageNames << pf->name();
    EXPECT_EQ((QStringList{"parent.kid", "parent", "parent", "alone"}), pageNames);
    // The form's field of the two unnamed widgets is the one with both controls.
    for (const auto &field : *fields)
        if (field && field->name() == "parent") {
            EXPECT_EQ(2, field->controls().size());
        }
}

// Over every form file of the corpus: each page field's field is in the
// form's list, the list names no field twice, and every listed field with a
// widget on a page is some page field's field.
TEST(FieldLayout, FormAndPageFieldListsAgreeOverTheCorpus)
{
    QFile manifest(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!manifest.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no corpus";
    QStringList files;
    for (const QJsonValue &v : QJsonDocument::fromJson(manifest.readAll()).array())
        if (v.toObject().value("fields").toInt() > 0)
            files << qwtest::corpusPath(QStringLiteral("pdf/") + v.toObject().value("name").toString());
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        auto doc = openDocument(path);
        ASSERT_TRUE(doc);
        QSet<quint64> onPages;
        for (long i = 0; i < doc->pageManager()->count(); ++i)
            if (auto list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i)))
                for (const auto &pf : list->pageFields())
                    if (auto field = pf->field())
                        onPages.insert(field->ID());
        auto form = GXPDFAcroForm::pdfObject(doc.get());
        ASSERT_TRUE(form);
        const auto fields = form->fields().value_or(GXPDFAcroForm::FieldList());
        QSet<quint64> listed;
        QSet<quint64> withWidgets;
        for (const auto &field : fields) {
            ASSERT_TRUE(field);
            EXPECT_FALSE(listed.contains(field->ID())) << "listed twice: " << qPrintable(field->name());
            listed.insert(field->ID());
            if (onPages.contains(field->ID()))
                withWidgets.insert(field->ID());
        }
        for (quint64 id : onPages)
            EXPECT_TRUE(listed.contains(id)) << "a page's field missing from the form: " << id;
        EXPECT_EQ(onPages, withWidgets);
        doc->close();
    }
}

} // namespace field_layout_tests
