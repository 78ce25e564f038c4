#pragma once
// The option control of a converter tile: the chosen entry's picture and
// text, a menu of custom rows that opens below it, and an apply-to-all box.
// The menu's items are checkable QWidgetActions carrying their tag in
// data(); a chosen row calls `menuItemAction(QAction *)` on the item's
// target, a Q_INVOKABLE of the target's.

#include "DVFreeMenuItemViewDelegate.h"

#include <QPointer>
#include <QWidget>

class DVOptionViewDelegate;
class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
namespace cocoa {
class ImageView;
}

class DVOptionView : public QWidget, public DVFreeMenuItemViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMenuMinimumWidth = 300;

    static DVOptionView *optionViewOwner(const QRect &frame, QWidget *owner);
    ~DVOptionView() override;

    // New menus; the caller owns them until setOptionMenu.
    static QMenu *formatMenu();
    static QMenu *paginationMenu();
    static QAction *createMenuItemTagImage(const QString &title, int tag, const QString &image, QMenu *menu);
    // Every item of the menu and its submenus gets the target.
    static void reassignMenuTargetTarget(QMenu *menu, QObject *target);
    static void reassignMenuItemTargetTarget(QAction *item, QObject *target);
    // Enables or disables the items (all, or those of one action); false
    // when there is no menu.
    static bool resetMenuEnableActionEnable(QMenu *menu, const char *action, bool enable);
    static bool resetMenuItemEnableActionEnable(QAction *item, const char *action, bool enable);
    // The item's picture and its tag.
    static QImage imageOfItem(const QAction *item);
    static int tagOfItem(const QAction *item);

    void setDelegate(DVOptionViewDelegate *delegate) { m_delegate = delegate; }
    // Takes the menu, frees the old one, and gives every item its row.
    void setOptionMenu(QMenu *menu);
    QMenu *optionMenu() const { return m_optionMenu; }
    QLineEdit *optionTextField() const { return m_textField; }
    // Editable and selectable, or a plain part of the box.
    void setTextFieldEditable(bool editable);
    void resignMenuItemViews();

    void selectTag(int tag);
    int selectedTag() const;
    void clickButton();
    // The press rule: within the view's height, left of the box's right edge.
    void mouseDown(const QPoint &at);

    void menuItemViewMouseDown(DVFreeMenuItemView *view, QEvent *event) override;
    void menuItemViewMouseEntered(DVFreeMenuItemView *view, QEvent *event) override;

    cocoa::ImageView *imageView() const { return m_imageView; }
    QLineEdit *textField() const { return m_textField; }
    QCheckBox *button() const { return m_button; }
    QFrame *box() const { return m_box; }

protected:
    explicit DVOptionView(QWidget *parent = nullptr);
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<DVFreeMenuItemView *> rows() const;
    void layoutMembers();

    DVOptionViewDelegate *m_delegate = nullptr;
    QPointer<QMenu> m_optionMenu;
    cocoa::ImageView *m_imageView;
    QLineEdit *m_textField;
    QCheckBox *m_button;
    QFrame *m_box;
};
