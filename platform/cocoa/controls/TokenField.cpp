/*
 * Edits a list of values shown as rounded tokens that wrap to the field's width, with the text
 * being typed after the last one. Painting, hit testing and the height for a width all take their
 * geometry from layoutForWidth, so they agree. Keys build up the typed text, and ending it passes
 * it through the should-add callback into the list. State is updated before a signal goes out, so
 * handlers read the new values.
 */
#include "TokenField.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace cocoa {

namespace {
// Space at the field's edge, on either side of a token's text, and between tokens and rows.
constexpr qreal kMargin = 3;
constexpr qreal kPadding = 6;
constexpr qreal kGap = 3;
} // namespace

TokenField::TokenField(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
}

void TokenField::setObjectValue(const QVariantList &objects)
{
    // No signal is emitted, so a handler of objectValueChanged may set the value without calling
    // itself again.
    m_objects = objects;
    m_editing.clear();
    m_selected = -1;
    updateGeometry();
    update();
}

void TokenField::setDisplayStringForRepresentedObject(DisplayString callback)
{
    m_displayString = std::move(callback);
    // Token widths follow from the display texts, so a new callback can change the number of rows.
    updateGeometry();
    update();
}

void TokenField::setShouldAddObjects(ShouldAddObjects callback)
{
    m_shouldAdd = std::move(callback);
}

QString TokenField::displayStringAt(int index) const
{
    if (index < 0 || index >= m_objects.size())
        return {};
    const QVariant &o = m_objects.at(index);
    return m_displayString ? m_displayString(o) : o.toString();
}

void TokenField::selectToken(int index)
{
    m_selected = index >= 0 && index < m_objects.size() ? index : -1;
    update();
}

TokenField::Layout TokenField::layoutForWidth(qreal width) const
{
    const QFontMetricsF fm(font());
    const qreal h = std::ceil(fm.height()) + 4;
    Layout l;
    qreal x = kMargin, y = kMargin;
    for (int i = 0; i < m_objects.size(); ++i) {
        const qreal w = std::ceil(fm.horizontalAdvance(displayStringAt(i))) + 2 * kPadding;
        // With width 200, a token 80 wide at x = 3 puts the next at 86, ending at 166 and fitting
        // within 197. A third would run from 169 to 249, so it moves to the next row. The first
        // test keeps a token wider than the field from leaving an empty row before it.
        if (x > kMargin && x + w > width - kMargin) {
            x = kMargin;
            y += h + kGap;
        }
        l.tokens.append(QRectF(x, y, w, h));
        x += w + kGap;
    }
    // The extra 2 leave room for the caret. The typed text moves to a new row as a whole and is
    // not broken.
    const qreal tw = fm.horizontalAdvance(m_editing) + 2;
    if (x > kMargin && x + tw > width - kMargin) {
        x = kMargin;
        y += h + kGap;
    }
    l.textOrigin = QPointF(x, y);
    // With rows 20 high, two rows give y = 26 and a height of 26 + 20 + 3 = 49.
    l.height = y + h + kMargin;
    return l;
}

QRectF TokenField::tokenRect(int index) const
{
    const Layout l = layoutForWidth(width());
    return index >= 0 && index < l.tokens.size() ? l.tokens.at(index) : QRectF();
}

QSize TokenField::sizeHint() const
{
    return QSize(200, heightForWidth(200));
}

int TokenField::heightForWidth(int width) const
{
    return int(std::ceil(layoutForWidth(width).height));
}

