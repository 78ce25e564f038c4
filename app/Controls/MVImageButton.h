#pragma once
// A borderless push button drawn by one picture per state (normal, pointer
// over, pressed, disabled), which it swaps itself as the pointer enters,
// leaves, presses and releases.

#include "controls/Button.h"
#include "controls/TrackingArea.h"

class MVImageButton : public cocoa::Button {
    Q_OBJECT
public:
    // initWithFrame:
    explicit MVImageButton(QWidget *parent = nullptr);
    // From an interface file: no tracking rectangle until awakeFromNib().
    MVImageButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);
    ~MVImageButton() override;

    void awakeFromNib() override;

    // Derives the four pictures from `image` by opacity and shows the normal
    // one; a null image clears the normal, pointer-over and disabled ones.
    void setImage(const QImage &image) override;
    void setNormalImage(const QImage &image);
    void setMouseOnImage(const QImage &image) { m_mouseOnImage = image; }
    void setMouseDownImage(const QImage &image) { m_mouseDownImage = image; }
    void setDisableImage(const QImage &image) { m_disableImage = image; }
    QImage normalImage() const { return m_normalImage; }
    QImage mouseOnImage() const { return m_mouseOnImage; }
    QImage mouseDownImage() const { return m_mouseDownImage; }
    QImage disableImage() const { return m_disableImage; }

    qint64 trackingTag() const { return m_trackingTag; }
    void updateTrackingAreas();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

    // Enter and leave reach the button through its tracking rectangle
    // (always) or its tracking area (while the application is active).
    bool isTracking() const;
    // Shows a picture through the platform button's own image.
    void showPicture(const QImage &image) { cocoa::Button::setImage(image); }
    bool isShowing(const QImage &image) const { return image.cacheKey() == Button::image().cacheKey(); }

private:
    void addTrackingRect();

    qint64 m_trackingTag = 0;
    QImage m_mouseOnImage;
    QImage m_normalImage;
    QImage m_mouseDownImage;
    QImage m_disableImage;
    cocoa::TrackingArea m_mouseTrack;
};
