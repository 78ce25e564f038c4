/*
 * Builds the application's main menu once, as a set of shared QActions, and hangs them into a new
 * menu bar for each window that asks. Choosing an item, by mouse or by key, leads to
 * itemTriggered(), which validates it again, runs the menu's own effect if there is one, and
 * offers the action to the focused document where that is wanted. Opening a menu validates its
 * items; closing it enables them again. The menu also observes the status bus, whose record sets
 * the check marks. As the actions are shared, a new text, mark or enabled state shows in every bar
 * at once.
 */
#include "MVAppMainMenu.h"

#include "cloudferry/MVDropBox.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "notifications/NotificationCenter.h"
#include "MVMainMenuProtocol.h"
#include "Shell/MVProduct.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// Named because two places must agree on it: build() makes the item with it, and
// validateMenuItem() uses it to find the item whose title follows the status.
const QByteArray editTextImageAction = "click_Edit_Text_Image_MenuItem:";

// Enabled whatever the focused document answers, once answered.
bool isForcedOn(const QByteArray &action)
{
    // Matters when no document is focused or the document says no. The clipboard item, for
    // example, is missing from validateAction()'s list and is still enabled. Being listed here is
    // not enough, though: validateMenuItem() first turns down an action that nobody responds to.
    static const QList<QByteArray> actions = {
        "click_PDF_from_Clipboard:", "click_PDF_from_Screen_Capture:", "click_PDF_from_Window_Capture:",
        "click_PDF_from_Selection_Capture:", "click_PDF_from_Web_Page:", "click_OCR_Task_Management:",
        "testUserNotification:", "testNewPDFConverter:", "testCloudDisk:"};
    return actions.contains(action);
}

} // namespace

MVAppMainMenu *MVAppMainMenu::share()
{
    // Made on the first call and not freed. The constructor must not lead back to share():
    // entering the initialisation of a local static again from within is undefined behaviour.
    static MVAppMainMenu *menu = new MVAppMainMenu;
    return menu;
}

MVAppMainMenu::MVAppMainMenu()
{
    // The order matters at the end: the bus learns of this object last, so that the items are in
    // place before a notice can reach statusDidChanged().
    registerOwnEffects();
    build();
    registerWithStatusCenter();
}

void MVAppMainMenu::registerWithStatusCenter()
{
    MVStatusCenter *center = MVStatusCenter::share();
    // May be called any number of times, which menuBarForWindow() relies on: an observer already
    // in the list is not registered again. No starting status is handed over.
    if (!center->observers().contains(this))
        center->registerStatusStatus(this, nullptr);
}

