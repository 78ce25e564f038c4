#include "MVThumbnailViewController.h"

#include "MVEmptyPane.h"

QWidget *MVThumbnailViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Thumbnails"));
}
