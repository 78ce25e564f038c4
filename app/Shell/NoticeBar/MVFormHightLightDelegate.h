#pragma once
// The owner of the notice bar (the document view). Empty bodies: not
// answered. The two commands answer whether they were carried out.

class QObject;
class QWidget;

class MVFormHightLightDelegate {
public:
    virtual ~MVFormHightLightDelegate() = default;
    // 30 while the bar is shown, 0 when it is hidden.
    virtual void reSetClipViewSize(double) {}
    virtual void highLightAllFormItemInDocument(QObject *) {}
    virtual QWidget *window() { return nullptr; }
    // Whether the delegate carries each command; the bar's button follows.
    virtual bool respondsToRequireOwnerpassword() const { return false; }
    virtual bool respondsToHightlightExistingFields() const { return false; }
    virtual void clickRequireOwnerpassword(QObject *) {}
    virtual void hightlightExistingFields(QObject *) {}
};
