/*
 * Lets a document tab be pulled off the bar and dropped on another window, or given a window of
 * its own. tabBarEvent spots the pull and startTabDrag runs the drag; a receiving window's
 * dropEvent calls transferTab on the source, which removes the tab and hands its document to
 * adoptTab. A drag that nobody accepts ends in moveTabToNewWindow, which goes through the same
 * transferTab. The document and its view controller stay open throughout; only the window that
 * shows them changes.
 */
#include "MVDocumentWindowController.h"

#include "MVDocument.h"
#include "MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "MVLongStringFormatter.h"
#include "Shell/MVStatusCenter.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>

namespace {
// eventFilter compares against the same literal on DragEnter, so the two must stay equal or
// windows would turn a dragged tab away.
const QString dragTabMimeType = QStringLiteral("application/x-quireworks-tab");
} // namespace

bool MVDocumentWindowController::tabShouldDragOut() const
{
    // The Home tab counts too: Home and one document make 2, so that document stays, while Home
    // and two documents make 3 and either document may leave.
    return m_tabs.size() > 2;
}

void MVDocumentWindowController::tabBarEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_dragStart = mouse->position().toPoint();
        m_dragIndex = m_tabBar->tabAt(m_dragStart);
    } else if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // A tab leaves the bar when it is pulled away from it, not along it.
        if ((mouse->buttons() & Qt::LeftButton) && m_dragIndex >= 0
            && std::abs(at.y() - m_dragStart.y()) > m_tabBar->height()) {
            const int index = m_dragIndex;
            // Cleared before the drag starts, because exec runs its own event loop and a further
            // move could otherwise start a second drag.
            m_dragIndex = -1;
            startTabDrag(index);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_dragIndex = -1;
    }
}

QImage MVDocumentWindowController::dragImageForTab(int index)
{
    if (index < 0 || index >= m_tabs.size() || !m_tabs[index].view)
        return {};
    QWidget *content = documentWindow()->centralWidget();
    QImage snapshot = content->grab().toImage();
    QWidget *tabView = m_tabs[index].view;
    const QImage viewImage = tabView->grab().toImage();
    QPainter painter(&snapshot);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // 10 to the right and 13 up of the tab area's origin.
    const QPoint origin = m_backgroundView->mapTo(content, QPoint(0, 0)) + QPoint(10, -13);
    painter.drawImage(origin, viewImage);
    // The view was drawn 13 higher than its place and so ran over the bottom of the tab bar, which
    // is painted again on top.
    const QRect bar(m_tabBar->mapTo(content, QPoint(0, 0)), m_tabBar->size());
    painter.fillRect(bar, window()->palette().color(QPalette::Window));
    painter.drawImage(bar.topLeft(), m_tabBar->grab().toImage());
    painter.end();
    return snapshot.scaled(snapshot.size() * 0.4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void MVDocumentWindowController::startTabDrag(int index)
{
    if (!tabShouldDragOut() || index < 0 || index >= m_tabs.size() || !m_tabs[index].document)
        return;
    m_isDragOperation = true;
    auto *drag = new QDrag(m_tabBar);
    auto *mime = new QMimeData;
    // The payload is the source window's address as a number, a space and the tab index. dropEvent
    // only compares the address with the listed controllers and never follows it.
    mime->setData(dragTabMimeType, QByteArray::number(quintptr(this)) + ' ' + QByteArray::number(index));
    drag->setMimeData(mime);
    const QImage image = dragImageForTab(index);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(QPoint(0, 0));
    // exec returns only once the drag is over. By then this window may be gone and the index
    // stale, so both are checked again, through self and the held document.
    const QPointer<MVDocumentWindowController> self(this);
    const auto document = m_tabs[index].document;
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_isDragOperation = false;
    // Not taken by another window: the tab makes a window of its own.
    if (action == Qt::IgnoreAction) {
        const int now = indexOfDocument(document.get());
        if (now >= 0 && tabShouldDragOut())
            moveTabToNewWindow(now, QCursor::pos());
    }
}

MVDocumentWindowController *MVDocumentWindowController::moveTabToNewWindow(int index, const QPoint &globalTopLeft)
{
    if (!tabShouldDragOut() || index < 0 || index >= m_tabs.size() || !m_tabs[index].document)
        return nullptr;
    auto *controller = new MVDocumentWindowController;
    MVDocumentController::share()->addDocumentWindowController(controller);
    QWidget *window = controller->window();
    window->resize(1500, 1200);
    window->move(globalTopLeft);
    transferTab(index, controller);
    controller->showWindow();
    return controller;
}

void MVDocumentWindowController::transferTab(int index, MVDocumentWindowController *target)
{
    if (!target || target == this || index < 0 || index >= m_tabs.size() || !m_tabs[index].document)
        return;
    const auto document = m_tabs[index].document;
    // removeTabAt forgets a removed selected tab before it chooses the neighbour, so tabWillSelect
    // does not run for it and the status has to be saved here.
    if (MVDocumentViewController *controller = document->documentViewController()) {
        MVStatusCenter::share()->saveStatus(controller);
        MVStatusCenter::share()->removeStatus(controller);
    }
    removeTabAt(index);
    updateEditedMark();
    target->adoptTab(document);
}

void MVDocumentWindowController::adoptTab(const std::shared_ptr<MVDocument> &document)
{
    MVDocumentViewController *controller = document->documentViewController();
    window();
    m_tabs.append(Tab{QString(), document, controller->view()});
    m_backgroundView->addWidget(controller->view());
    {
        const QSignalBlocker blocker(m_tabBar);
        const int index = m_tabBar->addTab(
            MVLongStringFormatter::stringForObjectValue(QFileInfo(document->filePath()).fileName()));
        m_tabBar->setTabToolTip(index, document->filePath());
    }
    controller->setDelegate(this);
    // A window that gets its first tab gets its Home tab with it; the
    // landed tab stays selected.
    showUserGuideTabView();
    // Looked up afresh: in a new window the Home tab is inserted at 0 and moves the landed tab
    // from 0 to 1.
    selectTabAtIndex(indexOfDocument(document.get()));
    updateEditedMark();
}

void MVDocumentWindowController::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(dragTabMimeType)) {
        const QList<QByteArray> parts = mime->data(dragTabMimeType).split(' ');
        // A missing number reads as 0, which matches no controller, so the drop is refused.
        const quintptr source = parts.value(0).toULongLong();
        const int index = parts.value(1).toInt();
        for (MVDocumentWindowController *controller : MVDocumentController::share()->allDocumentWindowControllers())
            if (quintptr(controller) == source && controller != this) {
                controller->transferTab(index, this);
                event->acceptProposedAction();
                return;
            }
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (!paths.isEmpty() && droppedFilesHandler())
        droppedFilesHandler()(paths);
    event->acceptProposedAction();
}
