/*
 * A bare table that reports its input as notifications instead of acting on keys itself. A
 * permitted press is posted before QTableView handles it and a release after, so observers of the
 * release find the selection already changed. m_tracking links the two: a release is reported only
 * if a press was let through. Keys are posted and swallowed, so arrows do not move the selection.
 */
#include "MVFieldTableView.h"

#include "MVFieldText.h"
#include "MVFieldTextView.h"
#include "MVFormConstants.h"

#include "notifications/NotificationCenter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

MVFieldTableView::MVFieldTableView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    MVFieldText::clearBackgroundPalette(this);
}

void MVFieldTableView::post(const QString &name, const QString &key, const QEvent *event)
{
    QVariantMap info;
    // Qt's event dies once its handler returns, so observers get a clone that they may keep
    // longer. With no event the info map stays empty.
    if (event)
        info.insert(key, QVariant::fromValue(MVFormEventRef(event->clone())));
    cocoa::NotificationCenter::defaultCenter().postNotificationName(name, this, info);
}

void MVFieldTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        post(MVFormViewRightMouseDownEvent, MVFormMouseEventKey, event);
        // This branch returns before the base class runs, so the selection stays as it is and
        // focus has to be taken by hand.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        return;
    }
    // With no permission callback set, clicks are allowed. A refused press is accepted here so
    // that it does not travel on to the parent, and m_tracking stays unset.
    if (m_permitted && !m_permitted()) {
        event->accept();
        return;
    }
    m_tracking = true;
    post(MVFormViewMouseDownEvent, MVFormMouseEventKey, event);
    QTableView::mousePressEvent(event);
}

void MVFieldTableView::mouseReleaseEvent(QMouseEvent *event)
{
    // Reached after a right press or a refused one; passing the release on would give QTableView a
    // release without its press.
    if (!m_tracking) {
        event->accept();
        return;
    }
    m_tracking = false;
    QTableView::mouseReleaseEvent(event);
    post(MVFormViewMouseUpEvent, MVFormMouseEventKey, event);
}

// Qt sends a double-click in place of the second press. Treating it as a press also sets
// m_tracking, so the release that follows is reported.
void MVFieldTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more click, never an edit.
    mousePressEvent(event);
}

void MVFieldTableView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging does not sweep a selection: the click alone decides.
    event->accept();
}

void MVFieldTableView::keyPressEvent(QKeyEvent *event)
{
    post(MVFormViewKeyDownEvent, MVFormViewKeyDownEvent, event);
    event->accept();
}

bool MVFieldTableView::event(QEvent *event)
{
    // Tab is reported like any key, never used to move Qt's focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // QWidget::event tries to move the focus on Tab before it calls keyPressEvent, so the key
        // has to be caught here.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

#include "moc_MVFieldTableView.cpp"
