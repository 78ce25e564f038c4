/*
 * Shrinks a copy of the open PDF with a chosen image preset and shows the outcome in a sheet.
 * showOptimizePDFWindow brings up the sheet, reset copies the file and gathers its name, size and
 * thumbnail, and optimizeWithPreset leads to startRun, whose detached thread posts progress and
 * the result to the main thread. finishRun turns the result into texts and button states, then
 * starts a choice that had to wait. The worker reads no members, only its own copies of paths,
 * password and preset. Ending the sheet replaces m_alive, which cuts off late posts, and deletes
 * the temporary files.
 */
#include "MVOptimizePDFWindowController.h"

#include "common/GXPDFCommon.h"
#include "core/GXPDFFactory.h"
#include "document/GXPDFDocument.h"
#include "localization/MVLocalization.h"
#include "optimize/GXPDFOptimaizer.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "panels/FilePanel.h"
#include "render/GXPDFContentRender.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"
#include "utils/MVUtils.h"
#include "values/strings/GXPDFStream.h"
#include "windows/Application.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <thread>

namespace {

// Told the pages done on the worker; hands every value to the main thread.
class PageMonitor : public GXPDFOptimizerPageProgressMonitor
{
public:
    // Both functions must be set before the optimiser starts, as calling an empty std::function
    // throws.
    std::function<void(long)> maximum;
    std::function<void(long)> value;
    void setMaxPageProgressValue(long v) override { maximum(v); }
    void setPageProgressValue(long v) override { value(v); }
};

} // namespace

MVOptimizePDFWindowController::MVOptimizePDFWindowController()
    : m_alive(std::make_shared<bool>(true))
{
}

// Covers a controller destroyed while its sheet is still up: posts already queued find the flag
// false or gone, and the temporary files are removed here.
MVOptimizePDFWindowController::~MVOptimizePDFWindowController()
{
    *m_alive = false;
    removeTemporaryFiles();
}

QStringList MVOptimizePDFWindowController::presetTitles()
{
    static const QStringList titles = [] {
        QStringList list;
        // Each resolution gives two entries, low before average, so index 0 is 50 dpi low and
        // index 5 is 150 dpi average. startRun passes the same index to setImageParamWithIndex, so
        // the order here must stay in step with the optimiser's presets.
        for (int dpi : {50, 75, 150, 300, 600}) {
            list << getLocalizedString(QStringLiteral("%ld dpi low quality")).replace(QStringLiteral("%ld"), QString::number(dpi));
            list << getLocalizedString(QStringLiteral("%ld dpi average quality"))
                        .replace(QStringLiteral("%ld"), QString::number(dpi));
        }
        return list;
    }();
    return titles;
}

QString MVOptimizePDFWindowController::percentText(uint64_t originSize, uint64_t finalSize)
{
    // Avoids a division by zero for an empty or unreadable original.
    if (originSize == 0)
        return QStringLiteral("0.00%");
    // Subtracted as signed numbers, since an unsigned difference would wrap when the result is
    // larger. The sign is then dropped: 1000 bytes made 750 and 1000 made 1250 both give 25.00%,
    // and finishRun chooses the wording that tells them apart.
    const double difference = std::abs(double(int64_t(originSize) - int64_t(finalSize)));
    return QString::asprintf("%.2f%%", difference / double(originSize) * 100.0);
}

QDialog *MVOptimizePDFWindowController::sheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

