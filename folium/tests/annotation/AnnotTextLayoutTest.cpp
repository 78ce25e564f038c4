// Text layout of text-box and overlay appearances: clusters, lines, units.

#include "annotation/GXPDFAnnotTextLayout.h"
#include "resources/GXPDFFontManager.h"

#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QTextLayout>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

const QString kSerif = QStringLiteral("DejaVu Serif");

// Puts the clusters' texts together again in their order. The result equals the source text only
// if no character was lost, repeated or moved, line breaks included.
QString joined(const GXPDFAnnotTextLayout &layout)
{
    QString all;
    for (const auto &c : layout.clusters())
        all += c.text;
    return all;
}

// Every figure a layout gives, rounded to 1/1000 point.
QString fingerprint()
{
    QString out;
    QTextStream s(&out);
    // Each row takes another alignment, size and width. Together they cover wrapping, a hard
    // break, a combining accent and a character that needs a surrogate pair.
    const struct {
        QString text;
        double size;
        double width;
        quint32 align;
    } rows[] = {
        {QStringLiteral("Typewriter text wraps at the box width."), 12, 90, 0},
        {QStringLiteral("Centred lines\nand a second one"), 9.5, 120, 1},
        {QStringLiteral("Right \u00e9e\u0301 \U0001D400!"), 17, 60, 2},
    };
    for (const auto &r : rows) {
        const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, r.size);
        const GXPDFAnnotTextLayout layout(r.text, font, r.width, r.align);
        // Each text gives two lines: first the line count, line height and cap height, then
        // position:x,y,width for every cluster. Whole thousandths keep the output free of the
        // noise in the last digits of a double.
        s << layout.lineCount() << ' ' << qRound(layout.lineHeight() * 1000) << ' '
          << qRound(GXPDFAnnotTextLayout::capHeight(font) * 1000) << '\n';
        for (const auto &c : layout.clusters())
            s << c.position << ':' << qRound(c.rect.x() * 1000) << ',' << qRound(c.rect.y() * 1000) << ','
              << qRound(c.rect.width() * 1000) << ' ';
        s << '\n';
    }
    return out;
}

// The places the layout itself gives, cluster by cluster, of text without
// line breaks: x of each cluster's start and of its end.
QList<QPair<double, double>> placesByLayout(const QString &text, const QFont &font, double width, quint32 align)
{
    // 72 / 0.0254 is 2834.6 dots per metre, rounded to 2835, which is 72 dpi. On this device one
    // pixel is one point, whatever the screen's resolution.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(72 / 0.0254));
    device.setDotsPerMeterY(qRound(72 / 0.0254));
    QTextLayout layout(text, font, &device);
    QTextOption option;
    // The options have to give the same places as the layout under test, since the caller compares
    // the results exactly. A different wrap mode or hinted instead of design metrics would shift
    // the figures.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(GXPDFAnnotTextLayout::switchAlignment(align));
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each line needs its width before the next is created, because the width decides where the
    // next line starts. createLine() answers with an invalid line once the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    QList<QPair<double, double>> places;
    for (int p = 0; p < text.size();) {
        // Steps over a whole cluster at a time, so a surrogate pair or a letter with its combining
        // accent gives one entry, not two.
        const int next = layout.nextCursorPosition(p, QTextLayout::SkipCharacters);
        const QTextLine line = layout.lineForTextPosition(p);
        const int end = line.textStart() + line.textLength();
        // The end is capped at the end of the line, so that the last cluster is measured on its
        // own line and not at a position of the next. In right-to-left text the second x lies left
        // of the first.
        places.append({line.cursorToX(p), line.cursorToX(std::min(next, end))});
        p = next;
    }
    return places;
}

} // namespace

