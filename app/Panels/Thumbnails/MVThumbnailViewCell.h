#pragma once
// One page of the thumbnails grid: its picture fitted into the top band, a
// grey frame or a blue rim with a soft shadow, and its number in a pill
// below. The grid's drop placeholder is a blank cell that shows only the
// number. Frames are kept in points as given; the widget sits at the
// nearest whole pixels.

#include "DocumentView/PageList/MVPageRenderRequester.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class MVPageRenderQueue;
class MVThumbnailViewCellDelegate;

class MVThumbnailViewCell : public QWidget, public MVPageRenderRequester {
    Q_OBJECT
public:
    static constexpr double kWidth = 104;
    static constexpr double kHeight = 168;
    static constexpr double kImageBand = 137;

    explicit MVThumbnailViewCell(const QRectF &frame, QWidget *parent = nullptr);
    ~MVThumbnailViewCell() override;
    static MVThumbnailViewCell *thumbnailViewCellFrame(const QRectF &frame, const QImage &image);

    QRectF frame() const { return m_frame; }
    // Frames narrower than 104 or lower than 168 are refused. A hidden
    // cell's widget moves to its frame when it is shown.
    void setFrame(const QRectF &frame);
    void setFrameOrigin(const QPointF &origin);
    void setVisible(bool visible) override;

    const QImage &pageImage() const { return m_pageImage; }
    // A new image redraws; a null one only lets the old one go.
    void setPageImage(const QImage &image);
    bool isBlank() const { return m_blank; }
    void setBlank(bool blank) { m_blank = blank; }
    MVThumbnailViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVThumbnailViewCellDelegate *delegate) { m_delegate = delegate; }

    double imageFitScale() const;
    QRectF imageRect() const;
    // The number pill and the text inside it, for the index shown.
    QRectF numberPillRect(const QString &text) const;
    // The cell drawn into a new image of its frame size.
    QImage viewImage();

    static QColor colorGB(int r, int g, int b) { return QColor(r, g, b); }
    static QRectF extrendRectOffset(const QRectF &rect, double offset)
    {
        return rect.adjusted(offset, offset, -offset, -offset);
    }

    // Renders come through this queue; the cell's job stops when it goes.
    void setRenderQueue(MVPageRenderQueue *queue);
    MVPageRenderQueue *renderQueue() const;
    // Kept only while the cell is in the grid and in sight.
    void receivePageImage(const QImage &image, const QRectF &rect, const QSizeF &frameSize) override;
    int renderClass() const override { return 1; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw(QPainter &p);
    void place();
    QRectF m_frame;
    QImage m_pageImage;
    bool m_blank = false;
    MVThumbnailViewCellDelegate *m_delegate = nullptr;
    QPointer<MVPageRenderQueue> m_queue;
};
