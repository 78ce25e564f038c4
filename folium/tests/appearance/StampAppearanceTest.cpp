// Stamps: drawn from their description when they have no appearance, kept
// as they are when they do.

#include "AppearanceFixture.h"
#include "OwnRender.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace stamp_appearance_tests {

using namespace appearance;

namespace {

// Top half red, bottom half blue, the right quarter transparent.
QImage picture()
{
    // The format carries alpha, which the transparent quarter and the soft mask check further down
    // depend on.
    QImage image(40, 40, QImage::Format_ARGB32);
    // Transparency is tested before colour, so the clear strip runs through both halves: (35, 5)
    // is clear, (10, 5) red and (10, 25) blue.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, x >= 30 ? QColor(0, 0, 0, 0) : y < 20 ? QColor(Qt::red) : QColor(Qt::blue));
    return image;
}

// Each channel may differ by up to 39, so (230, 20, 20) still passes as red. An invalid colour
// fails before its channels are read, and alpha is not compared.
bool near(const QColor &c, const QColor &want)
{
    return c.isValid() && std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40
        && std::abs(c.blue() - want.blue()) < 40;
}

// Gives the table of objects, keyed by names such as "obj:12 0 R", from the second element of the
// "qpdf" array. A nonzero result from the tool gives an empty table, so a caller has to check that
// it found what it looked for.
QJsonObject qpdfObjects(const QString &pdf)
{
    QByteArray json, err;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), pdf}, &json, &err) != 0)
        return {};
    return QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
}

} // namespace

// The 40-pixel picture fills an 80-unit square, so each of its pixels covers 2 units: (90, 70)
// falls on picture pixel (15, 5), red; (90, 130) on (15, 35), blue; (134, 100) on (37, 20), clear.
// The same display points must hold at each page rotation.
TEST(StampAppearance, PictureStaysUprightOnTurnedPagesWithItsTransparency)
{
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotate);
        PageFixture f(1, rotate);
        ASSERT_TRUE(f.list);
        const QRectF rect(60, 60, 80, 80);
        auto stamp = f.add(GXPDFPageAnnotKindStamp, rect);
        ASSERT_TRUE(stamp);
        stamp->setStampInfo(std::make_shared<QVariantMap>(QVariantMap{
            {GXPDFGraphicImage, picture()},
            {GXPDFGraphicImageRect, rect},
        }));
        f.draw(stamp);
        const QString out = f.save(QStringLiteral("stamp.pdf"));
        for (const QImage &image : {pdftoppm(out), mutoolDraw(out), ownRender(f)}) {
            ASSERT_FALSE(image.isNull());
            EXPECT_TRUE(near(pixelAt(image, QPointF(90, 70)), Qt::red)) << qPrintable(pixelAt(image, {90, 70}).name());
            EXPECT_TRUE(near(pixelAt(image, QPointF(90, 130)), Qt::blue));
            // The clear pixels are black with zero alpha, so a lost mask would show as black here
            // instead of the white paper.
            EXPECT_TRUE(near(pixelAt(image, QPointF(134, 100)), Qt::white)) << "transparent quarter";
        }
        EXPECT_TRUE(near(pixelAt(pdftoppm(out, true), QPointF(90, 70)), Qt::white));

        // The picture's image has its alpha as a soft mask of one grey sample a pixel.
        int masked = 0;
        const QJsonObject objects = qpdfObjects(out);
        for (const QJsonValue &v : objects) {
            // A missing key reads as an empty object, so objects that are not streams end up with
            // an empty dictionary and are skipped below.
            const QJsonObject dict = v.toObject()[QStringLiteral("stream")].toObject()[QStringLiteral("dict")].toObject();
            // The soft mask is an /Image as well, but it has no /SMask of its own, so only the
            // picture is counted.
            if (dict[QStringLiteral("/Subtype")].toString() != QLatin1String("/Image") || !dict.contains(QStringLiteral("/SMask")))
                continue;
            ++masked;
            EXPECT_EQ(dict[QStringLiteral("/ColorSpace")].toString(), QStringLiteral("/DeviceRGB"));
            // /SMask holds a reference such as "12 0 R"; with "obj:" in front it is the mask's key
            // in the table.
            const QJsonObject mask = objects[QStringLiteral("obj:") + dict[QStringLiteral("/SMask")].toString()]
                                         .toObject()[QStringLiteral("stream")].toObject()[QStringLiteral("dict")].toObject();
            EXPECT_EQ(mask[QStringLiteral("/ColorSpace")].toString(), QStringLiteral("/DeviceGray"));
            // The width wanted is that of the 80-unit rectangle, not the picture's own 40 pixels.
            EXPECT_EQ(mask[QStringLiteral("/Width")].toInt(), 80);
        }
        // This also catches an empty object table, which would leave the count at 0 with none of
        // the checks above run.
        EXPECT_EQ(masked, 1);
    }
}

