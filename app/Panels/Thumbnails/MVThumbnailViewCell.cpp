/*
 * Paints one page of the grid: its picture, a frame or selection rim with a shadow, and the page
 * number. A cell stores little beyond its frame and picture; index, selection status and scale are
 * asked of the delegate at each use, so a cell that moves in the list needs no renumbering.
 * Pictures come in through receivePageImage, which turns away those arriving too late. Hidden
 * cells only note their frame and take up the geometry when shown. Blurred shadows are shared by
 * all cells through one cache.
 */
#include "MVThumbnailViewCell.h"

#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "MVThumbnailViewCellDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSelectionBlue(0, 157, 255);
const QColor kFrameGrey(202, 202, 202);
constexpr double kShadowBlur = 7;
// Each of the three blur passes spreads the shadow by int(7 / 2) = 3 pixels, 9 in all, and half of
// a 2 wide line adds 1. A margin of 10 therefore just holds it uncut.
constexpr int kShadowMargin = 10;

QFont numberFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

// Three box passes over the alpha channel come close to a Gaussian of the
// shadow's blur radius.
void blurAlpha(QImage &image, int radius)
{
    const int w = image.width(), h = image.height();
    std::vector<int> line(size_t(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int outer = horizontal ? h : w, inner = horizontal ? w : h;
            for (int o = 0; o < outer; ++o) {
                // Alpha is byte 3 of a 32-bit ARGB pixel in little-endian memory.
                const auto at = [&](int i) -> uchar & {
                    return horizontal ? image.scanLine(o)[i * 4 + 3] : image.scanLine(i)[o * 4 + 3];
                };
                // Copied first, because the pass writes in place while the running sum still needs
                // the old values.
                for (int i = 0; i < inner; ++i)
                    line[size_t(i)] = at(i);
                // The sum covers 2 * radius + 1 values around i, and those beyond the edge count
                // as 0.
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < inner) ? line[size_t(i)] : 0;
                for (int i = 0; i < inner; ++i) {
                    at(i) = uchar(sum / (2 * radius + 1));
                    // Slides the window by one instead of adding it up again: with radius 3, going
                    // from 5 to 6 drops value 2 and takes in value 9.
                    const int out = i - radius, in = i + radius + 1;
                    sum += (in < inner ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
                }
            }
        }
    }
    // Only the alpha was blurred: black everywhere, premultiplied.
    for (int y = 0; y < h; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 0;
    }
}

// The shadow of a frame shape, blurred once per shape size and kept.
const QImage &shadowImage(const QString &key, const QPainterPath &shape, bool fill, double lineWidth)
{
    // The key must tell apart everything that changes the result: shape, fill and line width. The
    // cache is emptied whole once it holds 65 images, so a returned reference is good only until
    // the next call.
    static QHash<QString, QImage> cache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() > 64)
        cache.clear();
    const QRectF bounds = shape.boundingRect();
    QImage image(int(std::ceil(bounds.width())) + 2 * kShadowMargin,
                 int(std::ceil(bounds.height())) + 2 * kShadowMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(kShadowMargin - bounds.x(), kShadowMargin - bounds.y());
        const QColor shade(0, 0, 0, int(0.3 * 255));
        if (fill)
            p.fillPath(shape, shade);
        else
            p.strokePath(shape, QPen(shade, lineWidth));
    }
    blurAlpha(image, int(kShadowBlur / 2));
    return *cache.insert(key, image);
}

QString rectKey(const QRectF &r, const QPointF &origin)
{
    // The closing semicolon keeps two rects joined in one key from running into each other.
    return QStringLiteral("%1,%2,%3,%4;").arg(r.x() - origin.x()).arg(r.y() - origin.y()).arg(r.width()).arg(r.height());
}

} // namespace

