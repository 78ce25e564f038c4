/*
 * Runs the find bar of a document view: it slides in and out, counts the hits of a text page by
 * page in a worker thread and steps through them. A search starts when editing ends, waits in a
 * nested event loop that drops user input, and finishes when the thread posts its counts to
 * searchComplete on the main thread. m_statisticsArray holds the hits per page, and
 * m_focusPageIndex with m_focusRectIndex names the current hit, both -1 when there is none.
 * m_searchNumber marks each search, so the late answer of a cancelled one is ignored. The
 * document, the focus page and the visible area come from the delegate, which is also handed the
 * hit to highlight.
 */
#include "MVFinder.h"

#include "MVFinderDelegate.h"
#include "MVFinderView.h"
#include "MVSpinningIndicator.h"

#include "Controls/MVCustomButton.h"
#include "Controls/MVCustomSegment.h"
#include "localization/MVLocalization.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFTextFinder.h"

#include "controls/ImageNamed.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>

#include <algorithm>
#include <numeric>

namespace {

// In milliseconds and shared by all bars; 0 makes showing, hiding and resizing immediate.
int s_animationDuration = 200;

QImage image(const char *name) { return cocoa::imageNamed(QString::fromLatin1(name)); }

// The button takes no focus, so clicking it does not end editing in the search field and thereby
// start a search. hover and disabled may be null, which leaves that picture unset.
MVCustomButton *imageButton(QWidget *parent, const char *normal, const char *alternate, const char *hover,
                            const char *disabled)
{
    auto *button = new MVCustomButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setBackgroundColor(Qt::transparent);
    button->setImage(image(normal));
    button->setAlternateImage(image(alternate));
    if (hover)
        button->setSlipImage(image(hover));
    if (disabled)
        button->setDisabledImage(image(disabled));
    return button;
}

// A format's "%@" and "%ld" filled in order.
QString fillFormat(const QString &format, const QStringList &values)
{
    // Inserted values are not scanned again, so a value that itself contains %@ stays as it is.
    // The format "%@: %ld" with Page and 3 gives "Page: 3"; once the values run out, the rest of
    // the format is copied unchanged.
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && next < values.size()) {
            if (format.mid(i, 2) == QLatin1String("%@")) {
                out += values[next++];
                // The loop's own increment passes one character of the placeholder, so one more is
                // skipped here and two more for %ld.
                ++i;
                continue;
            }
            if (format.mid(i, 3) == QLatin1String("%ld")) {
                out += values[next++];
                i += 2;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// Events of the user that a running count drops.
bool isUserInput(QEvent::Type type)
{
    // Close and shortcut events are in the list, so a window is not closed and no menu shortcut
    // fires while a search waits in its nested loop. Painting, timers and queued calls are not,
    // and the wait depends on them.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

} // namespace

MVFinder::MVFinder(QObject *parent) : cocoa::ViewController(QString(), parent) {}

MVFinder::~MVFinder()
{
    // The thread posts to this object: it ends before the object does.
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
    // simulateRunModal may still be waiting further down the stack; its loop is told to end, and
    // its guarded pointer then keeps it off the deleted object.
    if (m_modalLoop)
        m_modalLoop->quit();
    qApp->removeEventFilter(this);
}

std::unique_ptr<MVFinder> MVFinder::finder()
{
    auto finder = std::make_unique<MVFinder>();
    // Its widgets are made when it is first shown or asked for: a
    // document's first page does not wait for a bar nobody opened.
    finder->initWithNibName(QStringLiteral("MVFinder"));
    return finder;
}

void MVFinder::setAnimationDuration(int milliseconds) { s_animationDuration = std::max(0, milliseconds); }

QWidget *MVFinder::viewFromNib(const QString &)
{
    m_view = new MVFinderView;
    m_view->setObjectName(QStringLiteral("MVFinder"));
    m_box = new QWidget(m_view);
    m_box->setObjectName(QStringLiteral("box"));
    m_optionButton = imageButton(m_box, "search_up", "search_shou_up", "search_down", nullptr);
    m_optionButton->setGeometry(10, 15, 22, 16);
    m_searchTextField = new QLineEdit(m_box);
    m_searchTextField->setObjectName(QStringLiteral("searchTextField"));
    m_searchTextField->setGeometry(34, 10, 176, 26);
    m_cancelButton = imageButton(m_box, "search_delete_up", "search_delete_down", "search_delete_on",
                                 "search_delete_dis");
    m_cancelButton->setGeometry(214, 15, 16, 16);
    m_progressIndicator = new MVSpinningIndicator(m_box);
    // The spinner shares the cancel button's place: search() hides the button and shows the
    // spinner, and searchComplete swaps them back.
    m_progressIndicator->setGeometry(m_cancelButton->geometry());
    m_searchSegment = new MVCustomSegment(m_box);
    m_searchSegment->setFocusPolicy(Qt::NoFocus);
    m_searchSegment->setGeometry(236, 10, 56, 26);
    m_closeButton = imageButton(m_box, "search_pack_on", "search_pack_down", nullptr, nullptr);
    m_closeButton->setGeometry(300, 14, 18, 18);
    m_infoLabel = new QLabel(m_box);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setGeometry(12, 46, 300, 20);
    m_pageProgress = new QProgressBar(m_box);
    m_pageProgress->setObjectName(QStringLiteral("pageProgress"));
    m_pageProgress->setTextVisible(false);
    m_pageProgress->setGeometry(36, 39, 172, 5);
    m_pageProgress->hide();
    m_pageProgressTimer = new QTimer(this);
    // While a search runs, the display polls the thread's page counter ten times a second instead
    // of being notified for each page.
    m_pageProgressTimer->setInterval(100);
    connect(m_pageProgressTimer, &QTimer::timeout, this, [this] { showPageProgress(); });
    return m_view;
}

void MVFinder::viewDidLoad()
{
    m_isShowing = m_isAnimation = m_isCaseSensitive = m_isSearching = m_isExpanding = false;
    m_focusPageIndex = m_focusRectIndex = -1;
    m_statisticsArray.clear();
    // The bar starts collapsed; layoutBox takes the inner box's size from the view, so the view is
    // sized first.
    m_view->resize(m_collapseSize.toSize());
    layoutBox();
    initMenu();
    initButtons();
    initNotifications();
    m_view->hide();
}

// The box is in no layout: whatever resizes m_view has to call this afterwards, or the contents
// keep the old size. A view of 320 by 80 gives a box of 310 by 70 at 5, 5.
void MVFinder::layoutBox()
{
    if (m_view)
        m_box->setGeometry(QRect(QPoint(5, 5), m_view->size() - QSize(10, 10)));
}

void MVFinder::initMenu()
{
    m_optionMenu = new QMenu(getLocalizedString(QStringLiteral("Option")), m_view);
    QFont font = m_optionMenu->font();
    font.setPointSize(10);
    m_optionMenu->setFont(font);
    m_caseSensitiveItem = m_optionMenu->addAction(QIcon(QPixmap::fromImage(image("search_case"))),
                                                  getLocalizedString(QStringLiteral("Case Sensitive")));
    m_caseSensitiveItem->setCheckable(true);
    connect(m_caseSensitiveItem, &QAction::triggered, this, [this] { clickCaseSensitiveMenuItem(); });
}

void MVFinder::initButtons()
{
    m_searchSegment->setSegmentCount(2);
    // Momentary segments act as two push buttons: 0 steps back and 1 steps forward, as
    // clickSearchSegment reads them.
    m_searchSegment->setTrackingMode(cocoa::SegmentedControl::Momentary);
    m_searchSegment->setFullFrameStyle(true);
    m_searchSegment->setBackgroundColor(Qt::transparent);
    m_searchSegment->setImageForSegment(image("search_upon_on"), 0);
    m_searchSegment->setAlternateImageForSegment(image("search_upon_down"), 0);
    m_searchSegment->setDisabledImageForSegment(image("search_upon_dis"), 0);
    m_searchSegment->setImageForSegment(image("search_under_on"), 1);
    m_searchSegment->setAlternateImageForSegment(image("search_under_down"), 1);
    m_searchSegment->setDisabledImageForSegment(image("search_under_dis"), 1);
    // The enabled state is more than looks: canFindPrevious and canFindNext answer from it, so
    // both start off.
    m_searchSegment->setEnabledForSegment(false, 0);
    m_searchSegment->setEnabledForSegment(false, 1);
    m_progressIndicator->hide();
    m_cancelButton->hide();
    m_infoLabel->hide();
    m_searchTextField->setPlaceholderText(getLocalizedString(QStringLiteral("Search")));
    connect(m_optionButton, &cocoa::Button::action, this, [this] { clickOptionButton(); });
    connect(m_cancelButton, &cocoa::Button::action, this, [this] { clickCancelButton(); });
    connect(m_closeButton, &cocoa::Button::action, this, [this] { clickCloseButton(); });
    connect(m_searchSegment, &cocoa::SegmentedControl::action, this, [this] { clickSearchSegment(); });
}

void MVFinder::initNotifications()
{
    // textChanged also fires for changes made by code, which is why clear() and
    // clickCancelButton() block the field's signals.
    connect(m_searchTextField, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });
    connect(m_searchTextField, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
}

// Showing and hiding.

void MVFinder::showIsAnimation(QWidget *parent, bool animation)
{
    // A bar already showing stays as it is. The call of view() has the widgets made if this is the
    // first use.
    if (m_isShowing || !parent || !view())
        return;
    // Besides dropping old results this collapses the bar, at once if it is hidden, so the width
    // read below is then the collapsed one.
    clear();
    // The parent's resizes are watched to keep the bar at its right edge, so the filter moves
    // along with the bar from the old parent to the new one.
    if (m_view->parentWidget() != parent) {
        if (QWidget *old = m_view->parentWidget())
            old->removeEventFilter(this);
        m_view->setParent(parent);
        parent->installEventFilter(this);
    }
    const int w = m_view->width(), h = m_view->height();
    m_box->show();
    // Qt's y grows downward: 5 points under the parent's top edge, 10 left
    // of its right edge.
    const int x = parent->width() - w - 10;
    const int y = 5;
    m_view->show();
    m_view->raise();
    if (animation && s_animationDuration > 0) {
        // No start value is given below, so the slide begins at this position, just above the
        // parent's top edge.
        m_view->move(x, -h);
        auto *slide = new QPropertyAnimation(m_view, "pos", m_view);
        slide->setDuration(s_animationDuration);
        slide->setEndValue(QPoint(x, y));
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_view->move(x, y);
    }
    m_isShowing = true;
    // Remembered beyond this call: hide() and resizeTo() animate only if the bar was shown with
    // animation.
    m_isAnimation = animation;
    if (m_delegate)
        m_delegate->finderShow(this, animation);
    m_searchTextField->setFocus(Qt::OtherFocusReason);
}

void MVFinder::hide()
{
    if (!m_isShowing || !m_view)
        return;
    // Also cancels a running search and ends its wait, before the bar goes away.
    clear();
    // The contents go first, so an empty bar shrinks; showIsAnimation shows the box again.
    m_box->hide();
    QWidget *parent = m_view->parentWidget();
    if (m_isAnimation && s_animationDuration > 0 && parent) {
        auto *shrink = new QPropertyAnimation(m_view, "geometry", m_view);
        shrink->setDuration(s_animationDuration);
        // The width goes to 0 at the place of the bar's right edge, 10 points from the parent's,
        // so the bar closes towards the right.
        shrink->setEndValue(QRect(parent->width() - 10, m_view->y(), 0, m_view->height()));
        QPointer<MVFinderView> view = m_view;
        const QSize collapsed = m_collapseSize.toSize();
        connect(shrink, &QPropertyAnimation::finished, this, [this, view, collapsed] {
            // A show during the animation keeps the bar.
            if (view && !m_isShowing) {
                view->hide();
                // The animation has left the width at 0; the next show reads the width to place
                // the bar, so it is restored here.
                view->resize(collapsed);
                layoutBox();
            }
        });
        shrink->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_view->hide();
    }
    // Cleared while the shrinking still runs: the finished handler above tests this flag to tell
    // whether the bar was shown again meanwhile.
    m_isShowing = false;
    if (m_delegate)
        m_delegate->finderHide(this, m_isAnimation);
}

// Serves two installations: on the application during a search, where it drops user input, and on
// the parent widget, where it follows resizes.
bool MVFinder::eventFilter(QObject *watched, QEvent *event)
{
    if (m_modalLoop && isUserInput(event->type())) {
        // Escape stops the count, as the close button does.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && m_isShowing) {
            clickCloseButton();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // With the filter on the application, the event may be meant for any widget; global
            // coordinates tell whether the release lies on the close button.
            const QPoint at = m_closeButton->mapFromGlobal(mouse->globalPosition()).toPoint();
            if (mouse->button() == Qt::LeftButton && m_isShowing && m_closeButton->isVisible() &&
                m_closeButton->rect().contains(at)) {
                // The button never gets the event itself, so its pressed look is painted by hand
                // before the bar closes.
                m_closeButton->setDown(true);
                m_closeButton->repaint();
                m_closeButton->setDown(false);
                clickCloseButton();
            }
        }
        return true;
    }
    // The bar keeps its distance from the parent's right edge.
    if (m_view && watched == m_view->parentWidget() && event->type() == QEvent::Resize)
        m_view->move(m_view->parentWidget()->width() - m_view->width() - 10, m_view->y());
    return cocoa::ViewController::eventFilter(watched, event);
}

// Expanding and collapsing.

void MVFinder::expand() { resizeTo(m_expandSize, true); }

void MVFinder::collapse() { resizeTo(m_collapseSize, false); }

// Common path of expand and collapse. A bar already at the target size returns at once, so the
// delegate hears finderClear only when a collapse has really changed the size.
void MVFinder::resizeTo(const QSizeF &target, bool expanding)
{
    if (!m_view || QSizeF(m_view->size()) == target)
        return;
    // The label is hidden before the bar gets smaller and shown only once it has grown, so it is
    // not cut off on the way.
    if (!expanding)
        m_infoLabel->hide();
    m_isExpanding = expanding;
    // Moves the bar up if it would come closer than 5 points to the parent's bottom edge. At y 30
    // with a target 80 high in a parent 100 high, 110 exceeds 95 and y becomes 15.
    int y = m_view->y();
    if (QWidget *parent = m_view->parentWidget(); parent && y + target.height() > parent->height() - 5)
        y = int(parent->height() - target.height() - 5);
    const QRect frame(QPoint(m_view->x(), y), target.toSize());
    const auto finished = [this, expanding] {
        layoutBox();
        if (expanding)
            m_infoLabel->show();
        else if (m_delegate)
            m_delegate->finderClear(this, m_isAnimation);
    };
    // A bar that is not visible is resized at once; both ways end in the same finished step.
    if (m_isAnimation && s_animationDuration > 0 && m_view->isVisible()) {
        auto *animation = new QPropertyAnimation(m_view, "geometry", m_view);
        animation->setDuration(s_animationDuration);
        animation->setEndValue(frame);
        connect(animation, &QPropertyAnimation::valueChanged, this, [this] { layoutBox(); });
        connect(animation, &QPropertyAnimation::finished, this, finished);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_view->setGeometry(frame);
        finished();
    }
}

// Results.

qint64 MVFinder::total() const { return std::accumulate(m_statisticsArray.cbegin(), m_statisticsArray.cend(), qint64(0)); }

// The place of a hit among all hits, counted from 1, with 0 for no focus. With counts 3, 0, 2,
// page index 2 and hit index 1 give 3 + 0 + 1 + 1 = 5, the last one.
qint64 MVFinder::ordinal(qint64 pageIndex, qint64 rectIndex) const
{
    if (pageIndex < 0 || rectIndex < 0)
        return 0;
    // The clamp keeps the sum inside the list when the page index lies beyond it.
    const qint64 before = std::accumulate(m_statisticsArray.cbegin(),
                                          m_statisticsArray.cbegin() + std::min(pageIndex, m_statisticsArray.size()),
                                          qint64(0));
    return before + rectIndex + 1;
}

// The first page with hits at or after index, else the first from the start, else -1. With counts
// 3, 0, 0 an index of 1 wraps round to 0; a negative index begins at the start.
qint64 MVFinder::correctFocusIndex(qint64 index) const
{
    const qint64 count = m_statisticsArray.size();
    if (index >= 0)
        for (qint64 i = index; i < count; ++i)
            if (m_statisticsArray[i] > 0)
                return i;
    for (qint64 i = 0; i < count; ++i)
        if (m_statisticsArray[i] > 0)
            return i;
    return -1;
}

// Turns the 0-based indexes into the numbers shown. With counts 3, 0, 2, page index 2 and hit
// index 0 read page 3, result 4/5; a negative index shows zeros throughout.
void MVFinder::setInfoLabelValueRectIndex(qint64 pageIndex, qint64 rectIndex)
{
    if (!m_view)
        return;
    const bool none = pageIndex < 0 || rectIndex < 0;
    m_infoLabel->setText(fillFormat(getLocalizedString(QStringLiteral("%@: %ld     %@%ld/%ld")),
                                    {getLocalizedString(QStringLiteral("Page")),
                                     QString::number(none ? 0 : pageIndex + 1),
                                     getLocalizedString(QStringLiteral("Result: ")),
                                     QString::number(none ? 0 : ordinal(pageIndex, rectIndex)),
                                     QString::number(none ? 0 : total())}));
}

// Stepping does not wrap: previous needs a hit before the current one and next a hit after it.
// Without hits both numbers are 0 and both segments go off.
void MVFinder::updateSearchSegmentStatus()
{
    if (!m_view)
        return;
    const qint64 o = ordinal(m_focusPageIndex, m_focusRectIndex), n = total();
    m_searchSegment->setEnabledForSegment(o > 1, 0);
    m_searchSegment->setEnabledForSegment(o < n, 1);
    m_searchSegment->update();
}

// Answered from the segment, so any change of results has to update the segments too. Before the
// widgets exist the answer is false.
bool MVFinder::canFindNext() const { return m_searchSegment && m_searchSegment->isEnabledForSegment(1); }

bool MVFinder::canFindPrevious() const { return m_searchSegment && m_searchSegment->isEnabledForSegment(0); }

// Looks the hit up in the page's own text finder, so it depends on the results the search left
// there. A missing document, page or finder, or a location beyond the list, gives a null
// rectangle.
QRectF MVFinder::rectOfHit(qint64 pageIndex, qint64 rectIndex) const
{
    const auto document = m_delegate ? m_delegate->document(const_cast<MVFinder *>(this)) : nullptr;
    const auto page = document ? document->pageManager()->pageAtIndex(pageIndex) : nullptr;
    const auto finder = page ? page->textFinder() : nullptr;
    if (!finder)
        return QRectF();
    // A hit over two lines has two rectangles: the first stands for it.
    const GXPDFRange range = finder->highlightRangeAtIndex(rectIndex);
    return finder->currentAllFindRects().value(qsizetype(range.location));
}

void MVFinder::searchComplete(quint64 number, bool success, const QList<qint64> &counts)
{
    // An older search's answer (one that was cancelled) is not ours.
    if (number != m_searchNumber || !m_view)
        return;
    // Cleared before the loop is told to quit, because simulateRunModal tests it afterwards to
    // decide whether an outer wait ends as well.
    m_isSearching = false;
    if (m_modalLoop)
        m_modalLoop->quit();
    m_progressIndicator->stopAnimation();
    m_progressIndicator->hide();
    endPageProgress();
    if (!success) {
        // Nothing half-counted stays: no counts, no focus, no steps.
        m_cancelButton->show();
        m_statisticsArray.clear();
        m_focusPageIndex = m_focusRectIndex = -1;
        m_searchSegment->setEnabledForSegment(false, 0);
        m_searchSegment->setEnabledForSegment(false, 1);
        return;
    }
    m_statisticsArray = counts;
    // Marks this text as counted: controlTextDidEndEditing does not search for it again, and
    // controlTextDidChange knows there are results to drop.
    m_lastSearchString = m_searchTextField->text();
    // The document may have gone while the thread was counting; the bar then returns to its empty
    // state.
    if (!m_delegate || !m_delegate->document(this)) {
        clear();
        return;
    }
    // Set here as well, since expand() returns before setting it when the bar already has its
    // expanded size.
    m_isExpanding = true;
    const qint64 p = correctFocusIndex(m_delegate->indexOfFocusPage(this));
    if (p < 0) {
        setInfoLabelValueRectIndex(-1, -1);
        m_focusPageIndex = m_focusRectIndex = -1;
    } else {
        // Picks the first hit lying wholly inside the visible part of the page, so one already on
        // screen is preferred. If there is none, k stays 0, which exists because correctFocusIndex
        // returned a page with hits.
        const QRectF visible = m_delegate->visibleRectOfPagePageIndex(this, p);
        qint64 k = 0;
        if (!visible.isNull())
            for (qint64 i = 0; i < m_statisticsArray[p]; ++i)
                if (const QRectF hit = rectOfHit(p, i); !hit.isNull() && visible.contains(hit)) {
                    k = i;
                    break;
                }
        setInfoLabelValueRectIndex(p, k);
        m_focusPageIndex = p;
        m_focusRectIndex = k;
        m_delegate->finderPageIndexHighlightRect(this, p, rectOfHit(p, k));
    }
    m_cancelButton->show();
    updateSearchSegmentStatus();
    expand();
}

// Stepping.

void MVFinder::findNext()
{
    // Moves on within the page while hits remain, else to the first hit of the next page that has
    // one. With counts 3, 0, 2, the step from page 0, hit 2 skips page 1 and reaches page 2, hit
    // 0.
    if (!m_delegate || !m_delegate->document(this) || !canFindNext())
        return;
    const qint64 p = m_focusPageIndex, count = m_statisticsArray.size();
    if (p < 0 || p >= count)
        return;
    if (m_focusRectIndex + 1 < m_statisticsArray[p]) {
        ++m_focusRectIndex;
    } else {
        for (qint64 q = p + 1; q < count; ++q)
            if (m_statisticsArray[q] > 0) {
                m_focusPageIndex = q;
                m_focusRectIndex = 0;
                break;
            }
    }
    setInfoLabelValueRectIndex(m_focusPageIndex, m_focusRectIndex);
    m_delegate->finderPageIndexHighlightRect(this, m_focusPageIndex, rectOfHit(m_focusPageIndex, m_focusRectIndex));
    updateSearchSegmentStatus();
}

// The mirror of findNext: leaving a page backwards lands on the last hit of the nearest earlier
// page with hits. With counts 3, 0, 2, page 2, hit 0 steps to page 0, hit 2.
void MVFinder::findPrevious()
{
    if (!m_delegate || !m_delegate->document(this) || !canFindPrevious())
        return;
    const qint64 p = m_focusPageIndex;
    if (p < 0 || p >= m_statisticsArray.size())
        return;
    if (m_focusRectIndex > 0) {
        --m_focusRectIndex;
    } else {
        for (qint64 q = p - 1; q >= 0; --q)
            if (m_statisticsArray[q] > 0) {
                m_focusPageIndex = q;
                m_focusRectIndex = m_statisticsArray[q] - 1;
                break;
            }
    }
    setInfoLabelValueRectIndex(m_focusPageIndex, m_focusRectIndex);
    m_delegate->finderPageIndexHighlightRect(this, m_focusPageIndex, rectOfHit(m_focusPageIndex, m_focusRectIndex));
    updateSearchSegmentStatus();
}

// Follows the reader to another page: if that page has hits, the label and segments move to its
// first one, so the next step starts from there. The delegate is not asked to highlight anything.
void MVFinder::refresh()
{
    if (!isExpanding() || !m_delegate)
        return;
    const auto document = m_delegate->document(this);
    if (!document)
        return;
    const qint64 q = m_delegate->indexOfFocusPage(this);
    // Staying on the focused page returns here, which keeps the position reached within it.
    if (q == m_focusPageIndex || q < 0 || q >= m_statisticsArray.size() || m_statisticsArray[q] <= 0)
        return;
    const auto page = document->pageManager()->pageAtIndex(q);
    const auto finder = page ? page->textFinder() : nullptr;
    // Without rectangles in the page's finder there is nothing to focus on, so the former focus
    // stays.
    if (!finder || finder->currentAllFindRects().isEmpty())
        return;
    m_focusPageIndex = q;
    m_focusRectIndex = 0;
    setInfoLabelValueRectIndex(q, 0);
    updateSearchSegmentStatus();
}

// Resetting.

void MVFinder::cancelThread()
{
    // The thread is asked to stop; whatever it still answers is dropped.
    m_thread.request_stop();
    // A stop request cannot recall an answer already posted; with the number raised,
    // searchComplete drops it.
    ++m_searchNumber;
}

// Back to an empty, collapsed bar, for showing, hiding and a lost document. A running search is
// cancelled and its nested loop ended, which lets the waiting search() return.
void MVFinder::clear()
{
    if (!m_view)
        return;
    if (m_isSearching)
        cancelThread();
    m_isSearching = false;
    if (m_modalLoop)
        m_modalLoop->quit();
    m_focusPageIndex = m_focusRectIndex = -1;
    {
        // Unblocked, clearing the text would run controlTextDidChange, and so dropResults, in the
        // middle of this reset.
        const QSignalBlocker quiet(m_searchTextField);
        m_searchTextField->clear();
    }
    m_statisticsArray.clear();
    m_progressIndicator->stopAnimation();
    m_progressIndicator->hide();
    endPageProgress();
    m_cancelButton->hide();
    m_searchSegment->setEnabledForSegment(false, 0);
    m_searchSegment->setEnabledForSegment(false, 1);
    collapse();
}

// Takes the results off show but keeps the typed text and the counts; stepping is prevented by the
// disabled segments. Forgetting the last string lets the same text be searched again.
void MVFinder::dropResults()
{
    m_cancelButton->hide();
    m_searchSegment->setEnabledForSegment(false, 0);
    m_searchSegment->setEnabledForSegment(false, 1);
    m_lastSearchString = QString();
    collapse();
}

// Actions.

void MVFinder::clickOptionButton()
{
    // The geometry is in the coordinates of the button's parent, so the parent maps it to the
    // screen; the menu opens just below the button.
    const QRect frame = m_optionButton->geometry();
    m_optionMenu->popup(m_optionButton->parentWidget()->mapToGlobal(QPoint(frame.x(), frame.bottom() + 4)));
}

void MVFinder::clickCancelButton()
{
    {
        // Blocked so that the results are dropped once, by the call below, and not also through
        // textChanged.
        const QSignalBlocker quiet(m_searchTextField);
        m_searchTextField->clear();
    }
    dropResults();
}

void MVFinder::clickSearchSegment()
{
    if (m_searchSegment->selectedSegment() == 0)
        findPrevious();
    else
        findNext();
}

void MVFinder::clickCloseButton() { hide(); }

void MVFinder::clickCaseSensitiveMenuItem()
{
    // The member decides which case rule is used; the menu item, already toggled by the click, is
    // merely brought in line with it.
    m_isCaseSensitive = !m_isCaseSensitive;
    {
        const QSignalBlocker quiet(m_caseSensitiveItem);
        m_caseSensitiveItem->setChecked(m_isCaseSensitive);
    }
    // The counts on show were made under the other case rule; the text stays and can be searched
    // again.
    if (isExpanding())
        dropResults();
}

void MVFinder::controlTextDidChange()
{
    // Before a first search there is nothing to drop. After one, the first change drops the
    // results and empties m_lastSearchString, so further typing returns here.
    if (!m_searchTextField->text().isEmpty() && m_lastSearchString.isEmpty())
        return;
    dropResults();
}

void MVFinder::controlTextDidEndEditing()
{
    const QString text = m_searchTextField->text();
    // editingFinished comes both on Return and when the focus leaves; the comparison keeps an
    // already counted text from being counted again.
    if (!text.isEmpty() && text != m_lastSearchString)
        search();
}

// Searching.

void MVFinder::search()
{
    // Starts a count of the field's text and returns only when the wait at the end is over, so a
    // caller must expect other events to have run meanwhile.
    if (!m_view || !m_delegate)
        return;
    const auto document = m_delegate->document(this);
    const QString text = m_searchTextField->text();
    if (!document || text.isEmpty())
        return;
    m_cancelButton->hide();
    m_progressIndicator->setGeometry(m_cancelButton->geometry());
    m_progressIndicator->show();
    m_progressIndicator->startAnimation();
    m_isSearching = true;
    // Raises m_searchNumber before the job copies it, so this job's number differs from that of
    // the search it replaces.
    cancelThread();
    // The thread works on what is there now: the text, the case flag and
    // the pages (held, so a page deleted meanwhile stays alive for it).
    Job job;
    job.number = m_searchNumber;
    // Copies the characters, so the thread shares no string data with the field.
    job.text = QString(text.constData(), text.size());
    job.matchCase = m_isCaseSensitive;
    job.pages = document->pageManager()->pages();
    // The previous thread stops and is joined (at most a page away) before
    // the count of pages starts again.
    m_thread = std::jthread();
    m_pagesSearched = 0;
    m_pagesToSearch = job.pages.size();
    // Called once directly, so the display does not wait for the timer's first tick.
    showPageProgress();
    m_pageProgressTimer->start();
    m_thread = std::jthread([this, job = std::move(job)](std::stop_token stop) mutable {
        doSearchThread(stop, std::move(job));
    });
    simulateRunModal();
}

// The thread's side. It adds one entry per page, 0 for a null or failed one, so a position in
// counts is a page index. Of the bar's state it touches only the atomic page counter; the result
// travels by a queued call.
void MVFinder::doSearchThread(std::stop_token stop, Job job)
{
    QList<qint64> counts;
    counts.reserve(job.pages.size());
    bool success = true;
    bool logged = false;
    for (const auto &page : job.pages) {
        if (stop.stop_requested()) {
            success = false;
            break;
        }
        qint64 hits = 0;
        if (page) {
            // Released before it is asked for again, so the count does not go on with the finder
            // of an earlier search.
            page->releaseTextFinder();
            const auto finder = page->textFinder();
            if (finder && finder->findStartMatchCaseMatchWholeWordStartIndex(job.text, job.matchCase, false, 0)) {
                // The stop is tested at every hit too, so a page with many hits does not hold up
                // the join until its end.
                while (!stop.stop_requested() && finder->findNext())
                    ++hits;
            } else if (!logged) {
                // One unreadable page counts no hits; the others still count.
                qWarning().noquote() << QStringLiteral("pdf page search %1 failed").arg(job.text);
                // One message per search is enough; later failures on other pages stay silent.
                logged = true;
            }
        }
        counts << hits;
        // Relaxed order will do: the number feeds just the progress display, and no other data is
        // read on the strength of it.
        m_pagesSearched.fetch_add(1, std::memory_order_relaxed);
    }
    // A stop during the last page leaves the loop in the normal way with too small a count; this
    // second test marks the answer as failed.
    if (stop.stop_requested())
        success = false;
    // The pages go back with the answer: the last reference to one is
    // dropped on the main thread.
    QMetaObject::invokeMethod(
        this,
        [this, number = job.number, success, counts = std::move(counts), pages = std::move(job.pages)] {
            searchComplete(number, success, counts);
        },
        Qt::QueuedConnection);
}

void MVFinder::showPageProgress()
{
    // A tick that comes when no search is running stops the timer itself.
    if (!m_isSearching) {
        endPageProgress();
        return;
    }
    // Clamped, so the bar stays within its range. With 37 of 200 pages done it stands at 185 of
    // 1000, and the text names page 38, the one being searched; after the last page the text stays
    // at 200.
    const qint64 done = std::min(m_pagesSearched.load(std::memory_order_relaxed), m_pagesToSearch);
    // The bar counts in steps of a thousandth: any page count fits its range.
    const int steps = m_pagesToSearch > 0 ? int(done * 1000 / m_pagesToSearch) : 0;
    m_pageProgress->setRange(0, 1000);
    m_pageProgress->setValue(steps);
    const QString text = fillFormat(getLocalizedString(QStringLiteral("Searching page %ld of %ld")),
                                    {QString::number(std::min(done + 1, m_pagesToSearch)),
                                     QString::number(m_pagesToSearch)});
    m_pageProgress->setToolTip(text);
    m_pageProgress->setAccessibleName(text);
    m_pageProgress->show();
}

void MVFinder::endPageProgress()
{
    if (m_pageProgressTimer)
        m_pageProgressTimer->stop();
    if (m_pageProgress)
        m_pageProgress->hide();
}

// Holds search() in a nested event loop, so the main thread still paints, runs the progress timer
// and takes the thread's answer while the filter on the application drops user input.
void MVFinder::simulateRunModal()
{
    if (!m_isSearching)
        return;
    // A search started while another waits (pages changed meanwhile) waits
    // inside it; ending, it ends the outer wait too.
    const QPointer<QEventLoop> outer = m_modalLoop;
    QEventLoop loop;
    m_modalLoop = &loop;
    qApp->installEventFilter(this);
    QPointer<MVFinder> self(this);
    // The answer is a queued call, so even a count that ends at once is delivered inside this loop
    // and quits it.
    loop.exec();
    // Events run inside the loop may have deleted the finder; from there on no member may be
    // touched.
    if (!self)
        return;
    m_modalLoop = outer;
    if (outer) {
        // If a search is still running, the outer loop goes on waiting for it.
        if (!m_isSearching)
            outer->quit();
    } else {
        // Just the outermost wait removes the filter; taken off by an inner one, user input would
        // get through while the outer still waits.
        qApp->removeEventFilter(this);
    }
}

#include "moc_MVFinder.cpp"
