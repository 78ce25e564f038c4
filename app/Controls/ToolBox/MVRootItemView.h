#pragma once
// A tool-box section header: an arrow picture and a title. A click toggles
// its selected (expanded) look and sends the action; clicks closer than
// 0.3 s to the last accepted one are ignored. With the slip feature on, the
// header highlights once the pointer moves inside it.

#include "TrackingArea.h"

#include <QImage>
#include <QWidget>

class MVToolBoxRowLabel;

namespace cocoa {
class ImageView;
}

class MVRootItemView : public QWidget {
    Q_OBJECT
public:
    explicit MVRootItemView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; setNeedsDisplay(); }
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage &image) { m_alternateImage = image; setNeedsDisplay(); }

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    bool isMouseEnter() const { return m_isMouseEnter; }

    void openSlipFeature();
    void closeSlipFeature();
    bool isSlipFeatureOpen() const { return m_openSlipFeature; }
    void clearSlipFeature();
    void updateTrackingAreas();
    const cocoa::TrackingArea &trackingArea() const { return m_trackingArea; }

    // Brings the picture up to date, then redraws.
    void setNeedsDisplay();
    // Whether the grey highlight and its line are drawn.
    bool drawsHighlight() const;

    cocoa::ImageView *imageView() const { return m_imageView; }
    MVToolBoxRowLabel *textField() const { return m_textField; }

signals:
    void action(MVRootItemView *sender);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void initImageView();
    void initTextField();

    bool m_openSlipFeature = false;
    bool m_isMouseEnter = false;
    // Event time of the last accepted click, in milliseconds.
    ulong m_clickInterval = 0;
    bool m_hasClicked = false;
    cocoa::ImageView *m_imageView = nullptr;
    MVToolBoxRowLabel *m_textField = nullptr;
    cocoa::TrackingArea m_trackingArea;
    bool m_isSelected = false;
    QImage m_image, m_alternateImage;
};
