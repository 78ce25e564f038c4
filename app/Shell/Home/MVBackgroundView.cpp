/*
 * Paints a tiled dot pattern and passes dropped files on by their extension. The constructor reads
 * the accepted extensions once. dragEnterEvent opens the way by clearing m_dragExited; dropEvent
 * then filters the local paths and queues one handler call per file. Leaving or dropping sets the
 * flag again, so a drop counts only after an enter of its own.
 */
#include "MVBackgroundView.h"

#include "windows/Application.h"
#include "bundle/Bundle.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

MVBackgroundView::MVBackgroundView(QWidget *parent) : QWidget(parent)
{
    m_basicImage = basicImage();
    setAcceptDrops(true);
    // Each document type is a map with its own extension list; all are joined into one. Entries
    // must be lower case to match, because processDraggedTypes lowers the file's suffix only.
    const QVariantList types =
        cocoa::Bundle::mainBundle()->infoDictionary().value(QStringLiteral("CFBundleDocumentTypes")).toList();
    for (const QVariant &type : types)
        for (const QVariant &extension : type.toMap().value(QStringLiteral("CFBundleTypeExtensions")).toList())
            m_draggedFileTypes << extension.toString();
}

QRectF MVBackgroundView::circularRectWithPointRadius(const QPointF &point, double radius)
{
    if (point.x() <= radius || point.y() <= radius)
        return QRectF();
    // Point (7.5, 7.5) with radius 1 gives a 2 x 2 square starting at (6.5, 6.5), which centres
    // the dot in the 15 x 15 tile.
    return QRectF(point.x() - radius, point.y() - radius, 2 * radius, 2 * radius);
}

QImage MVBackgroundView::basicImage()
{
    QImage tile(15, 15, QImage::Format_RGB32);
    tile.fill(QColor(247, 247, 247));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(209, 209, 209));
    painter.drawEllipse(circularRectWithPointRadius(QPointF(7.5, 7.5), 1));
    return tile;
}

QStringList MVBackgroundView::processDraggedTypes(const QStringList &paths) const
{
    QStringList kept;
    for (const QString &path : paths)
        if (m_draggedFileTypes.contains(QFileInfo(path).suffix().toLower()))
            kept << path;
    return kept;
}

void MVBackgroundView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(247, 247, 247));
    // The pattern is anchored at the widget's origin and not at the event's rectangle, so partial
    // repaints line up with what is already drawn.
    painter.fillRect(event->rect(), QBrush(m_basicImage));
}

bool MVBackgroundView::isModalRunning()
{
    return QApplication::activeModalWidget() || cocoa::Application::modalWindow();
}

void MVBackgroundView::dragEnterEvent(QDragEnterEvent *event)
{
    m_dragExited = false;
    if (isModalRunning() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MVBackgroundView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragExited = true;
    QWidget::dragLeaveEvent(event);
}

void MVBackgroundView::dropEvent(QDropEvent *event)
{
    // Asked again here because a modal window may have come up while the drag hovered.
    if (isModalRunning() || m_dragExited) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    const QStringList kept = processDraggedTypes(paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_dragExited = true;
    if (QWidget *top = window()) {
        top->raise();
        top->activateWindow();
    }
    // One queued call per file: the drop returns before the first opens.
    QPointer<MVBackgroundView> self(this);
    for (const QString &path : kept)
        QMetaObject::invokeMethod(
            this,
            [self, path] {
                // The handler is looked up when the call runs, not at the drop; without one the
                // file is skipped.
                if (self && self->m_openHandler)
                    self->m_openHandler(path);
            },
            Qt::QueuedConnection);
}

#include "moc_MVBackgroundView.cpp"
