/*
 * Manages the OCR tasks from creation to removal. A new task joins the list and the model, then
 * goes to the OCR server or stays in this process. Server replies find their task by serial
 * number, while tasks kept here run one at a time: m_activeTask holds the current one, and
 * oneOCRTaskDidEnd() starts the next that waits. The window and the popover show the same model,
 * and their row buttons lead back here to cancel a task or reveal its result. The task list and
 * the active task are accessed under m_mutex; the model is changed outside that lock.
 */
#include "MVOCRTaskWindowController.h"

#include "MVOCRTaskListView.h"

#include "Controls/SplitButtons/MVOCRToolbarButton.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "localization/MVLocalization.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVNotifier.h"
#include "utils/MVUtils.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {
MVOCRTaskWindowController *g_shared = nullptr;
constexpr int popOverWidth = 395;
} // namespace

MVOCRTaskWindowController *MVOCRTaskWindowController::sharedController()
{
    if (!g_shared)
        g_shared = new MVOCRTaskWindowController;
    return g_shared;
}

// Lets a caller ask without creating the controller, which sharedController() would do.
bool MVOCRTaskWindowController::hasSharedController()
{
    return g_shared != nullptr;
}

MVOCRTaskWindowController::MVOCRTaskWindowController()
{
    m_model = new MVOCRTaskListModel(this);
}

QWidget *MVOCRTaskWindowController::window()
{
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Window);
        m_window->setObjectName(QStringLiteral("MVOCRTaskWindowController"));
        m_window->setWindowTitle(getLocalizedString(QStringLiteral("OCR Task Management")));
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_windowRows = new MVOCRTaskRowsView(m_model, this, [this](MVOCRTaskItemButton *b) { rowButtonClicked(b); },
                                             m_window);
        layout->addWidget(m_windowRows);
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(10, 4, 10, 6);
        bar->addStretch(1);
        auto *clear = new QPushButton(getLocalizedString(QStringLiteral("Clear")), m_window);
        connect(clear, &QPushButton::clicked, this, [this, clear] { clearTasks(clear); });
        bar->addWidget(clear);
        layout->addLayout(bar);
        // Four rows of 64 plus 37 give a height of 293; further rows scroll.
        m_window->resize(popOverWidth, 64 * 4 + 37);
    }
    return m_window;
}

void MVOCRTaskWindowController::loadWindowHidden()
{
    QWidget *loaded = window();
    // Laid out once, as shown, without appearing.
    loaded->setAttribute(Qt::WA_DontShowOnScreen, true);
    loaded->show();
    loaded->hide();
    // Must be reset, or the next real show() would not appear on screen either.
    loaded->setAttribute(Qt::WA_DontShowOnScreen, false);
}

QFrame *MVOCRTaskWindowController::popOver()
{
    if (!m_popOver) {
        // As a Qt::Popup without a parent, it is a top-level frame that closes when the user
        // clicks outside it.
        m_popOver = new QFrame(nullptr, Qt::Popup);
        m_popOver->setObjectName(QStringLiteral("OCRTaskPopOver"));
        m_popOver->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(m_popOver);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_popOverRows = new MVOCRTaskRowsView(m_model, this, [this](MVOCRTaskItemButton *b) { rowButtonClicked(b); },
                                              m_popOver);
        // The rows take what the popover's height leaves them (64 each).
        m_popOverRows->setMinimumSize(1, 1);
        layout->addWidget(m_popOverRows, 1);
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(10, 1, 10, 3);
        bar->addStretch(1);
        auto *clear = new QPushButton(getLocalizedString(QStringLiteral("Clear")), m_popOver);
        clear->setFixedHeight(26);
        clear->setObjectName(QStringLiteral("clearTasks"));
        connect(clear, &QPushButton::clicked, this, [this, clear] { clearTasks(clear); });
        bar->addWidget(clear);
        layout->addLayout(bar);
    }
    return m_popOver;
}