TEST(AnnotTextLayout, LinesPlacedAtOnceKeepEveryClusterWhereTheLayoutPutsIt)
{
    // Whole sentences are added until there are at least 1500 characters, which makes many lines
    // at a width of 173.
    QString prose;
    while (prose.size() < 1500)
        prose += QStringLiteral("Appearance streams, drawn (at once) from the model: \u00e9t\u00e9 \u00c5ngstr\u00f6m!  ");
    const struct {
        const char *name;
        QString text;
        double width;
    } rows[] = {
        {"wrapped prose with trailing spaces", prose, 173},
        {"one long line", prose.left(300), 5000},
        {"words longer than the box", QStringLiteral("wwwwwwwwwwwwwwwwwwwwww mmmmmmmmmmmmmmmm"), 33},
        {"combining marks and wide characters mixed in",
         QStringLiteral("Cafe\u0301 au lait \U0001D400 and \u05E9\u05DC\u05D5\u05DD plain words after"), 90},
    };
    const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, 10);
    for (const auto &r : rows) {
        for (quint32 align : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::string(r.name) + " aligned " + std::to_string(align));
            const GXPDFAnnotTextLayout layout(r.text, font, r.width, align);
            const auto expected = placesByLayout(r.text, font, r.width, align);
            // The loop below indexes both lists with one counter, so a difference in length has to
            // stop the test here.
            ASSERT_EQ(layout.clusters().size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const QRectF rect = layout.clusters()[i].rect;
                // For a right-to-left cluster the start is the right edge, so the smaller x is the
                // left side and the absolute difference the width. The comparison is exact on
                // purpose: places that are only nearly right fail.
                ASSERT_EQ(rect.left(), std::min(expected[i].first, expected[i].second)) << i;
                ASSERT_EQ(rect.width(), std::abs(expected[i].second - expected[i].first)) << i;
            }
        }
    }
}

TEST(AnnotTextLayout, ClustersKeepSurrogatePairsAndCombiningMarksWhole)
{
    const struct {
        const char *name;
        QString text;
        QStringList clusters;
    } rows[] = {
        {"outside the basic plane", QStringLiteral("A\U0001D400B"),
         {QStringLiteral("A"), QStringLiteral("\U0001D400"), QStringLiteral("B")}},
        {"combining accent", QStringLiteral("xe\u0301y"),
         {QStringLiteral("x"), QStringLiteral("e\u0301"), QStringLiteral("y")}},
        {"ligature letters stay apart", QStringLiteral("fi"), {QStringLiteral("f"), QStringLiteral("i")}},
        {"CR LF is one break", QStringLiteral("a\r\nb"),
         {QStringLiteral("a"), QStringLiteral("\r\n"), QStringLiteral("b")}},
    };
    const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, 12);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // At a width of 500 these short texts do not wrap, so a second line can only come from a
        // break in the text.
        const GXPDFAnnotTextLayout layout(r.text, font, 500);
        QStringList got;
        for (const auto &c : layout.clusters())
            got << c.text;
        EXPECT_EQ(got, r.clusters);
        EXPECT_EQ(joined(layout), r.text);
        // Starting below zero lets the first cluster of the line sit at x = 0.
        double lastRight = -1;
        for (const auto &c : layout.clusters()) {
            // Positions count UTF-16 units, not clusters: in the first row B is the third cluster
            // but stands at position 3, because the letter before it takes positions 1 and 2.
            EXPECT_EQ(r.text.mid(c.position, c.text.size()), c.text);
            // A break need not have any width, and a later line starts again at the left, so
            // neither can take part in the check that x grows.
            if (c.isLineBreak || c.line != 0)
                continue;
            EXPECT_GT(c.rect.width(), 0) << qPrintable(c.text);
            EXPECT_GE(c.rect.x(), lastRight - 1e-6) << "clusters advance along the line";
            lastRight = c.rect.right();
        }
    }
}

