/*
 * Keeps key presses from the scroll area's own handling, while key releases and single clicks
 * still go through it.
 */
#include "MVRangeTokenView.h"

#include "MVRangeTokenViewDelegate.h"
#include "SkinnedLog.h"

#include <QKeyEvent>

void MVRangeTokenView::keyPressEvent(QKeyEvent *e)
{
    qCDebug(lcSkinnedControls, "\n--- Key Down: %d\n", int(e->nativeScanCode() ? e->nativeScanCode() : quint32(e->key())));
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The toolkit still offers these to the window as key equivalents.
        e->ignore();
        return;
    default:
        // Accepting without calling QScrollArea stops the arrow keys from scrolling and the key
        // from travelling on to the parent.
        e->accept();
        return;
    }
}

void MVRangeTokenView::keyReleaseEvent(QKeyEvent *e)
{
    QScrollArea::keyReleaseEvent(e);
    // The target is not owned, so it must outlive the view or be reset.
    if (m_target)
        m_target->tokenModified();
}

void MVRangeTokenView::mousePressEvent(QMouseEvent *e)
{
    if (m_clicks.press(e) > 1) {
        e->accept();
        return;
    }
    QScrollArea::mousePressEvent(e);
}

#include "moc_MVRangeTokenView.cpp"
