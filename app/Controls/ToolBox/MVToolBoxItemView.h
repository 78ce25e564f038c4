#pragma once
// What both tool-box rows are: a picture at the left, a title beside it, a
// selected flag and the slip feature (the pointer over the row changes its
// look while a tracking area is installed). Each row draws its own look in
// setNeedsDisplay.

#include "controls/TrackingArea.h"

#include <QImage>
#include <QWidget>

class MVToolBoxRowLabel;

namespace cocoa {
class ImageView;
}

class MVToolBoxItemView : public QWidget {
    Q_OBJECT
public:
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
    void updateTrackingAreas();
    const cocoa::TrackingArea &trackingArea() const { return m_trackingArea; }

    // Brings the row's look up to date, then redraws.
    virtual void setNeedsDisplay() = 0;

    cocoa::ImageView *imageView() const { return m_imageView; }
    MVToolBoxRowLabel *textField() const { return m_textField; }

protected:
    // The picture sits `imageRise` above the row's middle. The slip feature
    // installs `trackingOptions`; with `hearsMoves` the row also gets moves
    // without a pressed button while it is on.
    MVToolBoxItemView(QWidget *parent, qreal imageRise, int trackingOptions, bool hearsMoves);

    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    bool m_openSlipFeature = false;
    bool m_isMouseEnter = false;
    bool m_isSelected = false;
    cocoa::TrackingArea m_trackingArea;
    QImage m_image, m_alternateImage;

private:
    void layoutSubviews();

    const qreal m_imageRise;
    const int m_trackingOptions;
    const bool m_hearsMoves;
    cocoa::ImageView *m_imageView = nullptr;
    MVToolBoxRowLabel *m_textField = nullptr;
};
