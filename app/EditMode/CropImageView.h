#pragma once
// One image, zoomable, with a crop rectangle drawn, moved and stretched by
// eight handles. It sits in a scroll area (the viewport is its clip view);
// y grows downwards. Answers the marked part in image pixels, as an image,
// or cut from the full image.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class MVGraphicObject;

class CropImageViewDelegate {
public:
    virtual ~CropImageViewDelegate() = default;
    // Whether the mark can be cropped; after every mouse-up.
    virtual void setDoneBtnState(bool) {}
};

class CropImageView : public QWidget {
    Q_OBJECT
public:
    explicit CropImageView(QWidget *parent = nullptr);
    ~CropImageView() override;

    // A copy fitted into the view, marked whole; a null image clears the view.
    void setImage(const QImage &image);
    const QImage &img() const { return m_img; }

    // The mark in image pixels (origin top left); zero when nothing is marked
    // or the mark misses the image.
    QRectF getCroppedRect() const;
    // The marked part; null when nothing is marked.
    QImage getCroppedImage() const;
    // The marked part of the full image; the whole image without a mark.
    QImage cropImage() const;

    // factor 1 is the fitted size.
    void userZoomImage(double factor);
    void windowSizeChanged();
    void windowWillClose() {}

    void setDelegate(CropImageViewDelegate *delegate) { m_delegate = delegate; }
    CropImageViewDelegate *delegate() const { return m_delegate; }

    QRectF imageArea() const { return m_imageArea; }
    QRectF rectangleArea() const { return m_rectangleArea; }
    QSizeF beginningDrawInSize() const { return m_beginningDrawInSize; }
    MVGraphicObject *graphicRect() const { return m_graphicRect.get(); }
    int pointIn() const { return m_pointIn; }

    // Scale 0 fits the image to the bounds; otherwise the fitted size times it.
    QRectF help2SetDrawInRect(double scale) const;
    // Clips a rectangle to the image; one missing it becomes a one-unit strip
    // along the nearest edge.
    void adjustRect(const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void prepareGraphic();
    void syncGraphic();
    void setCanCropImage();
    void setCursorForPoint(const QPointF &point);
    QSizeF clipSize() const;

    QImage m_img;
    QRectF m_imageArea;
    QSizeF m_beginningDrawInSize;
    QRectF m_rectangleArea;
    std::shared_ptr<MVGraphicObject> m_graphicRect;
    int m_pointIn = -1;
    QPointF m_mouseDownPoint, m_benginPt, m_endPt;
    bool m_tracking = false;
    double m_zoom = 1;
    CropImageViewDelegate *m_delegate = nullptr;
};
