#include "MVDocumentViewController.h"

#include "form/GXPDFAcroForm.h"
#include "document/GXPDFDocSecurity.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/Sheets/MVGoToPageWindowController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageLayout.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVProgressWindowController.h"
#include "progress/GXPDFProgress.h"
#include "notifications/NotificationCenter.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/Preferences/NSUserDefaultsMVPreferences.h"
#include "defaults/UserDefaults.h"

#include "vellum/AcroForm.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 21;
constexpr double kDoublePageGap = 10;

} // namespace

QSizeF MVDocumentViewController::maxSizeOfPages() const
{
    // One pass: each page's size is a read of its dictionary.
    QSizeF widest(0, 0);
    if (auto document = m_document.lock())
        if (auto manager = document->pageManager())
            for (const auto &page : manager->pages()) {
                const QSizeF size = page->size();
                widest = QSizeF(std::max(widest.width(), size.width()), std::max(widest.height(), size.height()));
            }
    return widest;
}

double MVDocumentViewController::maxWidthOfPage() const { return maxSizeOfPages().width(); }

double MVDocumentViewController::maxHeightOfPage() const { return maxSizeOfPages().height(); }

void MVDocumentViewController::zoom(qint64 type) { zoomNotice(type, true); }

void MVDocumentViewController::zoomNotice(qint64 type, bool notice)
{
    auto document = m_document.lock();
    if (!document || !m_pageViewController)
        return;
    MVPageListView *list = m_pageViewController->pageListView();
    const QRectF visible = list->documentVisibleRect();
    // The page list has no rulers: the plain margin on both sides.
    double width = visible.width() - kMargin;
    double height = visible.height() - kMargin;
    const bool fits = type >= 1 && type <= 3;
    // Actual size reads no page. One pass: the widest and tallest page and
    // the pages' heights together.
    QSizeF largest(0, 0);
    double heights = 0;
    if (fits)
        if (auto manager = document->pageManager())
            for (const auto &page : manager->pages()) {
                const QSizeF size = page->size();
                largest = QSizeF(std::max(largest.width(), size.width()), std::max(largest.height(), size.height()));
                heights += size.height();
            }
    double w = largest.width();
    const double h = largest.height();
    // How tall the pages stand at a factor: the continuous layouts show them
    // all, one or two to a row; the others one row.
    const qint64 mode = list->layoutMode();
    const double column = mode == 1 ? heights : mode == 3 ? heights / 2 : h;
    if (list->layoutMode() == 2) {
        w *= 2;
        width -= kDoublePageGap;
    }
    const double scroller = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // The room without the scrollers showing now: whether the fit needs one
    // is decided below, and the viewport has already given way to those on
    // screen (after a refit they would come off twice).
    if (list->verticalScrollBar()->isVisibleTo(list))
        width += scroller;
    if (list->horizontalScrollBar()->isVisibleTo(list))
        height += scroller;
    double factor = document->scale();
    if (!fits) {
        factor = 1.0;
    } else if (w > 0 && h > 0 && width > 0 && height > 0) {
        // Without pages, or without room to show them, there is nothing to
        // fit: the factor stays.
        if (type == 3) {
            factor = std::min(width / w, height / h);
        } else if (type == 2) {
            factor = height / h;
            if (w * factor > width)
                factor = (height - scroller) / h;
        } else {
            factor = width / w;
        }
        // A vertical scroller the pages will need takes its width from them.
        if (type != 2 && column * factor > height && w * factor > width - scroller)
            factor = (width - scroller) / w;
        if (factor <= 0)
            factor = document->scale();
    }
    // A refit that comes to the same factor changes nothing and tells no one.
    if (notice || factor != document->scale())
        document->setScale(factor);
    m_fitZoomType = fits ? type : -1;
    m_fitZoomFactor = document->scale();
    m_fitZoomArea = list->size();
    if (!notice)
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    if (auto status = center->currentStatus()) {
        status->setZoomType(type);
        center->forceStatusNotice();
    }
}

