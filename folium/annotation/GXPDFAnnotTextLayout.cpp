#include "GXPDFAnnotTextLayout.h"

#include "resources/GXPDFFontManager.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// A device of 72 dots per inch: fonts set up for it have a pixel size equal
// to their point size, whatever the screen's resolution is.
const QPaintDevice *pointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFontMetricsF metricsOf(const QFont &font)
{
    return QFontMetricsF(font, pointDevice());
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Fields and annotations are drawn again on every refresh with the same
// texts, fonts and boxes: what Qt's layout answered for them is kept. Each
// table is emptied when full, so none grows without bound.
struct LayoutKey {
    QString text;
    QFont font;
    double width = 0;
    quint32 alignment = 0;
    bool operator==(const LayoutKey &o) const
    {
        return width == o.width && alignment == o.alignment && text == o.text && font == o.font;
    }
};
size_t qHash(const LayoutKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.width, k.alignment);
}

struct LaidOut {
    QList<GXPDFAnnotTextLayout::Cluster> clusters;
    int lineCount = 0;
};

struct NamedKey {
    QString name;
    double size = 0;
    bool operator==(const NamedKey &o) const { return size == o.size && name == o.name; }
};
size_t qHash(const NamedKey &k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size); }

struct Metrics {
    double lineSpacing = 0;
    double capHeight = 0;
};

struct Caches {
    QMutex lock;
    QHash<LayoutKey, LaidOut> layouts;
    qsizetype clusters = 0; // held by layouts
    QHash<NamedKey, QFont> named;
    QHash<QFont, Metrics> metrics;
};

Caches &caches()
{
    static Caches c;
    return c;
}

constexpr qsizetype MaxLayouts = 512, MaxClusters = 50000, MaxFonts = 256;

Metrics metricsFor(const QFont &font)
{
    Caches &c = caches();
    {
        QMutexLocker locker(&c.lock);
        if (auto it = c.metrics.constFind(font); it != c.metrics.cend())
            return *it;
    }
    const QFontMetricsF m = metricsOf(font);
    const Metrics found{m.lineSpacing(), m.capHeight()};
    QMutexLocker locker(&c.lock);
    if (c.metrics.size() >= MaxFonts)
        c.metrics.clear();
    c.metrics.insert(font, found);
    return found;
}

} // namespace

GXPDFAnnotTextLayout::GXPDFAnnotTextLayout(const QString &text, const QFont &font, double boxWidth,
                                           quint32 alignment)
    : m_text(text)
{
    if (font.pointSizeF() > 0)
        m_lineHeight = defaultLineHeight(font);
    if (text.isEmpty())
        return;
    const LayoutKey key{text, font, boxWidth, alignment};
    Caches &c = caches();
    {
        QMutexLocker locker(&c.lock);
        if (auto it = c.layouts.constFind(key); it != c.layouts.cend()) {
            m_clusters = it->clusters;
            m_lineCount = it->lineCount;
            return;
        }
    }
    layOut(font, boxWidth, alignment);
    QMutexLocker locker(&c.lock);
    if (c.layouts.size() >= MaxLayouts || c.clusters + m_clusters.size() > MaxClusters) {
        c.layouts.clear();
        c.clusters = 0;
    }
    c.layouts.insert(key, LaidOut{m_clusters, m_lineCount});
    c.clusters += m_clusters.size();
}

void GXPDFAnnotTextLayout::layOut(const QFont &font, double boxWidth, quint32 alignment)
{
    const QString &text = m_text;

    // Qt breaks lines only at line separators; a CR LF pair is one break.
    // source[i] is the text position of laid-out character i.
    QString laid;
    QList<int> source;
    laid.reserve(text.size());
    source.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (isBreak(text[i])) {
            laid.append(QChar::LineSeparator);
            source.append(i);
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            laid.append(text[i]);
            source.append(i);
        }
    }

    QTextLayout layout(laid, font, const_cast<QPaintDevice *>(pointDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(switchAlignment(alignment));
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Qt keeps widths in 26.6 fixed point.
        line.setLineWidth(std::clamp(boxWidth, 0.0, 1e6));
        line.setPosition(QPointF(0, m_lineCount * m_lineHeight));
        ++m_lineCount;
    }
    layout.endLayout();

    // Where a line's characters are each one glyph of a left-to-right
    // script, their places come from the line's glyph runs at once; asking
    // the layout for each cluster's place walks the line from its start.
    m_clusters.reserve(laid.size());
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const int start = line.textStart(), end = start + line.textLength();
        const int placed = placeByGlyphs(line, laid);
        // Each place asked of the layout walks the line from its start: a
        // cluster's left edge is the right edge of the one before it, and
        // m_glyphX ends with the layout's place after the placed characters.
        int knownAt = -1;
        double knownX = 0;
        auto xAt = [&](int q) {
            if (placed && q <= start + placed)
                return m_glyphX[q - start];
            if (q != knownAt) {
                knownAt = q;
                knownX = line.cursorToX(q);
            }
            return knownX;
        };
        for (int p = start; p < end;) {
            int next = p < start + placed ? p + 1 : layout.nextCursorPosition(p, QTextLayout::SkipCharacters);
            if (next <= p)
                next = p + 1;
            Cluster cluster;
            cluster.position = source[p];
            const int stop = next < laid.size() ? source[next] : text.size();
            cluster.text = text.mid(cluster.position, stop - cluster.position);
            cluster.isLineBreak = laid[p] == QChar::LineSeparator;
            const double x0 = xAt(p);
            const int to = std::min(next, end);
            const double x1 = cluster.isLineBreak ? x0 : xAt(to);
            cluster.line = index;
            cluster.rect = QRectF(std::min(x0, x1), index * m_lineHeight, std::abs(x1 - x0), m_lineHeight);
            m_clusters.append(cluster);
            p = next;
        }
    }
    // Text no line holds (none is made for a box of no width) keeps its clusters, unplaced.
    const int laidOut = layout.lineCount() ? layout.lineAt(layout.lineCount() - 1).textStart()
                                               + layout.lineAt(layout.lineCount() - 1).textLength()
                                           : 0;
    for (int p = laidOut; p < laid.size();) {
        int next = layout.nextCursorPosition(p, QTextLayout::SkipCharacters);
        if (next <= p)
            next = p + 1;
        Cluster cluster;
        cluster.position = source[p];
        const int stop = next < laid.size() ? source[next] : text.size();
        cluster.text = text.mid(cluster.position, stop - cluster.position);
        cluster.isLineBreak = laid[p] == QChar::LineSeparator;
        m_clusters.append(cluster);
        p = next;
    }
    m_glyphX.clear();
}

