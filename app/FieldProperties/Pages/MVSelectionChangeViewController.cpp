#include "MVSelectionChangeViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVSelectionChangeViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kSelectionChangeViewHeight);
}

#include "moc_MVSelectionChangeViewController.cpp"
