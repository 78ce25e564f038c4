/*
 * Declares a widget whose timer pointer doubles as its running flag: it counts as running exactly
 * while that pointer is not null, so code that stops it must clear the pointer.
 */
#pragma once
// A marching-ants frame around a find result.

#include <QWidget>

class QTimer;

class MVInsideFinderView : public QWidget {
    Q_OBJECT
public:
    explicit MVInsideFinderView(QWidget *parent = nullptr);
    ~MVInsideFinderView() override;

    void start();
    void end();
    double finderPhase() const { return m_finderPhase; }
    bool isRunning() const { return m_finderTimer != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void highlightTextFindRect();

    QTimer *m_finderTimer = nullptr;
    double m_finderPhase = 0;
};
