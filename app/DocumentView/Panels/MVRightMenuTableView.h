#pragma once
// A table view whose right click selects the row under the pointer alone and
// shows a fixed menu for it (a click below the rows clears the selection and
// shows none), and whose Delete keys go to a delegate instead of the table.

#include <QPointer>
#include <QTableView>

class MVRightMenuTableViewDelegate;
class QMenu;

class MVRightMenuTableView : public QTableView {
    Q_OBJECT
public:
    explicit MVRightMenuTableView(QWidget *parent = nullptr);
    ~MVRightMenuTableView() override;

    // The table view owns the menu; setting another deletes the old one.
    QMenu *rightMouseMenu() const { return m_rightMouseMenu; }
    void setRightMouseMenu(QMenu *menu);
    MVRightMenuTableViewDelegate *peDelegate() const { return m_peDelegate; }
    void setPeDelegate(MVRightMenuTableViewDelegate *delegate) { m_peDelegate = delegate; }

    // The menu for a press at the point (viewport coordinates) with the
    // button; null when none shows. Selects the row as it goes.
    QMenu *menuForEvent(Qt::MouseButton button, const QPoint &position);
    bool prepareForDragOperation() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QMenu> m_rightMouseMenu;
    MVRightMenuTableViewDelegate *m_peDelegate = nullptr;
};
