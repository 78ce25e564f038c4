#pragma once
// A small indeterminate progress indicator: twelve spokes turning while it
// animates.

#include <QWidget>

class QTimer;

class MVSpinningIndicator : public QWidget {
    Q_OBJECT
public:
    explicit MVSpinningIndicator(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_phase = 0;
};
