// The redaction commands of the document view: marking on, whole pages,
// Search & Redact, applying every mark under the progress sheet, the notice.

#include "DocumentView/MVDocumentViewController.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "progress/GXPDFProgress.h"
#include "redaction/GXPDFRedaction.h"
#include "resources/GXPDFFontManager.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"
#include "undo/UndoManager.h"
#include "Annotations/MVGraphicComm.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "PageTools/MVAnnotRedactController.h"
#include "PageTools/MVRedactMessageBox.h"
#include "PageTools/Pages/MVPageSelectorController.h"
#include "PageTools/Redaction/MVRedactionViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVDefaultDataManager.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProgressWindowController.h"
#include "Shell/MVProgressWindowDelegate.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "localization/MVLocalization.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <type_traits>

namespace {

// Drives redaction in the document view, from placing marks to burning them in. Marks are page
// annotations of the redaction kind; a new one gets the stored default style before its page's
// list takes it. Applying runs in a fixed order: confirmation, progress sheet, then after a short
// timer the worker, with observers registered before it starts. Pages whose marks fail are
// collected during the run and reported in one message afterwards. The two notices are gated by
// separate user defaults.
const QString kMarkedNoticeKey = QStringLiteral("MVUserDefaults_RedactMarkedInformationShowAgain");
const QString kSearchNoticeKey = QStringLiteral("MVUserDefaults_RedactAndSearchInformationShowAgain");
constexpr qint64 kRedactionPanelType = 4;

// A missing key gives an invalid QVariant, and that gives an invalid QColor, so a style entry that
// was not stored ends up transparent rather than black.
QColor colorOr(const QVariant &value)
{
    const QColor c = value.value<QColor>();
    return c.isValid() ? c : QColor(Qt::transparent);
}

// Runs a box and keeps it (a child of `owner`) until the next one of its
// kind: the document window, active again after the run, tells a return
// from a box by the box's window still being there, and only then keeps the
// tool chosen before the box.
template <class Box>
int runKeptUntilNext(std::unique_ptr<Box> box, QObject *owner, const std::type_identity_t<std::function<int(Box *)>> &run)
{
    // Earlier boxes are matched by class among direct children only, so the search notice and the
    // apply confirmation, both MVMessageBox, replace each other. deleteLater leaves the deletion
    // to the event loop.
    for (Box *old : owner->findChildren<Box *>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // Ownership passes from the unique_ptr to the Qt parent, so the pointer stays usable after
    // this function returns; markPagesToRedact relies on that to read the selection.
    Box *kept = box.release();
    kept->setParent(owner);
    return run(kept);
}

} // namespace

// Scans page by page and stops at the first redaction annotation. A closed document or a missing
// page manager counts as having none.
bool MVDocumentViewController::isRedactAnnotsExisted() const
{
    auto document = m_document.lock();
    auto pages = document ? document->pageManager() : nullptr;
    if (!pages)
        return false;
    for (long i = 0, count = document->pageCount(); i < count; ++i)
        if (auto page = pages->pageAtIndex(i))
            for (const auto &annot : page->pageAnnots())
                if (annot && annot->kind() == GXPDFPageAnnotKindRedaction)
                    return true;
    return false;
}

// Copies the stored redaction style onto the annotation and then resets the overlay text, so a new
// mark starts with no text, no repeat and alignment 0.
void MVDocumentViewController::setRedactAnnotDefaultData(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    if (!annot)
        return;
    const QVariantMap style = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(GXPDFPageAnnotKindRedaction);
    annot->setOverlayColor(colorOr(style.value(MVInspectorColor)));
    annot->setNormalFillColor(colorOr(style.value(MVInspectorFillColor)));
    annot->setNormalStrokeColor(colorOr(style.value(MVInspectorBorderColor)));
    annot->setTextFontColor(colorOr(style.value(MVInspectorAddTextFontColor)));
    // pointSizeF is -1 when the application font is set in pixels, hence the fallback to 12. With
    // no stored size and a 9 point system font the mark gets 9; with a pixel font it gets 12.
    const double systemSize = QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 12;
    const double size = style.value(MVInspectorAddTextFontSize).toDouble();
    annot->setTextFontSize(size > 0 ? size : systemSize);
    QString fontName = style.value(MVInspectorAddTextFontName).toString();
    if (fontName.isEmpty()) {
        QFont system = QApplication::font();
        system.setPointSize(12);
        fontName = system.family();
    }
    annot->setTextFontName(fontName);
    const double opacity = style.value(MVInspectorOpacity).toDouble();
    annot->setNormalOpacity(opacity);
    annot->setOpacity(opacity);
    annot->setOverlayText(QString());
    annot->setTextRepeat(false);
    annot->setTextAlign(0);
    // One timestamp serves both dates, so a fresh mark has equal creation and modification dates.
    const QString now = GXPDFCommon::convertNSDateToPdfString(QDateTime::currentDateTime());
    annot->setCreateDate(now);
    annot->setModifyDate(now);
    annot->setAuthor(MVPageView::annotationsAuthor());
}

// Returns null when the page, its annotation list or the new annotation is missing; otherwise the
// annotation has already been added to the page.
std::shared_ptr<GXPDFPageAnnot> MVDocumentViewController::createRedactAnnotRect(const std::shared_ptr<GXPDFPage> &page,
                                                                                const QRectF &rect)
{
    auto list = page ? GXPDFPageAnnots::pdfObject(page) : nullptr;
    auto annot = list ? list->createAnnot(GXPDFPageAnnotKindRedaction) : nullptr;
    if (!annot)
        return nullptr;
    // Undo recording is off while the defaults and geometry are set and back on before addAnnot,
    // so the setup does not add steps of its own.
    annot->closeUndoRedo();
    setRedactAnnotDefaultData(annot);
    const QVariantList points = MVAnnotRedactController::getPointsFromRect(rect);
    annot->setAnnotPoints(points);
    // The rectangle is computed from the points rather than taken from the argument, which keeps
    // the two in agreement.
    annot->setRect(MVGraphicComm::maxRectWithArrayPoints(points));
    // Reduces full turns: a page rotation of 450 gives 90. The remainder keeps its sign, so -90
    // stays -90.
    annot->setRotate(page->rotate() % 360);
    annot->openUndoRedo();
    list->addAnnot(annot);
    list->updateAnnotsAppearance({annot});
    return annot;
}

void MVDocumentViewController::markToRedact()
{
    // A true value means the notice is switched off; an unset key reads as false, so the notice
    // appears the first time.
    if (cocoa::UserDefaults::standardUserDefaults().boolForKey(kMarkedNoticeKey))
        return;
    runKeptUntilNext(MVRedactMessageBox::redactMessageBox(), this, [this](MVRedactMessageBox *box) {
        box->setDelegate(this);
        return box->runModal();
    });
}

void MVDocumentViewController::redactMessageBoxShowAgain(MVRedactMessageBox *, bool showAgain)
{
    // The stored value is the reverse of the argument: showAgain false writes true, and
    // markToRedact then returns early.
    cocoa::UserDefaults::standardUserDefaults().setBoolForKey(!showAgain, kMarkedNoticeKey);
}

void MVDocumentViewController::markPagesToRedact()
{
    auto document = m_document.lock();
    if (!document)
        return;
    // Set inside the callback and read after the run; the selector is still alive then because it
    // is now a child of this controller.
    MVPageSelectorController *chosen = nullptr;
    const bool ok = runKeptUntilNext(MVWindowController::windowController<MVPageSelectorController>(), this,
                                     [&](MVPageSelectorController *selector) {
                                         chosen = selector;
                                         return int(selector->showWindowTitleDocument(
                                             {}, getLocalizedString(QStringLiteral("Mark Page Range")), document));
                                     });
    if (!ok)
        return;
    for (const auto &page : chosen->selectedPages()) {
        if (!page)
            continue;
        // Only the size of the shown area is used, with the origin moved to zero: an area at (10,
        // 20) measuring 600 by 800 is marked as (0, 0, 600, 800).
        createRedactAnnotRect(page, QRectF(QPointF(0, 0), page->showRect().size()));
        // One undo step per page.
        if (auto *undo = document->undoManager())
            undo->closeAutomaticGroup();
    }
}

void MVDocumentViewController::searchToRedact()
{
    auto document = m_document.lock();
    if (!document)
        return;
    if (m_pageViewController)
        m_pageViewController->hideFinder();
    if (!cocoa::UserDefaults::standardUserDefaults().boolForKey(kSearchNoticeKey))
        runKeptUntilNext(MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
                             getLocalizedString(QStringLiteral(
                                 "Documents can contain images and line art that appear as text but are not "
                                 "searchable. These items will not be found by Search & Redact. Please review your "
                                 "documents carefully to ensure that all sensitive information is properly marked "
                                 "for redaction.")),
                             QString(), getLocalizedString(QStringLiteral("OK")), QString(), QString()),
                         this, [this](MVMessageBox *box) {
                             box->setDelegate(this);
                             box->setIsDonotShowAgainButtonHide(false);
                             // The check box starts cleared each time the notice is run.
                             box->setDonotShowAgainButtonState(0);
                             return box->runModal();
                         });
    // Every Search & Redact starts the panel afresh.
    if (m_redactionViewController)
        m_redactionViewController->setReloadViewFlag(false);
    selectLeftSideBarTypeIsExpand(kRedactionPanelType, true);
}

