#pragma once
// The crop sheet: a zoomable crop view, a zoom slider, OK and Cancel. OK is
// possible only while the mark is at least 5 by 5 image pixels; it hands the
// marked part and its rectangle to the delegate. Escape is Cancel; the close
// box does nothing.

#include "CropImageView.h"

#include "DocumentView/MVWindowController.h"

class QDialog;
class QPushButton;
class QScrollArea;
class QSlider;

class MVCropImageController : public MVWindowController, public CropImageViewDelegate {
    Q_OBJECT
public:
    MVCropImageController();
    ~MVCropImageController() override;

    // Nothing without an image or a delegate's window.
    void showWithImage(const QImage &image);
    void clickOKBtn();
    void clickCancelBtn();
    void clickSliderBtn();
    void windowDidResize();
    bool windowShouldClose(QWidget *) override { return false; }

    QImage getCroppedImage() const;
    QRectF getCroppedRect() const;

    void setDoneBtnState(bool state) override;

    CropImageView *cropView() const { return m_cropView; }
    QSlider *slider() const { return m_slider; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QDialog *sheet() const;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeWindow(int code);
    void cropImageEnded(int code);
    double zoomOfSlider() const;

    CropImageView *m_cropView = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
