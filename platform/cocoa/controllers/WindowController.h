#pragma once
// The controller of one window built in code. The window is made by the
// subclass's builder for the controller's nib name, once, on the first
// request; close requests of the window reach the controller, which may
// refuse them. The controller owns its window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace cocoa {

class WindowController : public QObject {
    Q_OBJECT
public:
    // An empty nib name stands for "the class's own": windowNibName() answers it.
    explicit WindowController(const QString &windowNibName = QString(), QObject *parent = nullptr);
    ~WindowController() override;

    virtual QString windowNibName() const { return m_nibName; }
    // The nib the window is built from, fixed before the window loads; empty
    // means whatever windowNibName() answers at loading time.
    void initWithWindowNibName(const QString &nibName) { m_nibName = nibName; }

    // Loads the window on the first call.
    QWidget *window();
    bool isWindowLoaded() const { return m_loaded; }

    void showWindow();
    // Asks the window to close, as its close button does.
    void close();

    // A close request of the window; false keeps it open.
    virtual bool windowShouldClose(QWidget *sender);

protected:
    // Builds the window for the nib name; the controller takes it over.
    virtual QWidget *windowFromNib(const QString &nibName) = 0;
    // Builds the window and hooks its close requests; subclasses extend it.
    virtual void loadWindow();
    virtual void windowDidLoad() {}
    QWidget *loadedWindow() const { return m_window; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_nibName;
    QPointer<QWidget> m_window;
    bool m_loaded = false;
};

} // namespace cocoa