void MVDocumentViewController::applyToRedact()
{
    const int answer = runKeptUntilNext(
        MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
            getLocalizedString(QStringLiteral("You are about to permanently remove all content that has been marked "
                                              "for redaction. Once the document is saved, this operation cannot be "
                                              "undone.")),
            getLocalizedString(QStringLiteral("Are you sure you want to continue?")),
            getLocalizedString(QStringLiteral("OK")), getLocalizedString(QStringLiteral("Cancel")), QString()),
        this, std::function<int(MVMessageBox *)>([](MVMessageBox *box) { return box->runModal(); }));
    // 1000 is the first button, OK. Any other answer leaves the marks untouched, before a sheet
    // has been shown.
    if (answer != 1000)
        return;
    MVProgressWindowController *sheet = progressWnd();
    sheet->setWindowController(delegateWindowController());
    // The marks are burnt in on a worker: Cancel stops it before the next one.
    sheet->setCancelHidden(false);
    sheet->setOKBtnHidden(true);
    sheet->setMinValue(0);
    sheet->setProgressValue(0);
    sheet->setLabTxtValue(getLocalizedString(QStringLiteral("Applying Redaction Marks")));
    sheet->showMVProgressWindow();
    QPointer<MVDocumentViewController> self(this);
    // Returns to the event loop for 100 ms so the sheet can appear before the run is set up.
    QTimer::singleShot(100, this, [self] {
        if (self)
            self->doApplyRedaction();
    });
}

