#pragma once
// The scrolling frame of a list box's table. The wheel scrolls the list only
// while the table has the keyboard focus; otherwise it scrolls the pages.

#include <QScrollArea>

class MVFieldTableView;

class MVFieldListBoxScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit MVFieldListBoxScrollView(QWidget *parent = nullptr);

    MVFieldTableView *tableView() const { return m_table; }
    // The table as tall as its rows (at least the frame) and as wide as the frame.
    void layoutTable();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MVFieldTableView *m_table = nullptr;
};
