// The pointer and the text of a callout being edited: the creating state,
// clicks and double clicks, drags of the box, its handles and the leader.

#include "MVAnnotCalloutView.h"

#include "log/GXPDFHeapLog.h"
#include "MVAnnotCalloutViewDelegate.h"
#include "MVCalloutTextView.h"
#include "DocumentView/MVCursors.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {
// Matches no case in mouseMoveEvent, so no part is dragged while it is set.
constexpr int kNoHandle = 13;
} // namespace

MVEditorTextView *MVAnnotCalloutView::editorTextView() const { return m_textView; }

// The same condition under which paintEvent draws the handles.
bool MVAnnotCalloutView::showsHandleCursors() const { return !isEditable() && !m_isCreating; }

// The points and the box are kept relative to the frame, so moving the frame carries the whole
// callout along. The text view is placed again because the frame's offset from whole pixels may
// have changed.
void MVAnnotCalloutView::moveFrameBy(const QPointF &delta)
{
    m_frame.translate(delta);
    setGeometry(m_frame.toAlignedRect());
    applyTextFrame();
}

void MVAnnotCalloutView::setIsCreating(bool creating)
{
    m_isCreating = creating;
    if (!creating && m_grabbing) {
        releaseMouse();
        m_grabbing = false;
    }
}

void MVAnnotCalloutView::trackPointerWhileCreating()
{
    // The creating state, no grab yet and a visible view are all required; a hidden widget cannot
    // usefully hold the mouse.
    if (!m_isCreating || m_grabbing || !isVisible())
        return;
    // A press still held (the one that made the callout) keeps the pointer
    // until its release; the first move over the view takes it then.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    grabMouse();
    m_grabbing = true;
}

void MVAnnotCalloutView::endCreating(QMouseEvent *event)
{
    // Cleared before adjustGraphic and before the press is passed on, so whatever follows finds
    // the view as a selected callout.
    m_isCreating = false;
    if (m_grabbing)
        releaseMouse();
    m_grabbing = false;
    setEditable(false);
    adjustGraphic();
    update();
    if (rect().contains(event->position().toPoint()))
        return;
    // Pressed elsewhere: the press belongs to whatever lies under it.
    QWidget *top = window();
    const QPointF global = event->globalPosition();
    // Makes childAt look through this view to the widget beneath; it is turned back off right
    // after the lookup.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *target = top->childAt(top->mapFromGlobal(global.toPoint()));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (!target)
        target = top;
    QMouseEvent again(event->type(), target->mapFromGlobal(global), global, event->button(), event->buttons(),
                      event->modifiers(), event->pointingDevice());
    again.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &again);
}

void MVAnnotCalloutView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (m_isCreating) {
        // The press that endCreating passes on may lead to this view being deleted, so the guard
        // is checked before any member is used again.
        QPointer<MVAnnotCalloutView> guard(this);
        const bool onView = rect().contains(event->position().toPoint());
        endCreating(event);
        if (!guard || !onView)
            return;
    }
    if (isEditable())
        return;
    if (countOfClick(event)) {
        setEditable(true);
        return;
    }
    m_pressed = true;
    // Kept in global coordinates because frame coordinates shift with the view while it is being
    // moved.
    m_mouseDownPosition = event->globalPosition();
    const QPointF p = framePoint(event);
    m_handle = handleOfPoint(p);
    // Distance from the pointer to the box corner; followPointer subtracts it so that the box does
    // not jump to the pointer.
    m_mouseDownOffset = p - m_F.topLeft();
}

void MVAnnotCalloutView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_isCreating) {
        if (!m_grabbing)
            trackPointerWhileCreating();
        followPointer(framePoint(event));
        return;
    }
    if (isEditable())
        return;
    const QPointF p = framePoint(event);
    // Without a drag under way a move just picks the cursor for the part under the pointer.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed) {
        MVCursors::setCursorWithName(cursorNameOfHandle(handleOfPoint(p)));
        return;
    }
    switch (m_handle) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: dragTextRegionHandle(p, m_handle); break;
    // Moves the box while the end stays where it is on the page; code 9 below moves the whole
    // callout.
    case 8: followPointer(p); break;
    case 9: {
        // Each move applies just the step since the last one: a press at x = 100 followed by moves
        // to 104 and 107 shifts the frame by 4 and then by 3.
        const QPointF now = event->globalPosition();
        moveFrameBy(now - m_mouseDownPosition);
        m_mouseDownPosition = now;
        break;
    }
    case 11: dragKneeToPoint(p); break;
    case 12: dragEndToPoint(p); break;
    default: break;
    }
    update();
}

void MVAnnotCalloutView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_isCreating || isEditable() || !m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // The knee is settled first since that may move the box, which adjustGraphic then checks
    // against the end. The delegate comes last and so reads the final geometry.
    if (m_handle == 11)
        releaseKnee();
    GXPDFHeapLog::info(5, m_handle == 9 ? QStringLiteral("Drag Annot") : QStringLiteral("Stretch Annot"), QVariant());
    m_handle = kNoHandle;
    adjustGraphic();
    if (m_delegate)
        m_delegate->calloutViewTextRegionDidChange(this, textRegion());
}

void MVAnnotCalloutView::textDidChange()
{
    // The box grows to fit the text first, then is moved clear of the leader if needed, and
    // finally the leader is centred on its side again.
    adaptiveInputWhenTextChanged();
    adjustGraphic();
    adaptiveInput();
    if (m_delegate)
        m_delegate->calloutViewTextDidChange(this, text());
}
