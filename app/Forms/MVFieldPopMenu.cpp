/*
 * Builds a checkable menu from a list of titles and runs it modally at a point given in a view's
 * coordinates. The choice comes back only through the callback, as an index into the titles.
 */
#include "MVFieldPopMenu.h"

#include <QMenu>
#include <QWidget>

#include <cmath>

std::unique_ptr<QMenu> MVFieldPopMenu::menuWithMenuTitles(const QStringList &titles, const QString &selectTitle,
                                                          const std::function<void(qsizetype)> &selectAction)
{
    auto menu = std::make_unique<QMenu>();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QAction *item = menu->addAction(titles.at(i));
        item->setCheckable(true);
        // Titles are compared by text, so duplicates are all checked, though each still reports
        // its own index.
        item->setChecked(titles.at(i) == selectTitle);
        if (selectAction)
            QObject::connect(item, &QAction::triggered, menu.get(), [selectAction, i] { selectAction(i); });
    }
    return menu;
}

void MVFieldPopMenu::popMenuAt(QMenu &menu, const QPointF &point, double minWidth, QWidget *view)
{
    menu.setMinimumWidth(int(std::ceil(minWidth)));
    if (view)
        view->setFocus(Qt::PopupFocusReason);
    menu.exec(view ? view->mapToGlobal(point.toPoint()) : point.toPoint());
}
