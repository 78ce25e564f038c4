#pragma once
// The crop sheet's preview: the page image with one rectangle over it, the
// part to keep, drawn anew, moved or resized by eight handles. Every change
// is posted as "rectangleAreaDidChangeNotification"; the sheet moves the
// edges through the four margin notifications. y grows downwards and the
// view's origin is the image's top-left corner.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <memory>

class MVGraphicObject;

inline const QString MVCropRectangleAreaDidChangeNotification = QStringLiteral("rectangleAreaDidChangeNotification");
inline const QString MVCropTopDidChangeNotification = QStringLiteral("topDidChangeNotificaiton");
inline const QString MVCropBottomDidChangeNotification = QStringLiteral("bottomDidChangeNotification");
inline const QString MVCropLeftDidChangeNotification = QStringLiteral("leftDidChangeNotification");
inline const QString MVCropRightDidChangeNotification = QStringLiteral("rightDidChangeNotification");

class MVCropPageView : public QWidget {
    Q_OBJECT
public:
    explicit MVCropPageView(QWidget *parent = nullptr);
    ~MVCropPageView() override;

    void setImage(const QImage &image);
    // Scale 0: the image fitted into the parent's bounds and centred there;
    // otherwise the first image area's size times the scale, centred here.
    QRectF help2SetDrawInRect(double scale);
    // The kept part in image pixels; empty when it misses the image.
    QRectF getCroppedRect() const;
    QImage getCroppedImage() const;
    void windowWillClose() {}

    QRectF rectangleArea() const { return m_rectangleArea; }
    QRectF imageArea() const { return m_imageArea; }
    int pointIn() const { return m_pointIn; }
    MVGraphicObject *graphicRect() const { return m_graphicRect.get(); }
    const QImage &img() const { return m_img; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void prepareGraphic();
    void postRectangleChange();
    void moveTo(const QPointF &point);
    void setCursorForPoint(const QPointF &point);
    QRectF bounds() const { return QRectF(QPointF(0, 0), QSizeF(size())); }

    QImage m_img;
    QRectF m_imageArea;
    QRectF m_rectangleArea;
    std::shared_ptr<MVGraphicObject> m_graphicRect;
    int m_pointIn = -1;
    QPointF m_mouseDownPoint;
    QPointF m_benginPt;
    QPointF m_endPt;
    QSize m_beginningViewSize;
    QSizeF m_beginningDrawInSize;
    bool m_bDoOnce = true;
    bool m_dragging = false;
};
