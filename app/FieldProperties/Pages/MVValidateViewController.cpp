#include "MVValidateViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVValidateViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kValidateViewHeight);
}

#include "moc_MVValidateViewController.cpp"
