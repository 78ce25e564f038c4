// Redaction marks: outline or overlay as the mark orders, the overlay text
// repeated, fitted and continued from area to area, and always ending.

#include "AppearanceFixture.h"
#include "OwnRender.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "annotation/GXPDFAnnotTextLayout.h"
#include "testsupport/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace redact_appearance_tests {

using namespace appearance;

namespace {

// The default face for the marks below. It has to draw U+1D400, a mathematical letter outside the
// basic plane, in the first test.
const QString kFace = QStringLiteral("DejaVu Math TeX Gyre");

QString letters(const QByteArray &utf8)
{
    // Composing first makes "e" followed by U+0301 equal to the single character é, whichever form
    // the extractor prints. Removing whitespace afterwards makes comparisons independent of line
    // breaks, word gaps and the form feed pdftotext puts after a page.
    QString s = QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C);
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// pdftotext of an area of the page, in points.
QByteArray textIn(const QString &pdf, const QRectF &area = QRectF())
{
    // Without an area the whole document is read. At 72 dpi one pixel is one point, so the area's
    // coordinates go to the tool as they are, with fractions cut off.
    QStringList args;
    if (!area.isNull()) {
        // -x and -y count pixels at -r.
        args << QStringLiteral("-r") << QStringLiteral("72") << QStringLiteral("-x") << QString::number(int(area.x()))
             << QStringLiteral("-y") << QString::number(int(area.y())) << QStringLiteral("-W")
             << QString::number(int(area.width())) << QStringLiteral("-H") << QString::number(int(area.height()));
    }
    args << pdf << QStringLiteral("-");
    QByteArray out, err;
    qwtest::runTool(QStringLiteral("pdftotext"), args, &out, &err);
    return out;
}

std::shared_ptr<GXPDFPageAnnot> mark(PageFixture &f, const QList<QRectF> &areas, const QString &text, double size,
                                     bool repeat = false)
{
    // Starts as a null rectangle, which united() ignores, so the result is the smallest rectangle
    // holding the areas. Areas and quadrilaterals keep the same order, and overlay text continues
    // in that order.
    QRectF all;
    QVariantList quads;
    for (const QRectF &a : areas) {
        all = all.united(a);
        quads << QVariant::fromValue(GXPDFPageAnnot::getPointsFromRect(a));
    }
    auto annot = f.add(GXPDFPageAnnotKindRedaction, all);
    if (!annot)
        return nullptr;
    annot->setAnnotPoints(quads);
    // Red, black and white are far apart, so one pixel tells outline, overlay fill and blank page
    // from each other.
    annot->setNormalStrokeColor(Qt::red);
    annot->setOverlayColor(Qt::black);
    annot->setTextFontColor(Qt::white);
    annot->setTextFontName(kFace);
    annot->setTextFontSize(size);
    annot->setOverlayText(text);
    annot->setTextRepeat(repeat);
    // Nothing is drawn yet. Callers first choose outline or overlay with setIsOverlayAppearance,
    // and may change the font, before calling f.draw.
    return annot;
}

// The annotation's /AP /N, /AP /D and /RO stream objects, as "n 0 R".
struct Streams {
    QString normal, down, overlay;
};
Streams streamsOf(const QString &pdf)
{
    // Finds the first object whose /Subtype is /Redact in qpdf's JSON listing of the file. Missing
    // keys read as empty strings, and a file without such an object gives three empty strings, so
    // callers check for emptiness.
    QByteArray json, err;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), pdf}, &json, &err);
    // In version 2 of this JSON format the "qpdf" array holds a header first and the map of
    // objects second, hence index 1.
    const QJsonObject objects = QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
    for (const QJsonValue &v : objects) {
        // Dictionaries are stored under "value". Stream objects use another key, so they give an
        // empty object here and are passed over by the subtype test.
        const QJsonObject annot = v.toObject()[QStringLiteral("value")].toObject();
        if (annot[QStringLiteral("/Subtype")].toString() != QLatin1String("/Redact"))
            continue;
        const QJsonObject ap = annot[QStringLiteral("/AP")].toObject();
        return {ap[QStringLiteral("/N")].toString(), ap[QStringLiteral("/D")].toString(),
                annot[QStringLiteral("/RO")].toString()};
    }
    return {};
}

} // namespace

