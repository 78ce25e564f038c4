#include "MVFormatViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVFormatViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kFormatViewHeight);
}

#include "moc_MVFormatViewController.cpp"