// Builds the sheet in code; the nib name serves only as the object name. The widgets are children
// of the dialog, so Qt deletes them with it and the member pointers own nothing.
QWidget *MVOptimizePDFWindowController::windowFromNib(const QString &nibName)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(nibName);
    dialog->setWindowTitle(getLocalizedString(QStringLiteral("Optimized PDF")));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 14);
    auto *top = new QHBoxLayout;
    m_thumbnailView = new QLabel(dialog);
    m_thumbnailView->setFixedSize(120, 150);
    m_thumbnailView->setAlignment(Qt::AlignCenter);
    m_thumbnailView->setStyleSheet(QStringLiteral("border: 1px solid #d0d0d0; background: #f7f7f7;"));
    top->addWidget(m_thumbnailView);
    auto *info = new QVBoxLayout;
    m_nameLabel = new QLabel(dialog);
    m_originLabel = new QLabel(dialog);
    m_presetPopupButton = new QComboBox(dialog);
    m_presetPopupButton->setObjectName(QStringLiteral("presetPopupButton"));
    m_presetPopupButton->addItems(presetTitles());
    m_progressBar = new QProgressBar(dialog);
    m_progressBar->setTextVisible(false);
    m_finalLabel = new QLabel(dialog);
    m_resultLabel = new QLabel(dialog);
    m_resultLabel->setObjectName(QStringLiteral("resultLabel"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_nameLabel, m_originLabel, m_presetPopupButton, m_progressBar,
                                                        m_finalLabel, m_resultLabel})
        info->addWidget(w);
    info->addStretch();
    top->addLayout(info, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(getLocalizedString(QStringLiteral("Preview")), dialog);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    buttons->addWidget(m_previewButton);
    buttons->addStretch();
    m_cancelButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), dialog);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveAsButton = new QPushButton(getLocalizedString(QStringLiteral("Save As")), dialog);
    m_saveAsButton->setObjectName(QStringLiteral("saveAsButton"));
    m_saveAsButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveAsButton);
    layout->addLayout(buttons);
    dialog->resize(460, 230);
    // The activated signal comes from a user's choice, not from setCurrentIndex, and it also comes
    // when the current entry is picked again, which repeats the run.
    connect(m_presetPopupButton, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { optimizeWithPreset(index); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { clickPreivew(); });
    connect(m_saveAsButton, &QPushButton::clicked, this, [this] { clickSaveAs(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { clickCancel(); });
    return dialog;
}

void MVOptimizePDFWindowController::showOptimizePDFWindow(const std::shared_ptr<MVDocument> &document)
{
    // The widgets used below exist only once the window has been built, so this call comes first.
    window();
    sheet()->setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    m_canOptimize = true;
    if (document != m_currentDocument) {
        m_currentDocument = document;
        reset();
    }
    m_progressBar->setValue(0);
    m_optimizing = true;
    updateControls();
    QWidget *main = QApplication::activeWindow();
    cocoa::Application::beginSheet(sheet(), main, [this](int code) { optimizerDidEndReturnCode(code); });
    // Setting the index does not emit activated, so the first preset has to be started by the call
    // that follows.
    m_presetPopupButton->setCurrentIndex(0);
    optimizeWithPreset(0);
}

void MVOptimizePDFWindowController::reset()
{
    const QString path = m_currentDocument ? m_currentDocument->filePath() : QString();
    if (m_currentDocument) {
        auto manager = m_currentDocument->pageManager();
        auto first = manager ? manager->pageAtIndex(0) : nullptr;
        if (auto render = GXPDFFactory::shareFactory()->createRender(); render && first) {
            const QSizeF size = first->cropBox().size();
            // Fits the page into the 120 by 150 label less its one-pixel border on each side. A
            // page of 612 by 792 gets the smaller of 0.193 and 0.187, so its height decides. An
            // empty crop box takes 0.2 instead of dividing by zero.
            const double scale = size.isEmpty() ? 0.2 : std::min(118.0 / size.width(), 148.0 / size.height());
            m_thumbnail = render->renderPageScale(first, scale);
        }
    }
    m_filename = MVUtils::shortenStringToLength(QFileInfo(path).fileName(), 20);
    m_originSizeString = QStringLiteral("%1: %2").arg(getLocalizedString(QStringLiteral("File Size")),
                                                      MVUtils::fileSizeStringWithFile(path));
    m_finalSizeString = getLocalizedString(QStringLiteral("Final Size:%@")).replace(QStringLiteral("%@"), QString());
    m_sizeReducedString =
        getLocalizedString(QStringLiteral("Size reduced by %ld%%")).replace(QStringLiteral("%ld%%"), QStringLiteral("0%"));
    m_optimizing = true;
    m_canOptimize = true;
    m_cannotOptimize = true;
    m_canPreview = false;
    // A negative size must not reach the unsigned cast, where it would become huge. With 0, no
    // result counts as smaller.
    m_originFileSize = uint64_t(std::max<qint64>(0, QFileInfo(path).size()));
    // Must come before the new copy is made, because it also deletes the current working copy and
    // clears its path.
    removeTemporaryFiles();
    // Every run reads this copy: the document's own file is never opened for it.
    m_workingCopy = GXPDFCommon::tempPathByNameAndTypeWithToken(path, QStringLiteral("pdf"), QStringLiteral("modified"));
    if (!m_workingCopy.isEmpty()) {
        // QFile::copy does not overwrite, so a leftover of the same name is removed first. If the
        // copy fails the path is emptied, which is how startRun knows there is nothing to read.
        QFile::remove(m_workingCopy);
        if (!QFile::copy(path, m_workingCopy))
            m_workingCopy.clear();
    }
    updateControls();
}

void MVOptimizePDFWindowController::optimizeWithPreset(long preset)
{
    if (m_progressBar)
        m_progressBar->setValue(0);
    // One run at a time: a choice made meanwhile runs when the current one ends.
    if (m_running) {
        // Only the latest choice is kept: picking 3 and then 7 during a run leaves 7 for finishRun
        // to start.
        m_pending = preset;
        return;
    }
    startRun(preset);
}

void MVOptimizePDFWindowController::startRun(long preset)
{
    if (preset < 0 || preset >= presetTitles().size() || m_workingCopy.isEmpty())
        return;
    m_running = true;
    m_optimizing = true;
    m_finalSizeString.clear();
    m_sizeReducedString.clear();
    m_cannotOptimizeString.clear();
    const QString target = GXPDFCommon::tempPathByNameAndTypeWithToken(
        m_currentDocument ? m_currentDocument->filePath() : m_workingCopy, QStringLiteral("pdf"),
        presetTitles().at(preset));
    // Listed before the worker starts, so removeTemporaryFiles also finds what a failed run left
    // behind.
    if (!target.isEmpty())
        m_results << target;
    updateControls();
    // Copied on the main thread, so the worker needs nothing from a controller that may be gone
    // before it ends.
    const QString source = m_workingCopy;
    const QString password = m_currentDocument ? m_currentDocument->password() : QString();
    std::weak_ptr<bool> alive = m_alive;
    QPointer<MVOptimizePDFWindowController> self(this);
    // Carries a call to the main thread and runs it only if the sheet that began this run is still
    // up. The weak pointer refers to the flag of this run, so late posts are dropped after
    // optimizerDidEndReturnCode has swapped in a new flag, even if the controller lives on. The
    // application object is the receiver, so posting does not depend on the controller.
    const auto post = [self, alive](std::function<void(MVOptimizePDFWindowController *)> f) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, alive, f] {
                if (auto a = alive.lock(); a && *a && self)
                    f(self.data());
            },
            Qt::QueuedConnection);
    };
    // Opens the copy as a document of its own, so the optimiser works on other page objects than
    // the ones on screen. The thread is detached, so closing the sheet does not wait for it.
    std::thread([source, target, password, preset, post, alive] {
        bool ok = false;
        if (!target.isEmpty()) {
            auto document = GXPDFDocument::newDocument();
            const auto stream = GXPDFStream::pdfObjectMode(source, 0);
            if (document && stream && document->openPassword(stream, password) == GXPDFDocument::Opened) {
                if (auto optimizer = GXPDFOptimaizer::pdfObject(document.get())) {
                    QList<std::shared_ptr<GXPDFPage>> pages;
                    auto manager = document->pageManager();
                    for (long i = 0; manager && i < manager->count(); ++i)
                        pages << manager->pageAtIndex(i);
                    optimizer->setPages(pages);
                    PageMonitor monitor;
                    monitor.maximum = [post](long v) { post([v](auto *c) { c->setMaxPageProgressValue(v); }); };
                    monitor.value = [post](long v) { post([v](auto *c) { c->setPageProgressValue(v); }); };
                    optimizer->setPageProgressMonitor(&monitor);
                    optimizer->setImageParamWithIndex(preset);
                    optimizer->startOptimizeProgress();
                    // The monitor lives in this block, so the optimiser must let go of it before
                    // it is destroyed.
                    optimizer->setPageProgressMonitor(nullptr);
                    ok = document->saveToPathSecurityProgress(target, document->docSecurity(), nullptr);
                }
            }
            if (document)
                document->close();
        }
        const uint64_t size = ok ? uint64_t(QFileInfo(target).size()) : 0;
        // A sheet that has ended takes no result: the file goes now.
        if (auto a = alive.lock(); !a || !*a)
            QFile::remove(target);
        // An empty path is what finishRun takes as failure; the size is not tested for that.
        post([ok, size, target](auto *c) { c->finishRun(ok ? size : 0, ok ? target : QString()); });
    }).detach();
}

