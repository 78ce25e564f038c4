#pragma once
// The shared colour panel: one QColorDialog without buttons, posting
// NSColorPanelColorDidChangeNotification (object: the panel) on every change
// of its colour, and asking its delegate before it closes. Modal runs go
// through cocoa::Application::runModalForWindow.

#include <QColor>
#include <QString>

class QColorDialog;

namespace cocoa {

extern const QString NSColorPanelColorDidChangeNotification;

class ColorPanel;

class ColorPanelDelegate {
public:
    virtual ~ColorPanelDelegate() = default;
    // Whether the panel may close; the default lets it.
    virtual bool windowShouldClose(ColorPanel *) { return true; }
};

class ColorPanel {
public:
    static ColorPanel *sharedColorPanel();
    static bool sharedColorPanelExists();

    QColor color() const;
    void setColor(const QColor &color);
    bool showsAlpha() const;
    void setShowsAlpha(bool shows);
    // Not owned; a delegate clears itself before it goes.
    void setDelegate(ColorPanelDelegate *delegate) { m_delegate = delegate; }
    ColorPanelDelegate *delegate() const { return m_delegate; }

    QColorDialog *window() const { return m_dialog; }
    // Runs the panel modally; answers the code the run was stopped with.
    int runModal();
    // Closes the panel, asking the delegate first; false when it refused.
    bool performClose();

private:
    ColorPanel();
    friend class ColorPanelWindow;

    QColorDialog *m_dialog = nullptr;
    ColorPanelDelegate *m_delegate = nullptr;
    bool m_settingColor = false;
};

} // namespace cocoa