// Each row draws one stamp from its keys and searches the content stream for operators: rg and RG
// set the fill and stroke colours, d the dash, f fills, S strokes and Do paints an image or form.
// The newline in "f\n" and "S\n" ties the match to the end of a line, so the same letter inside a
// name does not count.
TEST(StampAppearance, DescriptionKeysDrawWhatTheyName)
{
    const QRectF rect(100, 80, 120, 60);
    cocoa::BezierPath outline = cocoa::BezierPath::fromRect(rect);
    // The pattern has an odd number of lengths on purpose of the row below: it must come out as
    // "[6 2 1] 3 d", neither padded nor doubled.
    outline.setLineDash({6, 2, 1}, 3);
    cocoa::BezierPath thin = outline;
    thin.setLineWidth(0);
    const cocoa::BezierPath entryPath = cocoa::BezierPath::fromOvalInRect(QRectF(120, 90, 40, 40));
    const struct {
        const char *name;
        QVariantMap info;
        QList<QByteArray> has;
        QList<QByteArray> hasNot;
    } rows[] = {
        {"no key: empty", {}, {}, {"f\n", "S\n", "Do"}},
        {"fill and dashed outline",
         {{GXPDFGraphicBorderPath, QVariant::fromValue(outline)},
          {GXPDFGraphicFillColor, QColor(Qt::yellow)},
          {GXPDFGraphicBorderColor, QColor(Qt::red)}},
         {"1 1 0 rg", "1 0 0 RG", "[6 2 1] 3 d", "f\n", "S\n"},
         {}},
        {"outline of width 0 is filled only",
         {{GXPDFGraphicBorderPath, QVariant::fromValue(thin)},
          {GXPDFGraphicFillColor, QColor(Qt::yellow)},
          {GXPDFGraphicBorderColor, QColor(Qt::red)}},
         {"f\n"},
         {"S\n", "RG"}},
        {"path entry without colours draws nothing",
         {{GXPDFGraphicPathAndColorArray, QVariantList{QVariantMap{{GXPDFGraphicPath, QVariant::fromValue(entryPath)}}}}},
         {},
         {"f\n", "S\n"}},
        {"path entries fill, then stroke",
         {{GXPDFGraphicPathAndColorArray,
           QVariantList{QVariantMap{{GXPDFGraphicPath, QVariant::fromValue(entryPath)},
                                    {GXPDFGraphicFillColor, QColor(Qt::green)},
                                    {GXPDFGraphicBorderColor, QColor(Qt::blue)}}}}},
         {"0 1 0 rg", "0 0 1 RG", "f\n", "S\n"},
         {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // A new page for each row keeps the count of appearances at one, even for the row with no
        // keys.
        PageFixture f;
        ASSERT_TRUE(f.list);
        auto stamp = f.add(GXPDFPageAnnotKindStamp, rect);
        ASSERT_TRUE(stamp);
        stamp->setStampInfo(std::make_shared<QVariantMap>(r.info));
        f.draw(stamp);
        const QString out = f.save(QStringLiteral("keys.pdf"));
        const auto streams = normalAppearances(out);
        ASSERT_EQ(streams.size(), 1);
        ASSERT_TRUE(streams[0].has_value());
        const QByteArray s = *streams[0];
        for (const QByteArray &want : r.has)
            EXPECT_TRUE(s.contains(want)) << want.constData() << " in\n" << s.constData();
        // The trailing underscore is needed because "not" is an operator word in C++.
        for (const QByteArray &not_ : r.hasNot)
            EXPECT_FALSE(s.contains(not_)) << not_.constData() << " in\n" << s.constData();
        // Only the "fill and dashed outline" row has this prefix. A fill painted after the stroke
        // would cover the inner half of the outline.
        if (QByteArray(r.name).startsWith("fill and")) {
            EXPECT_LT(s.indexOf("f\n"), s.indexOf("S\n")) << "fill before stroke";
        }
    }
}

TEST(StampAppearance, ExistingAppearanceKeptByteForByteOnlyOpacityFollows)
{
    const QString source = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-stamps.pdf"));
    if (!QFile::exists(source))
        GTEST_SKIP() << "corpus file pdf/pdfjs-stamps.pdf is absent";
    QTemporaryDir dir;
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(source, 0), QString()), GXPDFDocument::Opened);
    int stamps = 0;
    for (long i = 0; i < doc->pageManager()->count(); ++i) {
        auto page = doc->pageManager()->pageAtIndex(i);
        auto list = page->pdfPageAnnots();
        GXPDFPageAnnotList drawn;
        for (const auto &annot : list->annots()) {
            if (annot->kind() != GXPDFPageAnnotKindStamp)
                continue;
            // The opacity is set before the update below, so that the update meets a changed
            // annotation and still has to leave its appearance stream alone.
            annot->setOpacity(0.5);
            drawn << annot;
            ++stamps;
        }
        list->updateAnnotsAppearance(drawn);
    }
    // The comparison by rectangle below counts on five stamps, so a different corpus file stops
    // here.
    ASSERT_EQ(stamps, 5);
    const QString out = dir.filePath(QStringLiteral("stamps.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);

    // Stream data of each stamp's normal appearance, by the stamp's rectangle.
    auto appearances = [](const QString &pdf) {
        QByteArray json, err;
        qwtest::runTool(QStringLiteral("qpdf"),
                        {QStringLiteral("--json=2"), QStringLiteral("--json-stream-data=inline"), pdf}, &json, &err);
        const QJsonObject objects = QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
        QMap<QString, QPair<QByteArray, double>> byRect;
        for (const QJsonValue &v : objects) {
            const QJsonObject annot = v.toObject()[QStringLiteral("value")].toObject();
            if (annot[QStringLiteral("/Subtype")].toString() != QLatin1String("/Stamp"))
                continue;
            // /N is read as a reference to a single stream; a dictionary of states would give an
            // empty string and fail the check for data below.
            const QString n = annot[QStringLiteral("/AP")].toObject()[QStringLiteral("/N")].toString();
            const QJsonObject stream = objects[QStringLiteral("obj:") + n].toObject()[QStringLiteral("stream")].toObject();
            // The rectangle's JSON text is the key, since object numbers may change on saving. Two
            // stamps with equal rectangles would merge into one entry, which the size check of 5
            // would show.
            const QString key = QString::fromUtf8(QJsonDocument(annot[QStringLiteral("/Rect")].toArray()).toJson());
            // An annotation without /CA is fully opaque by the PDF default, hence 1.0.
            byRect[key] = {stream[QStringLiteral("data")].toString().toLatin1(),
                           annot.contains(QStringLiteral("/CA")) ? annot[QStringLiteral("/CA")].toDouble() : 1.0};
        }
        return byRect;
    };
    const auto before = appearances(source);
    const auto after = appearances(out);
    ASSERT_EQ(before.size(), 5);
    ASSERT_EQ(after.keys(), before.keys());
    for (const QString &key : before.keys()) {
        SCOPED_TRACE(key.toStdString());
        // Two empty streams would compare equal, so the data must first be shown to exist.
        EXPECT_FALSE(after[key].first.isEmpty());
        EXPECT_EQ(after[key].first, before[key].first);
        EXPECT_NEAR(after[key].second, 0.5, 1e-3);
    }
}

} // namespace stamp_appearance_tests
