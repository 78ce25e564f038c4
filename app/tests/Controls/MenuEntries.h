#pragma once
// Menu entries in control tests: found by title or tag, ticked or not, and
// clicked where the pointer would click them.

#include "Controls/PullDowns/MVPictureMenuAction.h"

#include <QMenu>
#include <QTest>

namespace controlstest {

// Clicks an entry on its picture view when it has one, else on the menu.
inline void clickEntry(QMenu *menu, QAction *item)
{
    const QPoint centre = menu->actionGeometry(item).center();
    QWidget *view = menu->childAt(centre);
    QTest::mouseClick(view ? view : menu, Qt::LeftButton, {}, view ? view->mapFrom(menu, centre) : centre);
}

inline QList<QAction *> tickedEntries(QMenu *menu)
{
    QList<QAction *> on;
    for (QAction *a : menu->actions())
        if (MVPictureMenuAction::state(a))
            on << a;
    return on;
}

inline QAction *entryWithTag(QMenu *menu, qint64 tag)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && MVPictureMenuAction::tag(a) == tag)
            return a;
    return nullptr;
}

inline QList<QAction *> visibleEntries(QMenu *menu)
{
    QList<QAction *> shown;
    for (QAction *a : menu->actions())
        if (a->isVisible())
            shown << a;
    return shown;
}

} // namespace controlstest
