// Free text, callouts and typewriter text: box, leader, and the text written
// cluster by cluster, read back by outside tools.

#include "AppearanceFixture.h"
#include "OwnRender.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "annotation/GXPDFAnnotTextLayout.h"
#include "common/GXPDFCommon.h"
#include "testsupport/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace text_box_appearance_tests {

using namespace appearance;

namespace {

// A face with letters outside the basic plane and combining marks.
const QString kSerif = QStringLiteral("DejaVu Math TeX Gyre");
// A letter outside the basic plane and an accent built from a combining mark.
const QString kText = QStringLiteral("Quire \U0001D400 cafe\u0301 works");

// Letters only, composed: outside tools differ in spaces and in composing.
QString letters(const QByteArray &utf8)
{
    // Composition turns "e" plus U+0301 into one letter, so a tool may write either form. The
    // pattern also removes line ends and the form feed that pdftotext puts after a page.
    QString s = QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C);
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Sends the expected text through the same UTF-8 and normalising steps as the tools' output, so
// that both sides of a comparison are treated alike.
QString expectedLetters(const QString &text)
{
    return letters(text.toUtf8());
}

// The "-" sends the text to standard output. The tool's result code is not looked at; callers
// compare the text itself.
QByteArray pdftotext(const QString &pdf)
{
    QByteArray out, err;
    qwtest::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &out, &err);
    return out;
}

QByteArray mutoolText(const QString &pdf)
{
    QByteArray out, err;
    qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                                               QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), pdf},
                    &out, &err);
    return out;
}

// Sets what the text needs in one go, and must run before the annotation is drawn. A test that
// wants another font colour has to set it after this call, which makes it black.
void styleText(GXPDFPageAnnot &annot, const QString &text, double size = 12)
{
    annot.setFontName(kSerif);
    annot.setFontSize(size);
    annot.setFontColor(Qt::black);
    annot.setContents(text);
}

} // namespace

TEST(TextBoxAppearance, OutsideToolsReadTheTextWhole)
{
    const struct {
        const char *name;
        quint32 kind;
        double scale;
    } rows[] = {
        {"free text", GXPDFPageAnnotKindFreeText, 1},
        {"free text at scale 2", GXPDFPageAnnotKindFreeText, 2},
        {"callout", GXPDFPageAnnotKindCallout, 1},
        {"typewriter", GXPDFPageAnnotKindTypewriter, 1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        PageFixture f(r.scale);
        ASSERT_TRUE(f.list);
        // Every rectangle and point is multiplied by the page scale, while the font size and
        // border width stay as they are. At scale 2 the annotation is (40, 40, 600, 240).
        const double s = r.scale;
        auto annot = f.add(r.kind, QRectF(20 * s, 20 * s, 300 * s, 120 * s));
        ASSERT_TRUE(annot);
        styleText(*annot, kText);
        annot->setBorderColor(Qt::blue);
        annot->setBorderWidth(1);
        if (r.kind == GXPDFPageAnnotKindCallout) {
            // The text rectangle is separate from the annotation's, which also has to hold the
            // leader. The leader's last point, (120, 80) at scale 1, is the middle of the text
            // rectangle's left side: 30 + 100 / 2 = 80.
            annot->setCalloutTextRect(QRectF(120 * s, 30 * s, 190 * s, 100 * s));
            annot->setCalloutPoints({QPointF(30 * s, 130 * s), QPointF(70 * s, 80 * s), QPointF(120 * s, 80 * s)});
        } else if (r.kind == GXPDFPageAnnotKindFreeText) {
            // Free text takes its box from a path, here its own rectangle. The typewriter row gets
            // neither a path nor a leader.
            annot->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(annot->rect())));
        }
        f.draw(annot);
        const QString out = f.save(QStringLiteral("text.pdf"));
        ASSERT_FALSE(out.isEmpty());
        // Both tools must give back the letter outside the basic plane and the accented one, so a
        // cluster written without a proper mapping to Unicode would fail here.
        EXPECT_EQ(letters(pdftotext(out)), expectedLetters(kText)) << pdftotext(out).constData();
        EXPECT_EQ(letters(mutoolText(out)), expectedLetters(kText)) << mutoolText(out).constData();
    }
}

