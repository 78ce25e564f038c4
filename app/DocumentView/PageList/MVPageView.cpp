#include "MVPageView.h"

#include "Forms/MVFieldBaseView.h"

#include "Annotations/MVAnnotBaseView.h"
#include "EditMode/MVParagraphsManager.h"

#include "MVPageListView.h"
#include "MVPageRenderQueue.h"
#include "MVPageViewDelegate.h"
#include "Shell/MVStatusCenter.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <utility>

namespace {

constexpr int kBlinkMs = 500;
constexpr double kDoubleClickSeconds = 0.4;

bool inEditMode() { return MVStatusCenter::share()->mainMode() == MVMainModeEdit; }

// The page list view this page view sits in (its events' next stop).
MVPageListView *listViewOf(QWidget *view)
{
    for (QWidget *w = view->parentWidget(); w; w = w->parentWidget())
        if (auto *list = qobject_cast<MVPageListView *>(w))
            return list;
    return nullptr;
}

std::atomic<long> livePageViews{0};

} // namespace

long MVPageView::liveCount() { return livePageViews.load(std::memory_order_relaxed); }

MVPageView::MVPageView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    livePageViews.fetch_add(1, std::memory_order_relaxed);
    setGeometry(frame.toRect());
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_paragraphManager = std::make_shared<MVParagraphsManager>();
}

MVPageView::~MVPageView()
{
    livePageViews.fetch_sub(1, std::memory_order_relaxed);
    leaveAnnotsList();
    leaveFieldsList();
    // Views released for a later deletion go now, while this is still a
    // page view to them.
    qDeleteAll(findChildren<MVAnnotBaseView *>(Qt::FindDirectChildrenOnly));
    stopMouseAnnimation();
    releaseTextInputData();
    if (m_queue) {
        m_queue->cancel(this);
        m_queue->imageBytesChanged(m_imageBytes, 0);
    }
}

void MVPageView::setRenderQueue(MVPageRenderQueue *queue) { m_queue = queue; }

MVPageRenderQueue *MVPageView::renderQueue() const { return m_queue; }

void MVPageView::setPdfPage(const std::shared_ptr<GXPDFPage> &page)
{
    m_pdfPage = page;
    if (m_paragraphManager)
        m_paragraphManager->setPdfPage(page);
}

void MVPageView::setParagraphManager(const std::shared_ptr<MVParagraphsManager> &manager)
{
    m_paragraphManager = manager;
    if (m_paragraphManager)
        m_paragraphManager->setPdfPage(m_pdfPage);
}

void MVPageView::setImageBytes(qint64 bytes)
{
    if (m_queue)
        m_queue->imageBytesChanged(m_imageBytes, bytes);
    m_imageBytes = bytes;
}

void MVPageView::setPageImage(const QImage &image)
{
    if (image.isNull()) {
        // Leaving the visible list or superseded: a queued render is stale.
        if (m_queue) {
            m_queue->cancel(this);
            m_queue->recycle(std::exchange(m_pageImage, QImage()));
        }
        m_pageImage = QImage();
        setImageBytes(0);
        return;
    }
    if (image.cacheKey() == m_pageImage.cacheKey())
        return;
    if (m_queue)
        m_queue->recycle(std::exchange(m_pageImage, QImage()));
    m_pageImage = image;
    setImageBytes(image.sizeInBytes());
    if (m_pdfPage) {
        const QSize shown = m_pdfPage->showRect().size().toSize();
        if (size() != shown)
            resize(shown);
    }
    update();
}

void MVPageView::receivePageImage(const QImage &image, const QRectF &rect, const QSizeF &frameSize)
{
    m_pageImageRect = rect;
    m_imageFrameSize = frameSize;
    setPageImage(image);
}

double MVPageView::renderScale() const
{
    // The pixels per point of what this view paints into (its window's
    // backing store on its screen): drawn 1:1, what reaches the screen is the
    // engine's antialiased raster, neither shrunk nor blown up. Not the
    // window handle's ratio, which some platforms leave at 1 on any screen.
    const double ratio = devicePixelRatioF();
    return ratio > 0 ? ratio : 1.0;
}

QSize MVPageView::renderPixelSize(const QRectF &rect) const
{
    // Whole pixels covering the part; a part of whole points at a whole
    // ratio is exact.
    const double k = renderScale();
    return QSize(int(std::ceil(k * rect.width() - 1e-6)), int(std::ceil(k * rect.height() - 1e-6)));
}

const QWidget *MVPageView::scrollViewport() const
{
    const QWidget *container = parentWidget();
    return container ? container->parentWidget() : nullptr;
}

