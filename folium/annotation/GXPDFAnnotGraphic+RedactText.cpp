// The overlay text of redaction marks: fitted or given size, repeated to fill
// each area when asked, and continued in the next area where it did not fit.

#include "GXPDFAnnotGraphic.h"

#include "common/GXPDFCommon.h"

#include "GXPDFAnnotTextLayout.h"
#include "content/GXPDFGraphics.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnot.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// NSFont's size for a size of 0 or less.
constexpr double kDefaultFontSize = 12;
// No overlay text grows past this, whatever the area.
constexpr qsizetype kMaxRepeatedLength = 1 << 20;

double lineHeightAt(const QFont &font, double size)
{
    return size > 0 ? GXPDFAnnotTextLayout::defaultLineHeight(GXPDFAnnotTextLayout::fontWithSize(font, size)) : 0;
}

double area(const QSizeF &size)
{
    return size.width() * size.height();
}

// The running text with the overlay text appended as often as the area is
// larger than the text set on one line. The measured box stops growing for
// text of only line breaks or zero-width characters: the lengthening stops
// there too.
QString lengthened(const QString &text, const QString &repeat, const QFont &font, double target)
{
    auto measure = [&](qsizetype times) {
        QString t = text;
        for (qsizetype i = 0; i < times; ++i)
            t += repeat;
        return area(GXPDFAnnotTextLayout::oneLineSize(t, font));
    };
    auto build = [&](qsizetype times) {
        QString t = text;
        for (qsizetype i = 0; i < times; ++i)
            t += repeat;
        return t;
    };
    double have = measure(0);
    if (!(target > have))
        return text;
    // Grow by doubling, then find the fewest repetitions by halving: the
    // area only grows with the text.
    qsizetype low = 0, high = 1;
    for (;;) {
        const double next = measure(high);
        if (!(next > have))
            return build(low); // stopped growing
        if (!(target > next))
            break;
        if (text.size() + (high * 2) * repeat.size() > kMaxRepeatedLength)
            return build(high);
        low = high;
        have = next;
        high *= 2;
    }
    while (high - low > 1) {
        const qsizetype mid = low + (high - low) / 2;
        if (target > measure(mid))
            low = mid;
        else
            high = mid;
    }
    return build(high);
}
} // namespace

void GXPDFAnnotGraphic::drawRedactOverlayText(GXPDFGraphics &graphics, const QList<QRectF> &areas)
{
    const QString overlayText = _annotItem->overlayText();
    if (!isColorPresent(_annotItem->textFontColor()) || overlayText.isEmpty())
        return;
    const double scale = documentScale();
    const double size = _annotItem->textFontSize();
    const QFont base = GXPDFAnnotTextLayout::fontNamed(_annotItem->textFontName(),
                                                       size > 0 ? size * scale : kDefaultFontSize);
    const int d = (((page() ? page()->rotate() : 0) - _annotItem->rotate()) % 360 + 360) % 360;
    double step = 0;
    QString text = overlayText;
    for (const QRectF &r : areas) {
        const QFont font = size <= 0 ? fontSizeToFitRect(base, r) : base;
        QSizeF box = r.size();
        if (_annotItem->textRepeat())
            text = lengthened(text, overlayText, font, area(r.size()));
        if (d == 90 || d == 270) {
            box = box.transposed();
            step = GXPDFAnnotTextLayout::capHeight(font) * 0.5;
        }
        text = drawRedactTextContentFontRectOffsetTextViewSize(graphics, text, font, r, step, box,
                                                               _annotItem->textAlign());
    }
}

