#pragma once
// The attachments side panel. Its owner fills it through reloadView once the
// document is open; until its contents are built it is an empty titled pane.

#include "DocumentView/MVViewController.h"

class MVAttachmentViewController : public MVViewController {
    Q_OBJECT
public:
    explicit MVAttachmentViewController(QObject *parent = nullptr) : MVViewController(QString(), parent) {}

protected:
    QWidget *viewFromNib(const QString &nibName) override;
};
