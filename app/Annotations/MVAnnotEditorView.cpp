/*
 * Switches an editor between typing and the selected state, counts clicks and maps pointer
 * positions into the stored frame. The text view supplied by the subclass holds the editable
 * state, so it must exist before any of these calls.
 */
#include "MVAnnotEditorView.h"

#include "DocumentView/MVCursors.h"
#include "MVEditorTextView.h"

#include <QMouseEvent>

namespace {
constexpr double kDoubleClickSeconds = 0.4;
} // namespace

MVAnnotEditorView::MVAnnotEditorView(QWidget *parent) : QWidget(parent) {}

MVAnnotEditorView::~MVAnnotEditorView() = default;

bool MVAnnotEditorView::isEditable() const { return editorTextView()->isEditable(); }

void MVAnnotEditorView::setEditable(bool editable)
{
    MVEditorTextView *text = editorTextView();
    text->setEditable(editable);
    if (editable) {
        setMouseTracking(false);
        m_pressed = false;
        text->setFocus(Qt::OtherFocusReason);
    } else {
        setMouseTracking(true);
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    update();
}

// A press at 10.0 s sets the count to 1; a double-click event at 10.3 s is within 0.4 s, returns
// true and resets it to 0. A further double-click event then counts as a single one.
bool MVAnnotEditorView::countOfClick(QMouseEvent *event)
{
    const double now = double(event->timestamp()) / 1000.0;
    bool isDouble = false;
    if (event->type() != QEvent::MouseButtonDblClick) {
        m_mouseDownCount = 1;
    } else if (m_mouseDownCount == 1 && now - m_mouseDownTime <= kDoubleClickSeconds) {
        isDouble = true;
        m_mouseDownCount = 0;
    } else {
        m_mouseDownCount = 1;
    }
    m_mouseDownTime = now;
    return isDouble;
}

bool MVAnnotEditorView::showsHandleCursors() const { return !isEditable(); }

// With the widget at (10, 20) and the frame at (10.4, 20.3), an event at (5, 5) gives (4.6, 4.7).
QPointF MVAnnotEditorView::framePoint(const QMouseEvent *event) const
{
    return event->position() + QPointF(geometry().topLeft()) - m_frame.topLeft();
}

void MVAnnotEditorView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (showsHandleCursors())
        MVCursors::setCursorWithName(QStringLiteral("system_arrow"));
}

#include "moc_MVAnnotEditorView.cpp"
