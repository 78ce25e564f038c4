#pragma once
// What the application object of the toolkit offers windows: application-
// modal runs that answer the code they were stopped with, and sheets, window-
// modal dialogs begun on a parent window whose completion receives the return
// code. Main thread only.

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace cocoa {

class Application {
public:
    Application() = delete;

    static constexpr int ModalResponseStop = -1000;
    static constexpr int ModalResponseAbort = -1001;

    // Shows the window application-modal and runs an event loop until the
    // run is stopped; answers the code it was stopped with. A window
    // destroyed during its run aborts it. The window stays shown: the caller
    // orders it out.
    static int runModalForWindow(QWidget *window);
    // End the innermost run; nothing happens when none runs.
    static void stopModalWithCode(int code);
    static void stopModal() { stopModalWithCode(ModalResponseStop); }
    static void abortModal() { stopModalWithCode(ModalResponseAbort); }
    static QWidget *modalWindow();

    // Makes the dialog a window-modal sheet on the parent's window and shows
    // it. A sheet that is already showing is not begun again.
    static void beginSheet(QDialog *sheet, QWidget *parent, std::function<void(int)> completion = {});
    // Hides the sheet, then calls its completion with the code. Ending a sheet
    // that is not showing does nothing.
    static void endSheet(QDialog *sheet, int returnCode = ModalResponseStop);
    static bool isSheetShowing(const QDialog *sheet);
};

} // namespace cocoa
