#pragma once
// A flat button drawn by its cell, MVButtonCellSteppedUp.

#include "controls/Button.h"
#include "MVButtonCellSteppedUp.h"
#include "controls/TrackingArea.h"

#include <memory>

class MVButtonSteppedUp : public cocoa::Button {
    Q_OBJECT
public:
    explicit MVButtonSteppedUp(QWidget *parent = nullptr);
    MVButtonSteppedUp(cocoa::FromInterfaceFile, QWidget *parent = nullptr);
    ~MVButtonSteppedUp() override;

    MVButtonCellSteppedUp *cell() const { return m_cell.get(); }

    void awakeFromNib() override;
    void updateTrackingAreas();

    void updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(
        const QImage &backgroundImage, const QImage &normalImage, const QImage &mouseOnImage,
        const QImage &mouseDownImage, const QImage &disableImage)
    {
        m_cell->updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(
            backgroundImage, normalImage, mouseOnImage, mouseDownImage, disableImage);
    }
    void updateWithBackgroundColorNormalTitleColorMouseOnTitleColorMouseDownColorDisableColor(
        const QColor &backgroundColor, const QColor &normalTitleColor, const QColor &mouseOnTitleColor,
        const QColor &mouseDownColor, const QColor &disableColor)
    {
        m_cell->updateWithBackgroundColorNormalTitleColorMouseOnTitleColorMouseDownColorDisableColor(
            backgroundColor, normalTitleColor, mouseOnTitleColor, mouseDownColor, disableColor);
    }
    void updateWithImageName(const QString &name) { m_cell->updateWithImageName(name); }

    void setNormalImage(const QImage &image) { m_normalImage = image; }
    QImage normalImage() const { return m_normalImage; }
    void setDisabledImage(const QImage &image) { m_disabledImage = image; }
    QImage disabledImage() const { return m_disabledImage; }

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<MVButtonCellSteppedUp> m_cell;
    cocoa::TrackingArea m_mouseTrack;
    QImage m_normalImage;
    QImage m_disabledImage;
};
