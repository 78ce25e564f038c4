#pragma once
// A frameless window that draws its own 30-point title bar at the top: the
// owner's title-bar view spans it, with the window's own close, minimise and
// zoom buttons at its left, centred vertically. The content view lies below
// the bar. The window's edges resize it through the window system.

#include <QPointer>
#include <QWidget>

class DVTitlebarContainer;

namespace cocoa {
class Button;
}

class DVWindow : public QWidget {
    Q_OBJECT
public:
    explicit DVWindow(QWidget *parent = nullptr);

    // The view under the title bar (the whole window before the bar exists).
    QWidget *contentView() const { return m_contentView; }
    // Made on the first call; the content view moves down below it.
    DVTitlebarContainer *titlebarContainer();
    // Makes `view` the bar's only view, full width, centred vertically; a
    // view it replaces is taken out of the window and left to its owner.
    void setTitleBarView(QWidget *view);
    QWidget *titleBarView() const { return m_titleBarView; }
    double titleBarHeight() const { return m_titleBarHeight; }

    cocoa::Button *closeButton() const { return m_buttons[0]; }
    cocoa::Button *miniaturizeButton() const { return m_buttons[1]; }
    cocoa::Button *zoomButton() const { return m_buttons[2]; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutBar();

    DVTitlebarContainer *m_titlebarContainer = nullptr;
    QWidget *m_contentView;
    QPointer<QWidget> m_titleBarView;
    double m_titleBarHeight = 0;
    cocoa::Button *m_buttons[3] = {nullptr, nullptr, nullptr};
};
