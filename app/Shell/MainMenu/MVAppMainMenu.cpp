#include "MVAppMainMenu.h"

#include "MVAboutWindowController.h"
#include "MVAppDelegate.h"
#include "MVDocumentController.h"
#include "MVDocumentViewController.h"
#include "MVDocumentWindowController.h"
#include "MVLocalization.h"
#include "MVMainMenuProtocol.h"
#include "MVProduct.h"
#include "MVStatusCenter.h"
#include "PreferencesWindowController.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

MVAppMainMenu *MVAppMainMenu::share()
{
    static MVAppMainMenu *menu = new MVAppMainMenu;
    return menu;
}

MVAppMainMenu::MVAppMainMenu()
{
    build();
    registerWithStatusCenter();
}

void MVAppMainMenu::registerWithStatusCenter()
{
    MVStatusCenter *center = MVStatusCenter::share();
    if (!center->observers().contains(this))
        center->registerStatusStatus(this, nullptr);
}

QAction *MVAppMainMenu::addItem(const QString &title, const QByteArray &action, long tag)
{
    auto *item = new QAction(getLocalizedString(title), this);
    item->setData(QVariantMap{{QStringLiteral("action"), action}, {QStringLiteral("tag"), qlonglong(tag)}});
    item->setObjectName(action.isEmpty() ? title : QString::fromLatin1(action));
    connect(item, &QAction::triggered, this, [this, item] { itemTriggered(item); });
    if (!action.isEmpty())
        m_items.insert(action, item);
    return item;
}

void MVAppMainMenu::build()
{
    const QString product = MVProduct::defaultProduct()->productName();
    const auto withProduct = [&](const char *format) {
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
    // Items whose commands come with their own tools: shown, never enabled.
    const auto pending = [this](const QString &title) { return addItem(title, QByteArray()); };

    MenuLayout file{getLocalizedString(QStringLiteral("File")), {}, {}, {}};
    file.items = {standard(addItem(QStringLiteral("Open..."), "click_Open_MenuItem:"), QKeySequence::Open, "Ctrl+O"),
                  standard(addItem(QStringLiteral("Close"), "click_Close_MenuItem:"), QKeySequence::Close, "Ctrl+W"),
                  nullptr,
                  standard(addItem(QStringLiteral("Save"), "click_Save_MenuItem:"), QKeySequence::Save, "Ctrl+S"),
                  keyed(addItem(QStringLiteral("Save As..."), "click_Save_As_MenuItem:"), QKeySequence(QStringLiteral("Ctrl+Shift+S"))),
                  addItem(QStringLiteral("Revert"), "click_Revet_MenuItem:"),
                  nullptr,
                  pending(QStringLiteral("Print...")),
                  nullptr};
    QAction *quit = addItem(QStringLiteral("Quit"), "terminate:");
    quit->setText(withProduct("Quit %@"));
    file.items << standard(quit, QKeySequence::Quit, "Ctrl+Q");

    MenuLayout edit{getLocalizedString(QStringLiteral("Edit")), {}, {}, {}};
    edit.items = {standard(addItem(QStringLiteral("Undo"), "undo:"), QKeySequence::Undo, "Ctrl+Z"),
                  keyed(addItem(QStringLiteral("Redo"), "redo:"), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))),
                  nullptr,
                  pending(QStringLiteral("Cut")),
                  pending(QStringLiteral("Copy")),
                  pending(QStringLiteral("Paste")),
                  pending(QStringLiteral("Delete")),
                  pending(QStringLiteral("Select All")),
                  nullptr,
                  pending(QStringLiteral("Find")),
                  nullptr,
                  keyed(addItem(QStringLiteral("Preferences..."), "click_Preferences_MenuItem:"), QKeySequence::Preferences)};

    MenuLayout view{getLocalizedString(QStringLiteral("View")), {}, {}, {}};
    // Tags as the status record's pageLayoutMode and zoomType.
    view.pageDisplay = {addItem(QStringLiteral("Single Page"), "click_Single_Page_View_MenuItem:", 0),
                        addItem(QStringLiteral("Single Page Continuous"), "click_Enable_Scrolling_MenuItem:", 1),
                        addItem(QStringLiteral("Two Pages"), "click_Two_Page_View_MenuItem:", 2),
                        addItem(QStringLiteral("Two Pages Continuous"), "click_Two_Page_Scrolling_MenuItem:", 3)};
    view.zoom = {keyed(addItem(QStringLiteral("Actual Size"), "click_Actual_Size_MenuItem:", 0), QKeySequence(QStringLiteral("Ctrl+0"))),
                 addItem(QStringLiteral("Fit Width"), "click_Fit_Width_MenuItem:", 1),
                 addItem(QStringLiteral("Fit Height"), "click_Fit_Height_MenuItem:", 2),
                 addItem(QStringLiteral("Fit Page"), "click_Fit_Visible_MenuItem:", 3)};
    for (QAction *item : view.pageDisplay + view.zoom)
        item->setCheckable(true);
    m_pageDisplayItems = view.pageDisplay;
    m_zoomItems = view.zoom;
    view.items = {standard(addItem(QStringLiteral("Full Screen"), "click_Full_Screen_Page_MenuItem:"), QKeySequence::FullScreen, "F11")};

    MenuLayout go{getLocalizedString(QStringLiteral("Go")), {}, {}, {}};
    go.items = {addItem(QStringLiteral("First Page"), "click_First_Page_MenuItem:"),
                addItem(QStringLiteral("Previous Page"), "click_Previous_Page_MenuItem:"),
                addItem(QStringLiteral("Next Page"), "click_Next_Page_MenuItem:"),
                addItem(QStringLiteral("Last Page"), "click_Last_Page_MenuItem:"),
                nullptr,
                addItem(QStringLiteral("Go to Page..."), "click_Page_MenuItem:")};

    MenuLayout help{getLocalizedString(QStringLiteral("Help")), {}, {}, {}};
    QAction *about = addItem(QStringLiteral("About"), "click_About_MenuItem:");
    about->setText(withProduct("About %@"));
    help.items = {about};

    m_menus = {file, edit, view, go, help};
}

