#include "MVCalculateViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVCalculateViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kCalculateViewHeight);
}

#include "moc_MVCalculateViewController.cpp"
