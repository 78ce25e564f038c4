/*
 * Takes one print from the dialog to finished pages. An accepted dialog leads to
 * printWithProgress, which lays out the sheets, draws them on a second thread and runs a local
 * event loop on the main thread meanwhile. The two threads meet in the atomic cancel flag and the
 * pause object: progressWindowClose sets both, the page callback reads the flag, and the pause
 * object goes to the drawing code. The preview has a printer and view of its own but shares the
 * accessory's settings.
 */
#include "MVPrintOperation.h"

#include "Shell/Documents/MVDocument.h"
#include "MVPDFPrintView.h"
#include "MVPrintJobs.h"
#include "MVPrintAccessoryController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/MVProgressWindowController.h"
#include "localization/MVLocalization.h"
#include "render/GXPDFRenderPause.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>

MVPrintOperation::MVPrintOperation(MVDocument *document, QPrinter *printInfo, QWidget *parent)
    : m_document(document)
    , m_printInfo(printInfo)
{
    m_printPanel = new QPrintDialog(printInfo, parent);
    m_printPanel->setObjectName(QStringLiteral("printPanel"));
    // Copies, page range, paper and orientation; the preview is on the tab.
    m_printPanel->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                             QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    const int pages = document ? int(document->pageCount()) : 0;
    // A null or empty document still gives the valid range 1 to 1.
    m_printPanel->setMinMax(1, std::max(1, pages));
    m_accessory = new MVPrintAccessoryController;
    m_printPanel->setOptionTabs({m_accessory});
    m_printView = std::make_unique<MVPDFPrintView>(document, m_accessory);
    connect(m_accessory, &MVPrintAccessoryController::previewRequested, this, &MVPrintOperation::showPreview);
}

MVPrintOperation::~MVPrintOperation()
{
    // The sheet holds this object as its delegate, so the link is cut before any member goes away.
    if (m_progress)
        m_progress->setDelegate(nullptr);
    delete m_preview;
    delete m_printPanel;
}

bool MVPrintOperation::runOperation()
{
    if (!m_printPanel || m_printPanel->exec() != QDialog::Accepted)
        return false;
    return printWithProgress();
}

QString MVPrintOperation::progressText(int number, int count)
{
    return getLocalizedString(QStringLiteral("Printing page %1 of %2")).arg(number).arg(count);
}