QMenuBar *MVAppMainMenu::menuBarForWindow(QWidget *window)
{
    // The status bus may have been cleared since (a new session of windows).
    registerWithStatusCenter();
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("mainMenu"));
    bar->setNativeMenuBar(false);
    const auto prepare = [this](QMenu *menu) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
        // Closed menus leave their items enabled, so that a key equivalent
        // reaches itemTriggered, which asks again.
        connect(menu, &QMenu::aboutToHide, this, [menu] {
            for (QAction *item : menu->actions())
                if (!item->isSeparator() && !item->menu())
                    item->setEnabled(true);
        });
    };
    for (const MenuLayout &entry : m_menus) {
        QMenu *menu = bar->addMenu(entry.title);
        prepare(menu);
        for (QAction *item : entry.items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
        for (const auto &[title, items] : {std::pair{QStringLiteral("Page Display"), entry.pageDisplay},
                                           std::pair{QStringLiteral("Zoom"), entry.zoom}}) {
            if (items.isEmpty())
                continue;
            QMenu *sub = new QMenu(getLocalizedString(title), menu);
            sub->setObjectName(title);
            sub->addActions(items);
            prepare(sub);
            menu->insertMenu(menu->actions().value(0), sub);
        }
    }
    statusDidChanged(MVStatusCenter::share());
    return bar;
}

QAction *MVAppMainMenu::itemWithAction(const QByteArray &action) const { return m_items.value(action); }

MVMainMenuProtocol *MVAppMainMenu::delegate() const
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    return window ? window->focusDocViewController() : nullptr;
}

void MVAppMainMenu::responseAction(QAction *sender, const QByteArray &action)
{
    if (MVMainMenuProtocol *target = delegate(); target && target->respondsToAction(action))
        target->performAction(action, sender);
}