QString GXPDFAnnotGraphic::drawRedactTextContentFontRectOffsetTextViewSize(GXPDFGraphics &graphics,
                                                                          const QString &content, const QFont &font,
                                                                          const QRectF &rect, double offset,
                                                                          const QSizeF &textViewSize,
                                                                          quint32 alignment)
{
    if (content.isNull())
        return QString();
    if (content.isEmpty())
        return content;
    QColor color = _annotItem->textFontColor();
    if (!color.isValid())
        color = Qt::black;
    const double scale = documentScale();
    const double size = _annotItem->textFontSize();
    const QRectF s = toStorage(rect);
    const QTransform m = matrixForDrawText(rect);
    const QFont drawn = size <= 0 ? fontSizeToFitRect(font, s)
                                  : GXPDFAnnotTextLayout::fontWithSize(font, font.pointSizeF() / scale);
    const double lineHeight = GXPDFAnnotTextLayout::defaultLineHeight(drawn);
    const QString overlayText = _annotItem->overlayText();
    const bool repeat = _annotItem->textRepeat() && !overlayText.isEmpty();

    TextWalk walk;
    walk.rect = rect;
    walk.box = textViewSize;
    walk.lineStep = offset;
    walk.pageRotation = page() ? page()->rotate() : 0;
    walk.toStorage = GXPDFCommon::transform_Display_To_Storage(page());
    walk.engineFont = engineFontFor(font);
    walk.drawSize = drawn.pointSizeF();
    walk.lift = font.pointSizeF() * descentOf(walk.engineFont) / 1000 / scale;

    graphics.saveState();
    graphics.clipRectangle(s);
    graphics.modifyCTM(m);
    graphics.setFillColor(color);

    QString text = content;
    QString left; // empty: the walk reached the end
    int line = 0;
    std::optional<double> lastY;
    // Where something was drawn; a repetition that adds nowhere new ends the
    // walk, so texts that never leave the area (breaks only, zero widths) end.
    QSet<QPair<qint64, qint64>> drawnAt;
    bool drewNew = false;
    int next = 0; // text position of the next cluster to walk
    for (bool walking = true; walking;) {
        const GXPDFAnnotTextLayout layout(text, font, textViewSize.width(), alignment);
        const auto &clusters = layout.clusters();
        walking = false;
        for (int i = 0; i < clusters.size(); ++i) {
            const auto &cluster = clusters[i];
            if (cluster.position < next)
                continue;
            next = cluster.position + int(cluster.text.size());
            if (!cluster.isLineBreak) {
                const QPointF at = textPosition(walk, cluster.rect, &line, &lastY);
                if (!s.contains(m.map(at))
                    && !isLineThroughRegionPoint0Point1(s, at, at + QPointF(0, lineHeight))) {
                    left = text.mid(cluster.position);
                    break;
                }
                graphics.drawAnyStringSizePositionContentEmbedded(walk.engineFont, walk.drawSize, at, cluster.text,
                                                                  false);
                const QPair<qint64, qint64> key(std::llround(at.x() * 1000), std::llround(at.y() * 1000));
                if (!drawnAt.contains(key)) {
                    drawnAt.insert(key);
                    drewNew = true;
                }
            }
            if (repeat && i == clusters.size() - 1) {
                if (!drewNew || text.size() + overlayText.size() > kMaxRepeatedLength)
                    break;
                drewNew = false;
                text += overlayText;
                walking = true; // lay the longer text out and go on over the new clusters
            }
        }
    }
    graphics.restoreState();
    return left;
}

QFont GXPDFAnnotGraphic::fontSizeToFitRect(const QFont &font, const QRectF &rect)
{
    double s = font.pointSizeF();
    const double h0 = lineHeightAt(font, s);
    const double limit = std::min(rect.height(), rect.width());
    const double step = h0 <= rect.height() ? 0.5 : -0.5;
    double h = h0;
    while ((step > 0 && h <= limit && s < 1000) || (h0 > rect.height() && h >= limit && s > 0)) {
        s += step;
        h = lineHeightAt(font, s);
    }
    return GXPDFAnnotTextLayout::fontWithSize(font, s - step);
}

Qt::Alignment GXPDFAnnotGraphic::switchAlignment(quint32 alignment)
{
    return GXPDFAnnotTextLayout::switchAlignment(alignment);
}