bool MVPageView::rendersWhole(const QRectF &shown) const
{
    const QWidget *viewport = scrollViewport();
    const QSizeF u = viewport ? QSizeF(viewport->size()) : shown.size();
    return shown.width() < 2 * u.width() && shown.height() < 2 * u.height();
}

QRectF MVPageView::visibleRect() const
{
    const QWidget *container = parentWidget();
    const QWidget *viewport = scrollViewport();
    if (!viewport)
        return QRectF(rect());
    const QRectF shown(QPointF(-container->pos()), QSizeF(viewport->size()));
    const QRectF frame(geometry());
    return shown.intersected(frame).translated(-frame.topLeft());
}

void MVPageView::updateImageToDisplay()
{
    if (!m_pdfPage || !m_queue)
        return;
    const QRectF s = m_pdfPage->showRect();
    const double k = renderScale();
    bool whole = rendersWhole(s);
    // A whole page that would pass the budget renders only its visible part.
    if (whole && m_queue->bytesHeld() - m_imageBytes + qint64(k * s.width()) * qint64(k * s.height()) * 4 >
                     m_queue->budget())
        whole = false;
    renderPage(whole ? QRectF(rect()) : visibleRect());
}

void MVPageView::updateImageToDisplayWithStepping()
{
    if (!m_pdfPage || !m_queue)
        return;
    const QRectF s = m_pdfPage->showRect();
    const QRectF bounds(rect());
    const bool whole = rendersWhole(s);
    const QRectF wanted = whole ? bounds : visibleRect().intersected(bounds);
    const QSize pixels = renderPixelSize(wanted);
    // The current image, or the render on its way, already covers it.
    if (!m_pageImage.isNull() && m_pageImageRect == (whole ? s : wanted) && m_pageImage.size() == pixels)
        return;
    if (m_queue->hasJobFor(this, wanted, pixels))
        return;
    updateImageToDisplay();
}

void MVPageView::renderPage(const QRectF &requested)
{
    const QRectF r = requested.intersected(QRectF(rect()));
    if (r.width() <= 0 || r.height() <= 0 || !m_pdfPage || !m_queue)
        return;
    const double k = renderScale();
    const QRectF s = m_pdfPage->showRect();
    MVPageRenderQueue::Request request;
    request.page = nsVellum::Ref<nsVellum::IPDFDocPage>::retain(m_pdfPage->pdfPageObject());
    request.contentKind = m_pdfPage->pdfDocument() ? m_pdfPage->pdfDocument()->renderContentKind() : 5;
    // Part r of the page at k times its display size lands at the origin.
    // The page is drawn at exactly the zoom, as the engine alone would draw
    // it, not stretched to the frame's whole points: stretched by a part of
    // a pixel, every line of text would fall between the pixels differently.
    const QSize basis(int(k * s.width()), int(k * s.height()));
    QTransform matrix = m_pdfPage->displayMatrixRotate(QRectF(s.topLeft(), QSizeF(basis)), 0);
    const QSizeF exact = exactShowSize();
    if (!basis.isEmpty() && exact.isValid())
        matrix *= QTransform::fromScale(k * exact.width() / basis.width(), k * exact.height() / basis.height());
    request.matrix = matrix * QTransform::fromTranslate(-k * r.x(), -k * r.y());
    request.pixelSize = renderPixelSize(r);
    request.devicePixelRatio = k;
    request.rect = r;
    request.frameSize = QSizeF(size());
    if (request.pixelSize.isEmpty() || !request.page)
        return;
    request.skippedWidgets = fieldWidgetsDrawnByViews();
    m_renderedSkippedWidgets = request.skippedWidgets;
    m_queue->submit(this, std::move(request));
}

QSizeF MVPageView::exactShowSize() const
{
    // The crop box turned by the rotation at the zoom, before showRect
    // rounds it; off by more than the rounding, showRect's own size holds.
    const QRectF shown = m_pdfPage->showRect();
    const GXPDFDocument *document = m_pdfPage->pdfDocument();
    if (!document)
        return shown.size();
    const QRectF crop = m_pdfPage->cropBox();
    QSizeF exact = crop.size() * document->scale();
    if (m_pdfPage->rotate() % 180 != 0)
        exact.transpose();
    if (std::abs(exact.width() - shown.width()) > 1 || std::abs(exact.height() - shown.height()) > 1)
        return shown.size();
    return exact;
}

