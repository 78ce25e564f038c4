#pragma once
// The sheet that saves chosen pages as ONE picture: the pages stacked top
// to bottom, written as TIFF, BMP, GIF, JPEG, PNG or JPEG 2000 into the
// output folder. The rendering runs on a worker thread; every change of the
// flags and of the window is handed back to the main thread. One instance
// serves the process.

#include "MVCustomPageRangeDelegate.h"
#include "MVPageSheetWindowController.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class MVPagesToImageController : public MVPageSheetWindowController, public MVCustomPageRangeDelegate {
    Q_OBJECT
public:
    enum Row { RowCurrentPage = 0, RowAllPages = 1, RowEvenPages = 2, RowOddPages = 3, RowCustomPages = 4 };
    enum ImageType { TypeTIFF = 0, TypeBMP = 1, TypeGIF = 2, TypeJPEG = 3, TypePNG = 4, TypeJPEG2000 = 5 };
    // The format name the page manager takes, which is also the extension.
    static QByteArray formatNameOfType(int type);
    static double compressFactorOfType(int type);

    MVPagesToImageController();
    ~MVPagesToImageController() override;

    void startWithDocument(MVDocument *document);
    void chooseImageType(QObject *sender = nullptr);
    void chooseImageScale(QObject *sender = nullptr);
    void choosePageRange(QObject *sender = nullptr);
    void chooseOutputDirectory(QObject *sender = nullptr);
    void continueSave(QObject *sender = nullptr);
    void cancelSave(QObject *sender = nullptr);
    void scaleDidEndEditing();
    void compressDidEndEditing();
    void pageRangeUpdated(MVCustomPageRangeViewController *editor) override;
    // Closing the document stops a save of it and waits for the worker.
    static void cancelSavingOfDocumentAndWait(const MVDocument *document);

    // "%@/%@_%@.%@" in the folder, with the first free "_%ld" before the
    // extension when that file exists.
    static QString pathFromFilenameToDirectoryWithTypeFillToken(const QString &name, const QString &directory,
                                                                 const QString &type, const QString &token);
    // "%@/%@(%@).%@" in the temporary folder, likewise numbered.
    static QString tempPathByNameAndTypeWithToken(const QString &name, const QString &type, const QString &token);
    // A rename; across file systems a copy under a temporary name in the
    // target's folder, then a rename. A file at the target is replaced.
    static bool moveItemAtPathToPath(const QString &from, const QString &to);

    std::shared_ptr<MVDocument> currentDocument() const { return m_currentDocument.lock(); }
    int imageType() const { return m_imageType; }
    double compressFactor() const { return m_compressFactor; }
    double scaleFactor() const { return m_scaleFactor; }
    QString outputDirectory() const { return m_outputDirectory; }
    void setOutputDirectory(const QString &directory);
    QString imagePath() const { return m_imagePath; }
    bool canSave() const { return m_canSave; }
    bool isSaving() const { return m_isSaving; }
    bool isIdle() const { return m_isIdle; }
    const QList<std::shared_ptr<GXPDFPage>> &pages() const { return m_pages; }

    QButtonGroup *pageRangeRadioGroup() const { return m_pageRangeRadioGroup; }
    MVCustomPageRangeViewController *pageRangeEditor() const { return m_pageRangeEditor.get(); }
    QComboBox *imageTypesComboBox() const { return m_imageTypesComboBox; }
    QComboBox *imageScalesComboBox() const { return m_imageScalesComboBox; }
    QLineEdit *compressField() const { return m_compressField; }
    QLabel *outputDirectoryLabel() const { return m_outputDirectoryLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }

    void clickOKButton(QObject *sender = nullptr) override { continueSave(sender); }
    void clickCancelButton(QObject *sender = nullptr) override { cancelSave(sender); }
    void clickCloseBtn(QObject *sender = nullptr) override { cancelSave(sender); }
    bool windowShouldClose(QWidget *) override
    {
        cancelSave();
        return false;
    }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    struct SaveInputs {
        std::shared_ptr<MVDocument> document;
        QList<std::shared_ptr<GXPDFPage>> pages;
        int type = TypePNG;
        double compress = 1;
        double scale = 1;
        QString directory;
        QString scaleText;
        QString documentName;
    };
    void threadSaveToImage(SaveInputs inputs);
    void saveStarted();
    void saveDone(long result);
    void afterSave(const QString &path);
    void joinWorker();
    void setFlags(bool canSave, bool isSaving, bool isIdle);
    void updateControls();
    void showProgress();
    double typedScale() const;

    // Known, not kept: a closed document goes, and the next opening starts afresh.
    std::weak_ptr<MVDocument> m_currentDocument;
    QList<std::shared_ptr<GXPDFPage>> m_pages;
    long m_totalPageNumber = 0;
    std::unique_ptr<MVCustomPageRangeViewController> m_pageRangeEditor;
    int m_imageType = TypePNG;
    double m_compressFactor = 1;
    double m_scaleFactor = 1;
    QString m_outputDirectory;
    QString m_imagePath;
    std::thread m_savingThread;
    std::atomic<int64_t> m_message{0};
    long m_savingCount = 0;
    bool m_cancelRequested = false;
    bool m_canSave = true;
    bool m_isSaving = false;
    bool m_isIdle = true;

    QButtonGroup *m_pageRangeRadioGroup = nullptr;
    QLabel *m_labelCurrentX = nullptr;
    QLabel *m_labelAllPagesX = nullptr;
    QLabel *m_labelEvenPages = nullptr;
    QComboBox *m_imageTypesComboBox = nullptr;
    QComboBox *m_imageScalesComboBox = nullptr;
    QLineEdit *m_compressField = nullptr;
    QLabel *m_outputDirectoryLabel = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QTimer *m_progressTimer = nullptr;
    QList<QWidget *> m_idleControls;
};