// For example "Edit Text & Images" becomes "Edit Text && Images", which Qt shows with a single
// "&". Apply it once, after translation: a second pass would double the signs again.
QString MVAppMainMenu::menuItemTitle(const QString &title)
{
    // A lone "&" would mark a mnemonic and vanish from the item.
    return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Takes the untranslated title, which is the key for getLocalizedString(). The action should be
// used for one item only, since m_items keeps a single item per action and itemWithAction() could
// not find the other.
QAction *MVAppMainMenu::addItem(const QString &title, const QByteArray &action, long tag)
{
    auto *item = new QAction(menuItemTitle(getLocalizedString(title)), this);
    // Action and tag travel with the item, so that validation, triggering and check marks need
    // nothing but the QAction.
    item->setData(QVariantMap{{QStringLiteral("action"), action}, {QStringLiteral("tag"), qlonglong(tag)}});
    item->setObjectName(QString::fromLatin1(action));
    // triggered() comes from the mouse and from the shortcut alike, but not from setChecked(), so
    // statusDidChanged() can set marks without starting an action.
    connect(item, &QAction::triggered, this, [this, item] { itemTriggered(item); });
    m_items.insert(action, item);
    return item;
}

// Makes every item once and records the layout in m_menus; the QMenus themselves are made later,
// for each window. In the lists a nullptr stands for a separator, so code that walks them must
// test for null.
void MVAppMainMenu::build()
{
    const QString product = MVProduct::defaultProduct()->productName();
    const auto withProduct = [&](const char *format) {
        // The product name goes in after translation, so each language can put "%@" where its
        // grammar wants it.
        return getLocalizedString(QString::fromLatin1(format)).replace(QStringLiteral("%@"), product);
    };
    // Key equivalents belong to the application, as the menu does: they
    // reach the focused document whichever window or sheet was active last,
    // and never a window that a modal window blocks.
    const auto keyed = [](QAction *item, const QKeySequence &keys) {
        item->setShortcut(keys);
        item->setShortcutContext(Qt::ApplicationShortcut);
        return item;
    };
    // The desktop's standard key, or the usual one where the platform
    // theme has none (the offscreen platform, bare X servers).
    const auto standard = [&](QAction *item, QKeySequence::StandardKey key, const char *fallback) {
        const QKeySequence keys(key);
        return keyed(item, keys.isEmpty() ? QKeySequence(QString::fromLatin1(fallback)) : keys);
    };
    const auto item = [this](const char *title, const char *action, long tag = 0) {
        return addItem(QString::fromLatin1(title), QByteArray(action), tag);
    };

    MenuLayout file;
    file.title = getLocalizedString(QStringLiteral("File"));
    file.createTitle = getLocalizedString(QStringLiteral("Create"));
    file.create = {standard(item("Blank Document", "click_Blank_Document_MenuItem:"), QKeySequence::New, "Ctrl+N"),
                   item("PDF From File...", "click_PDF_From_File_MenuItem:"),
                   item("Combine Files...", "click_Combine_Files_MenuItem:"),
                   nullptr,
                   item("From Clipboard", "click_PDF_from_Clipboard:"),
                   item("From Screen Capture", "click_PDF_from_Screen_Capture:"),
                   item("From Window Capture", "click_PDF_from_Window_Capture:"),
                   item("From Selection Capture", "click_PDF_from_Selection_Capture:"),
                   item("From Web Page...", "click_PDF_from_Web_Page:")};
    // The closing nullptr gives Quit, appended below, a separator of its own.
    file.items = {standard(item("Open...", "click_Open_MenuItem:"), QKeySequence::Open, "Ctrl+O"),
                  item("Open from Dropbox...", "click_Dropbox_Open_MenuItem:"),
                  nullptr,
                  standard(item("Close", "click_Close_MenuItem:"), QKeySequence::Close, "Ctrl+W"),
                  standard(item("Save", "click_Save_MenuItem:"), QKeySequence::Save, "Ctrl+S"),
                  keyed(item("Save As...", "click_Save_As_MenuItem:"), QKeySequence(QStringLiteral("Ctrl+Shift+S"))),
                  item("Save to Dropbox...", "click_Dropbox_Upload_MenuItem:"),
                  item("Unlink Dropbox", "click_Dropbox_Unlink_MenuItem:"),
                  item("Revert", "click_Revet_MenuItem:"),
                  nullptr,
                  item("Optimized PDF...", "click_Optimized_PDF_MenuItem:"),
                  item("Save Pages As One Image...", "click_Save_Pages_As_One_Image:"),
                  nullptr,
                  item("Send File...", "click_Send_File_MenuItem:"),
                  keyed(item("Properties...", "click_Properties_MenuItem:"), QKeySequence(QStringLiteral("Ctrl+D"))),
                  standard(item("Print...", "click_Print_MenuItem:"), QKeySequence::Print, "Ctrl+P"),
                  nullptr};
    // Made under a plain title first and renamed afterwards: addItem() would take the finished
    // text, product name included, for a localization key.
    QAction *quit = item("Quit", "terminate:");
    quit->setText(withProduct("Quit %@"));
    file.items << standard(quit, QKeySequence::Quit, "Ctrl+Q");

    MenuLayout edit;
    edit.title = getLocalizedString(QStringLiteral("Edit"));
    // Preferences goes through keyed() and not standard(), so on a platform without a standard key
    // for it the item simply has no shortcut.
    edit.items = {standard(item("Undo", "undo:"), QKeySequence::Undo, "Ctrl+Z"),
                  keyed(item("Redo", "redo:"), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))),
                  nullptr,
                  standard(item("Cut", "cut:"), QKeySequence::Cut, "Ctrl+X"),
                  standard(item("Copy", "copy:"), QKeySequence::Copy, "Ctrl+C"),
                  standard(item("Paste", "paste:"), QKeySequence::Paste, "Ctrl+V"),
                  // No key: the page view and the panels take Delete themselves.
                  item("Delete", "delete:"),
                  standard(item("Select All", "selectAll:"), QKeySequence::SelectAll, "Ctrl+A"),
                  item("Deselect All", "deselectAll:"),
                  nullptr,
                  item("Edit Text & Images", editTextImageAction.constData()),
                  nullptr,
                  standard(item("Find", "click_Find_MenuItem:"), QKeySequence::Find, "Ctrl+F"),
                  standard(item("Find Next", "click_Find_Next_MenuItem:"), QKeySequence::FindNext, "Ctrl+G"),
                  standard(item("Find Previous", "click_Find_Previous_MenuItem:"), QKeySequence::FindPrevious,
                           "Ctrl+Shift+G"),
                  nullptr,
                  keyed(item("Preferences...", "click_Preferences_MenuItem:"), QKeySequence::Preferences)};

    MenuLayout view;
    view.title = getLocalizedString(QStringLiteral("View"));
    // Tags as the status record's pageLayoutMode and zoomType.
    view.pageDisplay = {item("Single Page", "click_Single_Page_View_MenuItem:", 0),
                        item("Single Page Continuous", "click_Enable_Scrolling_MenuItem:", 1),
                        item("Two Pages", "click_Two_Page_View_MenuItem:", 2),
                        item("Two Pages Continuous", "click_Two_Page_Scrolling_MenuItem:", 3)};
    view.zoom = {keyed(item("Actual Size", "click_Actual_Size_MenuItem:", 0), QKeySequence(QStringLiteral("Ctrl+0"))),
                 item("Fit Width", "click_Fit_Width_MenuItem:", 1),
                 item("Fit Height", "click_Fit_Height_MenuItem:", 2),
                 item("Fit Page", "click_Fit_Visible_MenuItem:", 3)};
    // There is no action group to keep the choices exclusive; statusDidChanged() sets or clears
    // the mark of each of these items from the status.
    for (QAction *checkable : view.pageDisplay + view.zoom)
        checkable->setCheckable(true);
    // The two lists are kept apart because their tags overlap: 1 is Single Page Continuous here
    // and Fit Width among the zoom items, and each list is compared with its own field of the
    // status.
    m_pageDisplayItems = view.pageDisplay;
    m_zoomItems = view.zoom;
    // The toolbar reads 24 as larger and 27 as smaller: the item titled
    // Zoom In sends 24, Zoom Out 27.
    view.items = {standard(item("Zoom In", "click_Zoom_In:"), QKeySequence::ZoomIn, "Ctrl++"),
                  standard(item("Zoom Out", "click_Zoom_Out:"), QKeySequence::ZoomOut, "Ctrl+-"),
                  nullptr,
                  standard(item("Full Screen", "click_Full_Screen_Page_MenuItem:"), QKeySequence::FullScreen, "F11"),
                  nullptr,
                  item("Search", "click_ShowHide_Search_MenuItem:")};

    MenuLayout go;
    go.title = getLocalizedString(QStringLiteral("Go"));
    go.items = {item("First Page", "click_First_Page_MenuItem:"), item("Previous Page", "click_Previous_Page_MenuItem:"),
                item("Next Page", "click_Next_Page_MenuItem:"),   item("Last Page", "click_Last_Page_MenuItem:"),
                nullptr,                                          item("Go to Page...", "click_Page_MenuItem:")};

    MenuLayout window;
    window.title = getLocalizedString(QStringLiteral("Window"));
    window.items = {item("OCR Task Management", "click_OCR_Task_Management:")};

    MenuLayout help;
    help.title = getLocalizedString(QStringLiteral("Help"));
    QAction *about = item("About", "click_About_MenuItem:");
    about->setText(withProduct("About %@"));
    // Tags from 100 up mark the links that the App Store build hides just below. The other Help
    // items keep the default tag 0 and stay visible.
    help.items = {item("Product Help", "click_Product_Help_MenuItem:", 100),
                  item("Support Center", "click_Support_Center_MenuItem:", 101),
                  item("Product Page", "click_Product_Page_MenuItem:", 102),
                  nullptr,
                  item("Check for Updates...", "click_Check_For_Updates_MenuItem:"),
                  item("License Agreement", "click_License_Agreement_MenuItem:"),
                  nullptr,
                  about};
    // The App Store build keeps the help links out.
    if (MVProduct::isAppStore())
        for (QAction *link : help.items)
            if (link && link->data().toMap().value(QStringLiteral("tag")).toLongLong() >= 100)
                link->setVisible(false);

    // The order of this list is the order of the menus in the bar. The layouts are copied in, but
    // the copies point to the same QActions.
    m_menus = {file, edit, view, go, window, help};

    // Only the product's debug build has the Test menu at all.
    if (MVProduct::isDebug()) {
        MenuLayout test;
        test.title = QStringLiteral("Test");
        test.items = {item("Create Stamp", "clickTestCreateStampMenuItem:"),
                      item("Contact Customer Service", "clickTestContactCustomerServiceMenuItem:"),
                      item("Save Image to Desktop", "clickSaveImageToDesktopMenuItem:"),
                      item("Add Typewriter", "clickAddAnnotWriterMenuItem:"),
                      item("App Store Rate", "clickAppStoreRate:"),
                      item("User Notification", "testUserNotification:"),
                      item("New PDF Converter", "testNewPDFConverter:"),
                      item("Cloud Disk", "testCloudDisk:")};
        m_menus << test;
    }
}

