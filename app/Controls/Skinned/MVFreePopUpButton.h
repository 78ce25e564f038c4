#pragma once
// A pop-up button drawn as a flat white box with a thin grey frame showing
// the selected entry's picture and title. Its menu's entries are drawn by
// MVFreeMenuItemViews (QWidgetActions), which report their presses back to
// the button: it closes the menu, selects the entry and sends its action.
// Return on a highlighted entry does what a press on it does.
//
// Entries carry their tag as QAction data and their picture through
// setImageOfItem.

#include "controls/Button.h"
#include "MVFreeMenuItemViewDelegate.h"

#include <QPointer>

class MVFreeMenuItemView;
class QAction;
class QLabel;
class QMenu;

namespace cocoa {
class ImageView;
}

class MVFreePopUpButton : public cocoa::Button, public MVFreeMenuItemViewDelegate {
    Q_OBJECT
public:
    explicit MVFreePopUpButton(QWidget *parent = nullptr);
    MVFreePopUpButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);
    void awakeFromNib() override;

    // The menu; the button owns it.
    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu);
    QList<QAction *> itemArray() const;
    QAction *itemAtIndex(int index) const;
    int numberOfItems() const { return int(itemArray().size()); }

    void addItemWithTitle(const QString &title);
    void addItemsWithTitles(const QStringList &titles);
    void insertItemWithTitleAtIndex(const QString &title, int index);

    QAction *selectedItem() const { return m_selectedItem; }
    int indexOfSelectedItem() const;
    QString titleOfSelectedItem() const;
    void selectItem(QAction *item);
    void selectItemAtIndex(int index);
    void selectItemWithTitle(const QString &title);
    // False when no entry has the tag; the shown title is refreshed anyway.
    bool selectItemWithTag(int tag);
    // Selects the entry with the title, adding one when there is none.
    void setTitle(const QString &title) override;
    void setFont(const QFont &font) override;

    static void setImageOfItem(QAction *item, const QImage &image);
    static QImage imageOfItem(const QAction *item);

    void relayout();
    void resignMenuItemViews();
    void updateTitleDisplay();
    QAction *menuItemWithView(const QWidget *view) const;
    MVFreeMenuItemView *itemViewOf(const QAction *item) const;

    bool isMenuDispaly() const { return m_isMenuDispaly; }
    QColor alternateColor() const { return m_alternateColor; }
    QColor menuItemSlipColor() const { return m_menuItemSlipColor; }
    QColor borderColor() const { return m_borderColor; }
    cocoa::ImageView *imageView() const { return m_imageView; }
    QLabel *textField() const { return m_textField; }

    void menuItemViewMouseDown(MVFreeMenuItemView *view, QMouseEvent *event) override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void initMembers();
    void addNotification();
    void popUp();
    QAction *makeItem(const QString &title);

    bool m_isMenuDispaly = false;
    QColor m_alternateColor, m_menuItemSlipColor, m_borderColor;
    cocoa::ImageView *m_imageView = nullptr;
    QLabel *m_textField = nullptr;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_selectedItem;
    QList<QMetaObject::Connection> m_menuConnections;
};
