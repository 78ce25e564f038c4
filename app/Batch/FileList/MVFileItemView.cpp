/*
 * Draws the plain tile and forwards its progress bar, picture and fades to MVTileSupport, adding
 * only the file list's own fade duration. Selection is not stored here: each paint asks the
 * delegate, so code that changes the selection must call update() on the tile to make the
 * highlight follow.
 */
#include "MVFileItemView.h"

#include "MVFileItemViewDelegate.h"
#include "MVFileListTiming.h"

#include <QApplication>
#include <QPainter>
#include <QThread>

namespace {
std::atomic<int> s_offMainThread{0};
}

MVFileItemView::MVFileItemView(const std::shared_ptr<MVFileItem> &fileItem, QWidget *parent)
    : QWidget(parent)
{
    // Only counted, not refused. A tile made before the application object exists counts too, as
    // there is no main thread to compare with.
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
    m_progress.start(this);
}

void MVFileItemView::updateProgress(double value)
{
    m_progress.update(this, value);
}

void MVFileItemView::stopProgress()
{
    m_progress.stop(this);
}

void MVFileItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds, Qt::white);
    // A tile without a delegate is painted as unselected.
    m_progress.paint(painter, bounds, m_delegate && m_delegate->isSelected(this));
}

QImage MVFileItemView::viewImage()
{
    return MVTileSupport::viewImage(this);
}

void MVFileItemView::setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done)
{
    MVTileSupport::setHiddenWithAnimation(view, hidden, mvfilelist::duration(MVFileListTimingFade),
                                          mvfilelist::duration(MVFileListTimingFade), done);
}

#include "moc_MVFileItemView.cpp"