void MVOptimizePDFWindowController::finishRun(uint64_t finalSize, const QString &tempFile)
{
    m_running = false;
    m_optimizing = false;
    if (!tempFile.isEmpty()) {
        m_tempFile = tempFile;
        m_finalSizeString = getLocalizedString(QStringLiteral("Final Size:%@"))
                                .replace(QStringLiteral("%@"), MVUtils::fileSizeToString(finalSize));
        // Only a strictly smaller file counts: from 1000 bytes, 999 is a reduction and 1000 is
        // not.
        m_canOptimize = finalSize < m_originFileSize;
        m_cannotOptimize = !m_canOptimize;
        // Both texts are prepared from the one figure and updateControls shows one of them by
        // m_canOptimize. From 10 000 000 bytes to 4 000 000 the figure is 60.00%.
        const QString percent = percentText(m_originFileSize, finalSize);
        m_sizeReducedString =
            getLocalizedString(QStringLiteral("Size reduced by %@")).replace(QStringLiteral("%@"), percent);
        // Growth is said as growth, not as a reduction.
        m_cannotOptimizeString = getLocalizedString(QStringLiteral("This setting makes the file %@ larger."))
                                     .replace(QStringLiteral("%@"), percent);
        // Set for a larger result too, so it can still be previewed and saved.
        m_canPreview = true;
    } else {
        m_finalSizeString = getLocalizedString(QStringLiteral("The file could not be reduced."));
        m_canOptimize = false;
        m_cannotOptimize = true;
    }
    updateControls();
    if (m_pending) {
        // Taken out and cleared before the run starts, or the end of that run would start the same
        // preset again.
        const long next = *m_pending;
        m_pending.reset();
        startRun(next);
    }
}

