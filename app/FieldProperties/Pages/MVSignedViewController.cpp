#include "MVSignedViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVSignedViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kSignedViewHeight);
}

#include "moc_MVSignedViewController.cpp"