bool MVPrintOperation::printWithProgress()
{
    // The event loop below keeps delivering events, so a second call can arrive during a print; it
    // is turned away here.
    if (m_printing || !m_printInfo)
        return false;
    const QList<MVPDFPrintView::Sheet> sheets = m_printView->sheets(m_printInfo);
    if (sheets.isEmpty())
        return false;
    m_printing = true;
    m_cancelled = false;
    // Each print gets a fresh pause object, since one paused by an earlier Cancel would stop this
    // print too.
    m_pause = GXPDFRenderPause::pdfObject();
    const int count = int(sheets.size());

    // A file is written beside its place under a temporary name.
    const QString target = m_printInfo->outputFileName();
    const bool toQueue = MVPrintJobs::printsToQueue(m_printInfo);
    // Taken before any page is drawn: cancelHeldJobs uses it to leave older jobs with the same
    // title alone.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    QString partial;
    if (!target.isEmpty()) {
        const QFileInfo info(target);
        // The same folder keeps the final rename within one file system. For "report.pdf" the name
        // is ".report.XXXXXX.pdf", with the X's replaced by QTemporaryFile.
        QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.pdf").arg(info.completeBaseName())));
        // The file must outlive this block, where temp is destroyed; from here on it is removed by
        // hand.
        temp.setAutoRemove(false);
        if (!temp.open()) {
            m_printing = false;
            return false;
        }
        partial = temp.fileName();
        temp.close();
        m_printInfo->setOutputFileName(partial);
    }

    if (!m_progress)
        m_progress = std::make_unique<MVProgressWindowController>();
    MVDocumentViewController *view = m_document ? m_document->documentViewController() : nullptr;
    m_progress->setWindowController(view ? view->delegateWindowController() : nullptr);
    m_progress->setDelegate(this);
    m_progress->setOKBtnHidden(true);
    m_progress->setCancelHidden(false);
    m_progress->setMinValue(0);
    m_progress->setMaxValue(count);
    m_progress->setProgressValue(0);
    m_progress->setLabTxtValue(progressText(1, count));
    m_progress->showMVProgressWindow();

    // The pages are drawn on a thread of their own with its own painter on
    // the printer (which Qt allows for printers); the main thread goes on
    // with its events and hears of each page.
    bool printed = false;
    QEventLoop loop;
    QThread *thread = QThread::create([&] {
        printed = m_printView->printSheets(
            m_printInfo, sheets,
            [this, count](int index) {
                if (m_cancelled.load())
                    return false;
                // An index past the last page is accepted without a report, so the sheet never
                // reads "page 4 of 3".
                if (index >= count)
                    return true;
                // Runs on the printing thread, so the sheet's update is queued to the main thread;
                // index and count are copied because the call runs later.
                QMetaObject::invokeMethod(
                    this,
                    [this, index, count] {
                        // Asked again, as Cancel may have come while this report waited in the
                        // queue.
                        if (m_cancelled.load() || !m_progress)
                            return;
                        // The index counts from 0, so the bar shows pages already done: index 2 of
                        // 5 sets the bar to 2 and the text to page 3.
                        m_progress->setProgressValue(index);
                        m_progress->setLabTxtValue(progressText(index + 1, count));
                        emit pageStarted(index + 1, count);
                    },
                    Qt::QueuedConnection);
                return true;
            },
            m_pause);
    });
    // The signal comes from the other thread and is therefore queued to the loop; a thread that
    // ends before exec starts still ends the loop.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // finished is emitted shortly before the thread really ends, and a running QThread must not be
    // deleted.
    thread->wait();
    delete thread;
    // Page reports still queued find the print over.
    const bool cancelled = m_cancelled.load();
    // The held part of a cancelled print leaves the queue.
    if (cancelled && toQueue)
        MVPrintJobs::cancelHeldJobs(m_printInfo->printerName(), m_printInfo->docName(), started);
    // A failed print also ends its sheet here; only a cancelled one does not.
    if (!cancelled) {
        m_progress->setProgressValue(count);
        m_progress->endSheetInSafelyWay();
    }

    if (!partial.isEmpty()) {
        // The printer belongs to the document, so the user's file name goes back whatever the
        // outcome.
        m_printInfo->setOutputFileName(target);
        if (printed && !cancelled) {
            // Put in place in one step, replacing what was there.
            printed = ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0;
        }
        // Also covers a failed rename, whose result is now in printed.
        if (!printed || cancelled)
            QFile::remove(partial);
    }
    m_printing = false;
    return printed && !cancelled;
}

void MVPrintOperation::cancelPrint()
{
    // Goes through the sheet's button, so the flag is set in one place, progressWindowClose.
    if (m_progress && m_printing && !m_cancelled.load())
        m_progress->clickCancelBtn();
}

void MVPrintOperation::progressWindowClose(qint64 code)
{
    // Cancel; the sheet's other endings come from the print itself.
    if (code != 0 || !m_printing)
        return;
    // The flag comes before the pause, so drawing that breaks off already finds the print marked
    // as cancelled.
    m_cancelled = true;
    if (m_pause)
        m_pause->pause();
}

void MVPrintOperation::showPreview()
{
    // A printer of its own: the preview must not change the document's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPreviewResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_printInfo->pageLayout());
    printer.setPrintRange(m_printInfo->printRange());
    printer.setPageRanges(m_printInfo->pageRanges());
    QPrintPreviewDialog preview(&printer, m_printPanel);
    preview.setObjectName(QStringLiteral("printPreview"));
    // A guarded pointer to a local object: it turns null by itself when the dialog goes out of
    // scope.
    m_preview = &preview;
    MVPDFPrintView view(m_document, m_accessory);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&view](QPrinter *target) { view.printToPrinter(target); });
    preview.exec();
}

#include "moc_MVPrintOperation.cpp"
