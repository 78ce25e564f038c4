#include "MVFileItemView.h"

#include "MVFileItemViewDelegate.h"
#include "MVFileListTiming.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QThread>

namespace {
std::atomic<int> s_offMainThread{0};
const char *const kFading = "mvFading";
}

MVFileItemView::MVFileItemView(const std::shared_ptr<MVFileItem> &fileItem, QWidget *parent)
    : QWidget(parent)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        ++s_offMainThread;
    resize(standardWidth, standardHeight);
    m_fileItem = fileItem;
}

MVFileItemView::~MVFileItemView() = default;

MVFileItemView *MVFileItemView::fileItemView(const std::shared_ptr<MVFileItem> &fileItem)
{
    return new MVFileItemView(fileItem);
}

int MVFileItemView::tilesMadeOffMainThread()
{
    return s_offMainThread;
}

void MVFileItemView::setFileItem(const std::shared_ptr<MVFileItem> &fileItem)
{
    m_fileItem = fileItem;
}

void MVFileItemView::startProgress()
{
    m_progressFlag = true;
    m_progressValue = 0;
    update();
}

void MVFileItemView::updateProgress(double value)
{
    // Half a percent is the least change worth a redraw.
    if (value < m_progressValue + 0.5)
        return;
    m_progressValue = value;
    update();
}

void MVFileItemView::stopProgress()
{
    m_progressFlag = false;
    m_progressValue = 0;
    update();
}

void MVFileItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, Qt::white);
    if (m_progressFlag) {
        painter.fillRect(QRectF(bounds.x(), bounds.y(), bounds.width() * m_progressValue / 100.0, bounds.height()),
                         QColor(221, 242, 255));
    } else if (m_delegate && m_delegate->isSelected(this)) {
        painter.fillRect(QRectF(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 1), QColor(207, 236, 255));
    }
}

QImage MVFileItemView::viewImage()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size().isEmpty())
        return image;
    // render() walks the subviews in order and passes hidden ones over.
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return image;
}

MVFileItemView::Fading MVFileItemView::fadingOf(const QWidget *view)
{
    return view ? Fading(view->property(kFading).toInt()) : MVFadeNone;
}

void MVFileItemView::setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done)
{
    if (!view || view->isHidden() == hidden)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    // A fade of the view still running is replaced by this one.
    for (auto *running : view->findChildren<QPropertyAnimation *>(QStringLiteral("mvFade"), Qt::FindDirectChildrenOnly))
        running->stop(), running->deleteLater();
    auto *animation = new QPropertyAnimation(effect, "opacity", view);
    animation->setObjectName(QStringLiteral("mvFade"));
    animation->setDuration(mvfilelist::duration(MVFileListTimingFade));
    if (hidden) {
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        animation->setEasingCurve(QEasingCurve::OutQuad);
        view->setProperty(kFading, int(MVFadeEaseOut));
    } else {
        view->setHidden(false);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::InQuad);
        view->setProperty(kFading, int(MVFadeEaseIn));
    }
    QObject::connect(animation, &QPropertyAnimation::finished, view, [view, hidden, done, animation] {
        animation->deleteLater();
        view->setProperty(kFading, int(MVFadeNone));
        // The view drops its effect, as a layer is dropped after the fade.
        view->setGraphicsEffect(nullptr);
        if (hidden)
            view->setHidden(true);
        if (done)
            done();
    });
    animation->start();
}

#include "moc_MVFileItemView.cpp"
