/*
 * Draws a section heading whose bar, title and rule are all placed from the measured size of the
 * title. The rectangles are worked out on each call, so a setter only has to store its value and
 * ask for a repaint. Unset values are replaced when read, not when stored: an empty title or a
 * font without a family in the shown accessors, an invalid colour in paintEvent.
 */
#include "MVInspectorLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont boldSystemFont()
{
    QFont f = QApplication::font();
    f.setBold(true);
    return f;
}
} // namespace

MVInspectorLabel::MVInspectorLabel(QWidget *parent) : QWidget(parent)
{
    initMembers();
}

void MVInspectorLabel::initMembers()
{
    // Runs from the constructor and again from awakeFromNib, so a title, colour or font set
    // between the two is lost.
    m_title = QStringLiteral("Title");
    m_color = QColor(Qt::black);
    m_textColor = QColor(Qt::black);
    m_font = boldSystemFont();
    update();
}

QString MVInspectorLabel::shownTitle() const
{
    return m_title.isEmpty() ? QStringLiteral("Title") : m_title;
}

QFont MVInspectorLabel::shownFont() const
{
    return m_font.family().isEmpty() ? boldSystemFont() : m_font;
}

QSizeF MVInspectorLabel::titleSize() const
{
    const QFontMetricsF fm(shownFont());
    return QSizeF(fm.horizontalAdvance(shownTitle()), fm.height() + fm.leading());
}

// The view is y-up; every element is centred in height, so the rectangles
// are the same in Qt's y-down coordinates.
QRectF MVInspectorLabel::barRect() const
{
    const qreal th = titleSize().height();
    return QRectF(8, (height() - th) / 2, 4, th);
}

QRectF MVInspectorLabel::titleRect() const
{
    const QSizeF s = titleSize();
    return QRectF(20, (height() - s.height()) / 2, s.width(), s.height());
}

QLineF MVInspectorLabel::ruleLine() const
{
    // The title starts at 20 and the rule 12 after its end, so a title 60 wide puts x at 92.
    const qreal x = 20 + titleSize().width() + 12;
    return QLineF(x, height() / 2.0, width(), height() / 2.0);
}

void MVInspectorLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor text = m_textColor.isValid() ? m_textColor : QColor(Qt::black);
    const QColor rule = m_color.isValid() ? m_color : QColor(Qt::black);
    p.fillRect(barRect(), text);
    p.setFont(shownFont());
    p.setPen(text);
    p.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
    p.setPen(QPen(rule, 1));
    const QLineF l = ruleLine();
    // Half a point down so the 1-point rule covers one row of pixels.
    p.drawLine(l.translated(0, std::floor(l.y1()) + 0.5 - l.y1()));
}

#include "moc_MVInspectorLabel.cpp"
