// The batch window and its run: the list, the start button, the destination
// panel, one file at a time through the operation, and cancelling.

#include "MVBatchProcessor.h"

#include "MVBatchFileItem.h"
#include "MVLoadingController.h"
#include "MVOutputOptionsController.h"

#include "Controls/DVCustomButton.h"
#include "localization/MVLocalization.h"

#include "panels/FilePanel.h"
#include "windows/Application.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds between choosing the folder and starting the run. The reference lets setStartDelay
// write the one value that all processors share.
int &startDelay()
{
    static int ms = 500;
    return ms;
}

// The window's close box cancels a run and waits for it.
class BatchDialog : public QDialog {
public:
    explicit BatchDialog(MVBatchProcessor *owner) : m_owner(owner) {}
    // Escape arrives here. The base version is not called, because windowWillClose hides the
    // window and stops the modal loop itself.
    void reject() override { m_owner->windowWillClose(); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Cleans up before the base class acts; should that call reject(), m_closing makes the
        // second pass return at once.
        m_owner->windowWillClose();
        QDialog::closeEvent(e);
    }

private:
    MVBatchProcessor *m_owner;
};

// Puts the additions around the base name and keeps the last suffix: "report.pdf" with "A_" and
// "_B" becomes "A_report_B.pdf". With addName off, the name comes back unchanged.
QString appliedName(const QString &name, bool addName, const QString &before, const QString &after)
{
    const QFileInfo info(name);
    const QString ext = info.suffix();
    const QString base = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    const QString b = addName ? before : QString(), a = addName ? after : QString();
    return ext.isEmpty() ? b + base + a : b + base + a + QLatin1Char('.') + ext;
}

} // namespace

MVBatchProcessor::MVBatchProcessor(const std::shared_ptr<MVBatchActuator> &actuator)
    : m_actuator(actuator)
{
    // The actuator may be null, which leaves the titles empty. It is shared and can outlive this
    // object, so the destructor takes the delegate back.
    if (m_actuator)
        m_actuator->setDelegate(this);
    buildWindow();
}

MVBatchProcessor::~MVBatchProcessor()
{
    // A running operation is told to stop first, while the window and the loading controller it
    // may report to still exist.
    if (m_isProcessing) {
        m_isCancel = true;
        m_actuator->cancelProcess();
    }
    if (m_actuator)
        m_actuator->setDelegate(nullptr);
    // Released before the window, because its view sits in the window's stack.
    m_loadingController.reset();
    delete m_window;
}

std::unique_ptr<MVBatchProcessor> MVBatchProcessor::batchProcessor(const std::shared_ptr<MVBatchActuator> &actuator)
{
    return std::make_unique<MVBatchProcessor>(actuator);
}

void MVBatchProcessor::setStartDelay(int ms) { startDelay() = ms; }