MVThumbnailViewCell::MVThumbnailViewCell(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    m_frame = frame;
    setGeometry(frame.toRect());
    // Mouse events pass through to the grid, which works out the cell from the position.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MVThumbnailViewCell::~MVThumbnailViewCell()
{
    // A request still queued for this cell must not be delivered once it is gone.
    if (m_queue)
        m_queue->cancel(this);
}

MVThumbnailViewCell *MVThumbnailViewCell::thumbnailViewCellFrame(const QRectF &frame, const QImage &image)
{
    // Made without a parent, so the caller owns it until a parent adopts it.
    auto *cell = new MVThumbnailViewCell(frame);
    cell->setPageImage(image);
    return cell;
}

void MVThumbnailViewCell::setFrame(const QRectF &frame)
{
    // A frame below the base size in either direction is refused whole, and the old one stays.
    if (frame.width() < kWidth || frame.height() < kHeight)
        return;
    m_frame = frame;
    // Most cells of a long document are hidden: they take their place
    // when shown, and a layout stays a walk over frames.
    if (!isHidden())
        place();
}

void MVThumbnailViewCell::setFrameOrigin(const QPointF &origin)
{
    m_frame.moveTopLeft(origin);
    if (!isHidden())
        place();
}

void MVThumbnailViewCell::setVisible(bool visible)
{
    // Catches up with frames set while hidden, before the cell can be seen in its old place.
    if (visible)
        place();
    QWidget::setVisible(visible);
}

void MVThumbnailViewCell::place()
{
    // Width and height are rounded on their own, so the widget has the same size wherever it lies:
    // x 10.5 and width 120.4 give 11 and 120.
    setGeometry(QRect(qRound(m_frame.x()), qRound(m_frame.y()), qRound(m_frame.width()), qRound(m_frame.height())));
}

void MVThumbnailViewCell::setPageImage(const QImage &image)
{
    // Null only releases the picture and asks for no repaint; the view uses it for cells out of
    // sight.
    if (image.isNull()) {
        m_pageImage = QImage();
        return;
    }
    // An equal cache key means the same image contents, so a repaint would change nothing.
    if (image.cacheKey() == m_pageImage.cacheKey())
        return;
    m_pageImage = image;
    update();
}

void MVThumbnailViewCell::setRenderQueue(MVPageRenderQueue *queue) { m_queue = queue; }

MVPageRenderQueue *MVThumbnailViewCell::renderQueue() const { return m_queue; }

void MVThumbnailViewCell::receivePageImage(const QImage &image, const QRectF &, const QSizeF &)
{
    // By the time a picture arrives the cell may have been given up, taken from the grid or
    // scrolled away. Then any picture it holds goes too, so that only cells in sight keep one.
    if (!m_delegate || m_delegate->indexOfCell(this) < 0 || !m_delegate->isVisibleCell(this)) {
        m_pageImage = QImage();
        return;
    }
    setPageImage(image);
}

double MVThumbnailViewCell::imageFitScale() const
{
    if (m_pageImage.isNull())
        return 0;
    const double scale = m_delegate ? m_delegate->scaleOfCell(this) : 1;
    const QSizeF size = m_pageImage.deviceIndependentSize();
    // The smaller factor fits the whole page into 96 by 131 points without distortion. At scale 1
    // a 612 by 792 page gives 0.157 and 0.165; 0.157 wins and the page is drawn about 96 by 124.
    const double byWidth = 96 * scale / size.width(), byHeight = 131 * scale / size.height();
    return byWidth <= byHeight ? byWidth : byHeight;
}

QRectF MVThumbnailViewCell::imageRect() const
{
    const QSizeF drawn = m_pageImage.isNull() ? QSizeF(0, 0) : m_pageImage.deviceIndependentSize() * imageFitScale();
    return QRectF((m_frame.width() - drawn.width()) / 2, (kImageBand - drawn.height()) / 2, drawn.width(),
                  drawn.height());
}

QRectF MVThumbnailViewCell::numberPillRect(const QString &text) const
{
    const QFontMetricsF metrics(numberFont());
    const double tw = metrics.horizontalAdvance(text), th = metrics.lineSpacing();
    // The pill leaves 10 points on either side of the text: a 16 wide number in a 120 wide frame
    // gets a 36 wide pill at x 42.
    return QRectF((m_frame.width() - tw - 20) / 2, 141, tw + 20, th);
}

QImage MVThumbnailViewCell::viewImage()
{
    const double ratio = devicePixelRatioF();
    // The image has device pixels while drawing stays in points: 120 by 160 at ratio 2 makes 240
    // by 320. It is sized from the frame, so it also works for a hidden cell.
    QImage image((m_frame.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p);
    return image;
}

void MVThumbnailViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    draw(p);
}

void MVThumbnailViewCell::draw(QPainter &p)
{
    // With no delegate the cell is drawn unselected and numbered 0.
    const int status = m_delegate ? m_delegate->statusOfCell(this) : 0;
    const qint64 index = m_delegate ? m_delegate->indexOfCell(this) : -1;
    const QString text = QString::number(index + 1);
    const QRectF pill = numberPillRect(text);
    const QRectF textRect = QRectF(pill.x() + 10, 141, pill.width() - 20, pill.height()).toAlignedRect();
    const auto drawNumber = [&] {
        p.setFont(numberFont());
        p.setPen(status == 1 ? Qt::white : Qt::black);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    // A blank cell shows its number alone, with no frame, shadow or picture.
    if (m_blank) {
        drawNumber();
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // Whole-point edges also make equal boxes give equal shadow keys.
    const QRectF imageBox = imageRect().toAlignedRect();
    const QRectF empty = extrendRectOffset(QRectF(0, 0, kWidth, kImageBand), 3);
    QPainterPath shape;
    bool fill = false;
    double lineWidth = 1;
    QColor colour = kFrameGrey;
    QString key;
    if (!m_pageImage.isNull() && status == 1) {
        shape.addRoundedRect(extrendRectOffset(imageBox, -3), 3, 3);
        shape.addRoundedRect(pill, 10, 10);
        // Where rim and pill overlap, the default odd-even rule would leave a hole.
        shape.setFillRule(Qt::WindingFill);
        fill = true;
        colour = kSelectionBlue;
        key = QStringLiteral("rim:") + rectKey(imageBox, {}) + rectKey(pill, {});
    } else if (!m_pageImage.isNull()) {
        // The half point puts the middle of a 1 wide line between whole points, so it fills one
        // row and is not smeared over two.
        shape.addRoundedRect(extrendRectOffset(imageBox, -1).adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
        key = QStringLiteral("frame:") + rectKey(imageBox, {});
    } else {
        shape.addRoundedRect(empty, 1, 1);
        lineWidth = status == 1 ? 2 : 1;
        colour = status == 1 ? kSelectionBlue : kFrameGrey;
        // The empty frame has one fixed size, so the line width is enough to tell its shadows
        // apart.
        key = QStringLiteral("empty:%1").arg(lineWidth);
    }
    // The shadow falls 1 point down, under the frame and pill only.
    const QImage &shadow = shadowImage(key, shape, fill, lineWidth);
    const QRectF bounds = shape.boundingRect();
    p.drawImage(QPointF(bounds.x() - kShadowMargin, bounds.y() - kShadowMargin + 1), shadow);
    if (fill) {
        p.fillPath(shape, colour);
    } else {
        p.strokePath(shape, QPen(colour, lineWidth));
        // The shape here is the frame alone and is stroked, so the pill is filled separately and
        // gets no shadow.
        if (m_pageImage.isNull() && status == 1) {
            QPainterPath pillPath;
            pillPath.addRoundedRect(pill, 10, 10);
            p.fillPath(pillPath, kSelectionBlue);
        }
    }
    // Drawn over the filled shape, so that only a rim of the blue remains around the picture.
    if (!m_pageImage.isNull())
        p.drawImage(imageBox, m_pageImage);
    drawNumber();
}

#include "moc_MVThumbnailViewCell.cpp"
