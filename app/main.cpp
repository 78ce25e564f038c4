// The program's entry: the OCR server role for "-ocrserver" in the first
// place, the user-interface application otherwise.

#include "annotation/GXPDFAnnotTextLayout.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument+PrivateCopy.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVMemoryPolicy.h"
#include "Shell/Update/MVIncrementUpdateController.h"
#include "Shell/Launch/MVInstanceChannel.h"
#include "Shell/Launch/MVQuitSignals.h"
#include "Shell/MVProduct.h"
#include "bundle/Bundle.h"
#include "ocr/GXPDFOCRManager.h"
#include "OCR/MVTaskMonitor.h"
#include "OCR/MVTaskServer.h"

#include <QApplication>
#include <QIcon>
#include <QFileInfo>
#include <QStringList>
#include <QThreadPool>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <syslog.h>
#include <unistd.h>

namespace {

// Loads the OCR engine while the application launches; without the OCR
// plug-in in the program's folder there is nothing to load.
void thread_prepare_helper()
{
    if (!MVProduct::isIncludeOCRModle())
        return;
    GXPDFOCRManager::startEngineSynchronized();
    if (!sharedOCREngine.load())
        ::syslog(LOG_NOTICE, "%s", "\nOCR init failed!\n");
}

QStringList filesFromArguments(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        // Options of Qt itself (-platform, -style ...) are not files.
        if (argument.startsWith(QLatin1Char('-')) && !QFileInfo::exists(argument))
            continue;
        files.append(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    // Each OCR worker runs one OpenMP thread; set before the plug-in loads.
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
    // Only the first argument chooses the role, compared byte for byte.
    if (argc >= 2 && std::strcmp(argv[1], "-ocrserver") == 0) {
        // The server runs until its parent has gone; without an OCR engine
        // or a listening parent it has nothing to serve. No window or
        // settings are made in this role.
        ::_exit(MVTaskServer::sharedOCRServer()->startOCRService(argc, argv));
    }

    MVMemoryPolicy::configureHeap();
    QApplication::setOrganizationName(QStringLiteral("Brightfold"));
    QApplication::setApplicationName(QStringLiteral("Quireworks"));
    // Before any thread and the server child, which inherits it.
    MVProduct::publishInstalledOCRDataFolder();
    // One program per user: a later start hands its files over and ends.
    const QStringList files = filesFromArguments(argc, argv);
    if (MVInstanceChannel::sendToRunningInstance(files, 2000))
        return 0;
    // Listening before the server child is started at the end of launch.
    if (!MVProduct::isAppStore()) {
        singleTaskMonitor = MVTaskMonitor::sharedMonitor();
        singleTaskMonitor->startMonitorOCR();
    }

    // The web page renderer of PDF creation shares the GUI's OpenGL contexts;
    // as root Chromium runs only without its sandbox (and then without page scripts).
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop entry's name, which Wayland takes as the windows' id.
    QGuiApplication::setDesktopFileName(cocoa::Bundle::mainBundle()->bundleIdentifier());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/app-icon.svg")));
    // Copies of documents that a program killed or crashed could not remove;
    // those another running program holds stay.
    removeAbandonedPrivateCopies(GXPDFCommon::privateTempFolder());
    MVIncrementUpdateController::shareUpdateController();
    MVAppDelegate delegate;
    // A logout, kill or closed terminal quits as Quit does, without asking.
    MVQuitSignals quitSignals([&delegate](int signal) { delegate.terminateOnSignal(signal); });
    MVInstanceChannel channel;
    channel.listen([&delegate](const QStringList &handed) {
        if (handed.isEmpty())
            delegate.showMainWindow();
        else
            delegate.applicationOpenFiles(handed);
    });
    std::thread(thread_prepare_helper).detach();
    // The font list takes tens of milliseconds to load: not at the first
    // annotation drawn. The global pool is waited for when the application ends.
    QThreadPool::globalInstance()->start([] { GXPDFAnnotTextLayout::prepareFonts(); });

    delegate.applicationWillFinishLaunching();
    if (!files.isEmpty())
        delegate.applicationOpenFiles(files);
    delegate.applicationDidFinishLaunching();
    const int code = app.exec();
    // However the loop ended, the documents and their windows go while the
    // application stands, with what their closing leaves for a later turn.
    MVDocumentController::destroyShared();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