TEST(RedactAppearance, OutlineOrOverlayAsTheMarkOrders)
{
    // Each round has its own fixture, so the streams and text found belong to one mark only.
    for (bool overlayShown : {false, true}) {
        SCOPED_TRACE(overlayShown ? "overlay shown" : "outline shown");
        PageFixture f;
        ASSERT_TRUE(f.list);
        const QRectF area(60, 60, 200, 60);
        // The text mixes a character that needs a surrogate pair in UTF-16 with an accent written
        // as a separate combining mark, so splitting either badly would show in the extracted
        // text.
        auto annot = mark(f, {area}, QStringLiteral("Quire \U0001D400 cafe\u0301"), 14);
        ASSERT_TRUE(annot);
        annot->setIsOverlayAppearance(overlayShown);
        f.draw(annot);
        const QString out = f.save(QStringLiteral("redact.pdf"));
        const Streams s = streamsOf(out);
        ASSERT_FALSE(s.normal.isEmpty());
        ASSERT_FALSE(s.down.isEmpty());
        // Both forms are made in either mode and must be different objects. The flag decides which
        // of them is the normal appearance and which the down one.
        EXPECT_NE(s.normal, s.down);
        EXPECT_EQ(s.overlay, overlayShown ? s.normal : s.down) << "/RO is the overlay form";

        for (const QImage &image : {pdftoppm(out), mutoolDraw(out), ownRender(f)}) {
            ASSERT_FALSE(image.isNull());
            // The area spans x 60 to 260 and y 60 to 120. This point is 10 points in from its
            // right and bottom edges; the edge probe at (160, 61) is 1 point below the top.
            const QColor centre = pixelAt(image, QPointF(250, 110));
            const QColor edge = pixelAt(image, area.topLeft() + QPointF(100, 1));
            if (overlayShown) {
                EXPECT_LT(centre.lightness(), 60) << qPrintable(centre.name());
            } else {
                // With the outline shown, the inside stays white while the border is red.
                EXPECT_GT(centre.lightness(), 200) << qPrintable(centre.name());
                EXPECT_TRUE(edge.red() > 200 && edge.green() < 100) << qPrintable(edge.name());
            }
        }
        // In outline mode the overlay text must not be extractable from what is shown. In overlay
        // mode it comes back whole, with the accent composed.
        EXPECT_EQ(letters(textIn(out)), overlayShown ? QStringLiteral("Quire\U0001D400caf\u00e9") : QString())
            << textIn(out).constData();
        // Rendered without annotations the spot is white again, so the overlay has not been
        // painted into the page itself.
        EXPECT_GT(pixelAt(pdftoppm(out, true), QPointF(250, 110)).lightness(), 200);
    }
}

TEST(RedactAppearance, TextTooLongForOneAreaContinuesInTheNext)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    // The first area is too narrow and low for the sentence at size 14, and the second lies well
    // below it, so text from one cannot be taken for text from the other.
    const QRectF first(20, 40, 170, 20), second(20, 150, 360, 30);
    auto annot = mark(f, {first, second}, QStringLiteral("ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL INDIA JULIET"), 14);
    ASSERT_TRUE(annot);
    annot->setTextFontName(QStringLiteral("DejaVu Sans"));
    annot->setIsOverlayAppearance(true);
    f.draw(annot);
    const QString out = f.save(QStringLiteral("continued.pdf"));
    // Every word once and in order: the second area goes on from the first
    // character the first did not draw (a line cut by the first area's edge
    // counts as drawn there).
    EXPECT_EQ(letters(textIn(out)), QStringLiteral("ALPHABRAVOCHARLIEDELTAECHOFOXTROTGOLFHOTELINDIAJULIET")) << textIn(out).constData();
    // The areas are widened by 2 points on each side so that glyphs touching an edge are not lost
    // from the extraction.
    const QString one = letters(textIn(out, first.adjusted(-2, -2, 2, 2)));
    const QString two = letters(textIn(out, second.adjusted(-2, -2, 2, 2)));
    EXPECT_TRUE(one.startsWith(QLatin1String("ALPHA"))) << one.toStdString();
    // Text in the second area must be the tail of the sentence. An empty string is also a tail, so
    // the next check rules that out.
    EXPECT_TRUE(QStringLiteral("ALPHABRAVOCHARLIEDELTAECHOFOXTROTGOLFHOTELINDIAJULIET").endsWith(two)) << two.toStdString();
    EXPECT_FALSE(two.isEmpty());
    // A second area that began the sentence again would contain the first word.
    EXPECT_FALSE(two.contains(QLatin1String("ALPHA")));
}

