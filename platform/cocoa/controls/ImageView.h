#pragma once
// A view that shows one picture: centred, scaled down proportionally when it
// is larger than the view, never scaled up; dimmed while disabled. It has no
// frame and takes no pointer events, so presses reach the control under it.

#include <QImage>
#include <QWidget>

namespace cocoa {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    // Where the picture lands in the view.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_image;
};

} // namespace cocoa