void MVBatchProcessor::buildWindow()
{
    m_window = new BatchDialog(this);
    m_window->setObjectName(QStringLiteral("MVBatchProcessor"));
    m_window->setProperty("mvController", QVariant::fromValue<QObject *>(this));
    m_window->setWindowTitle(m_actuator ? m_actuator->controllerButtonTitle() : QString());
    m_window->resize(610, 570);
    auto *layout = new QVBoxLayout(m_window);
    auto *top = new QHBoxLayout;
    m_openFilesButton = new QPushButton(getLocalizedString(QStringLiteral("Open Files")), m_window);
    m_clearAllButton = new QPushButton(getLocalizedString(QStringLiteral("Clear All")), m_window);
    m_removeButton = new QPushButton(getLocalizedString(QStringLiteral("Remove")), m_window);
    for (QPushButton *b : {m_openFilesButton, m_clearAllButton, m_removeButton}) {
        // Otherwise Return in the dialog could press one of these buttons.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch();
    layout->addLayout(top);

    m_modes = new QStackedWidget(m_window);
    m_fileList = new QListWidget(m_modes);
    m_fileList->setObjectName(QStringLiteral("fileList"));
    m_fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The order of adding matters: the list becomes page 0 and the loading view page 1, the
    // indexes showProgressMode uses.
    m_modes->addWidget(m_fileList);
    m_loadingController = std::make_unique<MVLoadingController>(m_modes);
    m_loadingController->setDelegate(this);
    m_modes->addWidget(m_loadingController->loadingView());
    layout->addWidget(m_modes, 1);
    // Keep-name answers only until the tool panel shows the pane.
    m_outputOptionController = std::make_unique<MVOutputOptionsController>(nullptr);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_controlButton = new QPushButton(m_actuator ? m_actuator->controllerButtonTitle() : QString(), m_window);
    m_controlButton->setObjectName(QStringLiteral("controlButton"));
    m_controlButton->setAutoDefault(false);
    m_controlButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(79, 172, 237); border-radius: 4px; padding: 6px 22px; }"
        "QPushButton:hover { background: rgb(98, 185, 245); } QPushButton:pressed { background: rgb(69, 160, 224); }"
        "QPushButton:disabled { background: rgb(218, 218, 218); }"));
    bottom->addWidget(m_controlButton);
    layout->addLayout(bottom);

    m_startTimer = new QTimer(this);
    // Fires once per start. While it is active, isScheduled() is true and the run can still be
    // called off without involving the actuator.
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, [this] { startProcessQueue(m_items); });
    connect(m_openFilesButton, &QPushButton::clicked, this, [this] { clickOpenFilesButton(); });
    connect(m_clearAllButton, &QPushButton::clicked, this, [this] { clickClearAllButton(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { clickRemoveButton(); });
    connect(m_controlButton, &QPushButton::clicked, this, [this] { clickControlButton(); });
    connect(m_fileList, &QListWidget::itemSelectionChanged, this,
            [this] { m_removeButton->setEnabled(!m_isProcessing && !m_fileList->selectedItems().isEmpty()); });
    m_removeButton->setEnabled(false);
    updateStartButton();
}

void MVBatchProcessor::addFileItem(const std::shared_ptr<MVBatchFileItem> &item)
{
    if (!item)
        return;
    // A path already in the list is skipped silently, so the first item keeps its state and its
    // password.
    for (const auto &held : std::as_const(m_items))
        if (held->srcFilePath() == item->srcFilePath())
            return;
    m_items << item;
    // The key is the bare pointer, so an entry must be removed together with its item.
    m_states[item.get()] = 0;
    refreshRows();
    updateStartButton();
}

int MVBatchProcessor::stateOfItem(const std::shared_ptr<MVBatchFileItem> &item) const
{
    // 1 means done, -1 failed and 0 not run; an unknown or null item counts as not run.
    return item ? m_states.value(item.get(), 0) : 0;
}

QString MVBatchProcessor::rowText(int row) const
{
    if (row < 0 || row >= m_items.size())
        return {};
    const auto &item = m_items.at(row);
    QString state;
    // A run's result takes precedence over what was found beforehand, and damage over encryption,
    // so a row shows one state at most.
    switch (stateOfItem(item)) {
    case 1: state = getLocalizedString(QStringLiteral("ok")); break;
    case -1: state = getLocalizedString(QStringLiteral("failed")); break;
    default:
        if (item->isDamaged())
            state = getLocalizedString(QStringLiteral("damaged"));
        else if (item->isEncrypted())
            state = getLocalizedString(QStringLiteral("encrypted"));
        break;
    }
    const QString name = QFileInfo(item->srcFilePath()).fileName();
    return state.isEmpty() ? name : name + QStringLiteral("    ") + state;
}

void MVBatchProcessor::refreshRows()
{
    // Rows are added and dropped at the end and then all rewritten, so row i shows m_items[i].
    // takeItem gives up ownership, hence the delete.
    while (m_fileList->count() > m_items.size())
        delete m_fileList->takeItem(m_fileList->count() - 1);
    while (m_fileList->count() < m_items.size())
        m_fileList->addItem(QString());
    for (int i = 0; i < m_items.size(); ++i)
        m_fileList->item(i)->setText(rowText(i));
}

void MVBatchProcessor::updateStartButton()
{
    bool usable = false;
    for (const auto &item : std::as_const(m_items))
        usable = usable || (!item->isDamaged() && !item->isEncrypted());
    // During a run this is the Cancel button and must stay usable. Otherwise one file that is
    // neither damaged nor encrypted is enough, and an empty list or a pending start disables it.
    m_controlButton->setEnabled(m_isProcessing ? true : usable && !isScheduled());
}

void MVBatchProcessor::setButtonsEnabled(bool enabled)
{
    m_openFilesButton->setEnabled(enabled);
    m_clearAllButton->setEnabled(enabled);
    // Remove also needs a selected row.
    m_removeButton->setEnabled(enabled && !m_fileList->selectedItems().isEmpty());
}

void MVBatchProcessor::showProgressMode(bool on)
{
    m_modes->setCurrentIndex(on ? 1 : 0);
    m_fileList->setEnabled(!on);
}

int MVBatchProcessor::showWindow(QObject *)
{
    // Lets the window be closed again when it is shown a second time.
    m_closing = false;
    // Blocks until windowWillClose stops the modal loop. The answer is taken from m_resultCode:
    // starting sets it to 1, cancelling to 0.
    const int code = cocoa::Application::runModalForWindow(m_window);
    (void)code;
    m_window->hide();
    return m_resultCode;
}

void MVBatchProcessor::windowWillClose()
{
    if (m_closing)
        return;
    // Stays set until the next showWindow, so the different ways of closing clean up only once.
    m_closing = true;
    // The run ends before the list is emptied. If a result arrives during the cancel,
    // processResult has already ended the run, which is why m_isProcessing is tested again.
    if (m_isProcessing || isScheduled()) {
        cancelProcessQueue();
        // The cancel has waited for the worker; its late result finds no file.
        if (m_isProcessing)
            endProcessQueue();
    }
    m_items.clear();
    m_states.clear();
    refreshRows();
    m_window->hide();
    // The modal loop is stopped only if it belongs to this window.
    if (cocoa::Application::modalWindow() == m_window)
        cocoa::Application::stopModalWithCode(m_resultCode);
}

void MVBatchProcessor::clickOpenFilesButton()
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(true);
    panel.setAllowedFileTypes(m_actuator ? m_actuator->supportedFileTypes() : QStringList{QStringLiteral("pdf")});
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    // Making an item probes its file; addFileItem then drops paths already listed.
    for (const QString &path : panel.paths())
        addFileItem(std::make_shared<MVBatchFileItem>(path));
}

