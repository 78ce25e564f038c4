#pragma once
// The file-size reduction sheet: runs the optimiser with one of ten image
// presets on a working copy of the document's file, one worker per run and
// never two at once, shows the result's size, previews it and saves it under
// a new name. The document itself never changes.

#include "DocumentView/MVWindowController.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class MVDocument;
class QComboBox;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class MVOptimizePDFWindowController : public MVWindowController
{
    Q_OBJECT
public:
    MVOptimizePDFWindowController();
    ~MVOptimizePDFWindowController() override;

    static QStringList presetTitles();
    // "75.00%" for 10 000 000 bytes made 2 500 000.
    static QString percentText(uint64_t originSize, uint64_t finalSize);

    void showOptimizePDFWindow(const std::shared_ptr<MVDocument> &document);
    void reset();
    void optimizeWithPreset(long preset);
    void clickPreivew();
    void clickSaveAs();
    void clickCancel();
    void optimizerDidEndReturnCode(int returnCode);
    // Copies the last result to `path`: beside it first, then renamed over.
    bool saveResultTo(const QString &path);
    // Injected sizes: what a run of that result shows.
    void finishRun(uint64_t finalSize, const QString &tempFile);

    // Called when the sheet has ended (the opener drops its reference).
    void setEndHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }

    QString filename() const { return m_filename; }
    QString originSizeString() const { return m_originSizeString; }
    QString finalSizeString() const { return m_finalSizeString; }
    QString sizeReducedString() const { return m_sizeReducedString; }
    QString cannotOptimizeString() const { return m_cannotOptimizeString; }
    bool canOptimize() const { return m_canOptimize; }
    bool cannotOptimize() const { return m_cannotOptimize; }
    bool optimizing() const { return m_optimizing; }
    bool canPreview() const { return m_canPreview; }
    QString tempFile() const { return m_tempFile; }
    QString workingCopy() const { return m_workingCopy; }
    QString outputFile() const { return m_outputFile; }
    uint64_t originFileSize() const { return m_originFileSize; }
    void setOriginFileSize(uint64_t size) { m_originFileSize = size; }
    QImage thumbnail() const { return m_thumbnail; }
    QDialog *sheet() const;
    QComboBox *presetPopupButton() const { return m_presetPopupButton; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *saveAsButton() const { return m_saveAsButton; }
    QPushButton *previewButton() const { return m_previewButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *resultLabel() const { return m_resultLabel; }
    // Every file a run made, still on disk.
    QStringList resultFiles() const { return m_results; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    void startRun(long preset);
    void setMaxPageProgressValue(long value);
    void setPageProgressValue(long value);
    void updateControls();
    void removeTemporaryFiles();

    std::shared_ptr<MVDocument> m_currentDocument;
    QString m_filename;
    QImage m_thumbnail;
    QString m_originSizeString;
    QString m_finalSizeString;
    QString m_sizeReducedString;
    QString m_cannotOptimizeString;
    bool m_canOptimize = true;
    bool m_cannotOptimize = true;
    bool m_optimizing = false;
    bool m_canPreview = false;
    QString m_tempFile;
    QString m_workingCopy;
    QString m_outputFile;
    uint64_t m_originFileSize = 0;
    QStringList m_results;
    bool m_running = false;
    std::optional<long> m_pending;
    std::shared_ptr<bool> m_alive;
    std::function<void()> m_endHandler;

    QLabel *m_thumbnailView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_originLabel = nullptr;
    QComboBox *m_presetPopupButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_finalLabel = nullptr;
    QLabel *m_resultLabel = nullptr;
    QPushButton *m_previewButton = nullptr;
    QPushButton *m_saveAsButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
