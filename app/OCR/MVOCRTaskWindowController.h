#pragma once
// Every OCR task of the program, shown in the task window and in a popover
// under the OCR button. For each new task it decides where it runs: at the
// OCR server when one is connected and healthy, else in this process, one
// task at a time.

#include "MVOCRTaskItem.h"
#include "MVOCRTaskItemButton.h"
#include "MVTaskMonitor.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>

class MVDocument;
class MVOCRTaskListModel;
class MVOCRTaskRowsView;
class QFrame;
class QWidget;

class MVOCRTaskWindowController : public QObject,
                                  public MVTaskMonitorDelegate,
                                  public MVOCRTaskItemDelegate,
                                  public MVOCRTaskItemButtonDelegate {
    Q_OBJECT
public:
    static MVOCRTaskWindowController *sharedController();
    static bool hasSharedController();

    // The task window, loaded and shown at once hidden again.
    QWidget *window();
    void loadWindowHidden();
    QFrame *popOver();
    MVOCRTaskRowsView *popOverRows() const { return m_popOverRows; }
    MVOCRTaskListModel *model() const { return m_model; }

    // Main thread. Null without a document or languages.
    std::shared_ptr<MVOCRTaskItem> createTaskByDocumentAndLanguages(MVDocument *document, const QList<int> &languages);
    void showTaskManager(QWidget *anchor);
    void clearTasks(QWidget *sender);
    void cancelTask(MVOCRTaskItemButton *button);
    void showInFinder(MVOCRTaskItemButton *button);
    qint64 taskCount() const;
    bool isBusy() const;
    QList<std::shared_ptr<MVOCRTaskItem>> taskList() const;
    std::shared_ptr<MVOCRTaskItem> activeTask() const;

    void monitoredOneOCRTaskDidUpdated(const MVIPCMsg_OCRTaskReply_t &reply) override;
    void monitoredOCRServerAborted() override;
    void oneOCRTaskDidEnd(MVOCRTaskItem *task) override;
    void mouseDidEnteredOCRTaskItemButton(MVOCRTaskItemButton *button) override;
    void mouseDidExitedOCRTaskItemButton(MVOCRTaskItemButton *button) override;

    // The system beep when a server dies (tests hook it); main thread.
    void setBeepHandler(std::function<void()> handler) { m_beep = std::move(handler); }
    // The file browser road of "Show in Finder" (tests hook it).
    void setRevealHandler(std::function<void(const QString &)> handler) { m_reveal = std::move(handler); }

private:
    MVOCRTaskWindowController();
    void rowButtonClicked(MVOCRTaskItemButton *button);
    void setCanShowOCRTaskEverywhere(bool canShow);
    void resizePopOver(int extra);

    mutable std::recursive_mutex m_mutex;
    QList<std::shared_ptr<MVOCRTaskItem>> m_taskList;
    std::shared_ptr<MVOCRTaskItem> m_activeTask;
    MVOCRTaskListModel *m_model = nullptr;
    QPointer<QWidget> m_window;
    MVOCRTaskRowsView *m_windowRows = nullptr;
    QPointer<QFrame> m_popOver;
    MVOCRTaskRowsView *m_popOverRows = nullptr;
    std::function<void()> m_beep;
    std::function<void(const QString &)> m_reveal;
};
