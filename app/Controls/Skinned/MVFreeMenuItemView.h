#pragma once
// The view of one entry of a free pop-up button's menu: a picture, a label
// and a fill that changes while the pointer is over it. A press goes to its
// delegate, which chooses the entry.

#include "controls/TrackingArea.h"

#include <QColor>
#include <QWidget>

class MVFreeMenuItemViewDelegate;
class QLabel;

namespace cocoa {
class ImageView;
}

class MVFreeMenuItemView : public QWidget {
    Q_OBJECT
public:
    explicit MVFreeMenuItemView(QWidget *parent = nullptr);

    void relayout();
    void setImage(const QImage &image);
    QImage image() const;
    void setLabel(const QString &label);
    QString label() const;
    void setFont(const QFont &font);
    QFont font() const;

    void setDelegate(MVFreeMenuItemViewDelegate *delegate) { m_delegate = delegate; }
    MVFreeMenuItemViewDelegate *delegate() const { return m_delegate; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; update(); }
    QColor slipColor() const { return m_slipColor; }
    void setSlipColor(const QColor &color) { m_slipColor = color; update(); }
    bool isMouseEnter() const { return m_isMouseEnter; }

    void addMosueTrackingArea();
    void removeMouseTrackingArea() { m_trackingArea.remove(); }
    void updateTrackingAreas();

    cocoa::ImageView *imageView() const { return m_imageView; }
    QLabel *textField() const { return m_textField; }

    // Lays a picture view and a label into `bounds` as the item views and
    // the button do: the picture square at the left, `inset` in, the label
    // `gap` after it.
    static void layoutImageAndLabel(const QRectF &bounds, bool hasImage, qreal lineHeight, QWidget *imageView,
                                    QLabel *label, qreal inset = 10, qreal gap = 10);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool m_isMouseEnter = false;
    cocoa::ImageView *m_imageView;
    QLabel *m_textField;
    cocoa::TrackingArea m_trackingArea;
    MVFreeMenuItemViewDelegate *m_delegate = nullptr;
    QColor m_backgroundColor, m_slipColor;
};
