/*
 * Supplies the inspector panel's view, for now an empty titled pane.
 */
#include "MVInspectorViewController.h"

#include "MVEmptyPane.h"

QWidget *MVInspectorViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Inspector"));
}