void MVDocumentViewController::doApplyRedaction()
{
    auto document = m_document.lock();
    auto runner = GXPDFRedaction::share();
    // The sheet is already up at this point, so it has to be ended on this path too. Only a
    // missing runner is reported; a document that has gone ends quietly.
    if (!document || !runner) {
        progressWnd()->endSheetInSafelyWay();
        if (!runner)
            MVMessageBox::showMessageBoxOkMessage(QString(), tr("The redaction marks could not be applied."));
        return;
    }
    auto progress = GXPDFProgress::create();
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // The sheet's Cancel: the marks not burnt by then stay as they are.
    struct CancelOnClose : MVProgressWindowDelegate {
        // Atomic and shared because the interface sets it while the worker is handed the same
        // flag; neither side depends on the other's lifetime.
        std::shared_ptr<std::atomic_bool> cancel = std::make_shared<std::atomic_bool>(false);
        void progressWindowClose(qint64 code) override
        {
            // Code 0 is the cancelling close; other codes leave the flag as it was.
            if (code == 0)
                cancel->store(true);
        }
    };
    auto canceller = std::make_shared<CancelOnClose>();
    // The sheet gets a raw pointer, so the canceller has to outlive the run. The finished closure
    // holds it and clears the delegate.
    progressWnd()->setDelegate(canceller.get());
    // The pages whose marks stayed, told once the last mark has run.
    auto failed = std::make_shared<QList<long>>();
    const GXPDFDocument *mine = document.get();
    // Observed under the run's own identity: when the sheet ends, its
    // handlers remove every observation the controller made of the progress.
    const void *run = failed.get();
    center.addObserver(run, GXPDFRedactionFailedNotification, [failed, mine](const cocoa::Notification &note) {
        const auto *page = static_cast<const GXPDFPage *>(note.object);
        // The notification is not tied to one document, so pages of others are filtered out. A
        // page with several failed marks is listed once.
        if (page && page->pdfDocument() == mine && !failed->contains(page->pageNum()))
            failed->append(page->pageNum());
    });
    // Held weakly so that the observer does not keep the progress object alive by itself.
    std::weak_ptr<GXPDFProgress> weak = progress;
    QPointer<MVDocumentViewController> self(this);
    auto finished = [self, failed, run, canceller] {
        cocoa::NotificationCenter::defaultCenter().removeObserver(run, GXPDFRedactionFailedNotification);
        if (!self)
            return;
        (void)canceller; // held until the run has ended
        self->progressWnd()->setDelegate(nullptr);
        self->updateCommentListView();
        if (failed->isEmpty())
            return;
        // Failures are appended as they arrive: 7, 3, 3 is collected as 7, 3 and shown as "3, 7".
        std::sort(failed->begin(), failed->end());
        QStringList pages;
        for (long n : *failed)
            pages << QString::number(n);
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("Some redaction marks could not be applied and were kept: pages %@."))
                           .replace(QStringLiteral("%@"), pages.join(QStringLiteral(", "))));
    };
    // Must precede the start of the worker, or early progress could be missed by the sheet.
    followProgress(progress);
    center.addObserver(
        run, GXPDFProgressValueNotification,
        [this, weak, finished, run](const cocoa::Notification &) {
            auto p = weak.lock();
            if (!p)
                return;
            const GXPDFRange range = p->progressRange();
            // The run is over when the value reaches the end of the range: for location 0 and
            // length 12, 11 returns here and 12 goes on.
            if (p->progressValue() < double(range.location + range.length))
                return;
            // Removed before finished is scheduled, so a repeated final value cannot schedule it
            // twice.
            cocoa::NotificationCenter::defaultCenter().removeObserver(run, GXPDFProgressValueNotification, p.get());
            // After the sheet has gone.
            QTimer::singleShot(0, this, finished);
        },
        progress.get());
    const bool started = runner->applyRedactionOnWorker(document.get(), false, progress, canceller->cancel);
    if (!started || GXPDFRedaction::count() == 0) {
        // Nothing to apply: no progress will come to end the sheet.
        center.removeObserver(this, GXPDFProgressValueNotification, progress.get());
        center.removeObserver(this, GXPDFProgressRangeNotification, progress.get());
        center.removeObserver(run, GXPDFProgressValueNotification, progress.get());
        progressWnd()->endSheetInSafelyWay();
        QTimer::singleShot(0, this, finished);
    }
}

void MVDocumentViewController::learnMoreToRedact()
{
    // An empty link opens nothing.
    const QString link = MVUpdateReserve::share()->productPageURLStringWitJump(8);
    if (!link.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(QUrl(link));
}
