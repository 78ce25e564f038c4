// Opening the font pull-down's built menu to its first paint, against a
// QFontComboBox popup over the same families (the anchor). Prints the
// median of each over several openings and their ratio.

#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of a widget after it was armed.
class FirstPaint : public QObject {
public:
    bool painted = false;
    // Returning false lets the event go on to the widget. The flag is set before the widget
    // paints, but its paint handler finishes before processEvents() returns, so the time in
    // timeOpenings() includes it.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Open, class Close>
double timeOpenings(QWidget *painted, Open open, Close close, int rounds)
{
    FirstPaint probe;
    painted->installEventFilter(&probe);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        probe.painted = false;
        QElapsedTimer t;
        t.start();
        open();
        // An opening that does not paint within five seconds is recorded as about 5000 ms and not
        // dropped.
        while (!probe.painted && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        times.push_back(t.nsecsElapsed() / 1e6);
        close();
        // Lets the hiding be processed before the next opening is timed.
        QTest::qWait(5);
    }
    painted->removeEventFilter(&probe);
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    MVFontManager::Options options;
    options.filePath = dir.filePath(QStringLiteral("groups.plist"));
    MVFontManager manager(options);
    manager.waitUntilPreviewsDrawn();

    // Declared after the manager and the directory, so it is destroyed first, and with it the
    // button that was given the manager's pointer.
    QWidget window;
    window.resize(400, 300);
    auto *button = new MVFontButton(&window, &manager);
    button->setGeometry(20, 20, 180, 24);
    auto *combo = new QFontComboBox(&window);
    combo->setGeometry(220, 20, 160, 24);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // Waits up to 20 seconds for the menu, so that building it is not timed and button->menu()
    // below is read once it is installed.
    if (!QTest::qWaitFor([button] { return button->isMenuInstalled(); }, 20000))
        return 1;

    // An odd number, so the median is a true middle value: index 7 of 15.
    const int rounds = 15;
    QMenu *menu = button->menu();
    const double ours = timeOpenings(
        menu, [&] { menu->popup(button->mapToGlobal(QPoint(0, button->height() + 1))); }, [&] { menu->hide(); },
        rounds);
    QAbstractItemView *view = combo->view();
    // An item view draws its rows in the viewport, so the paint to wait for arrives there and not
    // at the view.
    const double anchor = timeOpenings(
        view->viewport(), [&] { combo->showPopup(); }, [&] { combo->hidePopup(); }, rounds);
    std::printf("families: %d\n", int(QFontDatabase::families().size()));
    std::printf("MVFontButton menu open to first paint: %.2f ms (median of %d)\n", ours, rounds);
    std::printf("QFontComboBox popup open to first paint: %.2f ms (median of %d)\n", anchor, rounds);
    std::printf("ratio: %.2f\n", anchor > 0 ? ours / anchor : 0.0);
    return 0;
}
