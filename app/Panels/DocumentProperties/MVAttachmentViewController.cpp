/*
 * Gives the panel its view, an empty pane that MVEmptyPane makes with a title.
 */
#include "MVAttachmentViewController.h"

#include "DocumentView/Panels/MVEmptyPane.h"

QWidget *MVAttachmentViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Attachments"));
}

#include "moc_MVAttachmentViewController.cpp"
