#pragma once
// A general image button that, when clicked, tells its click delegate and
// then opens its menu at the pointer.

#include "MVGeneralImageButton.h"

class MVMenuButtonClickDelegate;

class MVMenuButton : public MVGeneralImageButton {
    Q_OBJECT
public:
    using MVGeneralImageButton::MVGeneralImageButton;

    MVMenuButtonClickDelegate *clickDelegate() const { return m_clickDelegate; }
    void setClickDelegate(MVMenuButtonClickDelegate *delegate) { m_clickDelegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // A secondary click neither opens the menu nor reaches anyone else.
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    MVMenuButtonClickDelegate *m_clickDelegate = nullptr;
    bool m_menuOpenedByPress = false;
};
