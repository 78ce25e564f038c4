/*
 * Shows a text box over a page that can be typed in, moved and stretched. m_frame is the exact
 * outer box in the parent's coordinates, m_textSize the text area inside it, and the widget's
 * geometry is the frame rounded out to whole pixels. Changes of text, font or region go through
 * adaptiveInput, which widens the box, measures the lines and keeps the vertical centre. Drags go
 * through dragTo and work only while the view is not editable. The delegate hears of the region
 * after a drag and when the parent is resized, and of the text as it changes.
 */
#include "MVAnnotWriterView.h"

#include "log/GXPDFHeapLog.h"
#include "MVAnnotWriterViewDelegate.h"
#include "DocumentView/MVCursors.h"
#include "MVTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The margin on each side of the text: a region of 100 by 20 has a frame of 116 by 36. The
// handles, 8 wide, fit into it.
constexpr double kInset = 8;
const QColor kFrameBlue(32, 58, 249);

// The right and bottom edges are outside, unlike with QRectF::contains.
bool pointIn(const QPointF &p, const QRectF &r)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

MVAnnotWriterView::MVAnnotWriterView(const QRectF &textRegion, const QString &text, const QFont &font, int rotate,
                                     QWidget *parent)
    : MVAnnotEditorView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QRectF region = textRegion;
    // An empty region gets a size of 10, so that the text has an area to be laid out in.
    if (region.width() <= 0.0001)
        region.setWidth(10);
    if (region.height() <= 0.0001)
        region.setHeight(10);
    m_frame = region.adjusted(-kInset, -kInset, kInset, kInset);
    m_textView = new MVTextView(this);
    m_textView->setFont(font.family().isEmpty() ? QFont(QApplication::font().family(), 25) : font);
    m_textView->setTextColor(Qt::black);
    m_textView->setAlignment(Qt::AlignLeft);
    m_textView->setText(text);
    m_textView->setTextRotation(rotate);
    // Connected after the first setText, so the initial text is not reported as a change.
    connect(m_textView, &MVEditorTextView::textDidChange, this, &MVAnnotWriterView::textDidChange);
    // Fills m_textSize from the frame, which adaptiveInput below starts from.
    resetTextFrame();
    m_handle = Body;
    // Zero means no wrapping width: maxWidthOfLines then gives 0 and adaptiveInput leaves the
    // width as it is.
    m_inputWidth = 0;
    m_doMouseDrag = false;
    adaptiveInput();
    // event() follows later changes of parent; the first parent is hooked here.
    if (parent)
        parent->installEventFilter(this);
}

MVAnnotWriterView::~MVAnnotWriterView() = default;

bool MVAnnotWriterView::isVertical() const { return m_textView->isVertical(); }

QRectF MVAnnotWriterView::textRegion() const { return m_frame.adjusted(kInset, kInset, -kInset, -kInset); }

// The region read back may differ from the one given: the width can grow to fit the text, and the
// height is set from the measured lines around the same centre.
void MVAnnotWriterView::setTextRegion(const QRectF &region)
{
    m_frame = region.adjusted(-kInset, -kInset, kInset, kInset);
    resetTextFrame();
    adaptiveInput();
}

QFont MVAnnotWriterView::font() const { return m_textView->font(); }

void MVAnnotWriterView::setFont(const QFont &font)
{
    m_textView->setFont(font);
    adaptiveInput();
}

QColor MVAnnotWriterView::textColor() const { return m_textView->textColor(); }

void MVAnnotWriterView::setTextColor(const QColor &color) { m_textView->setTextColor(color); }

Qt::Alignment MVAnnotWriterView::alignment() const { return m_textView->alignment(); }

void MVAnnotWriterView::setAlignment(Qt::Alignment alignment) { m_textView->setAlignment(alignment); }

QString MVAnnotWriterView::text() const { return m_textView->text(); }

void MVAnnotWriterView::setText(const QString &text)
{
    m_textView->setText(text);
    adaptiveInput();
}

