#pragma once
// The comments list's document view: y grows downward, rows are placed on it
// by hand and its clicks go to the list.

#include <QWidget>

class MVCommentView;

class MVCommentContainer : public QWidget {
    Q_OBJECT
public:
    explicit MVCommentContainer(MVCommentView *list, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    MVCommentView *m_list;
};
