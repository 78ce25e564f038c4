#pragma once
// The cloud windows' modal alert: an icon (the fail icon unless another is
// given), a title, a message and Close.

#include "controllers/WindowController.h"

#include <QImage>

class QLabel;
class QPushButton;

class MVDBAlert : public cocoa::WindowController {
    Q_OBJECT
public:
    static MVDBAlert *share();

    // Null title or message show empty; a null icon shows the fail icon.
    void runModalWithTitle(const QString &title, const QString &message, const QImage &icon = QImage());
    void clickCloseBtn();

    QLabel *titleTxt() const { return m_title; }
    QLabel *messageTxt() const { return m_message; }
    QLabel *imageView() const { return m_image; }
    QPushButton *closeBtn() const { return m_close; }
    QImage defaultImage() const { return m_defaultImage; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    MVDBAlert();
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_image = nullptr;
    QPushButton *m_close = nullptr;
    QImage m_defaultImage;
};