QStringList MVAppMainMenu::menuTitles() const
{
    QStringList titles;
    for (const MenuLayout &entry : m_menus)
        titles << entry.title;
    return titles;
}

// Makes a separate bar for each window from the shared layout. The bar belongs to the window, and
// the menus and submenus go with the bar; the actions are children of this object and outlive
// both, ready for the next window.
QMenuBar *MVAppMainMenu::menuBarForWindow(QWidget *window)
{
    // The status bus may have been cleared since (a new session of windows).
    registerWithStatusCenter();
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("mainMenu"));
    // Keeps the bar inside its window, also on desktops that would otherwise show it in a global
    // menu bar.
    bar->setNativeMenuBar(false);
    const auto prepare = [this](QMenu *menu) {
        // Validation happens at the moment of opening, so nothing has to keep the enabled state up
        // to date while a menu is closed.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            cocoa::NotificationCenter::defaultCenter().postNotificationName(
                QString::fromLatin1(NSMenuDidBeginTrackingNotification), this);
            validateMenu(menu);
        });
        // Closed menus leave their items enabled, so that a key equivalent
        // reaches itemTriggered, which asks again.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            // Submenu entries are passed over, as in validateMenu(); each submenu has handlers of
            // its own through prepare().
            for (QAction *item : menu->actions())
                if (!item->isSeparator() && !item->menu())
                    item->setEnabled(true);
        });
    };
    const auto fill = [](QMenu *menu, const QList<QAction *> &items) {
        for (QAction *item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
    };
    for (const MenuLayout &entry : m_menus) {
        QMenu *menu = bar->addMenu(entry.title);
        menu->setObjectName(entry.title);
        prepare(menu);
        fill(menu, entry.items);
        // Used only after fill(), because the places for the submenus are found by position among
        // the entries already there.
        const auto submenu = [&](const QString &title, const QList<QAction *> &items, QAction *before) {
            QMenu *sub = new QMenu(getLocalizedString(title), menu);
            sub->setObjectName(title);
            fill(sub, items);
            // A submenu needs its own handlers, since validating the parent menu skips entries
            // that hold a menu.
            prepare(sub);
            menu->insertMenu(before, sub);
        };
        // Entry 1 of the File menu is at this point "Open from Dropbox...", so Create lands
        // between it and "Open...".
        if (!entry.create.isEmpty())
            submenu(entry.createTitle, entry.create, menu->actions().value(1));
        // Page Display must go in before Zoom. Once it stands first, entry 1 is Zoom In, and Zoom
        // is put before that: Page Display, Zoom, Zoom In. The other way round, Zoom would end up
        // between Zoom In and Zoom Out.
        if (!entry.pageDisplay.isEmpty())
            submenu(QStringLiteral("Page Display"), entry.pageDisplay, menu->actions().value(0));
        if (!entry.zoom.isEmpty())
            submenu(QStringLiteral("Zoom"), entry.zoom, menu->actions().value(1));
    }
    // Sets the marks from the current status at once, as the status may have been replaced while
    // this object was not registered.
    statusDidChanged(MVStatusCenter::share());
    return bar;
}

