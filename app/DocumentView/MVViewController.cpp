/*
 * Supplies the defaults panels share: a nib name taken from the class, a document fetched from the
 * owner on each request, and localised texts.
 */
#include "MVViewController.h"

#include "localization/MVLocalization.h"
#include "MVViewControllerDelegate.h"

MVViewController::MVViewController(const QString &nibName, QObject *parent)
    : cocoa::ViewController(nibName, parent)
{
}

QString MVViewController::nibName() const
{
    const QString given = cocoa::ViewController::nibName();
    // metaObject() is virtual, so the derived class's name is found only after its constructor has
    // begun.
    return given.isEmpty() ? QString::fromLatin1(metaObject()->className()) : given;
}

std::shared_ptr<MVDocument> MVViewController::document()
{
    return m_delegate ? m_delegate->document(this) : nullptr;
}

void MVViewController::reloadView()
{
    m_reloadFlag = true;
}

void MVViewController::loadView()
{
    cocoa::ViewController::loadView();
    MVLocalization::localizeStringsFromTable(loadedView(), QStringLiteral("Localizable"));
}

#include "moc_MVViewController.cpp"
