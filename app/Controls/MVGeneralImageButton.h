#pragma once
// A borderless push button with four separately given pictures (normal,
// pressed, pointer over, disabled) and a centred title in a title colour.

#include "controls/Button.h"
#include "controls/TrackingArea.h"

#include <QColor>

class MVGeneralImageButton : public cocoa::Button {
    Q_OBJECT
public:
    // initWithFrame: no tracking area until the owner calls awakeFromNib().
    explicit MVGeneralImageButton(QWidget *parent = nullptr);
    MVGeneralImageButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);

    // Installs the tracking area and takes the pictures and title the
    // interface file gave the button.
    void awakeFromNib() override;

    void setImageNormal(const QImage &image) { m_imageNormal = image; }
    void setImagePressed(const QImage &image) { m_imagePressed = image; }
    void setImageMouseEntered(const QImage &image) { m_imageMouseEntered = image; }
    void setImageDisabled(const QImage &image) { m_imageDisabled = image; }
    QImage imageNormal() const { return m_imageNormal; }
    QImage imagePressed() const { return m_imagePressed; }
    QImage imageMouseEntered() const { return m_imageMouseEntered; }
    QImage imageDisabled() const { return m_imageDisabled; }
    void setTitleColor(const QColor &color) { m_titleColor = color; }
    QColor titleColor() const { return m_titleColor; }
    bool flagMouseExited() const { return m_flagMouseExited; }
    void setFlagMouseExited(bool flag) { m_flagMouseExited = flag; }
    const cocoa::TrackingArea &trackingRect() const { return m_trackingRect; }

    void setTitle(const QString &title) override;

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

    void showPicture(const QImage &image) { cocoa::Button::setImage(image); }
    // The entered and exited handling; false when ignored.
    bool pointerEntered();
    bool pointerExited();

private:
    cocoa::TrackingArea m_trackingRect;
    QImage m_imageNormal;
    QImage m_imagePressed;
    QImage m_imageMouseEntered;
    QImage m_imageDisabled;
    QColor m_titleColor;
    bool m_flagMouseExited = false;
    bool m_pressInside = false;
};
