/*
 * Translates the texts of an already built Qt object tree in place, with the text now shown as the
 * key. localizeStringsFromTable starts a Walk; walk tells actions, menus, menu bars and widgets
 * apart, and walkWidget picks a branch by widget type and returns to walk for children, pages and
 * embedded widgets. Replacements pass through localizeText, which skips empty texts. The Walk
 * handed down the recursion holds the table and the visited actions and menus. It lasts for one
 * call, so a second call on the same objects looks up texts that are already translated.
 */
#include "MVLocalization.h"

#include "strings/StringsTables.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

namespace {

// One walk: the table, and the actions and menus already translated. An
// action shared by a menu and a tool bar is translated once, never twice.
struct Walk {
    QString table;
    // The pointers serve as identities for comparison; the set neither owns nor dereferences them.
    QSet<const QObject *> seen;
    // Records the object and tells whether it is new. Widgets are not recorded, so a list given to
    // localizeStringsFromTable should not hold both a widget and one of its ancestors.
    bool firstVisit(const QObject *object)
    {
        if (seen.contains(object))
            return false;
        seen.insert(object);
        return true;
    }
};

QString translate(const QString &text, const QString &table)
{
    // An empty value makes a missing entry answer the key itself.
    return cocoa::StringsTables::shared().localizedStringForKeyValueTable(text, QString(), table);
}

void walk(QObject *object, Walk &w);

// With ownTitle false the title is left alone, because walkAction has just translated it as the
// text of the menu's action.
void walkMenu(QMenu *menu, Walk &w, bool ownTitle);

void walkAction(QAction *action, Walk &w)
{
    // Marking the action before entering its submenu also ends the recursion if a menu can be
    // reached from itself.
    if (!w.firstVisit(action))
        return;
    MVLocalization::localizeText(action->text(), w.table, [action](const QString &t) { action->setText(t); });
    if (QMenu *submenu = action->menu<QMenu *>()) {
        // A submenu's title is the text of its own menu action, which was
        // just translated; translating it again would translate twice.
        walkMenu(submenu, w, submenu->menuAction() != action);
    }
}

void walkMenu(QMenu *menu, Walk &w, bool ownTitle)
{
    if (!w.firstVisit(menu))
        return;
    if (ownTitle)
        MVLocalization::localizeText(menu->title(), w.table, [menu](const QString &t) { menu->setTitle(t); });
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        walkAction(item, w);
}

// What every widget does: its tool tip, then its child widgets in order.
// Child windows (dialogs, pop-up menus) are reached by their own walks.
void walkView(QWidget *widget, Walk &w, const QList<QWidget *> &skip = {})
{
    MVLocalization::localizeText(widget->toolTip(), w.table, [widget](const QString &t) { widget->setToolTip(t); });
    // Direct children are enough because walk descends by itself; a recursive search would reach
    // deeper widgets several times.
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // The skip list holds parts the caller handles itself, such as the bar of a tab widget.
        if (child->isWindow() || skip.contains(child))
            continue;
        walk(child, w);
    }
}

// Header texts are changed in the model, not in the view, so other views of the same model show
// them too. A model that does not accept setHeaderData keeps its old texts.
void walkHeaders(QAbstractItemModel *model, Walk &w)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QVariant header = model->headerData(column, Qt::Horizontal, Qt::DisplayRole);
        // Models number their columns when no header text was set: not a text.
        if (header.typeId() != QMetaType::QString)
            continue;
        MVLocalization::localizeText(header.toString(), w.table, [model, column](const QString &t) {
            model->setHeaderData(column, Qt::Horizontal, t, Qt::EditRole);
        });
    }
}