TEST(AnnotTextLayout, LinesFromBreaksAndWrapping)
{
    const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, 10);
    // 1.2 times this width holds one word but not two, so each of the three words gets its own
    // line.
    const double wordWidth = GXPDFAnnotTextLayout::oneLineSize(QStringLiteral("wwww "), font).width();
    // The width of two letters times 1.25 is two and a half letters. Two fit and the third does
    // not, so eight letters make four lines.
    const double twoAndAHalf = GXPDFAnnotTextLayout::oneLineSize(QStringLiteral("ww"), font).width() * 1.25;
    const struct {
        const char *name;
        QString text;
        double width;
        int lines;
        QList<int> linesOfLetters; // line of each non-break cluster
    } rows[] = {
        {"line feed", QStringLiteral("a\nb"), 500, 2, {0, 1}},
        {"carriage return", QStringLiteral("a\rb"), 500, 2, {0, 1}},
        {"two breaks, an empty line", QStringLiteral("a\n\nb"), 500, 3, {0, 2}},
        {"wrapped at word boundaries", QStringLiteral("wwww wwww wwww"), wordWidth * 1.2, 3,
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
        {"a word longer than the box breaks anywhere", QStringLiteral("wwwwwwww"), twoAndAHalf, 4,
         {0, 0, 1, 1, 2, 2, 3, 3}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const GXPDFAnnotTextLayout layout(r.text, font, r.width);
        EXPECT_EQ(layout.lineCount(), r.lines);
        QList<int> lines;
        for (const auto &c : layout.clusters()) {
            // Breaks are left out of the list, which is why the empty line of the third row shows
            // only as the jump from 0 to 2.
            if (c.isLineBreak)
                continue;
            lines << c.line;
            // All lines share one height, so the top of a line follows from its number alone.
            EXPECT_DOUBLE_EQ(c.rect.y(), c.line * layout.lineHeight());
            EXPECT_DOUBLE_EQ(c.rect.height(), layout.lineHeight());
        }
        EXPECT_EQ(lines, r.linesOfLetters);
    }
}

TEST(AnnotTextLayout, AlignmentPlacesEachLineInItsBox)
{
    const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, 12);
    const QString text = QStringLiteral("short");
    const double width = 200;
    const double textWidth = GXPDFAnnotTextLayout::oneLineSize(text, font).width();
    const struct {
        quint32 align;
        double left;
    } rows[] = {{0, 0}, {1, (width - textWidth) / 2}, {2, width - textWidth}, {7, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.align);
        const GXPDFAnnotTextLayout layout(text, font, width, r.align);
        // first() and last() below need a list that is not empty.
        ASSERT_FALSE(layout.clusters().isEmpty());
        EXPECT_NEAR(layout.clusters().first().rect.x(), r.left, 0.01);
        EXPECT_NEAR(layout.clusters().last().rect.right(), r.left + textWidth, 0.01);
    }
}

TEST(AnnotTextLayout, PointsAreFontPixelsAndNamesFallBack)
{
    // The face's ascent plus descent is 1.164 em: at 100 points, 116.4.
    const QFont font = GXPDFAnnotTextLayout::fontNamed(QStringLiteral("DejaVu Sans"), 100);
    EXPECT_NEAR(GXPDFAnnotTextLayout::defaultLineHeight(font), 116.4, 0.6);
    EXPECT_NEAR(GXPDFAnnotTextLayout::capHeight(font), 72.9, 1.0);
    // Half the size has to give half the line height. The tolerance allows for rounding, doubled
    // here along with the value.
    const double half = GXPDFAnnotTextLayout::defaultLineHeight(GXPDFAnnotTextLayout::fontWithSize(font, 50));
    EXPECT_NEAR(half * 2, GXPDFAnnotTextLayout::defaultLineHeight(font), 0.6);

    // A name that no installed face answers to takes the family of the default font but keeps the
    // size asked for.
    const QFont unknown = GXPDFAnnotTextLayout::fontNamed(QStringLiteral("No Such Face 123"), 9);
    EXPECT_EQ(unknown.family(), GXPDFFontManager::defaultFont().family());
    EXPECT_DOUBLE_EQ(unknown.pointSizeF(), 9);
}

TEST(AnnotTextLayout, TextsWithoutExtentMeasureEmpty)
{
    const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, 12);
    EXPECT_EQ(GXPDFAnnotTextLayout::oneLineSize(QStringLiteral("\u200B\u200B"), font).width(), 0);
    EXPECT_EQ(GXPDFAnnotTextLayout::oneLineSize(QStringLiteral("\n"), font).width(), 0);
    EXPECT_TRUE(GXPDFAnnotTextLayout::oneLineSize(QString(), font).isEmpty());
    // A letter with a width shows that the zeros above come from the texts and not from a font
    // that measures nothing.
    EXPECT_GT(GXPDFAnnotTextLayout::oneLineSize(QStringLiteral("X"), font).width(), 0);
}