// Gives null for an action that no item carries.
QAction *MVAppMainMenu::itemWithAction(const QByteArray &action) const { return m_items.value(action); }

// The document that has the focus now, or null without a document window. It is looked up at each
// call and not stored, so the answer follows the focus and no pointer to a closed document is
// kept.
MVMainMenuProtocol *MVAppMainMenu::delegate() const
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    return window ? window->focusDocViewController() : nullptr;
}

// Offers the action to the focused document and ends quietly when there is none or it does not
// respond. The sender goes along, so the document can read the item's tag.
void MVAppMainMenu::responseAction(QAction *sender, const QByteArray &action)
{
    if (MVMainMenuProtocol *target = delegate(); target && target->respondsToAction(action))
        target->performAction(action, sender);
}

// The menu's own answer, used by validateMenuItem() only while no document is focused; otherwise
// the document's answer takes its place. Actions not listed here are refused.
bool MVAppMainMenu::validateAction(const QByteArray &action) const
{
    static const QList<QByteArray> always = {
        "click_About_MenuItem:",          "click_Preferences_MenuItem:",       "click_Open_MenuItem:",
        "click_PDF_From_File_MenuItem:",  "click_Combine_Files_MenuItem:",     "click_Blank_Document_MenuItem:",
        "click_Dropbox_Open_MenuItem:",   "click_Product_Help_MenuItem:",      "click_Support_Center_MenuItem:",
        "click_Product_Page_MenuItem:",   "click_Check_For_Updates_MenuItem:", "click_License_Agreement_MenuItem:",
        "click_Full_Screen_Page_MenuItem:", "terminate:"};
    if (action == "click_Dropbox_Unlink_MenuItem:")
        return MVDropBox::sharedDropBox()->isLinked();
    return always.contains(action);
}

