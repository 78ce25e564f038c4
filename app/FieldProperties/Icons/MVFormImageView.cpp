/*
 * Shows one picture and lets the user replace it by dropping a file. A drop runs from dropEvent
 * through performDropOfURLs, which has acceptedDropPath check the URLs, loads the image and then
 * tells the delegate. While a drag is still moving, just the presence of URLs is tested; number,
 * location and extension count at the drop itself.
 */
#include "MVFormImageView.h"

#include "MVFormImageViewDelegate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

MVFormImageView::MVFormImageView(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // Qt fills the background with the palette's Window colour, so paintEvent can return early
    // without an image and still leave a white area.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 1));
    setPalette(pal);
}

MVFormImageView::~MVFormImageView() = default;

void MVFormImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

const QStringList &MVFormImageView::dropExtensions()
{
    static const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp"),
                                        QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff")};
    return extensions;
}

QString MVFormImageView::acceptedDropPath(const QList<QUrl> &urls)
{
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    // The suffix is lowered before the lookup, so "A.PNG" matches "png".
    return dropExtensions().contains(QFileInfo(path).suffix().toLower()) ? path : QString();
}

bool MVFormImageView::performDropOfURLs(const QList<QUrl> &urls)
{
    const QString path = acceptedDropPath(urls);
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    // Applies the orientation stored in the file, such as that of a camera picture.
    reader.setAutoTransform(true);
    // The image has to be in place before the delegate is called: the icon chooser reads it back
    // in setFileNameValue to decide whether OK is enabled.
    setImage(reader.read());
    if (m_delegate)
        m_delegate->setFileNameValue(path);
    return true;
}

void MVFormImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = m_image.deviceIndependentSize();
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Shrinks but never enlarges. With an area of 200 by 160, a 400 by 200 image is drawn at 200
    // by 100, and a 32 by 32 one keeps its size.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    p.drawImage(target, m_image);
}

void MVFormImageView::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void MVFormImageView::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasUrls()) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void MVFormImageView::dropEvent(QDropEvent *e)
{
    if (e->mimeData()->hasUrls() && performDropOfURLs(e->mimeData()->urls())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}
