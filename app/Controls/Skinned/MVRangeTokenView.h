#pragma once
// The scroll view around the custom page-range token field. Key presses that
// reach it are logged and dropped, except Return, Enter and Escape, which go
// on to the dialog as its default and cancel keys; after each key release
// the target hears tokenModified. A double click does nothing.

#include "ClickCount.h"

#include <QScrollArea>

class MVRangeTokenViewDelegate;

class MVRangeTokenView : public QScrollArea {
    Q_OBJECT
public:
    explicit MVRangeTokenView(QWidget *parent = nullptr) : QScrollArea(parent) {}

    MVRangeTokenViewDelegate *target() const { return m_target; }
    void setTarget(MVRangeTokenViewDelegate *target) { m_target = target; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }

private:
    MVRangeTokenViewDelegate *m_target = nullptr;
    ClickCount m_clicks;
};