int GXPDFAnnotTextLayout::placeByGlyphs(const QTextLine &line, const QString &laid)
{
    m_glyphX.clear();
    const int start = line.textStart();
    const QList<QGlyphRun> runs = line.glyphRuns();
    qsizetype glyphs = 0;
    for (const QGlyphRun &run : runs)
        glyphs += run.positions().size();
    // The characters before a closing line break, and the spaces that end
    // them (the runs may leave those out); a line break's own glyph, if the
    // layout gives it one, is placed by the layout.
    int all = line.textLength();
    const bool breaks = all > 0 && laid[start + all - 1] == QChar::LineSeparator;
    if (breaks)
        --all;
    int spaces = 0;
    while (spaces < all && laid[start + all - 1 - spaces] == QLatin1Char(' '))
        ++spaces;
    if (glyphs != all && glyphs != all - spaces && !(breaks && glyphs == all + 1))
        return 0;
    const int count = int(std::min<qsizetype>(glyphs, all));
    if (count < 2)
        return 0;
    for (int i = start; i < start + count; ++i) {
        const QChar c = laid[i];
        // Below the right-to-left scripts, without marks or surrogates: one
        // character, one cluster, one glyph, in reading order.
        if (c.unicode() >= 0x0590 || c.isMark() || c.isSurrogate() || c == QChar::LineSeparator
            || c == QLatin1Char('\t'))
            return 0;
    }
    m_glyphX.reserve(count + 1);
    for (const QGlyphRun &run : runs) {
        if (run.isRightToLeft())
            return 0;
        for (const QPointF &at : run.positions()) {
            if (m_glyphX.size() == count)
                break;
            if (!m_glyphX.isEmpty() && at.x() < m_glyphX.last())
                return 0;
            m_glyphX.append(at.x());
        }
    }
    if (m_glyphX.size() != count)
        return 0;
    // The runs' origin is the line's; the layout's places are the reference,
    // clamped as it clamps them to the line.
    const double first = line.cursorToX(start);
    const double offset = first - m_glyphX.first();
    const double right = line.x() + line.width();
    for (double &x : m_glyphX)
        x = std::max(0.0, std::min(x + offset, right));
    // Both ends agree with the layout, or the line is walked cluster by cluster.
    const int middle = count / 2;
    if (m_glyphX.first() != first || m_glyphX[middle] != line.cursorToX(start + middle)
        || m_glyphX.last() != line.cursorToX(start + count - 1))
        return 0;
    m_glyphX.append(line.cursorToX(start + count));
    return count;
}

QFont GXPDFAnnotTextLayout::fontNamed(const QString &name, double pointSize)
{
    const NamedKey key{name, pointSize};
    Caches &c = caches();
    {
        QMutexLocker locker(&c.lock);
        if (auto it = c.named.constFind(key); it != c.named.cend())
            return *it;
    }
    const bool known = GXPDFFontManager::hasSystemFamily(name);
    const QFont font = fontWithSize(QFont(known ? name : GXPDFFontManager::defaultFont().family()), pointSize);
    QMutexLocker locker(&c.lock);
    if (c.named.size() >= MaxFonts)
        c.named.clear();
    c.named.insert(key, font);
    return font;
}

QFont GXPDFAnnotTextLayout::fontWithSize(const QFont &font, double pointSize)
{
    QFont sized(font);
    // Hinting would tie advances to whole pixels of one resolution.
    sized.setHintingPreference(QFont::PreferNoHinting);
    if (pointSize > 0)
        sized.setPointSizeF(pointSize);
    return sized;
}

double GXPDFAnnotTextLayout::defaultLineHeight(const QFont &font)
{
    return metricsFor(font).lineSpacing;
}

double GXPDFAnnotTextLayout::capHeight(const QFont &font)
{
    return metricsFor(font).capHeight;
}

QSizeF GXPDFAnnotTextLayout::oneLineSize(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return QSizeF();
    const GXPDFAnnotTextLayout layout(text, font, 1e6);
    double width = 0;
    for (const auto &c : layout.clusters())
        width = std::max(width, c.rect.right());
    return QSizeF(width, layout.lineCount() * layout.lineHeight());
}

void GXPDFAnnotTextLayout::prepareFonts()
{
    QFontDatabase::families();
    const QFont font = fontNamed(QString(), 12);
    GXPDFAnnotTextLayout(QStringLiteral("Quire works"), font, 100);
}

void GXPDFAnnotTextLayout::forgetLayouts()
{
    Caches &c = caches();
    QMutexLocker locker(&c.lock);
    c.layouts.clear();
    c.clusters = 0;
}

Qt::Alignment GXPDFAnnotTextLayout::switchAlignment(quint32 alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
