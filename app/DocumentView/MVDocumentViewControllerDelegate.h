#pragma once
// What a document view controller tells its document window. Empty bodies
// mean "does not answer".

#include <QUrl>

#include <memory>

class MVDocument;
class MVDocumentViewController;

class MVDocumentViewControllerDelegate {
public:
    virtual ~MVDocumentViewControllerDelegate() = default;
    // 0 opened, 1 not opened, 2 being turned into PDF, 3 password still required.
    virtual void viewControllerOpenStatus(MVDocumentViewController *, long) {}
    virtual void viewControllerCreateDocumentFinish(MVDocumentViewController *, MVDocument *) {}
    virtual void viewControllerSaveAs(MVDocumentViewController *, const QUrl &) {}
    virtual void viewControllerRevert(MVDocumentViewController *, MVDocument *) {}
    virtual bool isFocusViewController(MVDocumentViewController *) { return false; }
};