void MVOptimizePDFWindowController::setMaxPageProgressValue(long value)
{
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so the maximum
    // is kept at 1 or more.
    if (m_progressBar)
        m_progressBar->setMaximum(int(std::max(1L, value)));
}

void MVOptimizePDFWindowController::setPageProgressValue(long value)
{
    if (m_progressBar)
        m_progressBar->setValue(int(value));
}

void MVOptimizePDFWindowController::updateControls()
{
    // reset and finishRun are public and may be called before the sheet is built; then only the
    // members change.
    if (!m_nameLabel)
        return;
    m_thumbnailView->setPixmap(QPixmap::fromImage(m_thumbnail));
    m_nameLabel->setText(m_filename);
    m_originLabel->setText(m_originSizeString);
    m_finalLabel->setText(m_finalSizeString);
    if (m_optimizing)
        m_resultLabel->setText(getLocalizedString(QStringLiteral("Optimizing...")));
    else
        m_resultLabel->setText(m_canOptimize ? m_sizeReducedString : m_cannotOptimizeString);
    // Both buttons stay off during a run even if an earlier result exists, since m_tempFile still
    // names that earlier file.
    m_previewButton->setEnabled(m_canPreview && !m_optimizing);
    m_saveAsButton->setEnabled(m_canPreview && !m_optimizing);
}