MVEditorTextView *MVAnnotWriterView::editorTextView() const { return m_textView; }

// ---- layout ----

void MVAnnotWriterView::applyFrame()
{
    // Rounded outward: a frame from 10.3 to 50.6 takes the pixels from 10 to 51, so no edge is cut
    // off.
    setGeometry(m_frame.toAlignedRect());
    // The text view as the exact frame places it; whole pixels outward.
    const QPointF off = m_frame.topLeft() - QPointF(geometry().topLeft());
    m_textView->setGeometry(QRectF(off + QPointF(kInset, kInset), m_textSize).toAlignedRect());
    update();
}

void MVAnnotWriterView::resetTextFrame()
{
    m_textSize = QSizeF(std::max(0.0, m_frame.width() - 2 * kInset), std::max(0.0, m_frame.height() - 2 * kInset));
    applyFrame();
}

void MVAnnotWriterView::adjustTextSize()
{
    // Measured at the text view's present size.
    applyFrame();
    const double h = heightOfLines();
    // The lines of vertical text stack sideways, so their measured extent sets the frame's width
    // there and its height otherwise. The other side comes from m_textSize.
    if (isVertical())
        m_frame.setSize(QSizeF(h + 2 * kInset, m_textSize.height() + 2 * kInset));
    else
        m_frame.setSize(QSizeF(m_textSize.width() + 2 * kInset, h + 2 * kInset));
    resetTextFrame();
}

// The box grows along the line and does not shrink: with a text width of 10 and a widest line of
// 60 it becomes 60, and stays 60 when text is deleted.
void MVAnnotWriterView::adaptiveInput()
{
    const double W = maxWidthOfLines();
    if (isVertical())
        m_textSize.setHeight(std::max(m_textSize.height(), W));
    else
        m_textSize.setWidth(std::max(m_textSize.width(), W));
    // Taken before adjustTextSize, which resizes from the top left. A frame growing from 36 to 56
    // around centre 100 moves its top from 82 to 72.
    const double centreY = m_frame.center().y();
    adjustTextSize();
    m_frame.moveTop(centreY - m_frame.height() / 2);
    applyFrame();
}

double MVAnnotWriterView::heightOfLines() const { return m_textView->heightOfLines(); }

double MVAnnotWriterView::maxWidthOfLines() const
{
    return maxWidthOfLinesOf(m_textView->text(), m_textView->font(), m_inputWidth);
}

double MVAnnotWriterView::maxWidthOfLinesOf(const QString &text, const QFont &font, double inputWidth)
{
    if (inputWidth == 0)
        return 0;
    QTextDocument doc;
    // Without the document's margin the measured positions are those of the text alone.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    doc.setTextWidth(inputWidth);
    // Asking for the size forces the layout; the lines read below exist only after it.
    doc.documentLayout()->documentSize();
    // Gives a character's line top within the document and its width as the distance between the
    // cursor positions before and after it.
    auto glyph = [&doc](int pos, double *top, double *width) {
        const QTextBlock block = doc.findBlock(pos);
        const QTextLayout *layout = block.layout();
        const int local = pos - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(local) : QTextLine();
        if (!line.isValid()) {
            *top = 0, *width = 0;
            return;
        }
        *top = doc.documentLayout()->blockBoundingRect(block).top() + line.y();
        // Held at the line's end, so the last character is measured on its own line and not at the
        // start of the next.
        const int end = std::min(local + 1, line.textStart() + line.textLength());
        *width = std::max(0.0, line.cursorToX(end) - line.cursorToX(local));
    };
    auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    // Widths are summed while the line top stays the same. Three characters of 7 on one line reach
    // 21, and the result is 31 with the spare 10.
    double maximum = 0, running = 0, previousTop = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        double top = 0, width = 0;
        glyph(i, &top, &width);
        if (i == 0) {
            running = isBreak(text[i]) ? 0 : width;
        } else if (std::fabs(top - previousTop) <= 0.001 && !isBreak(text[i])) {
            running += width;
            if (running > maximum && i == n - 1)
                maximum = running;
        } else {
            // A break character or a new top, which is a wrapped line, closes the line before it.
            maximum = std::max(maximum, running);
            running = isBreak(text[i]) ? 0 : width;
        }
        previousTop = top;
    }
    return maximum + 10;
}

