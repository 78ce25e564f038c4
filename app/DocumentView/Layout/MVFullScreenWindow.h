#pragma once
// The frameless black window that shows the page list over the whole
// screen. It asks to be left on Escape, on a close request and when the
// application stops being the active one; its owner puts the page list back.

#include <QWidget>

#include <functional>

class MVFullScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit MVFullScreenWindow(QWidget *parent = nullptr);

    // Takes the view into the window and shows it full screen on the screen
    // of `onScreenOf` (the primary screen without one).
    void showView(QWidget *view, QWidget *onScreenOf);
    QWidget *contentView() const { return m_view; }
    // Called once per request to leave; the owner takes the view back.
    void setLeaveHandler(std::function<void()> handler) { m_leave = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void requestLeave();

    QWidget *m_view = nullptr;
    std::function<void()> m_leave;
};
