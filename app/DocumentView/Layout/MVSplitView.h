#pragma once
// The document view's split view: dividers dragged by the user stay inside
// the limits its owner answers for each divider; programmatic changes set pane
// widths directly. A divider's position is the x of its left edge.

#include <QSplitter>

#include <functional>
#include <utility>

class MVSplitView : public QSplitter {
    Q_OBJECT
public:
    // Minimum and maximum position of the divider at the index (0 between the
    // first two panes).
    using Constrain = std::function<std::pair<int, int>(int divider)>;

    explicit MVSplitView(QWidget *parent = nullptr);

    void setConstrain(Constrain constrain) { m_constrain = std::move(constrain); }
    // Where a user's drag of the divider to the position ends up.
    int constrainedPosition(int divider, int position) const;
    // A user's move of the divider, limits applied.
    void dragDividerTo(int divider, int position);
    // The divider moved to the position as is (animations, toggles).
    void setDividerPosition(int divider, int position) { moveSplitter(position, divider + 1); }
    int dividerPosition(int divider) const;
    // Sets the side pane's width (0 or 2); the middle pane takes the
    // difference, now and whenever the split view changes size.
    void setPaneWidth(int pane, int width);
    // The width a side pane has, or gets once the split view is laid out.
    int paneWidth(int pane) const { return pane == 0 ? m_leftWidth : pane == 2 ? m_rightWidth : 0; }

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidths();

    Constrain m_constrain;
    // The side panes' widths as last set or dragged.
    int m_leftWidth = 0;
    int m_rightWidth = 0;
};