namespace {

// How many pixels of the render, in a rectangle in points, are inked.
int inkedIn(const QImage &image, const QRectF &points)
{
    // Samples every half point and leaves out the right and bottom edges, so a rectangle of 4 x 10
    // gives 8 x 20 = 160 samples. The count serves to tell some ink from none.
    int n = 0;
    for (double y = points.top(); y < points.bottom(); y += 0.5)
        for (double x = points.left(); x < points.right(); x += 0.5)
            n += inked(image, QPointF(x, y)) ? 1 : 0;
    return n;
}

} // namespace

// Gives the same four lines to two boxes too low for them, 50 and 30 units for text of size 12.
// The boxes stand side by side, so ink found in one cannot come from the other.
TEST(TextBoxAppearance, TypewriterRunsPastItsRectangleFreeTextIsClipped)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    const QString fourLines = QStringLiteral("MMMM\nNNNN\nOOOO\nPPPP");
    auto plain = f.add(GXPDFPageAnnotKindFreeText, QRectF(20, 20, 150, 50));
    auto writer = f.add(GXPDFPageAnnotKindTypewriter, QRectF(220, 20, 150, 30));
    ASSERT_TRUE(plain && writer);
    for (const auto &a : {plain, writer})
        styleText(*a, fourLines);
    f.draw(plain);
    f.draw(writer);
    const QString out = f.save(QStringLiteral("past.pdf"));
    // The checks below take the first stream as the free text's and the second as the
    // typewriter's, the order in which the two were added and drawn.
    const auto streams = normalAppearances(out);
    ASSERT_EQ(streams.size(), 2);
    ASSERT_TRUE(streams[0] && streams[1]);
    // The free text clips to its inner box; the typewriter's lines go on
    // below its rectangle (storage y 270 - 30 = 240), each written.
    EXPECT_TRUE(streams[0]->contains(" re\nW\nn")) << streams[0]->constData();
    // In a content stream W makes the current path the clip and n ends that path without painting
    // it, so this pair is the mark of a clip.
    EXPECT_FALSE(streams[1]->contains("W\nn")) << streams[1]->constData();
    // Starts above any real position: if no line ends in Td, it stays at 1e9 and the check below
    // fails.
    double lowest = 1e9;
    const QList<QByteArray> lines = streams[1]->split('\n');
    for (const QByteArray &l : lines)
        if (l.endsWith(" Td"))
            lowest = std::min(lowest, l.split(' ').value(1).toDouble());
    // The limit is 240 - 14 = 226. A baseline under it is further below the rectangle than the
    // font size of 12, so the capitals do not reach back into it.
    EXPECT_LT(lowest, 240 - 14) << "a line wholly below the rectangle";
    const QString text = QString::fromUtf8(pdftotext(out));
    // Each word is wanted twice, once from each annotation. Clipping hides the free text's last
    // lines on the page, but they are still written and a text reader still finds them.
    for (const char *word : {"MMMM", "NNNN", "OOOO", "PPPP"})
        EXPECT_EQ(text.count(QLatin1String(word)), 2) << word;

    const QImage image = pdftoppm(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(inkedIn(image, QRectF(220, 20, 150, 30)), 0);
    EXPECT_GT(inkedIn(image, QRectF(30, 30, 130, 30)), 0);
    EXPECT_EQ(inkedIn(pdftoppm(out, true), QRectF(0, 0, 400, 300)), 0);
}

