#pragma once
// The zoom chooser: percentages from "10%" to "6400%" in its menu, and a
// field that takes a typed percentage. The owner sets the zoom factor into it
// (1.0 is 100 percent) and reads it back when the action arrives.

#include "MVPullDownButton.h"

class MVScaleButton : public MVPullDownButton, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    explicit MVScaleButton(QWidget *parent = nullptr);

    void initMembers();
    QAction *addMenuItem(const QString &title, qint64 tag);

    // The entry's title without its "%" goes into the field.
    bool selectItem(QAction *item) override;

    // Whole percentages from 1 to 6400.
    void setFloatValue(float value);
    float floatValue() const;
    // Ticks the entry whose title is the field's text, and no other.
    void updateMenuItemStatus();

    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;
    void pullDownButtonTextDidEndEditing(MVPullDownButton *button, const QString &text) override;

    static QList<QPair<QString, qint64>> scaleEntries();

private:
    // The percentage the field last showed, put back when a typed text
    // holds no number.
    int m_percent = 100;
};