void MVOptimizePDFWindowController::clickPreivew()
{
    if (!m_tempFile.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(QUrl::fromLocalFile(m_tempFile));
}

bool MVOptimizePDFWindowController::saveResultTo(const QString &path)
{
    if (m_tempFile.isEmpty() || path.isEmpty())
        return false;
    // Written under a hidden name of its own beside the destination, then
    // renamed over it: a failed copy leaves the file that was there, and no
    // other file of the folder is touched.
    QFile in(m_tempFile);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    // Copies 1 MiB at a time, so a large PDF is not held whole in memory. An empty block means
    // either the end of the file or a read error, which is why the error is checked after the
    // loop.
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            break;
        }
    }
    // After cancelWriting, commit returns false and the destination stays as it was, so read and
    // write failures both end at the one test below.
    if (in.error() != QFileDevice::NoError)
        out.cancelWriting();
    if (!out.commit())
        return false;
    // Set only after the commit, so the path names a finished file when clickSaveAs shows it.
    m_outputFile = path;
    return true;
}

void MVOptimizePDFWindowController::clickSaveAs()
{
    auto panel = std::make_shared<cocoa::FilePanel>(cocoa::FilePanel::SavePanel);
    panel->setCanCreateDirectories(true);
    panel->setAllowedFileTypes({QStringLiteral("pdf")});
    // Only the last suffix is dropped: report.v2.pdf is offered as report.v2_Optimize.pdf.
    const QString base = QFileInfo(m_currentDocument ? m_currentDocument->filePath() : m_workingCopy).completeBaseName();
    panel->setNameFieldStringValue(QStringLiteral("%1_Optimize.pdf").arg(base));
    // The handler holds the panel's shared pointer, which keeps the panel alive after this
    // function has returned.
    panel->beginSheetModalForWindow(sheet(), [this, panel](int result) {
        panel->orderOut();
        if (result != cocoa::FilePanel::OK)
            return;
        if (saveResultTo(panel->path()))
            MVUtils::showFileInFinder(m_outputFile);
        else
            MVMessageBox::showMessageBoxOkMessage(getLocalizedString(QStringLiteral("The file could not be saved.")),
                                                  QFileInfo(panel->path()).fileName());
    });
}

// Only ends the sheet. The clean-up is in optimizerDidEndReturnCode, which was given to beginSheet
// as the end handler.
void MVOptimizePDFWindowController::clickCancel() { cocoa::Application::endSheet(sheet(), 0); }

void MVOptimizePDFWindowController::optimizerDidEndReturnCode(int)
{
    if (sheet())
        sheet()->hide();
    // The working copy and every result go with the sheet; a run still
    // working removes its own file when it ends.
    *m_alive = false;
    // A later showing gets a flag of its own. The old worker holds only a weak pointer to the flag
    // replaced here, so it can no longer lock it and deletes its file itself.
    m_alive = std::make_shared<bool>(true);
    // The finishRun of a run still working will be dropped, so the state is cleared here;
    // otherwise the next choice would wait for an end that does not come.
    m_running = false;
    m_pending.reset();
    removeTemporaryFiles();
    // Called last, after the controller's own state is settled, because the opener may let go of
    // the controller in answer.
    if (m_endHandler)
        m_endHandler();
}

// Clearing the list and the paths makes a second call do nothing, as when the destructor follows
// the end of the sheet. A file that is already gone is passed over, since the result of the
// removal is not checked.
void MVOptimizePDFWindowController::removeTemporaryFiles()
{
    for (const QString &file : std::as_const(m_results))
        QFile::remove(file);
    m_results.clear();
    if (!m_workingCopy.isEmpty())
        QFile::remove(m_workingCopy);
    m_workingCopy.clear();
    m_tempFile.clear();
}
