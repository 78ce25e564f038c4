#pragma once
// The mechanics the batch tiles and the converter tiles share: fading a
// subview in and out, shaking it, the progress fill and selection fill, the
// tile's picture for drags, and the application-wide event filter that
// stands in for an event monitor while a tile's pop-up is open.

#include <QImage>
#include <QObject>

#include <functional>
#include <initializer_list>

class QLabel;
class QPainter;
class QRect;
class QRectF;
class QString;
class QWidget;

class MVTileSupport {
public:
    enum Fading { MVFadeNone = 0, MVFadeEaseIn, MVFadeEaseOut };

    // Fades a view in (ease-in over showMs) or out (ease-out over hideMs). A
    // view already in, or fading to, the asked state is left alone and `done`
    // not run; a fade the other way is replaced.
    static void setHiddenWithAnimation(QWidget *view, bool hidden, int showMs, int hideMs,
                                       const std::function<void()> &done = {});
    static Fading fadingOf(const QWidget *view);
    // Left, right and back, twice, over 2 × ms; a shake still running is
    // replaced from the view's resting place.
    static void shakeViewWithAnimation(QWidget *view, int ms);

    // The tile as it is drawn, hidden parts left out.
    static QImage viewImage(QWidget *tile);

    // The file's name (13 points, dark) and size (11 points, grey) fields of
    // a tile; the pointer passes through them to the tile.
    static QLabel *makeNameField(QWidget *tile, const QRect &frame);
    static QLabel *makeSizeField(QWidget *tile, const QRect &frame);
    // The file's name, shortened in its middle to fit; the whole path as tooltip.
    static void showFileName(QLabel *field, const QString &path);

    // A tile's progress bar: redrawn only for a change of half a percent.
    struct Progress {
        bool flag = false;
        double value = 0;
        // Each redraws the tile when the bar changed.
        void start(QWidget *tile);
        void update(QWidget *tile, double next);
        void stop(QWidget *tile);
        // The progress fill, else the selection fill, else nothing.
        void paint(QPainter &painter, const QRectF &bounds, bool selected) const;
    };

    // An application-wide event filter: every event reaches the handler and
    // is passed on unchanged. Removed when deleted.
    class Monitor : public QObject {
    public:
        using Handler = std::function<void(QObject *watched, QEvent *event)>;
        Monitor(QObject *parent, Handler handler);
        ~Monitor() override;
        bool eventFilter(QObject *watched, QEvent *event) override;
        // Replaces the monitor in `slot` with a new one (none without an
        // application).
        static void install(Monitor *&slot, QObject *parent, Handler handler);
        // Stops at once and deletes itself later: the monitor may be the one calling.
        static void remove(Monitor *&monitor);

    private:
        Handler m_handler;
    };
    // A tile's pair of monitors while a pop-up of it is open; removed with
    // the tile, before its subviews go.
    class PopUpMonitors {
    public:
        virtual ~PopUpMonitors();
        void addGlobalMonitorForEventsMatchingMask();
        void addLocalMonitorForEventsMatchingMask();
        void removeGlobalMonitor() { Monitor::remove(m_globalMonitor); }
        void removeLocalMonitor() { Monitor::remove(m_localMonitor); }
        bool hasLocalMonitor() const { return m_localMonitor != nullptr; }
        bool hasGlobalMonitor() const { return m_globalMonitor != nullptr; }

    protected:
        virtual void localMonitorEvent(QObject *watched, QEvent *event) = 0;
        virtual void globalMonitorEvent(QObject *watched, QEvent *event) = 0;

    private:
        Monitor *m_localMonitor = nullptr;
        Monitor *m_globalMonitor = nullptr;
    };

    // What stands in for a click in another application: the application
    // going inactive, or the tile's window losing activation.
    static bool leavesWindow(QObject *watched, QEvent *event, const QWidget *window);
    // A text field or text view has the keyboard focus.
    static bool textEntryHasFocus();
    // What a local monitor closes the pop-ups for: a key while no text has
    // the focus, a wheel turn, a press or drag in the tile's window outside
    // the views kept (shown ones only). Events of popup menus, which track
    // by themselves, close nothing.
    static bool closesPopUps(const QWidget *tile, QObject *watched, QEvent *event,
                             std::initializer_list<const QWidget *> keep);
};
