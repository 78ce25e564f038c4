#include "GXPDFAnnotTextLayout.h"

#include "GXPDFFontManager.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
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

} // namespace

GXPDFAnnotTextLayout::GXPDFAnnotTextLayout(const QString &text, const QFont &font, double boxWidth,
                                           quint32 alignment)
    : m_text(text)
{
    if (font.pointSizeF() > 0)
        m_lineHeight = defaultLineHeight(font);
    if (text.isEmpty())
        return;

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

    for (int p = 0; p < laid.size();) {
        int next = layout.nextCursorPosition(p, QTextLayout::SkipCharacters);
        if (next <= p)
            next = p + 1;
        const QTextLine line = layout.lineForTextPosition(p);
        Cluster cluster;
        cluster.position = source[p];
        const int end = next < laid.size() ? source[next] : text.size();
        cluster.text = text.mid(cluster.position, end - cluster.position);
        cluster.isLineBreak = laid[p] == QChar::LineSeparator;
        if (line.isValid()) {
            const int lineEnd = line.textStart() + line.textLength();
            const double x0 = line.cursorToX(p);
            const double x1 = cluster.isLineBreak ? x0 : line.cursorToX(std::min(next, lineEnd));
            cluster.line = line.lineNumber();
            cluster.rect = QRectF(std::min(x0, x1), line.lineNumber() * m_lineHeight, std::abs(x1 - x0),
                                  m_lineHeight);
        }
        m_clusters.append(cluster);
        p = next;
    }
}

QFont GXPDFAnnotTextLayout::fontNamed(const QString &name, double pointSize)
{
    const bool known = !name.isEmpty() && QFontDatabase::families().contains(name, Qt::CaseInsensitive);
    return fontWithSize(QFont(known ? name : GXPDFFontManager::defaultFont().family()), pointSize);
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
    return metricsOf(font).lineSpacing();
}

double GXPDFAnnotTextLayout::capHeight(const QFont &font)
{
    return metricsOf(font).capHeight();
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