// The first matching type decides and returns, so a branch for a subclass must stand before the
// branch of its base class. Branches that do not call walkView leave child widgets alone, which
// keeps the inner parts of combo and spin boxes out of the walk.
void walkWidget(QWidget *widget, Walk &w)
{
    // Dock widgets and tool bars show their titles as panel captions and in
    // the main window's context menu.
    if (widget->isWindow() || qobject_cast<QDockWidget *>(widget) || qobject_cast<QToolBar *>(widget))
        MVLocalization::localizeText(widget->windowTitle(), w.table,
                                     [widget](const QString &t) { widget->setWindowTitle(t); });

    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        auto *tool = qobject_cast<QToolButton *>(button);
        if (tool && tool->defaultAction()) {
            // The button shows its action: translate the action, not the copy.
            walkAction(tool->defaultAction(), w);
            return;
        }
        MVLocalization::localizeText(button->toolTip(), w.table, [button](const QString &t) { button->setToolTip(t); });
        MVLocalization::localizeText(button->text(), w.table, [button](const QString &t) { button->setText(t); });
        QMenu *popup = nullptr;
        // QAbstractButton has no menu of its own, so the two button types that offer one are asked
        // separately.
        if (auto *push = qobject_cast<QPushButton *>(button))
            popup = push->menu();
        else if (tool)
            popup = tool->menu();
        // No action led to this menu, so it translates its own title. A menu shared by two buttons
        // is left at the second visit.
        if (popup)
            walkMenu(popup, w, true);
        return;
    }
    // Item texts change while indexes and user data stay, so code that runs after the walk should
    // recognise an item by those and not by its English text.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // A pop-up: its items only.
        for (int i = 0; i < combo->count(); ++i)
            MVLocalization::localizeText(combo->itemText(i), w.table,
                                         [combo, i](const QString &t) { combo->setItemText(i, t); });
        MVLocalization::localizeText(combo->placeholderText(), w.table,
                                     [combo](const QString &t) { combo->setPlaceholderText(t); });
        return;
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        walkView(group, w);
        MVLocalization::localizeText(group->title(), w.table, [group](const QString &t) { group->setTitle(t); });
        return;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        // The tab bar and the page stack are the widget's own parts; the pages
        // are walked once, through their tabs.
        QList<QWidget *> internal{tabs->tabBar()};
        // The parent of a page is the page stack, a direct child of the tab widget. It is added
        // once per page, which does no harm to a membership test: three pages give a list of four
        // entries with the bar.
        for (int i = 0; i < tabs->count(); ++i)
            if (QWidget *page = tabs->widget(i); page && page->parentWidget() && page->parentWidget() != tabs)
                internal << page->parentWidget();
        // This leaves the tool tip and children such as corner widgets to walkView.
        walkView(tabs, w, internal);
        for (int i = 0; i < tabs->count(); ++i) {
            MVLocalization::localizeText(tabs->tabText(i), w.table,
                                         [tabs, i](const QString &t) { tabs->setTabText(i, t); });
            if (QWidget *page = tabs->widget(i))
                walk(page, w);
        }
        return;
    }
    // The bar inside a QTabWidget does not come here by way of its tab widget, whose branch skips
    // it and translates the labels itself.
    if (auto *bar = qobject_cast<QTabBar *>(widget)) {
        walkView(bar, w);
        for (int i = 0; i < bar->count(); ++i) {
            MVLocalization::localizeText(bar->tabText(i), w.table, [bar, i](const QString &t) { bar->setTabText(i, t); });
            MVLocalization::localizeText(bar->tabToolTip(i), w.table,
                                         [bar, i](const QString &t) { bar->setTabToolTip(i, t); });
        }
        return;
    }
    if (qobject_cast<QTableView *>(widget) || qobject_cast<QTreeView *>(widget)) {
        // Both accepted types derive from QAbstractItemView, so the static cast holds. Other item
        // views, such as list views, fall through to the plain walk at the end and keep their
        // model's texts.
        auto *view = static_cast<QAbstractItemView *>(widget);
        walkView(view, w);
        walkHeaders(view->model(), w);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        MVLocalization::localizeText(edit->toolTip(), w.table, [edit](const QString &t) { edit->setToolTip(t); });
        // The current content is looked up like a label, so the walk belongs before any user
        // input. Setting it also clears the undo history and the modified flag, even when the text
        // stays the same.
        MVLocalization::localizeText(edit->text(), w.table, [edit](const QString &t) { edit->setText(t); });
        MVLocalization::localizeText(edit->placeholderText(), w.table,
                                     [edit](const QString &t) { edit->setPlaceholderText(t); });
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        MVLocalization::localizeText(label->toolTip(), w.table, [label](const QString &t) { label->setToolTip(t); });
        MVLocalization::localizeText(label->text(), w.table, [label](const QString &t) { label->setText(t); });
        return;
    }
    if (qobject_cast<QAbstractSpinBox *>(widget)) {
        // Its line edit holds a number, not an interface text.
        MVLocalization::localizeText(widget->toolTip(), w.table, [widget](const QString &t) { widget->setToolTip(t); });
        return;
    }
    if (auto *toolBar = qobject_cast<QToolBar *>(widget)) {
        MVLocalization::localizeText(toolBar->toolTip(), w.table,
                                     [toolBar](const QString &t) { toolBar->setToolTip(t); });
        const QList<QAction *> actions = toolBar->actions();
        for (QAction *action : actions) {
            // A widget action stands for a widget placed in the bar, so that widget is walked if
            // the bar has one. Ordinary actions are translated themselves, and their tool buttons
            // in the bar follow.
            if (qobject_cast<QWidgetAction *>(action)) {
                if (QWidget *embedded = toolBar->widgetForAction(action))
                    walk(embedded, w);
            } else {
                walkAction(action, w);
            }
        }
        return;
    }
    walkView(widget, w);
}

// Chooses the walk by runtime type. QMenu and QMenuBar are widgets too, so they must be tested
// before the QWidget cast; otherwise their actions would be missed.
void walk(QObject *object, Walk &w)
{
    if (!object)
        return;
    if (auto *action = qobject_cast<QAction *>(object)) {
        walkAction(action, w);
        return;
    }
    if (auto *menu = qobject_cast<QMenu *>(object)) {
        walkMenu(menu, w, true);
        return;
    }
    if (auto *menuBar = qobject_cast<QMenuBar *>(object)) {
        const QList<QAction *> items = menuBar->actions();
        for (QAction *item : items)
            walkAction(item, w);
        return;
    }
    if (auto *widget = qobject_cast<QWidget *>(object))
        walkWidget(widget, w);
    // Any other object has no texts of its own.
}

} // namespace

QString getLocalizedString(const QString &key, const QString &comment)
{
    Q_UNUSED(comment);
    return cocoa::StringsTables::shared().localizedStringForKeyValueTable(key, key, QStringLiteral("Localizable"));
}

bool MVLocalization::localizeText(const QString &text, const QString &table,
                                  const std::function<void(const QString &)> &setter)
{
    if (text.isEmpty())
        return false;
    setter(translate(text, table));
    return true;
}

void MVLocalization::localizeStringsFromTable(QObject *object, const QString &table)
{
    Walk w{table, {}};
    walk(object, w);
}

void MVLocalization::localizeStringsFromTable(const QList<QObject *> &objects, const QString &table)
{
    // The Walk must be made outside the loop. With one per element, an action found in both a menu
    // and a tool bar would have its translation looked up as a key.
    Walk w{table, {}};
    for (QObject *object : objects)
        walk(object, w);
}
