#pragma once
// Conditions under which a view hears the pointer entering and leaving it.
// Qt delivers enter and leave events itself; a control keeps one of these per
// tracking area (or tracking rectangle) it has installed and honours an
// event only while one of them is active.

#include <QGuiApplication>
#include <QWidget>

namespace cocoa {

class TrackingArea {
public:
    enum Option {
        MouseEnteredAndExited = 0x01,
        ActiveInKeyWindow = 0x20,
        ActiveInActiveApp = 0x40,
        ActiveAlways = 0x80,
        InVisibleRect = 0x200,
    };

    void install(int options) { m_options = options; }
    void remove() { m_options = 0; }
    bool isInstalled() const { return m_options != 0; }
    int options() const { return m_options; }

    // Installed, and its window or the application active as its options ask.
    bool isActive(const QWidget *view) const
    {
        if (!(m_options & MouseEnteredAndExited))
            return false;
        if (m_options & ActiveAlways)
            return true;
        if (m_options & ActiveInActiveApp)
            return QGuiApplication::applicationState() == Qt::ApplicationActive;
        if (m_options & ActiveInKeyWindow)
            return view && view->isActiveWindow();
        return false;
    }

private:
    int m_options = 0;
};

} // namespace cocoa
