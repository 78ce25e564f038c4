#pragma once
// A preview: a grey background with a picture fitted in and centred.

#include <QImage>
#include <QWidget>

class MVImage : public QWidget {
    Q_OBJECT
public:
    explicit MVImage(QWidget *parent = nullptr) : QWidget(parent) {}

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Where the picture is drawn; empty without one.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_image;
};
