#pragma once
// The application's main menu: one menu bar per document window, all made of
// the same shared items. Application-wide commands are done here; document
// commands go to the focused document view controller, which also decides
// which items are enabled. An item is enabled only while this object or the
// focused document view controller answers its action; then validation
// decides. Items are validated each time a menu opens and again when a key
// equivalent fires (a disabled item does nothing). The page-layout and zoom
// check marks follow the status bus.

#include "Shell/MVStatusCenterDelegate.h"
#include "cloudferry/MVDropBoxDelegate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// Posted through the default centre, with the shared menu object, whenever
// one of the main menus opens; pop-ups inside modal windows close on it.
inline constexpr const char *NSMenuDidBeginTrackingNotification = "NSMenuDidBeginTrackingNotification";

class MVMainMenuProtocol;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MVAppMainMenu : public QObject, public MVStatusCenterDelegate, public MVDropBoxDelegate {
    Q_OBJECT
public:
    // The shared menu object, kept until the process ends.
    static MVAppMainMenu *share();

    // A new menu bar of the shared items, owned by `window`.
    QMenuBar *menuBarForWindow(QWidget *window);
    // The shared item with that selector, or null.
    QAction *itemWithAction(const QByteArray &action) const;
    QList<QAction *> pageDisplayItems() const { return m_pageDisplayItems; }
    QList<QAction *> zoomItems() const { return m_zoomItems; }
    // Titles of the top-level menus, in order.
    QStringList menuTitles() const;

    // The focused document view controller, looked up anew on every use.
    MVMainMenuProtocol *delegate() const;
    void responseAction(QAction *sender, const QByteArray &action);
    // Whether this object carries out the action itself.
    bool respondsToAction(const QByteArray &action) const { return m_ownEffects.contains(action); }
    bool validateMenuItem(QAction *item);
    // The menu's own answer when no document answers.
    bool validateAction(const QByteArray &action) const;
    // Validates every item of the menu (as before it is shown).
    void validateMenu(QMenu *menu);

    // MVStatusCenterDelegate
    QString indentifierOfStatus(MVStatusCenter *) override;
    void statusDidChanged(MVStatusCenter *center) override;

    // Items with an effect of their own.
    void click_About_MenuItem(QAction *sender);
    void click_Preferences_MenuItem(QAction *sender);
    void click_Open_MenuItem(QAction *sender);
    void click_Blank_Document_MenuItem(QAction *sender);
    void click_PDF_From_File_MenuItem(QAction *sender);
    void click_PDF_from_Clipboard(QAction *sender);
    void click_PDF_from_Screen_Capture(QAction *sender);
    void click_PDF_from_Window_Capture(QAction *sender);
    void click_PDF_from_Selection_Capture(QAction *sender);
    void click_PDF_from_Web_Page(QAction *sender);
    void click_OCR_Task_Management(QAction *sender);
    void click_Close_MenuItem(QAction *sender);
    void click_Full_Screen_Page_MenuItem(QAction *sender);
    // The current window's toolbar takes the zoom keys: 24 larger, 27 smaller.
    void click_Zoom_In(QAction *sender);
    void click_Zoom_Out(QAction *sender);
    void click_Product_Help_MenuItem(QAction *sender);
    void click_Support_Center_MenuItem(QAction *sender);
    void click_Product_Page_MenuItem(QAction *sender);
    void click_Check_For_Updates_MenuItem(QAction *sender);
    void click_License_Agreement_MenuItem(QAction *sender);
    void terminate(QAction *sender);
    // Test menu (debug builds).
    // The create-stamp window.
    void clickTestCreateStampMenuItem(QAction *);
    static int showCreateStampWindow();
    void clickTestContactCustomerServiceMenuItem(QAction *) {}
    void clickSaveImageToDesktopMenuItem(QAction *);
    void clickAddAnnotWriterMenuItem(QAction *);
    void clickAppStoreRate(QAction *) {}
    void testUserNotification(QAction *);
    void testCloudDisk(QAction *);
    void click_Dropbox_Open_MenuItem(QAction *);
    void click_Dropbox_Unlink_MenuItem(QAction *);
    // A file that came down from the cloud opens in a tab.
    void downloadFinish(const QString &localPath) override;

    // The license copy that License Agreement opens.
    static QString licenseCopyPath();
    // A title as an item shows it: "&" stays a letter, not a mnemonic.
    static QString menuItemTitle(const QString &title);

private:
    MVAppMainMenu();
    void build();
    void registerOwnEffects();
    QAction *addItem(const QString &title, const QByteArray &action, long tag = 0);
    // A key equivalent or a menu click: validated again before it acts.
    void itemTriggered(QAction *item);
    void registerWithStatusCenter();
    void retitleEditTextImage(QAction *item);
    static QWidget *frontOtherWindow();

    struct MenuLayout {
        QString title;
        QList<QAction *> items; // null: a separator
        QList<QAction *> pageDisplay;
        QList<QAction *> zoom;
        QString createTitle; // a "Create" submenu at the menu's second place
        QList<QAction *> create;
    };
    QList<MenuLayout> m_menus;
    QHash<QByteArray, QAction *> m_items;
    QList<QAction *> m_pageDisplayItems;
    QList<QAction *> m_zoomItems;
    // The effect of each action this object answers; forwards afterwards when set.
    struct OwnEffect {
        std::function<void(QAction *)> effect;
        bool forwards = false;
    };
    QHash<QByteArray, OwnEffect> m_ownEffects;
};