QRectF MVPageView::imageTarget() const
{
    QRectF target = m_pageImageRect;
    // Until the render at the new size arrives, the last image is drawn
    // scaled into the frame.
    if (m_imageFrameSize.isValid() && m_imageFrameSize != QSizeF(size())) {
        const double sx = width() / m_imageFrameSize.width(), sy = height() / m_imageFrameSize.height();
        target = QRectF(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
    }
    return target;
}

void MVPageView::drawPageImage(QPainter &p) const
{
    if (m_pageImage.isNull())
        return;
    const QRectF target = imageTarget();
    // The render for this size at the screen's ratio lands on the screen's
    // pixels one to one. Any other (the last zoom's while the new one is on
    // its way, or one made for another screen) is scaled smoothly.
    const bool exact = m_imageFrameSize == QSizeF(size())
                       && qFuzzyCompare(m_pageImage.devicePixelRatio(), p.device()->devicePixelRatioF());
    if (exact) {
        p.drawImage(target.topLeft(), m_pageImage);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_pageImage);
    p.restore();
}

void MVPageView::paintEvent(QPaintEvent *event)
{
    if (m_delegate && !m_delegate->isVisibleView(this))
        return;
    const QRectF dirty(event->rect());
    if (m_delegate)
        m_delegate->willDrawRectRect(this, dirty);
    QPainter p(this);
    m_currentPainter = &p;
    const QRectF target = m_pageImage.isNull() ? QRectF() : imageTarget();
    // An opaque image over the whole page hides the paper beneath it.
    if (!target.contains(rect()) || m_pageImage.hasAlphaChannel())
        p.fillRect(rect(), Qt::white);
    drawPageImage(p);
    if (m_delegate)
        m_delegate->didDrawRectRect(this, dirty);
    if (inEditMode()) {
        drawEditingParagraphShadow(p);
        if (auto hover = m_paragraphManager ? m_paragraphManager->moveDetectedObject() : nullptr)
            drawElementShadow(p, hover);
        drawParagraphShadows(p);
        drawInputMarkedText(p);
    }
    drawTextFind(p);
    m_currentPainter = nullptr;
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

int MVPageView::calcClickCount(QMouseEvent *event)
{
    const double now = double(event->timestamp()) / 1000.0;
    const int own = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    int answer = 1;
    if (own == 1) {
        m_mouseDownCount = 1;
    } else if (m_mouseDownCount == 1 && now - m_mouseDownTime <= kDoubleClickSeconds) {
        answer = 2;
        m_mouseDownCount = 0;
    } else {
        m_mouseDownCount = 1;
    }
    m_mouseDownTime = now;
    return answer;
}

void MVPageView::makeFirstResponder()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void MVPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (m_delegate)
            m_delegate->rightMouseDownEvent(this, event);
        return;
    }
    // The second press of a double click comes twice, as a press and then
    // as a double click: the tracked press only learns its count.
    if (m_tracker && event->type() == QEvent::MouseButtonDblClick) {
        m_clickCount = calcClickCount(event);
        return;
    }
    // A release lost outside the program: the press ends the old gesture.
    if (m_tracker)
        finishTracking(event);
    // A double click that comes after its release (as QTest sends it) is a
    // press and a release in one.
    const bool lateDoubleClick = event->type() == QEvent::MouseButtonDblClick && !m_leftButtonDown;
    // A click on the page beside the fields ends filling the focused one.
    if (!m_selectedFieldViews.isEmpty() && m_selectedFieldViews.first()->isOnPreviewMode()
        && !fieldViewAtPoint(event->position()))
        removeAllSelectedFieldViews();
    makeFirstResponder();
    m_leftButtonDown = true;
    const int counted = calcClickCount(event);
    m_clickCount = lateDoubleClick ? 2 : counted;
    if (m_delegate)
        m_delegate->mouseDownEvent(this, event);
    if (lateDoubleClick)
        m_leftButtonDown = false;
    if (m_tracker) {
        if (lateDoubleClick)
            finishTracking(event);
        return;
    }
    if (MVPageListView *list = listViewOf(this))
        list->handMouseDown(event);
}

bool MVPageView::beginTracking(TrackerDrag dragged, TrackerRelease released)
{
    if (m_tracker)
        return false;
    m_tracker = std::make_unique<Tracker>();
    m_tracker->dragged = std::move(dragged);
    m_tracker->released = std::move(released);
    return true;
}

void MVPageView::afterTracking(std::function<void()> completion)
{
    if (!completion)
        return;
    if (m_tracker)
        m_tracker->completions.append(std::move(completion));
    else
        completion();
}

void MVPageView::finishTracking(QMouseEvent *release)
{
    // Dropped first: the steps may start the next gesture.
    const std::unique_ptr<Tracker> tracker = std::move(m_tracker);
    QPointer<MVPageView> guard(this);
    if (tracker->released)
        tracker->released(release, m_clickCount);
    for (const auto &completion : tracker->completions)
        if (guard)
            completion();
}

void MVPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_leftButtonDown = false;
    if (m_tracker) {
        finishTracking(event);
        return;
    }
    if (m_delegate)
        m_delegate->mouseUpEvent(this, event);
    if (MVPageListView *list = listViewOf(this))
        list->handMouseUp(event);
}

void MVPageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracker && (event->buttons() & Qt::LeftButton)) {
        if (m_tracker->dragged)
            m_tracker->dragged(event);
        return;
    }
    trackAnnotViews(event->position(), event->modifiers());
    if (m_leftButtonDown && (event->buttons() & Qt::LeftButton)) {
        if (m_delegate)
            m_delegate->mouseDraggedEvent(this, event);
        if (MVPageListView *list = listViewOf(this))
            list->handMouseDragged(event);
    } else if (m_delegate) {
        m_delegate->mouseMovedEvent(this, event);
    }
}

void MVPageView::enterEvent(QEnterEvent *event)
{
    QMouseEvent moved(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton,
                      QApplication::mouseButtons(), QApplication::keyboardModifiers());
    if (m_delegate)
        m_delegate->mouseEnteredEvent(this, &moved);
}

void MVPageView::leaveEvent(QEvent *)
{
    const QPointF global = QCursor::pos();
    QMouseEvent moved(QEvent::MouseMove, mapFromGlobal(global), global, Qt::NoButton, QApplication::mouseButtons(),
                      QApplication::keyboardModifiers());
    trackAnnotViews(QPointF(-1e9, -1e9), moved.modifiers());
    if (m_delegate)
        m_delegate->mouseExitedEvent(this, &moved);
}

void MVPageView::keyPressEvent(QKeyEvent *event)
{
    // While an input method composes, keys are its own.
    if (inEditMode() && m_markedLength != 0)
        return;
    if (m_delegate)
        m_delegate->keyDownEvent(this, event);
    // On to the page list view, which scrolls.
    event->ignore();
}

void MVPageView::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

void MVPageView::wheelEvent(QWheelEvent *event)
{
    if (MVPageListView *list = listViewOf(this))
        list->scrollWheel(event);
    // Hover feedback follows the scrolled content.
    QMouseEvent moved(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton,
                      event->buttons(), event->modifiers());
    if (m_delegate)
        m_delegate->mouseMovedEvent(this, &moved);
}

void MVPageView::initCaretView()
{
    if (m_caretView)
        return;
    m_caretView = new QWidget(this);
    m_caretView->setGeometry(0, 0, 0, 0);
    m_caretView->setStyleSheet(QStringLiteral("background: black; border: 1px solid black;"));
    m_caretView->setAttribute(Qt::WA_StyledBackground);
    m_timerCount = 0;
}

void MVPageView::updateCaretPos(const QRectF &rect)
{
    initCaretView();
    if (QRectF(m_caretView->geometry()) != rect)
        m_caretView->setGeometry(rect.toRect());
}

void MVPageView::startMouseAnnimation()
{
    makeFirstResponder();
    stopMouseAnnimation();
    m_isCursorAnimation = true;
    m_timer = new QTimer(this);
    m_timer->setInterval(kBlinkMs);
    connect(m_timer, &QTimer::timeout, this, &MVPageView::mouseAnimation);
    m_timer->start();
    mouseAnimation();
}

void MVPageView::mouseAnimation()
{
    initCaretView();
    if (isActiveWindow() && inEditMode()) {
        m_caretView->setStyleSheet(m_timerCount == 1 ? QStringLiteral("background: black; border: none;")
                                                     : QStringLiteral("background: black; border: 1px solid black;"));
        m_caretView->setVisible(m_timerCount == 0);
        m_timerCount = m_timerCount == 0 ? 1 : 0;
    } else {
        m_caretView->hide();
        m_timerCount = 0;
    }
}

void MVPageView::stopMouseAnnimation()
{
    if (!m_isCursorAnimation)
        return;
    m_isCursorAnimation = false;
    delete m_timer;
    m_timer = nullptr;
    delete m_caretView;
    m_caretView = nullptr;
    m_timerCount = 0;
}

void MVPageView::undo() { if (m_delegate) m_delegate->undo(this); }
void MVPageView::redo() { if (m_delegate) m_delegate->redo(this); }
void MVPageView::cut() { if (m_delegate) m_delegate->cut(this); }
void MVPageView::copy() { if (m_delegate) m_delegate->copy(this); }
void MVPageView::paste() { if (m_delegate) m_delegate->paste(this); }
void MVPageView::delete_() { if (m_delegate) m_delegate->delete_(this); }
void MVPageView::selectAll() { if (m_delegate) m_delegate->selectAll(this); }
void MVPageView::deselectAll() { if (m_delegate) m_delegate->deselectAll(this); }
bool MVPageView::validateMenuItem(QAction *item) { return m_delegate && m_delegate->validateMenuItemMenuItem(this, item); }
