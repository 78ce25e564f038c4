/*
 * Supplies the bookmarks panel's view, for now an empty titled pane.
 */
#include "MVBookmarkViewController.h"

#include "MVEmptyPane.h"

QWidget *MVBookmarkViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Bookmarks"));
}