// The window in front when it is not a document window (Preferences, About):
// Close acts on it, never on the document tab behind it.
QWidget *MVAppMainMenu::frontOtherWindow()
{
    // With no active window this is null, and Close falls through to the current document window.
    // Document windows are told apart by their object name alone, so that name must stay
    // "DocumentWindow".
    QWidget *front = QApplication::activeWindow();
    return front && front->objectName() != QLatin1String("DocumentWindow") ? front : nullptr;
}

// Gives the item its "Close" title only when edit mode and the select tool are both set; edit mode
// with a create tool keeps the plain title. It runs at each validation, so the text is right when
// the menu opens.
void MVAppMainMenu::retitleEditTextImage(QAction *item)
{
    auto status = MVStatusCenter::share()->currentStatus();
    const bool editing = status && status->mainMode() == MVMainModeEdit && status->handleType() == MVHandleTypeSelect;
    item->setText(menuItemTitle(getLocalizedString(editing ? QStringLiteral("Close Edit Text & Images")
                                                           : QStringLiteral("Edit Text & Images"))));
}

// Decides whether an item may be chosen, and brings the Edit Text & Images title up to date on the
// way. The order of the tests counts: an item nobody carries out is refused first, then come the
// exceptions for Quit and Close, and only then the answer of the document or the menu.
bool MVAppMainMenu::validateMenuItem(QAction *item)
{
    const QByteArray action = MVMenuItemAction(item);
    if (action.isEmpty())
        return false;
    MVMainMenuProtocol *target = delegate();
    if (action == editTextImageAction)
        retitleEditTextImage(item);
    // Nobody carries it out (yet): never enabled, whatever validation says.
    if (!respondsToAction(action) && !(target && target->respondsToAction(action)))
        return false;
    // Settled before the document is asked, so that no document's answer can disable Quit.
    if (action == "terminate:")
        return true;
    // Close is meant for the window in front here, so whether the document could close does not
    // matter.
    if (action == "click_Close_MenuItem:" && frontOtherWindow())
        return true;
    // Exactly one side is asked. A focused document's refusal stands even for actions that
    // validateAction() here would allow, except for those isForcedOn() names.
    const bool answer = target ? target->validateAction(action) : validateAction(action);
    return isForcedOn(action) || answer;
}

