/*
 * Draws the border and ground of a text box and hosts the editor inside it. A text change is
 * measured in textViewChangedText, which enlarges the frame if needed and passes it to setFrame.
 * Placement then derives both the widget's whole-pixel geometry and the editor's position from
 * that fractional frame, which stays the exact value callers read back.
 */
#include "MVAnnotTextBoxView.h"

#include "MVEditorTextView.h"
#include "TextBoxView.h"

#include <QPainter>

#include <algorithm>

MVAnnotTextBoxView::MVAnnotTextBoxView(const QRectF &frame, const QColor &color, const QColor &fontColor,
                                       const QColor &backColor, const QString &text, const QFont &font,
                                       double frameWidth, double scale, int rotate, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_frameLineWidth(frameWidth)
    , m_col(color)
    , m_scale(scale)
{
    // Created first, because the setters called below all pass their values to it.
    m_textView = new TextBoxView(this);
    m_textView->setDelegate(this);
    m_textView->setTextRotation(rotate);
    connect(m_textView, &MVEditorTextView::textDidChange, this, &MVAnnotTextBoxView::textViewChangedText);
    setFontColor(fontColor);
    setBackColor(backColor);
    setTextFont(text, font);
    placeTextView();
    // Fitted to the text from the start; the first key typed replaces it all.
    textViewChangedText();
    m_textView->selectAll();
}

MVAnnotTextBoxView::~MVAnnotTextBoxView() = default;

// At scale 1.5 with a border of 2 the margin is 10 * 1.5 + 2 = 17. The scale is not applied to the
// border width here.
double MVAnnotTextBoxView::margin() const { return 10 * m_scale + m_frameLineWidth; }

void MVAnnotTextBoxView::placeTextView()
{
    setGeometry(m_frame.toAlignedRect());
    const double m = margin();
    // The aligned rectangle encloses the frame, so its corner can lie up to a pixel before the
    // frame's. A frame starting at x = 10.4 gives a widget at 10 and an offset of 0.4.
    const QPointF off = m_frame.topLeft() - QPointF(geometry().topLeft());
    // A frame smaller than its two margins would give a negative size: a width of 30 with margins
    // of 17 leaves -4, which is raised to 1.
    m_textView->setGeometry(
        QRectF(off + QPointF(m, m), QSizeF(std::max(1.0, m_frame.width() - 2 * m), std::max(1.0, m_frame.height() - 2 * m)))
            .toAlignedRect());
    update();
}

void MVAnnotTextBoxView::setFrame(const QRectF &frame)
{
    m_frame = frame;
    placeTextView();
}

void MVAnnotTextBoxView::setTextFont(const QString &text, const QFont &font)
{
    m_textView->setFont(font);
    m_textView->setText(text);
}

QString MVAnnotTextBoxView::text() const { return m_textView->text(); }

void MVAnnotTextBoxView::setBorderColor(const QColor &color)
{
    m_col = color;
    update();
}

void MVAnnotTextBoxView::setFontColor(const QColor &color) { m_textView->setTextColor(color); }

void MVAnnotTextBoxView::setBackColor(const QColor &color)
{
    m_textView->setBackgroundColor(color);
    update();
}

void MVAnnotTextBoxView::setFontSize(const QString &name, double size)
{
    m_textView->setFont(MVEditorTextView::fontNamedSize(name, size));
}

void MVAnnotTextBoxView::setFrameLineWidth(double width)
{
    m_frameLineWidth = width;
    // The margin includes the border width, so the editor has to be placed anew.
    placeTextView();
}

void MVAnnotTextBoxView::textViewChangedText()
{
    // A used height of 50 with margins of 17 needs 84, so a frame 60 high grows to 84 and keeps
    // that height if text is deleted. For vertical text the same measure runs across the width.
    // The top left corner stays put in both cases.
    const double need = m_textView->usedHeight() + 2 * margin();
    QRectF frame = m_frame;
    if (m_textView->isVertical())
        frame.setWidth(std::max(need, frame.width()));
    else
        frame.setHeight(std::max(need, frame.height()));
    setFrame(frame);
}

void MVAnnotTextBoxView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(m_frame.topLeft() - QPointF(geometry().topLeft()));
    const double bw = m_frameLineWidth;
    // A pen is centered on its path, so insetting by half its width keeps the whole border within
    // the frame: 1 on each side for a border of 2.
    const QRectF r = QRectF(QPointF(), m_frame.size()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.fillRect(r, m_textView->backgroundColor());
    // Qt draws a pen of width 0 as a one-pixel line, so a box without a border must stop here.
    if (bw <= 0)
        return;
    QPen pen(m_col, bw);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

#include "moc_MVAnnotTextBoxView.cpp"
