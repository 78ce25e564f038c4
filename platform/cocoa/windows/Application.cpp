/*
 * Runs windows application-modal and shows dialogs as sheets on top of Qt. Modal runs form a stack
 * of ModalRun pointers: runModalForWindow pushes its own and waits in a nested event loop, and a
 * stop marks the last entry and makes that loop exit. Sheets do not block; a table keyed by dialog
 * holds each one's completion and connections until endSheet takes the entry out. Both lists are
 * function statics without a lock, so they belong to the main thread.
 */
#include "Application.h"

#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QWidget>

namespace cocoa {

namespace {

struct ModalRun {
    QPointer<QWidget> window;
    QEventLoop *loop = nullptr;
    // Remains the answer if the loop ends by some way other than a stop, such as the application
    // quitting.
    int code = Application::ModalResponseAbort;
    bool stopped = false;
};

QList<ModalRun *> &runs()
{
    static QList<ModalRun *> list;
    return list;
}

struct Sheet {
    QPointer<QDialog> dialog;
    std::function<void(int)> completion;
    QMetaObject::Connection finished;
    QMetaObject::Connection destroyed;
};

QHash<const QDialog *, Sheet> &sheets()
{
    static QHash<const QDialog *, Sheet> table;
    return table;
}

} // namespace

int Application::runModalForWindow(QWidget *window)
{
    if (!window)
        return ModalResponseAbort;
    ModalRun run;
    run.window = window;
    QEventLoop loop;
    run.loop = &loop;
    runs().append(&run);

    const Qt::WindowModality oldModality = window->windowModality();
    // Modality only takes effect when the window is shown.
    if (window->isVisible() && oldModality != Qt::ApplicationModal)
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    // The loop is the context object, so the connection cannot outlive it or the run the lambda
    // refers to.
    const QMetaObject::Connection gone = QObject::connect(window, &QObject::destroyed, &loop, [&run] {
        if (!run.stopped) {
            run.stopped = true;
            run.code = ModalResponseAbort;
            run.loop->exit(0);
        }
    });
    window->show();
    window->activateWindow();

    // Showing or activating the window can already stop the run. exec would discard that earlier
    // exit and wait on, so it is not entered then.
    if (!run.stopped)
        loop.exec(QEventLoop::DialogExec);

    QObject::disconnect(gone);
    runs().removeOne(&run);
    // The window may be gone by now, hence the guarded pointer. A visible window is hidden and
    // shown again so that the old modality takes effect.
    if (run.window && run.window->windowModality() != oldModality) {
        const bool visible = run.window->isVisible();
        if (visible)
            run.window->hide();
        run.window->setWindowModality(oldModality);
        if (visible)
            run.window->show();
    }
    return run.code;
}

void Application::stopModalWithCode(int code)
{
    if (runs().isEmpty())
        return;
    ModalRun *run = runs().last();
    if (run->stopped)
        return;
    run->stopped = true;
    run->code = code;
    run->loop->exit(0);
}

QWidget *Application::modalWindow()
{
    return runs().isEmpty() ? nullptr : runs().last()->window.data();
}

void Application::beginSheet(QDialog *sheet, QWidget *parent, std::function<void(int)> completion)
{
    if (!sheet || isSheetShowing(sheet))
        return;
    QWidget *host = parent ? parent->window() : nullptr;
    if (host && sheet->parentWidget() != host)
        sheet->setParent(host, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);

    Sheet entry;
    entry.dialog = sheet;
    entry.completion = std::move(completion);
    // A dialog that finishes by itself (Escape, accept) ends its sheet with
    // its result, so the owner always hears of the end.
    entry.finished = QObject::connect(sheet, &QDialog::finished, sheet, [sheet](int result) {
        endSheet(sheet, result);
    });
    // The dialog is half destroyed here, so its pointer serves only as a key. The completion is
    // not called on this path.
    entry.destroyed = QObject::connect(sheet, &QObject::destroyed, [sheet] { sheets().remove(sheet); });
    sheets().insert(sheet, entry);
    sheet->show();
    sheet->activateWindow();
}

void Application::endSheet(QDialog *sheet, int returnCode)
{
    auto it = sheets().find(sheet);
    if (it == sheets().end())
        return;
    // Copied and removed from the table before the completion runs, so that the completion may
    // begin the same sheet again.
    Sheet entry = it.value();
    sheets().erase(it);
    // Each beginSheet connects anew; connections left in place would pile up on a dialog that is
    // used again.
    QObject::disconnect(entry.finished);
    QObject::disconnect(entry.destroyed);
    if (entry.dialog)
        entry.dialog->hide();
    if (entry.completion)
        entry.completion(returnCode);
}

bool Application::isSheetShowing(const QDialog *sheet)
{
    return sheets().contains(sheet);
}

} // namespace cocoa
