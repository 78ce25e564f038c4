#pragma once
// The item menu of a combo box: one item per title, the current one checked,
// run modally at a point of the view.

#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

class MVFieldPopMenu {
public:
    // Each item calls `selectAction` with its index; the one titled `selectTitle` is checked.
    static std::unique_ptr<QMenu> menuWithMenuTitles(const QStringList &titles, const QString &selectTitle,
                                                     const std::function<void(qsizetype)> &selectAction);
    // Runs the menu with its top-left corner at `point` of the view; returns once it closed.
    static void popMenuAt(QMenu &menu, const QPointF &point, double minWidth, QWidget *view);
};
