#include "MVCommentViewController.h"

#include "MVEmptyPane.h"

QWidget *MVCommentViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Comments"));
}