void MVDocumentViewController::pageAreaResized()
{
    if (m_fitZoomType < 0 || m_refitQueued)
        return;
    // After the layout of the panes has settled: one refit for a pane that
    // slides open, not one per step.
    if (!m_pageViewController)
        return;
    m_refitQueued = true;
    // The list that changed size; it may be gone by the next turn.
    const QPointer<MVPageListView> list = m_pageViewController->pageListView();
    QTimer::singleShot(0, this, [this, list] {
        m_refitQueued = false;
        auto document = m_document.lock();
        if (!list || !document || !m_pageViewController || m_pendingZoomType >= 0 || m_fitZoomType < 0)
            return;
        if (document->scale() != m_fitZoomFactor) {
            m_fitZoomType = -1;
            return;
        }
        if (list != m_pageViewController->pageListView() || !list->isVisible() || list->viewport()->width() <= 0)
            return;
        // Panes beside the pages and the window's width: a row of tools
        // coming and going above them leaves the fit as it is.
        if (list->size().width() == m_fitZoomArea.width())
            return;
        zoomNotice(m_fitZoomType, false);
    });
}

void MVDocumentViewController::pdfDocumentModifyScale(GXPDFDocument *, float scale)
{
    if (m_pageViewController) {
        MVPageListView *list = m_pageViewController->pageListView();
        // The focus page's frame, read from the list: no view is needed.
        const qint64 focus = list->indexOfFocusPageView();
        const QRectF frame = list->pageFrameAtIndex(focus);
        const QRectF shown = frame.intersected(list->documentVisibleRect());
        QPointF offset = shown.isEmpty() ? QPointF() : shown.topLeft() - frame.topLeft();
        const QSizeF oldSize = frame.size();
        m_pageViewController->resizeToShowRects();
        list->rearrangePageViews();
        if (oldSize.width() > 0 && oldSize.height() > 0) {
            const QSizeF newSize = list->pageSizeAtIndex(focus);
            offset = QPointF(offset.x() * newSize.width() / oldSize.width(),
                             offset.y() * newSize.height() / oldSize.height());
            // The list scrolls the point to the gap's distance from the top
            // left; adding the gap keeps that part of the page where it was.
            list->scrollIndexToVisiblePosition(focus, offset + QPointF(MVPageLayout::kGap, MVPageLayout::kGap));
        }
        for (MVPageView *view : list->visiblePageViews()) {
            view->setPageImage(QImage());
            view->updateImageToDisplayWithStepping();
        }
        for (MVPageView *view : list->existingPageViews()) {
            view->resetAnnotViews();
            view->resetFieldViews();
            view->cancelEditing();
        }
        updateAnnotMode(nullptr);
        updateElementMode(nullptr);
    }
    MVStatusCenter *center = MVStatusCenter::share();
    if (auto status = center->currentStatus()) {
        status->setScale(scale);
        center->forceStatusNotice();
    }
    GXPDFHeapLog::info(1, QStringLiteral("Scale Page"), QString::number(scale));
}

void MVDocumentViewController::showGotoPageWindow()
{
    auto document = m_document.lock();
    if (!document)
        return;
    if (!m_gotoPageWnd) {
        m_gotoPageWnd = std::make_unique<MVGoToPageWindowController>();
        m_gotoPageWnd->initWithWindowNibName(QStringLiteral("MVGoToPageWindow"));
        m_gotoPageWnd->setViewController(this);
        m_gotoPageWnd->window();
    }
    m_gotoPageWnd->showGotoPageWindowPageCount(currentPageNumber(), document->pageCount());
}

void MVDocumentViewController::goToPagePanelDidEndedReturnCode(MVGoToPageWindowController *sheet, int returnCode)
{
    // The sheet has ended and is ordered out by now.
    if (returnCode == 1 && sheet)
        gotoPageNumber(sheet->gotoPageNum());
}

void MVDocumentViewController::messageBoxDonotShowAgainState(MVMessageBox *, bool state)
{
    cocoa::UserDefaults::standardUserDefaults().setBoolForKey(
        state, QStringLiteral("MVUserDefaults_RedactAndSearchInformationShowAgain"));
}

void MVDocumentViewController::userPrefencesData()
{
    const qint64 layout = NSUserDefaultsMVPreferences::ReadPageLayoutType();
    if (QAbstractButton *button = pageDisplayModeButton(int(layout)); layout >= 0 && layout <= 3 && button)
        clickPageDisplayModeBtn(button);
    const qint64 view = NSUserDefaultsMVPreferences::ReadDefaultViewType();
    const qint64 type = view == 0 || view == 1 ? 0 : view == 2 ? 1 : view == 3 ? 2 : -1;
    if (type >= 0 && m_leftSideBarController && m_leftSideBarController->type() != type)
        m_leftSideBarController->selectType(type);
}

QAbstractButton *MVDocumentViewController::pageDisplayModeButton(int tag) const
{
    return tag >= 0 && tag < m_pageDisplayModeButtons.size() ? m_pageDisplayModeButtons[tag] : nullptr;
}

