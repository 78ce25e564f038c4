#pragma once
// The font-size pull-down: 14 preset sizes from 6 to 72 points in its menu,
// and a field that takes a typed size from 0.1 to 1296.

#include "Controls/PullDowns/MVPullDownButton.h"

class MVFontSizeButton : public MVPullDownButton, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    explicit MVFontSizeButton(QWidget *parent = nullptr);

    void initMembers();
    QAction *addMenuItemTag(const QString &title, qint64 tag);

    void setFloatValue(float value);
    float floatValue() const;
    // Ticks the entry whose title is the field's text, and no other.
    void updateMenuItemStatus();

    static QList<QPair<QString, qint64>> sizeEntries();

    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;
    void pullDownButtonTextDidEndEditing(MVPullDownButton *button, const QString &text) override;

private:
    // What the field last showed, put back when a typed text holds no number.
    QString m_shown;
};
