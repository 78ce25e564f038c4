/*
 * Keeps a text field, a degree wheel and m_rotate at the same angle. Typed text goes to the wheel
 * first and the wheel's value is then written back to the field; a wheel click goes straight to
 * the field. Both paths store the angle before calling the action, so the callback can read
 * rotate(). setRotate updates all three without calling it.
 */
#include "MVRotatePicker.h"

#include "MVDegreeWheel.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

const QChar kDegreeSign(0x00B0);

// Whole numbers 0 to 360, with or without the degree sign after them.
class DegreeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        QString digits = input;
        if (digits.endsWith(kDegreeSign))
            digits.chop(1);
        // Empty text is Intermediate so that the user can clear the field before typing a new
        // number.
        if (digits.isEmpty())
            return Intermediate;
        bool ok = false;
        const int value = digits.toInt(&ok);
        // toInt accepts a leading sign, so "+5" and "-0" would pass the range test without this
        // check.
        if (!ok || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
            return Invalid;
        return value <= 360 ? Acceptable : Invalid;
    }
};

// Empty or unreadable text makes toLong return 0, so clearing the field means 0 degrees.
long fieldValue(const QString &text)
{
    QString digits = text;
    if (digits.endsWith(kDegreeSign))
        digits.chop(1);
    return std::clamp(digits.toLong(), 0L, 360L);
}

} // namespace

MVRotatePicker::MVRotatePicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rotatePicker"));
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setValidator(new DegreeValidator(m_textField));
    m_textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_textField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_degreeWheel = new MVDegreeWheel(this);
    // Both children must exist by now, as the layout and the first angle touch each of them.
    setAlignMode(0);
    setRotate(0);
    connect(m_textField, &QLineEdit::textEdited, this, [this] { textDidChange(); });
    m_degreeWheel->setAction([this](MVDegreeWheel *wheel) { clickDegreeWheelButton(wheel); });
}

void MVRotatePicker::showDegree(long degree)
{
    // setText emits textChanged; blocking it keeps listeners on the field from taking this rewrite
    // for a new edit.
    const QSignalBlocker quiet(m_textField);
    m_textField->setText(QString::number(degree) + kDegreeSign);
}

void MVRotatePicker::setRotate(long rotate)
{
    // Stored and shown as given, without the clamp that typed text gets, so callers keep to 0 to
    // 360.
    m_rotate = rotate;
    m_degreeWheel->setDegree(rotate);
    showDegree(rotate);
}

void MVRotatePicker::setAlignMode(long mode)
{
    // The wheel is a square with side e, and 2 pixels separate it from the field. At 100 by 24, e
    // is 24: mode 0 gives the field 74 pixels and puts the wheel at x 76. The max calls stop a
    // narrow widget from producing a negative width.
    const int w = width(), h = height(), e = std::min(w, h);
    switch (mode) {
    case 0:
        m_textField->setGeometry(0, (h - e) / 2, std::max(0, w - e - 2), e);
        m_degreeWheel->setGeometry(w - e, (h - e) / 2, e, e);
        break;
    case 1:
        m_degreeWheel->setGeometry(0, (h - e) / 2, e, e);
        m_textField->setGeometry(e + 2, (h - e) / 2, std::max(0, w - e - 2), e);
        break;
    // Any other mode hides both children by giving them no size.
    default:
        m_textField->setGeometry(0, 0, 0, 0);
        m_degreeWheel->setGeometry(0, 0, 0, 0);
        break;
    }
    m_alignMode = mode;
}

void MVRotatePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The geometry is computed from the current size, so it has to be redone with the stored mode
    // after each resize.
    setAlignMode(m_alignMode);
}

void MVRotatePicker::textDidChange()
{
    const int cursor = m_textField->cursorPosition();
    m_degreeWheel->setDegree(fieldValue(m_textField->text()));
    showDegree(m_degreeWheel->degree());
    // Rewriting the text moves the cursor, so its old place is restored, but never past the degree
    // sign: in "45°" a cursor at 3 goes back to 2, where further digits still parse.
    m_textField->setCursorPosition(std::min<int>(cursor, int(m_textField->text().size()) - 1));
    m_rotate = m_degreeWheel->degree();
    if (m_action)
        m_action(this);
}

void MVRotatePicker::clickDegreeWheelButton(MVDegreeWheel *wheel)
{
    showDegree(wheel->degree());
    m_rotate = wheel->degree();
    if (m_action)
        m_action(this);
}

#include "moc_MVRotatePicker.cpp"
