#pragma once
// The font-family pop-up: the same entries as the font pull-down under a
// title entry that shows the chosen family. The menu is built on the GUI
// thread at the first press or the first setSelectedFontName.

#include "controls/PopUpButton.h"

#include <QList>

class MVFontManager;

class MVFontPopBtn : public cocoa::PopUpButton {
    Q_OBJECT
public:
    // The shared font manager unless one is given (it must outlive the control).
    explicit MVFontPopBtn(QWidget *parent = nullptr, MVFontManager *manager = nullptr);

    void initMembers();
    void awakeFromNib() { initMembers(); }
    void popUpButtonWillPopUpNotification();
    void loadFonts();
    void loadRecentFonts(QMenu *menu);
    void reloadRecentFonts(QMenu *menu);
    void loadAllFonts(QMenu *menu);
    QAction *createMenuItemIsRecent(const QString &name, bool isRecent);

    QString selectedFontName() const;
    void setSelectedFontName(const QString &name);
    bool canFontStyle(qint64 style) const;
    void setFontStyle(qint64 style);

    bool hasLoaded() const { return m_hasLoaded; }
    QAction *titleItem() const { return m_titleItem; }
    QAction *separatorItem() const { return m_separatorItem; }
    QList<QAction *> recentMenuItems() const { return m_recentMenuItems; }

    // Open from outside: the entry is chosen as a click would choose it.
    void clickMenuItem(QAction *item) override;

signals:
    void action(MVFontPopBtn *sender);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    QImage imageOfItem(const QAction *item) const override;

private:
    QAction *entryTitled(const QString &title) const;
    void setTitle(const QString &title);

    MVFontManager *m_manager;
    bool m_hasLoaded = false;
    QAction *m_separatorItem = nullptr;
    QAction *m_titleItem = nullptr;
    QList<QAction *> m_recentMenuItems;
};