void MVAppMainMenu::validateMenu(QMenu *menu)
{
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && !item->menu())
            item->setEnabled(validateMenuItem(item));
}

// Validates again before acting, because a shortcut arrives without the menu having been opened,
// and a closed menu leaves all its items enabled. A refused item has no effect beyond having its
// check mark put right.
void MVAppMainMenu::itemTriggered(QAction *item)
{
    const QByteArray action = MVMenuItemAction(item);
    if (validateMenuItem(item)) {
        if (auto own = m_ownEffects.constFind(action); own != m_ownEffects.cend()) {
            // Taken as a copy, so that the function and its flag stay valid while the effect runs,
            // whatever that does to the table.
            const OwnEffect effect = own.value();
            // The effect comes first and the document second. responseAction() looks up the focus
            // anew, so after Open or Blank Document it may reach a different document from the one
            // validated above.
            effect.effect(item);
            if (effect.forwards)
                responseAction(item, action);
        } else {
            responseAction(item, action);
        }
    }
    // A checkable item toggles itself when chosen; the marks are the status's.
    if (item->isCheckable())
        statusDidChanged(MVStatusCenter::share());
}

QString MVAppMainMenu::indentifierOfStatus(MVStatusCenter *)
{
    // The object's address as a decimal number: different from that of any other living observer,
    // but without meaning in another run of the application.
    return QString::number(qulonglong(quintptr(this)));
}

// Makes the check marks follow the status. With pageLayoutMode 2 only Two Pages is marked, and a
// value outside 0 to 3 leaves its list without a mark, as does a missing centre or record.
// itemTriggered() calls this too, to undo the toggle Qt makes when a checkable item is chosen.
void MVAppMainMenu::statusDidChanged(MVStatusCenter *center)
{
    auto status = center ? center->currentStatus() : nullptr;
    for (QAction *item : m_pageDisplayItems)
        item->setChecked(status && MVMenuItemTag(item) == status->pageLayoutMode());
    for (QAction *item : m_zoomItems)
        item->setChecked(status && MVMenuItemTag(item) == status->zoomType());
}

#include "moc_MVAppMainMenu.cpp"
