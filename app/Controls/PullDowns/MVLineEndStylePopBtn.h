#pragma once
// The line-end pop-up: a title entry showing both chosen ends, then the
// start block, a separator and the end block of the line-end pull-down, by
// type. The type takes effect at the next rebuild (enabling).

#include "controls/PopUpButton.h"

class MVLineEndStylePopBtn : public cocoa::PopUpButton {
    Q_OBJECT
public:
    explicit MVLineEndStylePopBtn(QWidget *parent = nullptr);

    void initMembers();
    void awakeFromNib() { initMembers(); }
    void setType(qint64 type) { m_type = type; }
    qint64 type() const { return m_type; }
    void initPopBtn(qint64 type, qint64 startStyle, qint64 endStyle);
    void addFirstmenuItem(QMenu *menu, qint64 startStyle, qint64 endStyle);
    void addStartStyleMenuItems(QMenu *menu);
    void addEndStyleMenuItems(QMenu *menu);
    void addSeparatorItem(QMenu *menu);
    QAction *createItem(const QImage &image, qint64 tag);
    QImage drawBorderStyle(qint64 startStyle, qint64 endStyle) const;

    void setStartStyle(qint64 style);
    void setEndStyle(qint64 style);
    qint64 startStyle() const { return m_startStyle; }
    qint64 endStyle() const { return m_endStyle; }
    qint64 menuItemCount() const { return m_menuItemCount; }
    qint64 startStyleItemIndex() const { return m_startStyleItemIndex; }
    qint64 endStyleItemIndex() const { return m_endStyleItemIndex; }
    // Open from outside: the entry is chosen as a click would choose it.
    void clickMenuItem(QAction *item) override;

signals:
    void action(MVLineEndStylePopBtn *sender);

protected:
    QImage imageOfItem(const QAction *item) const override;
    void changeEvent(QEvent *e) override;

private:
    QAction *itemWithTag(qint64 tag) const;
    void addBlock(QMenu *menu, bool start);
    void redrawTitle();

    qint64 m_type = 0;
    qint64 m_startStyle = 9;
    qint64 m_endStyle = 9;
    qint64 m_menuItemCount = 0;
    qint64 m_startStyleItemIndex = -1;
    qint64 m_endStyleItemIndex = -1;
};