// ---- pointer ----

QPointF MVAnnotWriterView::upPoint(const QMouseEvent *event) const
{
    const QPointF p = framePoint(event);
    // Flips y by the frame's height: in a frame 36 high, y 4 becomes 32.
    return QPointF(p.x(), m_frame.height() - p.y());
}

// The zones are squares of 8 in the middle of the two ends along the line. In a frame of 116 by 36
// the left one spans x 0 to 8 and y 14 to 22. paintEvent draws its handles from the same
// rectangles, so both must change together.
int MVAnnotWriterView::zoneAtUpPoint(const QPointF &up) const
{
    const double w = m_frame.width(), h = m_frame.height();
    if (isVertical()) {
        if (pointIn(up, QRectF((w - 8) / 2, 0, 8, 8)))
            return BottomHandle;
        if (pointIn(up, QRectF((w - 8) / 2, h - 8, 8, 8)))
            return TopHandle;
    } else {
        if (pointIn(up, QRectF(0, (h - 8) / 2, 8, 8)))
            return LeftHandle;
        if (pointIn(up, QRectF(w - 8, (h - 8) / 2, 8, 8)))
            return RightHandle;
    }
    return Body;
}

void MVAnnotWriterView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // While the text is being typed no gesture starts here; the press is still accepted and goes
    // no further to the page view.
    if (isEditable() || event->button() != Qt::LeftButton)
        return;
    // The region is reported before typing opens. m_pressed is not set on this path, so this press
    // starts no drag.
    if (countOfClick(event)) {
        if (m_delegate)
            m_delegate->writerViewTextRegionDidChange(this, textRegion());
        setEditable(true);
        return;
    }
    m_pressed = true;
    m_mouseDownPosition = event->globalPosition();
    // The zone is fixed at the press, so a stretch goes on when the pointer leaves the handle.
    m_handle = zoneAtUpPoint(upPoint(event));
}

void MVAnnotWriterView::dragTo(const QPointF &global)
{
    // The pointer's movement with y up, as the zones are reckoned.
    const double dx = global.x() - m_mouseDownPosition.x();
    // A pointer moving down by 5 gives dy of -5, which makes the bottom handle add 5 to the
    // height.
    const double dy = -(global.y() - m_mouseDownPosition.y());
    const QPointF centre = m_frame.center();
    QRectF f = m_frame;
    switch (m_handle) {
    // The right edge stays: with dx 5 a frame at x 100 and 116 wide goes to x 105 and 111 wide,
    // still ending at 216.
    case LeftHandle: f.setX(f.x() + dx), f.setWidth(m_frame.width() - dx); break;
    case RightHandle: f.setWidth(f.width() + dx); break;
    case TopHandle: f.moveTop(f.y() - dy), f.setHeight(m_frame.height() + dy); break;
    case BottomHandle: f.setHeight(f.height() - dy); break;
    default: f.translate(dx, -dy); break;
    }
    // This is measured at the text view's old size; adjustTextSize measures again once the new one
    // is applied.
    if (m_handle == LeftHandle || m_handle == RightHandle)
        f.setHeight(heightOfLines() + 2 * kInset);
    else if (m_handle == TopHandle || m_handle == BottomHandle)
        f.setWidth(heightOfLines() + 2 * kInset);
    // A width of 20 leaves 4 for the text between the insets.
    if (f.width() < 20)
        f.setWidth(20);
    m_frame = f;
    resetTextFrame();
    adjustTextSize();
    // adjustTextSize grows from the top left, so the side across the line is centred again on
    // where it was before this step.
    if (m_handle == LeftHandle || m_handle == RightHandle)
        m_frame.moveTop(centre.y() - m_frame.height() / 2);
    else if (m_handle == TopHandle || m_handle == BottomHandle)
        m_frame.moveLeft(centre.x() - m_frame.width() / 2);
    applyFrame();
    // Each step counts from the last one, since m_frame already holds the movement so far.
    m_mouseDownPosition = global;
    m_doMouseDrag = true;
    GXPDFHeapLog::info(5, m_handle == Body ? QStringLiteral("Drag Annot") : QStringLiteral("Stretch Annot"),
                       QVariant());
}

