/*
 * Keeps one controller per class in a registry keyed by type, and prepares each window when it
 * loads. A first request builds the controller, gives it its nib name, registers it and only then
 * loads the window; later requests return the registered one. The registry is emptied by a routine
 * that runs as the application object goes.
 */
#include "MVWindowController.h"

#include "windows/Application.h"
#include "localization/MVLocalization.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <map>
#include <mutex>

namespace {

using Registry = std::map<std::type_index, std::unique_ptr<MVWindowController>>;

Registry *registry()
{
    static std::once_flag once;
    // The map is emptied but never deleted, so a call that comes late, even from a destructor,
    // still finds a valid table.
    static Registry *table = nullptr;
    std::call_once(once, [] {
        table = new Registry;
        // Windows must go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine(&MVWindowController::destroySharedControllers);
    });
    return table;
}

} // namespace

MVWindowController::MVWindowController(QObject *parent)
    : cocoa::WindowController(QString(), parent)
{
}

MVWindowController *MVWindowController::sharedController(
    std::type_index type, const std::function<std::unique_ptr<MVWindowController>()> &make)
{
    Registry *table = registry();
    auto it = table->find(type);
    if (it != table->end())
        return it->second.get();
    std::unique_ptr<MVWindowController> controller = make();
    controller->initWithWindowNibName(controller->windowNibName());
    MVWindowController *shared = controller.get();
    // Registered before its window loads, so a request for the same class made during loading gets
    // this instance and does not build a second.
    table->emplace(type, std::move(controller));
    shared->window();
    return shared;
}

void MVWindowController::destroySharedControllers()
{
    Registry *table = registry();
    // Taken out first: a destructor that asks for a shared controller finds none.
    Registry doomed;
    doomed.swap(*table);
    doomed.clear();
}

void MVWindowController::loadWindow()
{
    cocoa::WindowController::loadWindow();
    QWidget *w = loadedWindow();
    if (!w)
        return;
    MVLocalization::localizeStringsFromTable(w, QStringLiteral("Localizable"));
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        // The frame includes the title bar, and move() places the frame's corner. A 400 by 300
        // frame on a 1920 by 1040 area at the origin goes to (760, 370).
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
}

bool MVWindowController::windowShouldClose(QWidget *sender)
{
    if (sender)
        sender->hide();
    // A sheet closed by its close button ends as cancelled.
    cocoa::Application::endSheet(qobject_cast<QDialog *>(sender), 0);
    return true;
}

#include "moc_MVWindowController.cpp"