void MVDocumentViewController::clickPageDisplayModeBtn(QObject *sender)
{
    if (!sender)
        return;
    bool ok = false;
    const qint64 tag = sender->property("tag").toLongLong(&ok);
    if (!ok || tag < 0 || tag > 3)
        return;
    const bool changed = m_pageViewController && m_pageViewController->pageListView()->layoutMode() != tag;
    if (m_pageViewController)
        m_pageViewController->switchPageDisplayLayoutMode(tag);
    if (auto *button = qobject_cast<QAbstractButton *>(sender)) {
        button->setChecked(true);
        if (QWidget *row = button->parentWidget())
            for (auto *other : row->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
                if (other != button && other->property("tag").isValid()) {
                    const qint64 otherTag = other->property("tag").toLongLong();
                    if (otherTag >= 0 && otherTag <= 3)
                        other->setChecked(false);
                }
    }
    MVStatusCenter *center = MVStatusCenter::share();
    if (auto status = center->currentStatus()) {
        status->setPageLayoutMode(tag);
        center->forceStatusNotice();
        // A fitting zoom fits a new layout too: two pages side by side
        // need half the width each. (Before the pages are first shown the
        // default zoom is still to come and fits by itself.) The same
        // layout again, as the preference applied at open, keeps its fit.
        const qint64 zoomType = status->zoomType();
        if (changed && zoomType >= 1 && zoomType <= 3 && m_pendingZoomType < 0 && m_pageViewController
            && m_pageViewController->pageListView()->isVisible())
            zoom(zoomType);
    }
    GXPDFHeapLog::info(1, QStringLiteral("Relayout Page"), QString::number(tag));
}

void MVDocumentViewController::setFormToolBarButtonStatus()
{
    auto document = m_document.lock();
    if (!document || document->openStatus() != 1)
        return;
    m_formCanSecurity = m_formCanForm = m_formCanOCR = false;
    m_formShowType = -1;
    if (document->isScannedDocument()) {
        m_formCanOCR = true;
        m_formShowType = 2;
    }
    if (auto form = document->docAcroForm(); form && form->pdfAcroFormObject() && !form->fields().value_or(GXPDFAcroForm::FieldList()).isEmpty()) {
        m_formCanForm = true;
        m_formShowType = 1;
    }
    if (auto security = document->docSecurity(); security && security->isNeedOwnerPassword()) {
        m_formCanSecurity = true;
        m_formShowType = 0;
    }
    showNotices();
}

MVProgressWindowController *MVDocumentViewController::progressWnd()
{
    if (!m_progressWnd) {
        m_progressWnd = std::make_unique<MVProgressWindowController>();
        m_progressWnd->setWindowController(delegateWindowController());
    }
    return m_progressWnd.get();
}

void MVDocumentViewController::followProgress(const std::shared_ptr<GXPDFProgress> &progress)
{
    if (!progress)
        return;
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // The notices carry the progress as an identity only: it is reached here.
    std::weak_ptr<GXPDFProgress> weak = progress;
    center.addObserver(
        this, GXPDFProgressRangeNotification,
        [this, weak](const cocoa::Notification &) {
            if (auto p = weak.lock())
                progressRange(p.get());
        },
        progress.get());
    center.addObserver(
        this, GXPDFProgressValueNotification,
        [this, weak](const cocoa::Notification &) {
            if (auto p = weak.lock())
                progressValue(p.get());
        },
        progress.get());
}

void MVDocumentViewController::progressRange(GXPDFProgress *progress)
{
    const GXPDFRange range = progress->progressRange();
    progressWnd()->setMaxValue(double(range.location + range.length));
    progressWnd()->setMinValue(double(range.location));
}

void MVDocumentViewController::progressValue(GXPDFProgress *progress)
{
    MVProgressWindowController *sheet = progressWnd();
    const double value = std::round(progress->progressValue());
    if (value <= sheet->progressValue())
        return;
    sheet->setProgressValue(value);
    const GXPDFRange range = progress->progressRange();
    if (value >= double(range.location + range.length)) {
        sheet->setProgressValue(sheet->maxValue());
        sheet->endSheetInSafelyWay();
        auto &center = cocoa::NotificationCenter::defaultCenter();
        center.removeObserver(this, GXPDFProgressValueNotification, progress);
        center.removeObserver(this, GXPDFProgressRangeNotification, progress);
    }
}
