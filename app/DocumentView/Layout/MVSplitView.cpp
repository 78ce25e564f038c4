/*
 * Keeps two side widths as the wish and gives the middle pane what remains, on each resize and
 * each setPaneWidth. Pointer drags go from the handle through dragDividerTo, where the owner's
 * limits apply, to moveSplitter; its splitterMoved signal then stores the new side widths. These
 * width rules take effect only with exactly three panes.
 */
#include "MVSplitView.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

// A handle whose drags go through the split view's limits.
class LimitedHandle : public QSplitterHandle {
public:
    LimitedHandle(Qt::Orientation orientation, MVSplitView *parent)
        : QSplitterHandle(orientation, parent), m_view(parent)
    {
    }

protected:
    // The divider moves by as much as the pointer since the press.
    void mousePressEvent(QMouseEvent *event) override
    {
        // Remembering both start values keeps the divider from jumping when the press is off its
        // edge: pressed at 203 with the divider at 200, a move to 213 asks for 210.
        if (event->button() == Qt::LeftButton) {
            m_pressX = event->globalPosition().x();
            m_pressDivider = m_view->dividerPosition(m_view->indexOf(this) - 1);
            m_pressed = true;
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed || !(event->buttons() & Qt::LeftButton))
            return;
        const int x = m_pressDivider + qRound(event->globalPosition().x() - m_pressX);
        m_view->dragDividerTo(m_view->indexOf(this) - 1, x);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressed = false;
    }
    void mouseDoubleClickEvent(QMouseEvent *) override {} // never collapses a pane

private:
    MVSplitView *m_view;
    double m_pressX = 0;
    int m_pressDivider = 0;
    bool m_pressed = false;
};

} // namespace

MVSplitView::MVSplitView(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setHandleWidth(1);
    setOpaqueResize(true);
    // setSizes does not emit this signal, so widths squeezed by applyWidths never replace the
    // stored ones and the panes regain them when the view grows.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        const QList<int> now = sizes();
        if (now.size() == 3) {
            m_leftWidth = now[0];
            m_rightWidth = now[2];
        }
    });
}

void MVSplitView::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    applyWidths();
}

void MVSplitView::applyWidths()
{
    if (count() != 3)
        return;
    int handles = 0;
    for (int i = 1; i < count(); ++i)
        handles += handle(i)->isHidden() ? 0 : handleWidth();
    // The left pane is served first, then the right, then the middle. With 498 to share and stored
    // widths of 200 and 400, the result is 200, 0 and 298.
    const int total = std::max(0, width() - handles);
    const int left = std::min(m_leftWidth, total);
    const int right = std::min(m_rightWidth, total - left);
    setSizes({left, total - left - right, right});
}

QSplitterHandle *MVSplitView::createHandle() { return new LimitedHandle(orientation(), this); }

int MVSplitView::constrainedPosition(int divider, int position) const
{
    if (!m_constrain)
        return position;
    const auto [low, high] = m_constrain(divider);
    // A maximum below the minimum (a narrow view) leaves the minimum.
    return std::max(low, std::min(position, high));
}

void MVSplitView::dragDividerTo(int divider, int position)
{
    if (divider < 0 || divider + 1 >= count())
        return;
    // QSplitter counts a hidden handle before the first pane, so divider 0 is handle 1.
    moveSplitter(constrainedPosition(divider, position), divider + 1);
}

int MVSplitView::dividerPosition(int divider) const
{
    // From the panes: a thin handle's own geometry is widened to be grabbed.
    const QList<int> widths = sizes();
    // Pane widths 200, 400 and 198 with a handle of 1 put divider 0 at 200 and divider 1 at 601.
    int x = 0;
    for (int i = 0; i <= divider && i < widths.size(); ++i)
        x += widths[i] + (i > 0 ? handleWidth() : 0);
    return x;
}

void MVSplitView::setPaneWidth(int pane, int width)
{
    if (pane == 0)
        m_leftWidth = std::max(0, width);
    else if (pane == 2)
        m_rightWidth = std::max(0, width);
    else
        return;
    applyWidths();
}

#include "moc_MVSplitView.cpp"
