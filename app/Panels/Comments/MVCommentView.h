#pragma once
// The comments list: rows of varying height stacked on a y-down container
// inside a scroll area. Only the rows in sight, and one either side, are
// shown. A click on the single selected row expands or collapses it; the
// expansions run one after another from a queue of tasks.

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <utility>

class MVCommentContainer;
class MVCommentViewCell;
class MVCommentViewDelegate;

class MVCommentView : public QScrollArea {
    Q_OBJECT
public:
    explicit MVCommentView(QWidget *parent = nullptr);
    ~MVCommentView() override;

    // How long expansions animate and wait; 0 in tests.
    static void setAnimationDuration(int milliseconds);
    static int animationDuration();

    void setDelegate(MVCommentViewDelegate *delegate) { m_delegate = delegate; }
    MVCommentViewDelegate *delegate() const { return m_delegate; }
    MVCommentContainer *container() const { return m_container; }

    void reloadData();
    void addData(const QList<MVCommentViewCell *> &cells);
    qint64 numberOfRows() const { return m_viewCells.size(); }
    MVCommentViewCell *rowViewAtRow(qint64 row) const;
    qint64 rowAtPoint(const QPointF &point) const;
    // First and last index to show for a rectangle of the container; the
    // last is below the first when none.
    std::pair<qint64, qint64> visibleIndexes(const QRectF &rect) const;
    QRectF documentVisibleRect() const;
    QList<qint64> selectedRowIndexes() const;
    bool isRowSelected(qint64 row) const;
    void deselectRow(qint64 row);
    void deselectAll();
    void selectAll();
    void selectRowIndexes(const QList<qint64> &rows);
    void updateRow(qint64 row);
    void scrollToRow(qint64 row);
    void scrollToPoint(const QPointF &point);
    qint64 firstMouseDownRow() const { return m_firstMouseDownRow; }
    qsizetype waitedTaskCount() const { return m_waitedQueue.size(); }
    double scrollerWidth() const;

    // The container's press.
    void mouseDown(QMouseEvent *event);
    // A press at a point of the container.
    void mouseDownAt(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void contentViewBoundChangeNotification();
    void resizeDocumentSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Below the rows, where the container does not reach.
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Task {
        QPointer<MVCommentViewCell> cell;
        bool expanded = false;
    };
    double diffHeightWidth(MVCommentViewCell *cell, double width) const;
    QSizeF diffSizeIsExpanded(qint64 row, bool expanded) const;
    void expandOrCollapseCellIsExpanded(qint64 row, bool expanded);
    void joinExpandOrCollapseTaskIsExpanded(MVCommentViewCell *cell, bool expanded);
    void executeExpandOrCollapseNextTask();
    void updateSelectedIndexes(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void layoutCells(const QList<MVCommentViewCell *> &cells, double visibleHeight);
    void setDocumentSize(double height);

    MVCommentViewDelegate *m_delegate = nullptr;
    MVCommentContainer *m_container = nullptr;
    QList<QPointer<MVCommentViewCell>> m_viewCells;
    QList<Task> m_waitedQueue;
    qint64 m_firstMouseDownRow = -1;
    bool m_relayoutPending = false;
    // The rows now shown, as an index range.
    qint64 m_shownFirst = 0;
    qint64 m_shownLast = -1;
};
