#pragma once
// The batch window (its run over the listed files through one operation) and
// its PDF helpers: a decrypted private copy of an encrypted PDF, the joining
// of PDF data onto one paper size, and tests of a file's kind by extension.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <QHash>
#include <QObject>

#include "Batch/Operations/MVBatchActuator.h"
#include "MVLoadingController.h"

#include <memory>
#include <mutex>

// A decrypted copy, or the file itself. The copy (owner-only, in the private
// temporary folder) is deleted when the last handle goes.
class MVDecryptedPDFFile
{
public:
    explicit MVDecryptedPDFFile(const QUrl &url, bool ownsCopy);
    ~MVDecryptedPDFFile();
    MVDecryptedPDFFile(const MVDecryptedPDFFile &) = delete;
    MVDecryptedPDFFile &operator=(const MVDecryptedPDFFile &) = delete;

    QUrl url() const { return m_url; }
    bool isCopy() const { return m_ownsCopy; }

private:
    QUrl m_url;
    bool m_ownsCopy;
};

class MVBatchActuator;
class MVBatchFileItem;
class MVLoadingController;
class MVOutputOptionsController;
class DVCustomButton;
class QDialog;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

// The batch window: a list of files, one operation (the actuator) run over
// all of them, each file's result shown in its row (0 as loaded, 1
// processed, -1 failed). It runs application-modal until it is closed; a
// close during a run cancels the run first and waits for it.
class MVBatchProcessor : public QObject,
                         public MVBatchActuatorDelegate,
                         public MVBatchActuatorProtocol,
                         public MVLoadingControllerDelegate
{
    Q_OBJECT
public:
    explicit MVBatchProcessor(const std::shared_ptr<MVBatchActuator> &actuator);
    ~MVBatchProcessor() override;

    static std::shared_ptr<MVDecryptedPDFFile> decryptPDFFilePassword(const QUrl &url, const QString &password);
    // Every page of every data item, in order, on `paperSize`; a zero size
    // keeps each page's own size. Null for an empty list.
    static QByteArray combinePDFPaperSize(const QList<QByteArray> &datas, const QSizeF &paperSize);
    static bool isPDFExtensionWithURL(const QUrl &url);
    static bool isImageExtensionWithURL(const QUrl &url);

    static std::unique_ptr<MVBatchProcessor> batchProcessor(const std::shared_ptr<MVBatchActuator> &actuator);
    // The wait between accepting the destination and the first file (ms).
    static void setStartDelay(int ms);

    void addFileItem(const std::shared_ptr<MVBatchFileItem> &item);
    QList<std::shared_ptr<MVBatchFileItem>> fileItems() const { return m_items; }
    // 0 as loaded, 1 processed, -1 failed.
    int stateOfItem(const std::shared_ptr<MVBatchFileItem> &item) const;
    // The row's text: the file's name and its state.
    QString rowText(int row) const;
    // Runs the window application-modal; answers resultCode.
    int showWindow(QObject *sender = nullptr);
    QDialog *window() const { return m_window; }
    std::shared_ptr<MVBatchActuator> batchActuator() const { return m_actuator; }

    void clickOpenFilesButton();
    void clickRemoveButton();
    void clickClearAllButton();
    void clickControlButton();

    void startProcess();
    void startProcessQueue(const QList<std::shared_ptr<MVBatchFileItem>> &items);
    void processNextItem();
    void processResult(bool processed) override;
    void endProcessQueue();
    void cancelProcess();
    bool isProcessing() const { return m_isProcessing; }
    bool isScheduled() const;
    void resetFileItemsState();
    void loadingControllerCancelAction(MVLoadingController *controller, QObject *sender) override;

    QString outputFolder(MVBatchActuator *actuator) override;
    QString outputFileNameOrigion(MVBatchActuator *actuator, const QString &name) override;
    QSizeF paperSize(MVBatchActuator *actuator) override;
    bool isLastFileItem(MVBatchActuator *actuator, const std::shared_ptr<MVBatchFileItem> &item) override;

    QListWidget *fileList() const { return m_fileList; }
    QPushButton *controlButton() const { return m_controlButton; }
    QPushButton *openFilesButton() const { return m_openFilesButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *clearAllButton() const { return m_clearAllButton; }
    MVLoadingController *loadingController() const { return m_loadingController.get(); }
    MVOutputOptionsController *outputOptionController() const { return m_outputOptionController.get(); }
    int resultCode() const { return m_resultCode; }

    // Closing: a run in progress is cancelled and waited for first.
    void windowWillClose();

private:
    void buildWindow();
    void refreshRows();
    void updateStartButton();
    void setButtonsEnabled(bool enabled);
    void showProgressMode(bool on);
    void cancelProcessQueue();

    std::shared_ptr<MVBatchActuator> m_actuator;
    QList<std::shared_ptr<MVBatchFileItem>> m_items;
    QHash<const MVBatchFileItem *, int> m_states;
    QList<std::shared_ptr<MVBatchFileItem>> m_processingQueue;
    std::shared_ptr<MVBatchFileItem> m_processingItem;
    bool m_resultPending = false;
    bool m_isProcessing = false;
    bool m_isCancel = false;
    int m_resultCode = 0;
    QString m_outputFolder;
    // What the workers read: taken on the main thread when a run starts.
    mutable std::mutex m_runLock;
    bool m_addName = false;
    QString m_before, m_after;
    std::shared_ptr<MVBatchFileItem> m_lastItem;

    QDialog *m_window = nullptr;
    QStackedWidget *m_modes = nullptr;
    QListWidget *m_fileList = nullptr;
    QPushButton *m_openFilesButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_clearAllButton = nullptr;
    QPushButton *m_controlButton = nullptr;
    QTimer *m_startTimer = nullptr;
    std::unique_ptr<MVLoadingController> m_loadingController;
    std::unique_ptr<MVOutputOptionsController> m_outputOptionController;
    bool m_closing = false;
};

// Where a page goes on the paper when joined: scaled by the smaller ratio,
// at the left edge, centred vertically, rounded outward to whole points.
class MVBPPageView
{
public:
    static QRectF drawingRect(const QSizeF &page, const QRectF &bounds);
};
