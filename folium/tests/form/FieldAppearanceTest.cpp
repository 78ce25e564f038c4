// Generated field appearances: a filled form refreshed through the page's
// field list and saved, then read by qpdf, mutool, pdftotext and pdftoppm.

#include "FormFixtures.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageFields.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace field_appearance_tests {

using namespace formfix;

namespace {

const char *kWidgetRefs[WidgetCount] = {"5 0 R", "6 0 R", "8 0 R", "9 0 R", "10 0 R", "11 0 R", "12 0 R", "13 0 R", "14 0 R"};

// The decoded appearance stream of a widget: /AP /<state> (and /<on> under it).
QByteArray apStream(const QString &file, Widget w, const QString &state, const QString &on = QString())
{
    const QJsonObject widget = qpdfObject(qpdfJson(file), kWidgetRefs[w]);
    QJsonValue entry = widget.value("/AP").toObject().value(state);
    if (!on.isEmpty())
        entry = entry.toObject().value(on);
    const QString ref = entry.toString();
    if (ref.isEmpty())
        return QByteArray();
    QByteArray out;
    qwtest::runTool("mutool", {"show", "-b", file, ref.section(' ', 0, 0)}, &out);
    return out;
}

QString textOf(const QString &file)
{
    QByteArray out;
    qwtest::runTool("pdftotext", {"-layout", file, "-"}, &out);
    return QString::fromUtf8(out);
}

QImage rendered(const QString &file, const QString &stem)
{
    qwtest::runTool("pdftoppm", {"-r", "144", "-png", "-singlefile", file, stem});
    return QImage(stem + ".png");
}

// A widget's pixel box at 144 dpi on the fixture's 792-point page.
QRect pixelsOf(Widget w)
{
    const int x = 40 + 60 * int(w);
    return QRect(x * 2, (792 - 630) * 2, 50 * 2, 30 * 2);
}

int darkPixels(const QImage &image, const QRect &box)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

void refreshAll(FormFile &f)
{
    auto list = GXPDFPageFields::pdfObject(f.page);
    ASSERT_TRUE(list);
    list->modifyPageFields(list->pageFields());
}

} // namespace

