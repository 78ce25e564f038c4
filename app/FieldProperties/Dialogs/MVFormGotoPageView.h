#pragma once
// The column of page items of the go-to-page dialog (y down: page 1 at the
// top). Wheel movements go to the delegate, which steps page by page.

#include <QWidget>

class MVFormGotoPageViewDelegate;

class MVFormGotoPageView : public QWidget {
    Q_OBJECT
public:
    explicit MVFormGotoPageView(QWidget *parent = nullptr);

    void setDelegate(MVFormGotoPageViewDelegate *delegate) { m_delegate = delegate; }
    MVFormGotoPageViewDelegate *delegate() const { return m_delegate; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    MVFormGotoPageViewDelegate *m_delegate = nullptr;
};