void MVAnnotWriterView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (isEditable())
        return;
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed) {
        // Indexed by Zone, so the order must follow the enum: 0 and 1 horizontal, 2 and 3
        // vertical, 4 the body.
        static const char *const names[] = {"cursor_resize_horizontal.png", "cursor_resize_horizontal.png",
                                            "cursor_resize_vertical.png", "cursor_resize_vertical.png",
                                            "cursor_move.png"};
        MVCursors::setCursorWithName(QString::fromLatin1(names[zoneAtUpPoint(upPoint(event))]));
        return;
    }
    dragTo(event->globalPosition());
}

void MVAnnotWriterView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = false;
    // A press without movement reports nothing, so the annotation's rectangle is not rewritten by
    // a mere click.
    if (m_delegate && m_doMouseDrag) {
        m_doMouseDrag = false;
        m_delegate->writerViewTextRegionDidChange(this, textRegion());
    }
}

// ParentAboutToChange comes while parentWidget() is still the old parent and ParentChange when it
// is the new one, so the filter moves along with the view.
bool MVAnnotWriterView::event(QEvent *event)
{
    // The page view's size is watched wherever the view is put.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    else if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    return MVAnnotEditorView::event(event);
}

bool MVAnnotWriterView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resizeWithOldSuperviewSize(static_cast<QResizeEvent *>(event)->oldSize());
    return MVAnnotEditorView::eventFilter(watched, event);
}

void MVAnnotWriterView::resizeWithOldSuperviewSize(const QSize &)
{
    // The frame itself does not follow the page view's size.
    resetTextFrame();
    // Only the size across the lines is measured again; unlike adaptiveInput this neither widens
    // the box nor centres it.
    adjustTextSize();
    // MVAnnotWriterController compares its scale around this call and rescales the box after a
    // zoom.
    if (m_delegate)
        m_delegate->writerViewTextRegionDidChange(this, textRegion());
}

void MVAnnotWriterView::textDidChange()
{
    // The box is fitted first, so a delegate that asks for the region gets the new one.
    adaptiveInput();
    if (m_delegate)
        m_delegate->writerViewTextDidChange(this, text());
}

void MVAnnotWriterView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The widget starts on a whole pixel; this shifts the drawing by the remaining fraction, to
    // where the exact frame lies.
    p.translate(m_frame.topLeft() - QPointF(geometry().topLeft()));
    const double w = m_frame.width(), h = m_frame.height();
    QPen pen(kFrameBlue, 1);
    if (isEditable())
        pen.setDashPattern({4, 2});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Drawn 4 inside the frame, so the line runs through the centres of the handles.
    p.drawRoundedRect(QRectF(4, 4, w - 8, h - 8), 4, 4);
    if (isEditable())
        return;
    // The zones are placed with y up; drawn here with y down.
    auto down = [h](const QRectF &up) { return QRectF(up.x(), h - up.y() - up.height(), up.width(), up.height()); };
    p.setPen(Qt::NoPen);
    p.setBrush(kFrameBlue);
    if (isVertical()) {
        p.drawEllipse(down(QRectF((w - 8) / 2, 0, 8, 8)));
        p.drawEllipse(down(QRectF((w - 8) / 2, h - 8, 8, 8)));
    } else {
        p.drawEllipse(down(QRectF(0, (h - 8) / 2, 8, 8)));
        p.drawEllipse(down(QRectF(w - 8, (h - 8) / 2, 8, 8)));
    }
}

#include "moc_MVAnnotWriterView.cpp"