TEST(FieldAppearance, FilledFormIsDrawnAndSaved)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    f.at(Text).setIsMultiline(true);
    f.at(Text).setValue(QStringLiteral("Ann\rBob"));
    f.at(Check).setIsChecked(true);
    f.at(RadioB).setIsChecked(true);
    f.at(Combo).setSelectedItems({2});
    f.at(List).setSelectedItems({0, 2});
    refreshAll(f);
    const QString out = f.save(QStringLiteral("filled.pdf"));
    ASSERT_FALSE(out.isEmpty());

    const QJsonObject json = qpdfJson(out);
    for (int w = 0; w < WidgetCount; ++w) {
        SCOPED_TRACE(kWidgetRefs[w]);
        EXPECT_TRUE(qpdfObject(json, kWidgetRefs[w]).value("/AP").toObject().contains("/N"));
    }
    // On/off pairs for the normal and pressed states.
    for (Widget w : {Check, RadioA, RadioB, RadioC}) {
        const QJsonObject ap = qpdfObject(json, kWidgetRefs[w]).value("/AP").toObject();
        EXPECT_TRUE(ap.value("/N").toObject().contains("/Off"));
        EXPECT_TRUE(ap.value("/D").toObject().contains("/Off"));
    }
    EXPECT_EQ("/Yes", qpdfObject(json, "6 0 R").value("/AS").toString());
    EXPECT_EQ("/Off", qpdfObject(json, "8 0 R").value("/AS").toString());
    EXPECT_EQ("/b", qpdfObject(json, "9 0 R").value("/AS").toString());
    EXPECT_EQ("/Off", qpdfObject(json, "10 0 R").value("/AS").toString());
    // Push highlight: down and rollover forms.
    const QJsonObject pushAp = qpdfObject(json, "13 0 R").value("/AP").toObject();
    EXPECT_TRUE(pushAp.contains("/D"));
    EXPECT_TRUE(pushAp.contains("/R"));
    EXPECT_FALSE(qpdfObject(json, "5 0 R").value("/AP").toObject().contains("/D"));

    const QString text = textOf(out);
    for (const char *shown : {"Ann", "Bob", "three", "red", "blue", "Go"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << qPrintable(text);

    // Streams: marked text content, the text field's red border stroked.
    const QByteArray textAp = apStream(out, Text, "/N");
    EXPECT_TRUE(textAp.contains("/Tx BMC")) << textAp.constData();
    EXPECT_TRUE(textAp.contains("EMC"));
    EXPECT_TRUE(textAp.contains("1 0 0 RG")) << textAp.constData();
    EXPECT_TRUE(apStream(out, List, "/N").contains("/Tx BMC"));
    // The fields without border colour stroke nothing.
    const QByteArray comboAp = apStream(out, Combo, "/N");
    EXPECT_FALSE(comboAp.contains(" S\n")) << comboAp.constData();

    // Pixels: the mark only in the checked box and the chosen radio.
    const QImage page = rendered(out, f.path("filled"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(darkPixels(page, pixelsOf(Check)), 20);
    EXPECT_GT(darkPixels(page, pixelsOf(RadioB)), 20);
    EXPECT_EQ(0, darkPixels(page, pixelsOf(RadioA)));
    EXPECT_EQ(0, darkPixels(page, pixelsOf(RadioC)));
    // The text field's blue background.
    const QRgb bg = page.pixel(pixelsOf(Text).center() + QPoint(40, 25));
    EXPECT_GT(qBlue(bg), 200);
    EXPECT_LT(qRed(bg), 60);

    // Choosing the first radio and refreshing moves the saved /AS.
    f.at(RadioA).setIsChecked(true);
    refreshAll(f);
    const QString moved = f.save(QStringLiteral("moved.pdf"));
    const QJsonObject movedJson = qpdfJson(moved);
    EXPECT_EQ("/a", qpdfObject(movedJson, "8 0 R").value("/AS").toString());
    EXPECT_EQ("/Off", qpdfObject(movedJson, "9 0 R").value("/AS").toString());
}

TEST(FieldAppearance, UndoingFillsRestoresValues)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    cocoa::UndoManager *undo = f.doc->undoManager();
    undo->removeAllActions();
    f.at(Text).setValue(QStringLiteral("typed"));
    undo->closeAutomaticGroup();
    f.at(Check).setIsChecked(true);
    undo->closeAutomaticGroup();
    f.at(RadioC).setIsChecked(true);
    undo->closeAutomaticGroup();
    while (undo->canUndo())
        undo->undo();
    refreshAll(f);
    const QString out = f.save(QStringLiteral("undone.pdf"));
    const QJsonObject json = qpdfJson(out);
    EXPECT_FALSE(qpdfObject(json, "5 0 R").value("/V").toString().contains("typed"));
    EXPECT_EQ("/Off", qpdfObject(json, "6 0 R").value("/AS").toString());
    EXPECT_EQ("/Off", qpdfObject(json, "10 0 R").value("/AS").toString());
}

TEST(FieldAppearance, StreamsFromDescriptions)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);

    // A dashed border keeps dash and phase; the -4.5 shift moves the paths.
    auto border = cocoa::BezierPath::fromRect(QRectF(5, 5, 49, 29));
    border.setLineWidth(1);
    border.setLineDash({4, 2}, 1);
    QVariantMap info;
    info.insert(GXPDFFieldBorderPath, QVariant::fromValue(border));
    info.insert(GXPDFFieldMouseUpBorderColor, QColor(Qt::red));
    info.insert(GXPDFFieldFillPath, QVariant::fromValue(cocoa::BezierPath::fromRect(QRectF(4.5, 4.5, 50, 30))));
    info.insert(GXPDFFieldMouseUpFillColor, QColor(Qt::transparent));
    info.insert(GXPDFFieldMouseUpTextRect, QRectF(6.5, 5.5, 46, 28));
    info.insert(GXPDFFieldMouseUpText, QStringList{QStringLiteral("ABCDEFGH")});
    text.setIsCombined(true);
    text.setMaxTextLength(5);
    text.setGraphicInfo(info);
    EXPECT_TRUE(GXPDFFieldGraphic::commitStreamWithFormItem(f.fields.at(Text)));

    // A list whose texts and regions differ in number: highlight, no rows.
    QVariantMap list;
    list.insert(GXPDFFieldListBoxVisableStrings, QStringList{"red", "green"});
    list.insert(GXPDFFieldListBoxVisableRegions, QVariantList{QRectF(2, 2, 40, 10)});
    list.insert(GXPDFFieldListBoxSelectRegions, QVariantList{QRectF(2, 2, 40, 10)});
    f.at(List).setGraphicInfo(list);
    GXPDFFieldGraphic::commitStreamWithFormItem(f.fields.at(List));

    // A clear border, and a border of width 0, stroke nothing.
    QVariantMap clear = info;
    clear.insert(GXPDFFieldMouseUpBorderColor, QColor(Qt::transparent));
    f.at(Combo).setGraphicInfo(clear);
    GXPDFFieldGraphic::commitStreamWithFormItem(f.fields.at(Combo));
    QVariantMap thin = info;
    auto zero = border;
    zero.setLineWidth(0);
    thin.insert(GXPDFFieldBorderPath, QVariant::fromValue(zero));
    f.at(Push).setGraphicInfo(thin);
    f.at(Push).setHighlightMode(0);
    GXPDFFieldGraphic::commitStreamWithFormItem(f.fields.at(Push));

    const QString out = f.save(QStringLiteral("streams.pdf"));
    const QByteArray textAp = apStream(out, Text, "/N");
    EXPECT_TRUE(textAp.contains("[4 2] 1 d")) << textAp.constData();
    EXPECT_TRUE(textAp.contains(".5 .5 49 29 re")) << textAp.constData();
    // Five comb cells, one character each: A to E, never F.
    EXPECT_EQ(5, textAp.count(" Tj")) << textAp.constData();
    const QByteArray listAp = apStream(out, List, "/N");
    EXPECT_TRUE(listAp.contains(" re\nf")) << listAp.constData();
    EXPECT_FALSE(listAp.contains("(red)"));
    EXPECT_FALSE(apStream(out, Combo, "/N").contains(" S"));
    EXPECT_FALSE(apStream(out, Push, "/N").contains(" S"));
    // Another highlight than push: a normal appearance only.
    EXPECT_FALSE(qpdfObject(qpdfJson(out), "13 0 R").value("/AP").toObject().contains("/D"));
}