void TokenField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layoutForWidth(width());
    const QFontMetricsF fm(font());
    const QColor fill(222, 231, 248), selectedFill(50, 110, 220), rim(164, 189, 236);
    for (int i = 0; i < l.tokens.size(); ++i) {
        const QRectF r = l.tokens.at(i).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        // A radius of half the height gives fully round ends.
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        const bool selected = i == m_selected;
        p.fillPath(path, selected ? selectedFill : fill);
        p.setPen(QPen(selected ? selectedFill : rim, 1));
        p.drawPath(path);
        p.setPen(selected ? QColor(Qt::white) : palette().color(QPalette::Text));
        p.drawText(l.tokens.at(i), Qt::AlignCenter, displayStringAt(i));
    }
    const qreal h = std::ceil(fm.height()) + 4;
    const QRectF textRect(l.textOrigin, QSizeF(width() - l.textOrigin.x(), h));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_editing);
    // A selected token takes the place of the caret.
    if (hasFocus() && m_selected < 0) {
        const qreal cx = std::round(l.textOrigin.x() + fm.horizontalAdvance(m_editing)) + 0.5;
        p.drawLine(QPointF(cx, textRect.top() + 2), QPointF(cx, textRect.bottom() - 2));
    }
}

void TokenField::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    const Layout l = layoutForWidth(width());
    int hit = -1;
    for (int i = 0; i < l.tokens.size(); ++i) {
        if (l.tokens.at(i).contains(e->position())) {
            hit = i;
            break;
        }
    }
    // The typed text must end before the selection is set, because adding tokens clears it. New
    // ones are appended, so the hit index still fits. A press beside the tokens leaves the typed
    // text in progress.
    if (hit >= 0)
        tokenizeEditingText();
    selectToken(hit);
    e->accept();
}

void TokenField::removeToken(int index)
{
    // The index must be in range; the key handler checks this before calling.
    m_objects.removeAt(index);
    m_selected = -1;
    updateGeometry();
    update();
    emit objectValueChanged();
}

void TokenField::tokenizeEditingText()
{
    const QString typed = m_editing.trimmed();
    // Cleared before the callback and the signal run, so that a loss of focus they cause finds
    // nothing left to add.
    m_editing.clear();
    if (typed.isEmpty()) {
        update();
        return;
    }
    // With two tokens present, " red " is offered as "red" at index 2.
    const QVariantList proposed{QVariant(typed)};
    const int index = int(m_objects.size());
    const QVariantList added = m_shouldAdd ? m_shouldAdd(proposed, index) : proposed;
    // The callback may answer fewer or more objects than were offered. An empty answer adds none,
    // yet the typed text is gone and the signal still goes out.
    for (const QVariant &o : added)
        m_objects.append(o);
    m_selected = -1;
    updateGeometry();
    update();
    emit objectValueChanged();
}

void TokenField::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
        // Backspace works on the typed text first, then on the selected token, then on the last
        // one.
        if (!m_editing.isEmpty()) {
            m_editing.chop(1);
            update();
            emit textDidChange(m_editing);
        } else if (m_selected >= 0) {
            removeToken(m_selected);
        } else if (!m_objects.isEmpty()) {
            removeToken(int(m_objects.size()) - 1);
        }
        e->accept();
        return;
    case Qt::Key_Delete:
        if (m_selected >= 0)
            removeToken(m_selected);
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_editing.trimmed().isEmpty()) {
            e->ignore();
            return;
        }
        tokenizeEditingText();
        e->accept();
        return;
    // A comma is taken even with nothing typed, so it cannot be entered by key as part of a token.
    case Qt::Key_Comma:
        tokenizeEditingText();
        e->accept();
        return;
    default:
        break;
    }
    const QString text = e->text();
    // Only the first character is tested for being printable, which turns away Escape. Ctrl and
    // Alt combinations are left to the parents as shortcuts.
    if (text.isEmpty() || !text.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->ignore();
        return;
    }
    m_selected = -1;
    m_editing += text;
    updateGeometry();
    update();
    emit textDidChange(m_editing);
    e->accept();
}

void TokenField::focusOutEvent(QFocusEvent *e)
{
    // Qt also sends this event when the window is deactivated, so switching away ends the typed
    // text too.
    tokenizeEditingText();
    QWidget::focusOutEvent(e);
}

} // namespace cocoa
