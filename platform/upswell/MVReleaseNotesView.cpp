/*
 * Answers every resource request with an empty value, and disables the browser's own link handling
 * so that anchorClicked alone decides.
 */
#include "MVReleaseNotesView.h"

#include "workspace/Workspace.h"

MVReleaseNotesView::MVReleaseNotesView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [](const QUrl &url) { cocoa::Workspace::sharedWorkspace().openURL(url); });
}

QVariant MVReleaseNotesView::loadResource(int, const QUrl &)
{
    return QVariant();
}