void MVBatchProcessor::clickRemoveButton()
{
    QList<int> rows;
    for (QListWidgetItem *item : m_fileList->selectedItems())
        rows << m_fileList->row(item);
    // Highest row first, so that a removal does not shift rows still to come: for rows 1 and 3,
    // removing 1 first would move 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        // The state goes first, while the item is still there to give its key.
        m_states.remove(m_items.at(row).get());
        m_items.removeAt(row);
    }
    refreshRows();
    updateStartButton();
}

void MVBatchProcessor::clickClearAllButton()
{
    m_items.clear();
    m_states.clear();
    refreshRows();
    updateStartButton();
}

void MVBatchProcessor::clickControlButton()
{
    // The label itself is the state: after a complete run it reads "Reset", and a click then
    // clears the results but keeps the files. Both places must use the same localised string.
    if (m_controlButton->text() == getLocalizedString(QStringLiteral("Reset"))) {
        m_controlButton->setText(m_actuator->controllerButtonTitle());
        resetFileItemsState();
        return;
    }
    if (m_isProcessing)
        cancelProcess();
    else
        startProcess();
}

bool MVBatchProcessor::isScheduled() const { return m_startTimer && m_startTimer->isActive(); }

void MVBatchProcessor::startProcess()
{
    m_resultCode = 1;
    auto panel = std::make_shared<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->setCanCreateDirectories(true);
    panel->setPrompt(getLocalizedString(QStringLiteral("Save")));
    QPointer<MVBatchProcessor> self(this);
    // The callback holds the panel, which keeps it alive until the answer, and a guarded pointer
    // to the processor, which may be gone by then.
    panel->beginSheetModalForWindow(m_window, [self, panel](int response) {
        if (!self || response != cocoa::FilePanel::OK)
            return;
        const QFileInfo chosen(panel->path());
        // Anything but a writable folder ends here with no run and the list still showing.
        if (!chosen.isDir() || !chosen.isWritable())
            return;
        self->m_outputFolder = chosen.absoluteFilePath();
        if (!self->m_items.isEmpty()) {
            self->m_loadingController->setFileName(QFileInfo(self->m_items.first()->srcFilePath()).fileName());
            // Shows the first file as "1 / n" during the delay, before processNextItem sets the
            // same text.
            self->m_loadingController->setProgress(QStringLiteral("%1 / %2").arg(1).arg(self->m_items.size()));
        }
        self->showProgressMode(true);
        self->m_startTimer->start(startDelay());
        // The start button is off until the timer fires; in between, loadingControllerCancelAction
        // can still call the start off.
        self->m_controlButton->setEnabled(false);
        self->setButtonsEnabled(false);
    });
}

