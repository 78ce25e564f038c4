#pragma once
// What a pull-down button tells its delegate. Every method is optional: an
// empty body is a delegate that does not answer it.

#include <QString>

class MVPullDownButton;
class QAction;

class MVPullDownButtonDelegate {
public:
    virtual ~MVPullDownButtonDelegate() = default;
    // An entry of the menu was chosen.
    virtual void pullDownButtonClickMenuItem(MVPullDownButton *, QAction *) {}
    // The field's text, while the user types.
    virtual void pullDownButtonTitleDidChange(MVPullDownButton *, const QString &) {}
    virtual void pullDownButtonTextDidBeginEditing(MVPullDownButton *, const QString &) {}
    virtual void pullDownButtonTextDidEndEditing(MVPullDownButton *, const QString &) {}
};