TEST(RedactAppearance, RepeatsFillTheAreaAndAlwaysEnd)
{
    // A minimumX of 0 marks rows whose visible result is not checked. They hold text that may
    // never advance the layout, or areas too small for a line, and matter for coming to an end.
    const struct {
        const char *name;
        QString text;
        QRectF area;
        double size;
        int minimumX; // drawn letters X at least
    } rows[] = {
        {"X repeated over a wide area", QStringLiteral("X"), QRectF(20, 40, 360, 60), 12, 60},
        {"line breaks only", QStringLiteral("\n"), QRectF(20, 40, 200, 100), 12, 0},
        {"zero-width space only", QStringLiteral("\u200B"), QRectF(20, 40, 200, 100), 12, 0},
        {"combining mark only", QStringLiteral("\u0301"), QRectF(20, 40, 200, 100), 12, 0},
        {"long text in a tiny area", QStringLiteral("X").repeated(300), QRectF(20, 40, 2, 2), 0, 0},
        {"fitted size in a tiny area", QStringLiteral("XXXX"), QRectF(20, 40, 1, 1), 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        PageFixture f;
        ASSERT_TRUE(f.list);
        auto annot = mark(f, {r.area}, r.text, r.size, true);
        ASSERT_TRUE(annot);
        annot->setIsOverlayAppearance(true);
        QElapsedTimer timer;
        // Timing covers the drawing alone; saving and the outside tool are not counted. The limit
        // is 20 seconds.
        timer.start();
        f.draw(annot);
        EXPECT_LT(timer.elapsed(), 20000);
        const QString out = f.save(QStringLiteral("repeat.pdf"));
        const QString text = letters(textIn(out));
        if (r.minimumX > 0) {
            // The area is y 40 to 100, so the strip read in the following check, y 110 to 300,
            // begins 10 points below it.
            EXPECT_GE(text.count(QLatin1Char('X')), r.minimumX);
            // Nothing drawn beyond the area's lines.
            EXPECT_TRUE(letters(textIn(out, QRectF(0, 110, 400, 190))).isEmpty());
        }
    }
}

TEST(RedactAppearance, FontSizeToFit)
{
    const QFont base = GXPDFAnnotTextLayout::fontNamed(QStringLiteral("DejaVu Sans"), 12);
    // Line height at a given size, measured by the same layout class as the overlay text. It lets
    // the test compare neighbouring sizes without fixed font metrics.
    auto height = [&](double size) {
        return GXPDFAnnotTextLayout::defaultLineHeight(GXPDFAnnotTextLayout::fontWithSize(base, size));
    };
    // The field exact is set for rows that end at a bound on the size, 999.5 or 0.5, and not
    // because of the rectangle. For the other rows, grows chooses which pair of limits applies.
    const struct {
        const char *name;
        double start;
        QRectF rect;
        bool grows;
        std::optional<double> exact;
    } rows[] = {
        {"grows to the largest line fitting the height", 12, QRectF(0, 0, 300, 40), true, {}},
        {"the smaller side is the width", 12, QRectF(0, 0, 30, 200), true, {}},
        {"a line just fitting stays", 12, QRectF(0, 0, 300, 14), true, {}},
        {"never 1000 or more", 12, QRectF(0, 0, 5000, 5000), true, 999.5},
        {"shrinks to the last size not below the height", 48, QRectF(0, 0, 300, 20), false, {}},
        {"an empty area ends at the smallest step", 12, QRectF(0, 0, 0, 0), false, 0.5},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QFont fitted = GXPDFAnnotGraphic::fontSizeToFitRect(GXPDFAnnotTextLayout::fontWithSize(base, r.start),
                                                                  r.rect);
        const double s = fitted.pointSizeF();
        // Fitting changes the size and must leave the family as it was.
        EXPECT_EQ(fitted.family(), base.family());
        EXPECT_DOUBLE_EQ(s * 2, std::round(s * 2)) << "steps of 0.5";
        if (r.exact) {
            EXPECT_DOUBLE_EQ(s, *r.exact);
            continue;
        }
        // The smaller side decides: 300 by 40 gives 40, and 30 by 200 gives 30.
        const double limit = std::min(r.rect.width(), r.rect.height());
        if (r.grows) {
            // When growing, the result still fits and the next half point would not.
            EXPECT_LE(height(s), limit);
            EXPECT_GT(height(s + 0.5), limit);
        } else {
            // Shrinking stops on the other side of the limit: the line is still at least as high
            // as the rectangle, and half a point less would make it lower. A fitted line can
            // therefore be slightly higher than the rectangle here.
            EXPECT_GE(height(s), limit);
            EXPECT_LT(height(s - 0.5), limit);
        }
    }
    EXPECT_EQ(GXPDFAnnotGraphic::switchAlignment(1), Qt::AlignHCenter);
    EXPECT_EQ(GXPDFAnnotGraphic::switchAlignment(2), Qt::AlignRight);
    // A value such as 5, which is neither centre nor right, falls back to left.
    EXPECT_EQ(GXPDFAnnotGraphic::switchAlignment(5), Qt::AlignLeft);
}

} // namespace redact_appearance_tests
