/*
 * Adapts QLineEdit to a frameless, centred field whose texts set in code go through an optional
 * number formatter. The line edit's own signals are turned into begin, change and end notices,
 * with one flag telling whether an edit is under way. An editable field is painted by QLineEdit, a
 * read-only one here, so that its text can be shortened.
 */
#include "TextField.h"

#include "NumberFormatter.h"
#include "strings/NumericValue.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace cocoa {

TextField::TextField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = palette();
    // A palette holds its colours per group, so each one is cleared; otherwise a background could
    // appear when the window goes inactive.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Window, Qt::transparent);
    }
    setPalette(pal);
    setAutoFillBackground(false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &now) {
        // Typing "12" gives one begin notice and two change notices.
        if (!m_editing) {
            m_editing = true;
            emit textDidBeginEditing(now);
        }
        emit textDidChange(now);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        m_editing = false;
        emit textDidEndEditing(text());
    });
}

TextField::~TextField()
{
    // The validator belongs to the formatter, which may outlive the field.
    setValidator(nullptr);
}

void TextField::setStringValue(const QString &value)
{
    double number = 0;
    // Text the formatter cannot read as a number is shown unchanged.
    if (m_formatter && m_formatter->getObjectValue(value, &number))
        setText(m_formatter->stringForObjectValue(number));
    else
        setText(value);
}

void TextField::setIntValue(int value)
{
    setStringValue(QString::number(value));
}

int TextField::intValue() const
{
    return cocoa::intValue(text());
}

float TextField::floatValue() const
{
    return cocoa::floatValue(text());
}

void TextField::setFormatter(const std::shared_ptr<NumberFormatter> &formatter)
{
    m_formatter = formatter;
    setValidator(formatter ? formatter->validator() : nullptr);
    // The text on show is formatted again, as a newly set value would be.
    if (formatter)
        setStringValue(text());
}

void TextField::focusInEvent(QFocusEvent *e)
{
    // The first edit after gaining focus is announced as a new beginning.
    m_editing = false;
    QLineEdit::focusInEvent(e);
}

void TextField::paintEvent(QPaintEvent *e)
{
    if (!isReadOnly()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(textArea(), int(alignment()) | Qt::TextSingleLine, shownText());
}

QRect TextField::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Drawing and shortening both use this rectangle, so the shortened text fits the space it is
    // drawn in.
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
}

QString TextField::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

} // namespace cocoa
