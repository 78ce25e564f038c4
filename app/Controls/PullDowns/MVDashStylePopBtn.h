#pragma once
// The dash-style pop-up: a title entry showing the chosen style's sample,
// then the five styles of the dash pull-down with the chosen one ticked.

#include "controls/PopUpButton.h"

class MVDashStylePopBtn : public cocoa::PopUpButton {
    Q_OBJECT
public:
    explicit MVDashStylePopBtn(QWidget *parent = nullptr);

    void initMembers();
    void awakeFromNib() { initMembers(); }
    void initDashStyleMenu(qint64 style);
    QAction *createItem(const QImage &image, qint64 tag);
    QImage drawDashStyle(qint64 style) const;
    void setDashStyle(qint64 style);
    qint64 dashStyle() const { return m_dashStyle; }

    static constexpr qint64 kTitleTag = -100;

signals:
    void action(MVDashStylePopBtn *sender);

protected:
    void clickMenuItem(QAction *item) override;
    QImage imageOfItem(const QAction *item) const override;
    void changeEvent(QEvent *e) override;

private:
    QAction *itemWithTag(qint64 tag) const;

    qint64 m_dashStyle = 0;
};