// The first row has everything, and each of the others takes away one thing: the text, or the
// fill. The border stays in all three, so the same edge point can be checked each time.
TEST(TextBoxAppearance, FreeTextBoxFillBorderAndText)
{
    const struct {
        const char *name;
        QString contents;
        QColor fontColor;
        QColor fill;
        bool text;
        bool filled;
    } rows[] = {
        {"text, fill and border", QStringLiteral("Box"), Qt::black, Qt::yellow, true, true},
        {"empty contents", QString(), Qt::black, Qt::yellow, false, true},
        {"clear fill", QStringLiteral("Box"), Qt::black, Qt::transparent, true, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        PageFixture f;
        ASSERT_TRUE(f.list);
        const QRectF rect(40, 40, 200, 100);
        auto annot = f.add(GXPDFPageAnnotKindFreeText, rect);
        ASSERT_TRUE(annot);
        styleText(*annot, r.contents, 20);
        // Has to come after styleText, which sets the font colour itself.
        annot->setFontColor(r.fontColor);
        annot->setFillColor(r.fill);
        annot->setBorderColor(Qt::blue);
        annot->setBorderWidth(2);
        annot->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(rect)));
        f.draw(annot);
        const QString out = f.save(QStringLiteral("box.pdf"));
        const auto streams = normalAppearances(out);
        ASSERT_EQ(streams.size(), 1);
        ASSERT_TRUE(streams[0].has_value());
        // Tj and TJ both show text, and either will do. With empty contents neither may be
        // present.
        EXPECT_EQ(streams[0]->contains("Tj") || streams[0]->contains("TJ"), r.text) << streams[0]->constData();
        const QImage image = pdftoppm(out);
        // A point near the lower right corner of the box, which spans 40 to 240 and 40 to 140,
        // well away from a short word at the start of the text.
        const QColor inside = pixelAt(image, QPointF(200, 120));
        // Yellow has high red and low blue. White paper has high blue, so it counts as unfilled,
        // as the clear row needs.
        EXPECT_EQ(inside.blue() < 100 && inside.red() > 200, r.filled) << qPrintable(inside.name());
        // Half a unit inside the top edge at y 40, which a border of width 2 covers whether it
        // lies on the edge or just within it.
        const QColor edge = pixelAt(image, QPointF(140, 40.5));
        EXPECT_TRUE(edge.blue() > 150 && edge.red() < 100) << qPrintable(edge.name());
        EXPECT_EQ(letters(pdftotext(out)), r.text ? QStringLiteral("Box") : QString());
    }
}

