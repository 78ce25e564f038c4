/*
 * Supplies the comments panel's view and remembers the selected annotations.
 */
#include "MVCommentViewController.h"

#include "MVEmptyPane.h"

QWidget *MVCommentViewController::viewFromNib(const QString &nibName)
{
    return MVEmptyPane::make(nibName, QStringLiteral("Comments"));
}

void MVCommentViewController::selectComments(const QList<std::shared_ptr<GXPDFPageAnnot>> &annots)
{
    // Replaces the earlier selection; the shared pointers keep these annotations alive.
    m_selectedComments = annots;
}