bool MVAppMainMenu::validateAction(const QByteArray &action) const
{
    static const QList<QByteArray> always = {"click_About_MenuItem:", "click_Preferences_MenuItem:",
                                             "click_Open_MenuItem:", "click_Full_Screen_Page_MenuItem:",
                                             "terminate:"};
    return always.contains(action);
}

namespace {

// The window in front when it is not a document window (Preferences, About):
// Close acts on it, never on the document tab behind it.
QWidget *frontOtherWindow()
{
    QWidget *front = QApplication::activeWindow();
    return front && front->objectName() != QLatin1String("DocumentWindow") ? front : nullptr;
}

} // namespace

bool MVAppMainMenu::validateMenuItem(QAction *item)
{
    const QByteArray action = MVMenuItemAction(item);
    if (action.isEmpty())
        return false;
    if (action == "terminate:")
        return true;
    if (action == "click_Close_MenuItem:" && frontOtherWindow())
        return true;
    if (MVMainMenuProtocol *target = delegate())
        return target->validateAction(action);
    return validateAction(action);
}

void MVAppMainMenu::validateMenu(QMenu *menu)
{
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && !item->menu())
            item->setEnabled(validateMenuItem(item));
}

void MVAppMainMenu::itemTriggered(QAction *item)
{
    const QByteArray action = MVMenuItemAction(item);
    if (validateMenuItem(item)) {
        if (action == "click_About_MenuItem:")
            click_About_MenuItem(item);
        else if (action == "click_Preferences_MenuItem:")
            click_Preferences_MenuItem(item);
        else if (action == "click_Open_MenuItem:")
            click_Open_MenuItem(item);
        else if (action == "click_Close_MenuItem:")
            click_Close_MenuItem(item);
        else if (action == "click_Full_Screen_Page_MenuItem:")
            click_Full_Screen_Page_MenuItem(item);
        else if (action == "terminate:")
            terminate(item);
        else
            responseAction(item, action);
    }
    // A checkable item toggles itself when chosen; the marks are the status's.
    if (item->isCheckable())
        statusDidChanged(MVStatusCenter::share());
}

QString MVAppMainMenu::indentifierOfStatus(MVStatusCenter *)
{
    return QString::number(qulonglong(quintptr(this)));
}

void MVAppMainMenu::statusDidChanged(MVStatusCenter *center)
{
    auto status = center ? center->currentStatus() : nullptr;
    for (QAction *item : m_pageDisplayItems)
        item->setChecked(status && MVMenuItemTag(item) == status->pageLayoutMode());
    for (QAction *item : m_zoomItems)
        item->setChecked(status && MVMenuItemTag(item) == status->zoomType());
}

void MVAppMainMenu::click_About_MenuItem(QAction *sender)
{
    MVWindowController::shareWindowController<MVAboutWindowController>()->showWindow();
    responseAction(sender, "click_About_MenuItem:");
}

void MVAppMainMenu::click_Preferences_MenuItem(QAction *sender)
{
    PreferencesWindowController::sharedInstance()->showWindow();
    responseAction(sender, "click_Preferences_MenuItem:");
}

void MVAppMainMenu::click_Open_MenuItem(QAction *sender)
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    if (!window)
        window = MVDocumentWindowController::documentWindowController();
    window->openFileWithOpenPanel(false);
    responseAction(sender, "click_Open_MenuItem:");
}

void MVAppMainMenu::click_Close_MenuItem(QAction *sender)
{
    if (QWidget *front = frontOtherWindow()) {
        front->close();
        return;
    }
    if (MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController())
        window->closeDocumentView();
    responseAction(sender, "click_Close_MenuItem:");
}

void MVAppMainMenu::click_Full_Screen_Page_MenuItem(QAction *)
{
    if (MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController())
        if (MVDocumentViewController *controller = window->focusDocViewController())
            controller->enterFullScreen();
}

void MVAppMainMenu::terminate(QAction *)
{
    // Without the application delegate (tests) there is no quit road.
    if (MVAppDelegate *application = MVAppDelegate::share())
        application->terminate();
}