void MVBatchProcessor::startProcessQueue(const QList<std::shared_ptr<MVBatchFileItem>> &items)
{
    // The queue is a copy, so taking files from it leaves m_items whole for the rows and the
    // count.
    m_processingQueue = items;
    m_processingItem.reset();
    m_resultPending = false;
    setButtonsEnabled(false);
    {
        // The naming options are copied once per run, so later edits in the fields do not affect
        // it. outputFileNameOrigion and isLastFileItem read them under the same lock.
        std::lock_guard<std::mutex> guard(m_runLock);
        m_addName = m_outputOptionController->addNameButton()->isChecked();
        m_before = m_outputOptionController->insertBeforeTextField()->text();
        m_after = m_outputOptionController->insertAfterTextField()->text();
        m_lastItem = m_items.isEmpty() ? nullptr : m_items.last();
    }
    // Both flags must be set before the first file: with m_isCancel still on, processNextItem
    // would end the run at once.
    m_isCancel = false;
    m_isProcessing = true;
    m_controlButton->setText(getLocalizedString(QStringLiteral("Cancel")));
    m_controlButton->setEnabled(true);
    m_loadingController->startAnimate();
    m_actuator->startProcess();
    processNextItem();
}

void MVBatchProcessor::processNextItem()
{
    if (!m_processingQueue.isEmpty() && !m_isCancel) {
        m_processingItem = m_processingQueue.takeFirst();
        // Set before the file is handed over, because the result may come back before
        // processNextResult returns.
        m_resultPending = true;
        m_loadingController->setFileName(QFileInfo(m_processingItem->srcFilePath()).fileName());
        // With three files, two remain queued after the first is taken: 3 - 2 gives "1 / 3".
        m_loadingController->setProgress(QStringLiteral("%1 / %2")
                                             .arg(m_items.size() - m_processingQueue.size())
                                             .arg(m_items.size()));
        m_actuator->processNextResult(m_processingItem, this);
        return;
    }
    endProcessQueue();
}

void MVBatchProcessor::processResult(bool processed)
{
    // Drops a second result for the same file, or one that arrives after the run has ended.
    if (!m_processingItem || !m_resultPending)
        return;
    m_resultPending = false;
    // A file interrupted by a cancel counts as neither done nor failed.
    if (!m_isCancel)
        m_states[m_processingItem.get()] = processed ? 1 : -1;
    refreshRows();
    // The last file or a cancel finishes directly. Otherwise the next file starts from the event
    // loop 10 ms later, which lets the window redraw and keeps the calls from nesting file within
    // file.
    if (m_processingQueue.isEmpty() || m_isCancel)
        processNextItem();
    else
        QTimer::singleShot(10, this, [this] { processNextItem(); });
}

