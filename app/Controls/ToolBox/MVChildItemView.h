#pragma once
// A tool-box entry: a picture and a title with an optional line under them.
// A press inside an enabled entry toggles its selected flag and sends the
// action at once. Click style 0: the active look (alternate picture, blue
// text and line) lasts while the button is held; click style 1: it follows
// the selected flag and stays. With the slip feature on, the pointer over
// the entry shows the slip picture and a thicker blue line.

#include "TrackingArea.h"

#include <QImage>
#include <QWidget>

class MVToolBoxRowLabel;

namespace cocoa {
class ImageView;
}

class MVChildItemView : public QWidget {
    Q_OBJECT
public:
    explicit MVChildItemView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; setNeedsDisplay(); }
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage &image) { m_alternateImage = image; setNeedsDisplay(); }
    QImage slipImage() const { return m_slipImage; }
    void setSlipImage(const QImage &image) { m_slipImage = image; setNeedsDisplay(); }

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    bool isDrawShadowLine() const { return m_isDrawShadowLine; }
    void setDrawShadowLine(bool draw);
    long long clickStyle() const { return m_clickStyle; }
    void setClickStyle(long long style) { m_clickStyle = style; }
    bool isMouseDown() const { return m_isMouseDown; }
    bool isMouseEnter() const { return m_isMouseEnter; }

    void openSlipFeature();
    void closeSlipFeature();
    bool isSlipFeatureOpen() const { return m_openSlipFeature; }
    // As the pointer leaving, without an event.
    void clearSlipFeature();
    void updateTrackingAreas();
    const cocoa::TrackingArea &trackingArea() const { return m_trackingArea; }

    // Brings the picture and the text colour up to date, then redraws.
    void setNeedsDisplay();
    bool isActive() const;
    // The line under the entry as drawn: colour and width (none when the
    // entry draws no line).
    QColor lineColor() const;
    qreal lineWidth() const;
    QColor textColor() const;

    cocoa::ImageView *imageView() const { return m_imageView; }
    MVToolBoxRowLabel *textField() const { return m_textField; }

signals:
    void action(MVChildItemView *sender);

protected:
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void initImageView();
    void initTextField();
    bool ignoresPointer() const;
    bool isHovered() const { return m_isMouseEnter && m_openSlipFeature; }

    bool m_isDrawShadowLine = false;
    bool m_openSlipFeature = false;
    bool m_isMouseDown = false;
    bool m_isMouseEnter = false;
    cocoa::ImageView *m_imageView = nullptr;
    MVToolBoxRowLabel *m_textField = nullptr;
    cocoa::TrackingArea m_trackingArea;
    bool m_isSelected = false;
    QImage m_image, m_alternateImage, m_slipImage;
    long long m_clickStyle = 0;
};
