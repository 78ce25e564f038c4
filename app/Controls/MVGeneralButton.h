#pragma once
// An image button whose four pictures come from a named colour skin and whose
// title is a styled attributed string.

#include "MVImageButton.h"

#include <QColor>

class MVGeneralButtonDelegate;

class MVGeneralButton : public MVImageButton {
    Q_OBJECT
public:
    explicit MVGeneralButton(QWidget *parent = nullptr);
    // The decoder's path (awakeAfterUsingCoder: included): centred title.
    MVGeneralButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);

    // Centres the title; the image button's own awakening does not run.
    void awakeFromNib() override;

    // Pictures "Button_<name>_normal/_down/_on/_disable"; a missing one
    // leaves that look without a picture.
    void setImageName(const QString &name);

    void setTitle(const QString &title) override;
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    int titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(int alignment) { m_titleAlignment = alignment; }
    bool titleUnderlined() const { return m_titleUnderlined; }
    void setTitleUnderlined(bool underlined) { m_titleUnderlined = underlined; }

    MVGeneralButtonDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVGeneralButtonDelegate *delegate) { m_delegate = delegate; }

protected:
    // The delegate hears enter and leave also while the button is disabled.
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QColor m_textColor;
    MVGeneralButtonDelegate *m_delegate = nullptr;
    bool m_titleUnderlined = false;
    int m_titleAlignment = 0;
};