// Returns null without a document or languages. Otherwise the task is listed and shown before it
// is decided where it runs, so it has its row whichever way that goes.
std::shared_ptr<MVOCRTaskItem> MVOCRTaskWindowController::createTaskByDocumentAndLanguages(MVDocument *document,
                                                                                        const QList<int> &languages)
{
    if (!document || languages.isEmpty())
        return nullptr;
    auto task = std::make_shared<MVOCRTaskItem>(document, languages);
    task->setDelegate(this);
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_taskList.append(task);
    }
    m_model->insertTask(int(m_model->rowCount()), task);
    setCanShowOCRTaskEverywhere(true);
    MVDocumentWindowController *current = MVDocumentController::share()->currentDocumentWindowController();
    MVDocumentToolBarController *toolBar = current ? current->docToolBarController() : nullptr;
    showTaskManager(toolBar ? static_cast<QWidget *>(toolBar->ocrTaskV2Button()) : nullptr);

    // A path or password that the request cannot carry whole runs here.
    MVIPCMsg_OCRTaskRequest_t request;
    if (singleTaskMonitor && MVTaskMonitor::canSendToServer() && task->packageOcrRequest(&request)) {
        // Marked before sending, because monitoredOneOCRTaskDidUpdated() drops replies for tasks
        // not marked this way, and a quick reply would be lost.
        task->setRunsWhere(MVOCRTaskItem::RunsAtServer);
        if (singleTaskMonitor->sendMessage(MVOCRMessages::add(request)))
            return task;
    }
    // Also reached when sending failed, so it replaces the server mark set above.
    task->setRunsWhere(MVOCRTaskItem::RunsInProcess);
    bool startNow = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        // Checking and taking the slot under one lock keeps two tasks from both claiming it. If it
        // is taken, this task stays waiting until oneOCRTaskDidEnd() picks it.
        if (!m_activeTask) {
            m_activeTask = task;
            startNow = true;
        }
    }
    if (startNow)
        task->start();
    return task;
}

// Fits the height to the number of tasks, with extra as the space beyond the rows: three tasks and
// an extra of 31 give 64 * 3 + 31 = 223. A visible popover keeps its current width.
void MVOCRTaskWindowController::resizePopOver(int extra)
{
    if (m_popOver)
        m_popOver->resize(m_popOver->isVisible() ? m_popOver->width() : popOverWidth,
                          MVOCRTaskRowView::RowHeight * int(taskCount()) + extra);
}

void MVOCRTaskWindowController::showTaskManager(QWidget *anchor)
{
    if (taskCount() == 0)
        return;
    QFrame *frame = popOver();
    // Works as a toggle: a call while the popover is visible only hides it.
    if (frame->isVisible()) {
        frame->hide();
        return;
    }
    frame->resize(popOverWidth, MVOCRTaskRowView::RowHeight * int(taskCount()) + 37);
    QPoint at;
    if (anchor) {
        // Under the list part of the button, which is its right-hand side.
        const QRect part(anchor->rect().x() + 100, anchor->rect().y(), anchor->rect().width() - 100,
                         anchor->rect().height());
        // For a button 160 wide and 24 high, the part spans x 100 to 159 with its centre at 129,
        // so the popover starts at 129 - 197 = -68 from the button's left edge and at y = 23 + 2 =
        // 25.
        at = anchor->mapToGlobal(QPoint(part.center().x() - popOverWidth / 2, anchor->rect().bottom() + 2));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        at = screen->availableGeometry().topLeft() + QPoint(100, 0);
    }
    if (QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // Keeps the popover inside the screen's width: with an area from 0 to 1919, x is at most
        // 1919 - 395 = 1524. The max() matters on a screen narrower than the popover, where the
        // upper bound would fall below the lower one and std::clamp would be undefined.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popOverWidth)));
    }
    frame->move(at);
    frame->show();
}

