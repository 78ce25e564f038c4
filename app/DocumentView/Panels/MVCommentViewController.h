#pragma once
// The comments side panel. Its owner fills it through reloadView once the
// document is open; until its contents are built it is an empty titled pane.

#include "MVViewController.h"

#include <QList>

#include <memory>

class GXPDFPageAnnot;

class MVCommentViewController : public MVViewController {
    Q_OBJECT
public:
    explicit MVCommentViewController(QObject *parent = nullptr) : MVViewController(QString(), parent) {}

    // The annotations selected on the pages; kept until the list shows them.
    void selectComments(const QList<std::shared_ptr<GXPDFPageAnnot>> &annots);
    const QList<std::shared_ptr<GXPDFPageAnnot>> &selectedComments() const { return m_selectedComments; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    QList<std::shared_ptr<GXPDFPageAnnot>> m_selectedComments;
};
