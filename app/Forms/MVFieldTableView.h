#pragma once
// The one-column table of a list box: no header, no grid, and no keyboard
// handling of its own. Its clicks and keys are posted as notifications with
// the table as object, which its list box view turns into delegate calls.

#include <QTableView>

#include <functional>

class MVFieldTableView : public QTableView {
    Q_OBJECT
public:
    explicit MVFieldTableView(QWidget *parent = nullptr);

    // Whether a click may change the selection (the fill permission).
    void setClickPermission(std::function<bool()> permitted) { m_permitted = std::move(permitted); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void post(const QString &name, const QString &key, const QEvent *event);

    std::function<bool()> m_permitted;
    bool m_tracking = false;
};
