#pragma once
// A pull-down of the five dash styles 0 to 4 as drawn line samples; its own
// delegate, it sends its action after every choice.

#include "MVPullDownButton.h"

class MVPictureMenuAction;

class MVDashStyleButton : public MVPullDownButton, public MVPullDownButtonDelegate {
    Q_OBJECT
public:
    explicit MVDashStyleButton(QWidget *parent = nullptr);

    void initMembers();
    // Builds and installs a new menu showing style `style`.
    void initDashStyleMenu(qint64 style);
    MVPictureMenuAction *createItem(const QImage &image, qint64 tag);
    // An 80 × 10 sample: red while enabled, grey while disabled.
    QImage drawDashStyle(qint64 style) const;
    // The same sample for any control (the dash pop-up draws it too).
    static QImage drawDashStyleSample(qint64 style, bool enabled, qreal ratio);

    void setDashStyle(qint64 style);
    qint64 dashStyle() const { return m_dashStyle; }

    void pullDownButtonClickMenuItem(MVPullDownButton *button, QAction *item) override;

protected:
    void changeEvent(QEvent *e) override;

private:
    QAction *itemWithTag(qint64 tag) const;

    qint64 m_dashStyle = 0;
};