// The server is told to clear even when the list here is empty. Replies that still arrive for a
// task removed here match no serial number and are dropped. The sender only decides whether the
// popover is resized afterwards.
void MVOCRTaskWindowController::clearTasks(QWidget *sender)
{
    if (singleTaskMonitor && MVTaskMonitor::canSendToServer())
        singleTaskMonitor->sendMessage(MVOCRMessages::clear());
    if (taskCount() == 0)
        return;
    // Waiting tasks go too, and never run; a running task stays.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const std::shared_ptr<MVOCRTaskItem> task = m_model->taskAt(row);
        // The engine still calls back a run that is stopping.
        if (task->status() == MVOCRTaskStatusRunning || task->isEngineBusy())
            continue;
        {
            std::lock_guard<std::recursive_mutex> guard(m_mutex);
            m_taskList.removeAll(task);
            if (m_activeTask == task)
                m_activeTask.reset();
        }
        // The task may still be held elsewhere; without a delegate its end is no longer reported
        // to this controller.
        task->setDelegate(nullptr);
        m_model->removeTask(row);
    }
    // With no task left, the popover closes and the toolbars stop offering the list.
    if (taskCount() == 0) {
        {
            std::lock_guard<std::recursive_mutex> guard(m_mutex);
            m_activeTask.reset();
        }
        if (m_popOver)
            m_popOver->hide();
        setCanShowOCRTaskEverywhere(false);
        return;
    }
    if (sender)
        resizePopOver(31);
}

// Without a button, or when the button's task is gone, the first running task in the list is
// taken. The lock is released before cancel() is called.
void MVOCRTaskWindowController::cancelTask(MVOCRTaskItemButton *button)
{
    std::shared_ptr<MVOCRTaskItem> task = button ? button->task() : nullptr;
    if (!task) {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        for (const auto &candidate : m_taskList)
            if (candidate->status() == MVOCRTaskStatusRunning) {
                task = candidate;
                break;
            }
    }
    if (task)
        task->cancel();
}

void MVOCRTaskWindowController::showInFinder(MVOCRTaskItemButton *button)
{
    std::shared_ptr<MVOCRTaskItem> task = button ? button->task() : nullptr;
    if (!task) {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        // Without a button's task the first in the list is used; value(0) gives null when the list
        // is empty.
        task = m_taskList.value(0);
    }
    if (!task || task->destPath().isEmpty())
        return;
    // A function set in m_reveal takes the place of the file manager.
    if (m_reveal)
        m_reveal(task->destPath());
    else
        MVUtils::showFileInFinder(task->destPath());
}

// Cancelling comes first: while a task can be cancelled, a click cancels it, and its result is
// considered only after that.
void MVOCRTaskWindowController::rowButtonClicked(MVOCRTaskItemButton *button)
{
    const std::shared_ptr<MVOCRTaskItem> task = button->task();
    if (!task)
        return;
    if (!task->canNotCancel())
        cancelTask(button);
    else if (task->canShowInFinder())
        showInFinder(button);
}

qint64 MVOCRTaskWindowController::taskCount() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_taskList.size();
}

// Only running tasks count, at the server or here; a list of waiting tasks is not busy.
bool MVOCRTaskWindowController::isBusy() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    for (const auto &task : m_taskList)
        if (task->status() == MVOCRTaskStatusRunning)
            return true;
    return false;
}

QList<std::shared_ptr<MVOCRTaskItem>> MVOCRTaskWindowController::taskList() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Returns a copy of the list, so a caller can walk it without the lock, though the tasks
    // themselves are shared.
    return m_taskList;
}

std::shared_ptr<MVOCRTaskItem> MVOCRTaskWindowController::activeTask() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_activeTask;
}