// The leader runs up from its end at (40, 200) to (40, 120) and then right to (150, 120); the text
// box covers x 200 to 350 and y 40 to 120. The narrow rectangles sampled below each lie across one
// of these lines.
TEST(TextBoxAppearance, CalloutLeaderHeadAndBox)
{
    const struct {
        const char *name;
        quint32 endStyle;
        bool head;
    } rows[] = {{"square head", 8, true}, {"closed arrow", 2, true}, {"no head beyond 8", 9, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        PageFixture f;
        ASSERT_TRUE(f.list);
        auto annot = f.add(GXPDFPageAnnotKindCallout, QRectF(20, 20, 340, 200));
        ASSERT_TRUE(annot);
        styleText(*annot, QStringLiteral("Leader"), 14);
        annot->setBorderColor(Qt::red);
        annot->setBorderWidth(1);
        annot->setFillColor(Qt::yellow);
        annot->setCalloutTextRect(QRectF(200, 40, 150, 80));
        annot->setCalloutPoints({QPointF(40, 200), QPointF(40, 120), QPointF(150, 120)});
        // The head check looks from x 42 to 46. A head 9 units across reaches 4.5 to each side of
        // x 40, so to 44.5, while the line of width 1 ends at 40.5. Ink there can only be the
        // head's.
        annot->setCalloutEndStyle(r.endStyle);
        f.draw(annot);
        const QString out = f.save(QStringLiteral("callout.pdf"));
        for (const QImage &image : {pdftoppm(out), mutoolDraw(out), ownRender(f)}) {
            ASSERT_FALSE(image.isNull());
            EXPECT_GT(inkedIn(image, QRectF(38, 150, 4, 10)), 0) << "first leg";
            EXPECT_GT(inkedIn(image, QRectF(90, 118, 10, 4)), 0) << "second leg";
            // The leader's end is its first point; the head spans
            // 4 x width + 5 = 9 units across it.
            EXPECT_EQ(inkedIn(image, QRectF(42, 192, 4, 8)) > 0, r.head);
            // Near the lower right corner of the text box, where the fill shows without text over
            // it.
            const QColor box = pixelAt(image, QPointF(340, 110));
            EXPECT_TRUE(box.red() > 200 && box.green() > 200 && box.blue() < 100) << qPrintable(box.name());
            EXPECT_GT(inkedIn(image, QRectF(199, 60, 2, 20)), 0) << "box outline";
            // This area lies inside the annotation's rectangle, above the second leg and left of
            // the text box, so a fill or outline drawn around the whole annotation would show
            // here.
            EXPECT_EQ(inkedIn(image, QRectF(60, 40, 100, 60)), 0) << "nothing outside leader and box";
        }
        EXPECT_EQ(letters(pdftotext(out)), QStringLiteral("Leader"));
    }
}

TEST(TextBoxAppearance, TextMatrixTurnsByAnnotationAndPageRotation)
{
    // Final translations of the text matrix by annotation rotation A and page
    // rotation P, for the storage rectangle (x, y, w, h).
    using Final = QPointF (*)(double x, double y, double w, double h);
    // The functions give where the storage rectangle's (x, y) corner must land. On an unturned
    // page w is 160 and h is 90, so the row 90, 0 wants (x + 90, y) and the row 270, 0 wants (x +
    // 70, y + 90). A null function means that the matrix must be the identity.
    const struct {
        int a;
        int p;
        // A plain function pointer is enough because the lambdas capture nothing.
        Final final;
    } rows[] = {
        {90, 0, [](double x, double y, double, double h) { return QPointF(x + h, y); }},
        {90, 90, [](double x, double y, double w, double) { return QPointF(x + w, y); }},
        {90, 180, [](double x, double y, double w, double h) { return QPointF(x + w, y + h - w); }},
        {90, 270, [](double x, double y, double w, double h) { return QPointF(x + h, y + h - w); }},
        {180, 0, [](double x, double y, double w, double h) { return QPointF(x + w, y + h); }},
        {180, 90, [](double x, double y, double w, double h) { return QPointF(x + w, y + h); }},
        {180, 180, [](double x, double y, double w, double h) { return QPointF(x + w, y + h); }},
        {180, 270, [](double x, double y, double w, double h) { return QPointF(x + w, y + h); }},
        {270, 0, [](double x, double y, double w, double h) { return QPointF(x + w - h, y + h); }},
        {270, 90, [](double x, double y, double, double h) { return QPointF(x, y + h); }},
        {270, 180, [](double x, double y, double w, double) { return QPointF(x, y + w); }},
        {270, 270, [](double x, double y, double w, double h) { return QPointF(x + w - h, y + w); }},
        {0, 0, nullptr},
        {0, 90, nullptr},
        {0, 180, nullptr},
        {0, 270, nullptr},
        {-90, 0, nullptr}, // negative remainders match no row
    };
    const QString text = QStringLiteral("Turned text");
    for (const auto &r : rows) {
        SCOPED_TRACE(QStringLiteral("annotation %1, page %2").arg(r.a).arg(r.p).toStdString());
        PageFixture f(1, r.p);
        ASSERT_TRUE(f.list);
        const QRectF display(60, 50, 160, 90);
        auto annot = f.add(GXPDFPageAnnotKindTypewriter, display);
        ASSERT_TRUE(annot);
        annot->setRotate(r.a);
        styleText(*annot, text, 14);
        GXPDFAnnotGraphic generator(annot);
        // The generator is given the display rectangle, but its matrix acts on storage
        // coordinates, so the expected values are worked out from the converted rectangle.
        const QRectF s = GXPDFCommon::transformRect_Display_To_Storage(display, f.page.get());
        const QTransform m = generator.matrixForDrawText(display);
        if (!r.final) {
            EXPECT_TRUE(m.isIdentity());
        } else {
            const QPointF want = r.final(s.x(), s.y(), s.width(), s.height());
            // In storage coordinates y grows upwards, so Qt's topLeft, the corner with the
            // smallest x and y, is the lower left one.
            EXPECT_NEAR(m.map(s.topLeft()).x(), want.x(), 1e-6);
            EXPECT_NEAR(m.map(s.topLeft()).y(), want.y(), 1e-6);
            // Subtracting the mapped corner removes the translation and leaves only the turn of a
            // unit step along x. For 90 degrees this is (0, 1). The angle is the annotation's
            // alone; the page's rotation changes only the translation.
            const QPointF turned = m.map(s.topLeft() + QPointF(1, 0)) - m.map(s.topLeft());
            const double rad = r.a * M_PI / 180;
            EXPECT_NEAR(turned.x(), std::cos(rad), 1e-9);
            EXPECT_NEAR(turned.y(), std::sin(rad), 1e-9);
        }
        f.draw(annot);
        const QString out = f.save(QStringLiteral("turned.pdf"));
        // Runs for the identity rows too: whatever the turn, the text must stay readable to an
        // outside tool.
        EXPECT_EQ(letters(pdftotext(out)), expectedLetters(text)) << pdftotext(out).constData();
    }
}

TEST(TextBoxAppearance, LineStepCountsLineChangesNotEmptyLines)
{
    // Where the last glyph is written (its text position), for the text.
    auto lastPosition = [](int pageRotation, const QString &text) -> std::optional<QPointF> {
        PageFixture f(1, pageRotation);
        // Returns no value instead of asserting, because the fatal gtest macros need a function
        // that returns void. The caller asserts on the result.
        if (!f.list)
            return std::nullopt;
        auto annot = f.add(GXPDFPageAnnotKindTypewriter, QRectF(40, 40, 160, 160));
        styleText(*annot, text, 12);
        f.draw(annot);
        const auto streams = normalAppearances(f.save(QStringLiteral("steps.pdf")));
        if (streams.size() != 1 || !streams[0])
            return std::nullopt;
        std::optional<QPointF> last;
        for (const QByteArray &line : streams[0]->split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            // Takes only lines of the form "x y Td". Each match replaces the one before, so what
            // remains is the position of the last glyph, the B.
            if (parts.size() == 3 && parts[2] == "Td")
                last = QPointF(parts[0].toDouble(), parts[1].toDouble());
        }
        return last;
    };
    // Measured with the same font and size as the text drawn above, so the expected step follows
    // the font instead of being a fixed number.
    const double lineHeight = GXPDFAnnotTextLayout::defaultLineHeight(GXPDFAnnotTextLayout::fontNamed(kSerif, 12));
    for (int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        const auto one = lastPosition(rotation, QStringLiteral("A\nB"));
        // B stands on the fourth line here and on the second in the other text, so the two
        // positions should be two line heights apart.
        const auto three = lastPosition(rotation, QStringLiteral("A\n\n\nB"));
        ASSERT_TRUE(one && three);
        // Two more lines, but still one line change: no further half cap
        // heights on turned pages.
        const QPointF d = *three - *one;
        // The length of the difference is used because on a page turned by 90 degrees the lines
        // advance along the other storage axis. An extra shift for each empty line would make the
        // distance greater than two line heights.
        EXPECT_NEAR(std::hypot(d.x(), d.y()), 2 * lineHeight, 0.01);
    }
}

} // namespace text_box_appearance_tests
