#include "MVAppearanceViewController.h"

#include "FieldProperties/Window/MVFormPageHeights.h"

QWidget *MVAppearanceViewController::viewFromNib(const QString &nibName)
{
    return emptyPage(nibName, mvformpages::kAppearanceViewHeight);
}

#include "moc_MVAppearanceViewController.cpp"
