#pragma once
// Covers a read-only field's view in fill mode and hands its clicks to the
// page view, which treats them as clicks on the page. Draws nothing.

#include <QWidget>

class MVFieldBaseView;

class MVFieldReadOnlyView : public QWidget {
    Q_OBJECT
public:
    explicit MVFieldReadOnlyView(MVFieldBaseView *fieldView);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The same event at the same place, sent to another widget.
    static void forward(QMouseEvent *event, QWidget *from, QWidget *to);
    QWidget *pageView() const;
    MVFieldBaseView *fieldView() const;
};
