#pragma once
// What the main menu asks of the focused document view controller. An
// action is the item's selector text ("click_Save_MenuItem:"), kept in the
// item's data.

#include <QByteArray>

class QAction;

class MVMainMenuProtocol {
public:
    virtual ~MVMainMenuProtocol() = default;
    // Whether the item with that action is enabled.
    virtual bool validateAction(const QByteArray &action) = 0;
    virtual bool respondsToAction(const QByteArray &action) const = 0;
    // Performs an answered action with the item as sender; others do nothing.
    virtual void performAction(const QByteArray &action, QAction *sender) = 0;
};

#include <QAction>
#include <QVariantMap>

// A menu item's selector and tag, kept in its data.
inline QByteArray MVMenuItemAction(const QAction *item)
{
    return item ? item->data().toMap().value(QStringLiteral("action")).toByteArray() : QByteArray();
}

inline long MVMenuItemTag(const QAction *item)
{
    return item ? long(item->data().toMap().value(QStringLiteral("tag"), 0).toLongLong()) : 0;
}
