#pragma once
// The toolkit's pop-up button in pull-down mode: a push button in the
// platform's look with a menu indicator, showing its title entry (the
// menu's first entry, text and picture); the open menu lists the entries
// after it (the title entry is hidden while it is open). A chosen entry
// comes to clickMenuItem.

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace cocoa {

class PopUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit PopUpButton(QWidget *parent = nullptr);
    ~PopUpButton() override;

    void setPullsDown(bool pullsDown) { m_pullsDown = pullsDown; }
    bool pullsDown() const { return m_pullsDown; }

    QMenu *popUpMenu() const { return m_menu; }
    // Installs a menu the button owns from now on; the previous one goes.
    void setPopUpMenu(QMenu *menu);
    void removeAllItems();
    QList<QAction *> itemArray() const;
    QAction *itemAtIndex(int index) const;
    QAction *itemWithTitle(const QString &title) const;
    void selectItem(QAction *item);
    QAction *selectedItem() const { return m_selectedItem; }
    // Shows the title entry's text and picture on the button.
    void synchronizeTitleAndSelectedItem();
    // Holds the open menu to this height (0: the screen only); the rest scrolls.
    void setMenuHeightLimit(int height) { m_menuHeightLimit = height; }
    int menuHeightLimit() const { return m_menuHeightLimit; }

signals:
    // The menu is about to open.
    void willPopUp();

protected:
    virtual void clickMenuItem(QAction *) {}
    // A picture entry's picture; the icon's by default.
    virtual QImage imageOfItem(const QAction *item) const;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Opens the menu 1 point under the button without blocking (QPushButton's
    // own menu runs a nested loop).
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_pullsDown = true;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_selectedItem;
    QPointer<QAction> m_hiddenTitle;
    bool m_titleWasVisible = false;
    int m_menuHeightLimit = 0;
};

} // namespace cocoa