TEST(FieldAppearance, TextMeasures)
{
    const QFont font = QFont(QStringLiteral("DejaVu Sans"), 12);
    // A prefix that fits, never below one character.
    const QString cut = GXPDFFieldGraphic::containStringFontInRect(QStringLiteral("Hello world"), font,
                                                                   QRectF(0, 0, 30, 10));
    EXPECT_TRUE(QStringLiteral("Hello world").startsWith(cut));
    EXPECT_LT(cut.size(), 11);
    EXPECT_EQ(QStringLiteral("W"), GXPDFFieldGraphic::containStringFontInRect("WWW", font, QRectF(0, 0, 1, 10)));
    EXPECT_EQ(QStringLiteral("é"), GXPDFFieldGraphic::containStringFontInRect(QStringLiteral("e\u0301e\u0301"), font,
                                                                              QRectF(0, 0, 1, 10))
                                       .normalized(QString::NormalizationForm_C));
    EXPECT_EQ(QSizeF(0, 0), GXPDFFieldGraphic::sizeOfStringAndFont(QString(), font));
    // Fitting: larger rectangles allow larger sizes; nothing to fit keeps the font.
    double small = 0, large = 0;
    const QFont a = GXPDFFieldGraphic::fitToRectTextFontTextHeight(QRectF(0, 0, 100, 20), "Jane Doe", font, &small);
    const QFont b = GXPDFFieldGraphic::fitToRectTextFontTextHeight(QRectF(0, 0, 200, 40), "Jane Doe", font, &large);
    EXPECT_LT(a.pointSizeF(), b.pointSizeF());
    EXPECT_LE(small, 20);
    EXPECT_GT(small, 0);
    double untouched = 0;
    EXPECT_EQ(font, GXPDFFieldGraphic::fitToRectTextFontTextHeight(QRectF(0, 0, 0, 20), "x", font, &untouched));
    EXPECT_EQ(0, untouched);
    // Configuration text order.
    QVariantMap surface{{GXPDFFieldSignatureSurfaceName, "Jane"}, {GXPDFFieldSignatureSurfaceDate, "2026"},
                        {GXPDFFieldSignatureSurfaceReason, "ok"}};
    EXPECT_EQ(QStringLiteral("\rJane\rok\r2026\r"), GXPDFFieldGraphic::signatureConfigureText(surface));
}

} // namespace field_appearance_tests
