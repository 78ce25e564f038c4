#pragma once
// Shows release notes that came from the network. It loads nothing further:
// no pictures or style sheets by address (a page must not make the program
// read local files or reach other hosts), and a clicked link goes to the
// browser through the workspace, never into this view.

#include <QTextBrowser>

class MVReleaseNotesView : public QTextBrowser {
    Q_OBJECT
public:
    explicit MVReleaseNotesView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};