void MVBatchProcessor::endProcessQueue()
{
    // Remembered here because the flag is cleared below, before its last use.
    const bool cancelled = m_isCancel;
    m_processingQueue.clear();
    m_processingItem.reset();
    m_resultPending = false;
    m_loadingController->stopAnimate();
    showProgressMode(false);
    // A cancelled run goes back to the start title with its states cleared; a complete one keeps
    // its results on show and is the only case that calls endProcess.
    if (cancelled) {
        m_controlButton->setText(m_actuator->controllerButtonTitle());
        resetFileItemsState();
    } else {
        m_actuator->endProcess();
        m_controlButton->setText(getLocalizedString(QStringLiteral("Reset")));
    }
    // Must come before updateStartButton, which keeps the button enabled as long as a run is on.
    m_isProcessing = false;
    m_isCancel = false;
    setButtonsEnabled(true);
    updateStartButton();
    // Comes last because closing empties the list; m_isProcessing is off by now, so the close does
    // not cancel anything.
    if (!cancelled && m_actuator->closesWindowAfterRun())
        windowWillClose();
}

void MVBatchProcessor::cancelProcessQueue()
{
    m_resultCode = 0;
    if (m_isProcessing) {
        // Only asks for the stop. The cleanup follows in endProcessQueue, reached through the
        // pending result or from windowWillClose.
        m_isCancel = true;
        m_actuator->cancelProcess();
        return;
    }
    // No file has been handed out yet, so stopping the timer and undoing what startProcess did to
    // the window is enough.
    if (isScheduled()) {
        m_startTimer->stop();
        showProgressMode(false);
        setButtonsEnabled(true);
        updateStartButton();
    }
}

void MVBatchProcessor::cancelProcess() { cancelProcessQueue(); }

void MVBatchProcessor::resetFileItemsState()
{
    // The entries stay, so each listed item is back at "not run".
    for (auto it = m_states.begin(); it != m_states.end(); ++it)
        it.value() = 0;
    refreshRows();
}

void MVBatchProcessor::loadingControllerCancelAction(MVLoadingController *, QObject *)
{
    cancelProcess();
    // The list returns at once, even if the actuator has yet to report the cancelled file.
    showProgressMode(false);
}

QString MVBatchProcessor::outputFolder(MVBatchActuator *)
{
    const QFileInfo info(m_outputFolder);
    // If the path is not a folder, its parent is used: for a file "/out/a.pdf" that is "/out".
    return info.isDir() ? m_outputFolder : info.absolutePath();
}

QString MVBatchProcessor::outputFileNameOrigion(MVBatchActuator *actuator, const QString &origion)
{
    bool addName;
    QString before, after, folder;
    {
        // The values are copied under the lock, which is released before the file system is
        // searched.
        std::lock_guard<std::mutex> guard(m_runLock);
        addName = m_addName;
        before = m_before;
        after = m_after;
        folder = m_outputFolder;
    }
    // With no name given, the output folder's own name takes its place: "/out/Scans" yields
    // "Scans" with the additions.
    if (origion.isEmpty())
        return appliedName(QFileInfo(folder).fileName(), addName, before, after);
    const QString name = appliedName(origion, addName, before, after);
    const QString target = actuator ? actuator->outputFolder() : folder;
    if (!QFileInfo::exists(target + QLatin1Char('/') + name))
        return name;
    const QFileInfo info(name);
    const QString ext = info.suffix();
    const QString base = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    // Counts up to the first free name: if "report.pdf" and "report_(1).pdf" exist, the answer is
    // "report_(2).pdf".
    for (long n = 1;; ++n) {
        const QString candidate = ext.isEmpty() ? QStringLiteral("%1_(%2)").arg(base).arg(n)
                                                : QStringLiteral("%1_(%2).%3").arg(base).arg(n).arg(ext);
        if (!QFileInfo::exists(target + QLatin1Char('/') + candidate))
            return candidate;
    }
}

// A default QSizeF is invalid, so the caller can tell that no size is set here.
QSizeF MVBatchProcessor::paperSize(MVBatchActuator *) { return {}; }

bool MVBatchProcessor::isLastFileItem(MVBatchActuator *, const std::shared_ptr<MVBatchFileItem> &item)
{
    std::lock_guard<std::mutex> guard(m_runLock);
    // Compares the pointers, not the paths. The null test keeps a null item from matching the null
    // m_lastItem of an empty list.
    return item && item == m_lastItem;
}

#include "moc_MVBatchProcessor.cpp"
