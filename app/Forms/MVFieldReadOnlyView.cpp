/*
 * Sits on a field's view as its child and passes mouse presses, double-clicks and releases to the
 * page view, which is the field view's own parent. Each one is re-sent as a copy with its position
 * remapped, and a signature field's view gets the release as well.
 */
#include "MVFieldReadOnlyView.h"

#include "MVFieldBaseView.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>

MVFieldReadOnlyView::MVFieldReadOnlyView(MVFieldBaseView *fieldView) : QWidget(fieldView)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The constructor only accepts a field view as parent, so the cast holds until someone reparents
// this widget to another kind.
MVFieldBaseView *MVFieldReadOnlyView::fieldView() const { return static_cast<MVFieldBaseView *>(parentWidget()); }

QWidget *MVFieldReadOnlyView::pageView() const
{
    return fieldView() ? fieldView()->parentWidget() : nullptr;
}

void MVFieldReadOnlyView::forward(QMouseEvent *event, QWidget *from, QWidget *to)
{
    if (!to)
        return;
    const QPointF local = from->mapTo(to, event->position());
    // Only the local position differs; scene and global positions stay as they were. sendEvent
    // delivers before it returns, so a copy on the stack lives long enough.
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(to, &copy);
}

void MVFieldReadOnlyView::mousePressEvent(QMouseEvent *event)
{
    forward(event, this, pageView());
}

void MVFieldReadOnlyView::mouseDoubleClickEvent(QMouseEvent *event)
{
    forward(event, this, pageView());
}

void MVFieldReadOnlyView::mouseReleaseEvent(QMouseEvent *event)
{
    forward(event, this, pageView());
    if (fieldView() && fieldView()->isSignatureView())
        forward(event, this, fieldView());
}

// The field view under it reports no hover for a read-only field.
void MVFieldReadOnlyView::enterEvent(QEnterEvent *event) { event->accept(); }
void MVFieldReadOnlyView::leaveEvent(QEvent *event) { event->accept(); }

#include "moc_MVFieldReadOnlyView.cpp"