// The other half of the next test: prints the figures where it is told to.
TEST(AnnotTextLayout, Fingerprint)
{
    // In an ordinary run the variable is not set, and the test only checks that there are figures.
    // With a path in it, the figures are also written there for the parent process to read.
    const QString out = qEnvironmentVariable("QW_TEXT_LAYOUT_FINGERPRINT");
    const QString figures = fingerprint();
    EXPECT_FALSE(figures.isEmpty());
    if (out.isEmpty())
        return;
    // The file is closed when it goes out of scope, which writes out what is still buffered before
    // the process ends.
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(figures.toUtf8());
}

TEST(AnnotTextLayout, ScreenResolutionChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("fingerprint.txt"));
    // The font resolution has to be in the environment when the application starts, so the test
    // runs its own binary again as a child. The offscreen platform lets that child run without a
    // display.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("144"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QW_TEXT_LAYOUT_FINGERPRINT"), out);
    child.setProcessEnvironment(env);
    // The filter names only the test that writes the figures. Without it the child would run this
    // test too and start children of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AnnotTextLayout.Fingerprint")});
    // False if the child could not be started or is not done within 60 seconds.
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The child's figures, made at 144 dpi, are compared with those of this process at its own
    // resolution.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), fingerprint());
}

// Layouts are kept per text, font, width and alignment: asked again, each
// answers what a fresh layout does, and a change of any of the four is laid
// out anew.
TEST(AnnotTextLayout, KeptLayoutsAnswerAsFreshOnes)
{
    // Starts with nothing kept, so that the first figures come from new layouts even if earlier
    // tests used the same texts.
    GXPDFAnnotTextLayout::forgetLayouts();
    const QString fresh = fingerprint();
    EXPECT_EQ(fingerprint(), fresh) << "kept";
    GXPDFAnnotTextLayout::forgetLayouts();
    EXPECT_EQ(fingerprint(), fresh) << "forgotten and laid out again";

    const QString text = QStringLiteral("Kept layouts follow every part of their key");
    const QFont font = GXPDFAnnotTextLayout::fontNamed(kSerif, 12);
    QFont bold = font;
    bold.setBold(true);
    // An empty layout answers -1, so last() is not called on an empty list.
    auto lastRight = [](const GXPDFAnnotTextLayout &layout) {
        return layout.clusters().isEmpty() ? -1.0 : layout.clusters().last().rect.right();
    };
    // This object is read again after each forgetLayouts() in the loop, so a layout has to stay
    // usable when the kept ones are dropped.
    const GXPDFAnnotTextLayout base(text, font, 400, 0);
    const struct {
        const char *change;
        QString text;
        QFont font;
        double width;
        quint32 align;
    } rows[] = {
        {"text", text + QStringLiteral(" too"), font, 400, 0},
        {"size", text, GXPDFAnnotTextLayout::fontWithSize(font, 24), 400, 0},
        {"weight", text, bold, 400, 0},
        {"width", text, font, 80, 0},
        {"alignment", text, font, 400, 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.change);
        // The base layout is kept when the changed one is asked for.
        const GXPDFAnnotTextLayout primed(text, font, 400, 0);
        // If the changed part were missing from the key, this would be answered with the layout
        // primed just before.
        const GXPDFAnnotTextLayout kept(r.text, r.font, r.width, r.align);
        GXPDFAnnotTextLayout::forgetLayouts();
        const GXPDFAnnotTextLayout again(r.text, r.font, r.width, r.align);
        EXPECT_EQ(kept.lineCount(), again.lineCount());
        EXPECT_EQ(lastRight(kept), lastRight(again));
        // The changed layout must also differ from the base in lines, right edge or clusters.
        // Otherwise a row whose change has no effect would pass without testing anything.
        EXPECT_TRUE(kept.lineCount() != base.lineCount() || lastRight(kept) != lastRight(base)
                    || kept.clusters().size() != base.clusters().size());
    }
}
