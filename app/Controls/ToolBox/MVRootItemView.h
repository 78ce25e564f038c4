#pragma once
// A tool-box section header: an arrow picture and a title. A click toggles
// its selected (expanded) look and sends the action; clicks closer than
// 0.3 s to the last accepted one are ignored. With the slip feature on, the
// header highlights once the pointer moves inside it.

#include "MVToolBoxItemView.h"

class MVRootItemView : public MVToolBoxItemView {
    Q_OBJECT
public:
    explicit MVRootItemView(QWidget *parent = nullptr);

    void clearSlipFeature();

    // Brings the picture up to date, then redraws.
    void setNeedsDisplay() override;
    // Whether the grey highlight and its line are drawn.
    bool drawsHighlight() const;

signals:
    void action(MVRootItemView *sender);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // Event time of the last accepted click, in milliseconds.
    ulong m_clickInterval = 0;
    bool m_hasClicked = false;
};
