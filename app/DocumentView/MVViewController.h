#pragma once
// Base of the side panels and the page view controller: the nib is named like
// the class, its texts are localised when it loads, and the owner is asked
// for the document.

#include "controllers/ViewController.h"

#include <memory>

class MVDocument;
class MVViewControllerDelegate;

class MVViewController : public cocoa::ViewController {
    Q_OBJECT
public:
    explicit MVViewController(const QString &nibName = QString(), QObject *parent = nullptr);

    // A new instance of T over the nib named like T.
    template <class T>
    static std::unique_ptr<T> viewController()
    {
        auto controller = std::make_unique<T>();
        controller->initWithNibName(QString::fromLatin1(controller->metaObject()->className()));
        return controller;
    }

    // The class's own name unless a nib name was given.
    QString nibName() const override;

    void setDelegate(MVViewControllerDelegate *owner) { m_delegate = owner; }
    MVViewControllerDelegate *delegate() const { return m_delegate; }
    // The owner's document for this panel; null without an owner.
    std::shared_ptr<MVDocument> document();

    virtual void reloadView();
    bool reloadViewFlag() const { return m_reloadFlag; }
    void setReloadViewFlag(bool flag) { m_reloadFlag = flag; }

protected:
    void loadView() override;

    MVViewControllerDelegate *m_delegate = nullptr;
    bool m_reloadFlag = false;
};
