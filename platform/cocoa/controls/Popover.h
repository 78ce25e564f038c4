#pragma once
// The toolkit's popover: a popup window holding a content view, shown under
// a rectangle of a view and closed by a click outside it (semi-transient).
// A click on the view it hangs from closes it without reaching that view,
// so that the click does not open it again.

#include <QObject>
#include <QPointer>
#include <QRect>

class QPropertyAnimation;
class QWidget;

namespace cocoa {

class Popover : public QObject {
    Q_OBJECT
public:
    enum Behavior { ApplicationDefined = 0, Transient = 1, SemiTransient = 2 };
    enum Edge { MinXEdge = 0, MinYEdge = 1, MaxXEdge = 2, MaxYEdge = 3 };

    explicit Popover(QObject *parent = nullptr);
    ~Popover() override;

    void setBehavior(int behavior) { m_behavior = behavior; }
    int behavior() const { return m_behavior; }
    // A short fade when shown and closed; none on the offscreen platform.
    void setAnimates(bool animates) { m_animates = animates; }
    bool animates() const { return m_animates; }

    // The popover takes the view into its window (not owned before shown).
    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_content; }

    // Shows the popover below (MinYEdge, the lower edge in the toolkit's
    // unflipped terms) or above the rectangle, given in the view's
    // coordinates, centred on it.
    void showRelativeToRectOfViewPreferredEdge(const QRect &rect, QWidget *view, int edge);
    void performClose();
    void close();
    bool isShown() const;
    QWidget *window() const;

signals:
    void didClose();

private:
    void ensureWindow();

    int m_behavior = ApplicationDefined;
    bool m_animates = true;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_anchor;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace cocoa
