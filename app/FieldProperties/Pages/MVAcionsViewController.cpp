#include "MVAcionsViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVAcionsViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kActionsViewHeight);
}

#include "moc_MVAcionsViewController.cpp"
