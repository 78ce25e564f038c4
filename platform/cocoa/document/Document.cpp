/*
 * Tracks whether a document is edited by observing its own undo manager. Closed groups, undos and
 * redos arrive as notifications, and each handler calls the virtual updateChangeCount, which moves
 * one signed counter. The handlers capture the document, so they must be removed before it goes.
 */
#include "Document.h"

#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

namespace cocoa {

Document::Document()
    : m_undoManager(std::make_unique<UndoManager>())
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *um = m_undoManager.get();
    center.addObserver(this, UndoManager::DidCloseUndoGroupNotification, [this](const Notification &n) {
        // Only a kept top-level group made outside undo and redo is a new change.
        if (!n.userInfo.value(UndoManager::GroupRecordedKey).toBool())
            return;
        // Undo and redo are counted by their own notifications below; counting their groups here
        // would count them twice.
        if (m_undoManager->isUndoing() || m_undoManager->isRedoing())
            return;
        updateChangeCount(ChangeDone);
    }, um);
    center.addObserver(this, UndoManager::DidUndoChangeNotification,
                       [this](const Notification &) { updateChangeCount(ChangeUndone); }, um);
    center.addObserver(this, UndoManager::DidRedoChangeNotification,
                       [this](const Notification &) { updateChangeCount(ChangeRedone); }, um);
}

Document::~Document()
{
    // Runs before the members are destroyed, so no handler can fire while the undo manager goes
    // away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void Document::setFilePath(const QString &path)
{
    setFileURL(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void Document::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeDone:
    case ChangeRedone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        // May go below zero: undoing once after a clear gives -1, which still reads as edited.
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    }
}

} // namespace cocoa