// The task is looked up under the lock, but the reply is applied after its release; the shared
// pointer keeps the task alive even if it leaves the list meanwhile.
void MVOCRTaskWindowController::monitoredOneOCRTaskDidUpdated(const MVIPCMsg_OCRTaskReply_t &reply)
{
    std::shared_ptr<MVOCRTaskItem> found;
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        for (const auto &task : m_taskList)
            if (task->serialNumber() == reply.serialNumber) {
                found = task;
                break;
            }
    }
    // A task cancelled here stays so; the server reports none for it anyway.
    if (!found || found->runsWhere() != MVOCRTaskItem::RunsAtServer
        || found->status() == MVOCRTaskStatusCanceled)
        return;
    // Stored first, so a view that reads the task while the reply is being applied finds the new
    // status.
    found->setStatus(reply.status);
    found->makeChangesAsReply(reply);
}

void MVOCRTaskWindowController::monitoredOCRServerAborted()
{
    {
        // Every unfinished task sent to the server that died ends here.
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        // markAsFailed() runs with the lock held; the mutex is recursive, so a call back into this
        // class on the same thread can take it again.
        for (const auto &task : m_taskList) {
            const int32_t status = task->status();
            if (task->runsWhere() == MVOCRTaskItem::RunsAtServer
                && (status == MVOCRTaskStatusWaiting || status == MVOCRTaskStatusRunning))
                task->markAsFailed();
        }
    }
    // Queued, so the sound comes from the controller's own thread whichever thread reported the
    // abort, and once however many tasks failed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_beep)
                m_beep();
            else
                QApplication::beep();
        },
        Qt::QueuedConnection);
}

void MVOCRTaskWindowController::oneOCRTaskDidEnd(MVOCRTaskItem *ended)
{
    if (MVNotifier *notifier = MVNotifier::sharedNotifier())
        notifier->notifyUserWithTitleTexts(getLocalizedString(QStringLiteral("OCR")),
                                           getLocalizedString(QStringLiteral("One task ended.")));
    std::shared_ptr<MVOCRTaskItem> next;
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        // Only tasks run in this process take the slot. When a server task ends, a local run keeps
        // it and the method returns below without starting another.
        if (m_activeTask.get() == ended)
            m_activeTask.reset();
        if (m_activeTask)
            return;
        // The next task kept in this process, whatever the server does now.
        for (const auto &task : m_taskList)
            if (task->runsWhere() == MVOCRTaskItem::RunsInProcess && task->status() == MVOCRTaskStatusWaiting) {
                next = task;
                break;
            }
        // The slot is taken before the lock is released, so a task created meanwhile sees it
        // occupied and waits. If none was found it becomes empty, and the next local task starts
        // at once.
        m_activeTask = next;
    }
    if (next)
        next->start();
}

void MVOCRTaskWindowController::mouseDidEnteredOCRTaskItemButton(MVOCRTaskItemButton *button)
{
    const std::shared_ptr<MVOCRTaskItem> task = button->task();
    if (!task)
        return;
    // The text is saved before a hint replaces it; the exit handler puts this saved text back.
    task->setBackupInfomation(task->information());
    if (!task->canNotCancel())
        task->setInformation(getLocalizedString(QStringLiteral("Cancel")));
    else if (!task->canNotShowInFinder())
        task->setInformation(getLocalizedString(QStringLiteral("Show in Finder")));
}

void MVOCRTaskWindowController::mouseDidExitedOCRTaskItemButton(MVOCRTaskItemButton *button)
{
    const std::shared_ptr<MVOCRTaskItem> task = button->task();
    if (task)
        task->setInformation(task->backupInfomation());
}

// Reaches the document windows open at the time of the call and skips those without a toolbar
// controller.
void MVOCRTaskWindowController::setCanShowOCRTaskEverywhere(bool canShow)
{
    for (MVDocumentWindowController *controller : MVDocumentController::share()->allDocumentWindowControllers())
        if (MVDocumentToolBarController *toolBar = controller->docToolBarController())
            toolBar->setCanShowOCRTask(canShow);
}

#include "moc_MVOCRTaskWindowController.cpp"
