/*
 * Supplies the redaction panel's view, for now an empty titled pane.
 */
#include "MVRedactionViewController.h"

#include "MVEmptyPane.h"

QWidget *MVRedactionViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Redaction"));
}

#include "moc_MVRedactionViewController.cpp"
