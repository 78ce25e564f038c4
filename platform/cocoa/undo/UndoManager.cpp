/*
 * Keeps undo and redo steps as stacks of groups, where a group holds actions and nested groups.
 * Registrations go into the innermost open group; when the outermost one closes, it moves to the
 * undo stack, or to the redo stack while undoing. Performing a step runs its actions inside a
 * fresh group, so what they register becomes the opposite step. With grouping by event on, a group
 * opened automatically is closed by a queued call, which joins the changes of one event-loop turn
 * into one step and needs a running event loop.
 */
#include "UndoManager.h"

#include "notifications/NotificationCenter.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

namespace cocoa {

const QString UndoManager::CheckpointNotification = QStringLiteral("NSUndoManagerCheckpointNotification");
const QString UndoManager::WillUndoChangeNotification = QStringLiteral("NSUndoManagerWillUndoChangeNotification");
const QString UndoManager::DidUndoChangeNotification = QStringLiteral("NSUndoManagerDidUndoChangeNotification");
const QString UndoManager::WillRedoChangeNotification = QStringLiteral("NSUndoManagerWillRedoChangeNotification");
const QString UndoManager::DidRedoChangeNotification = QStringLiteral("NSUndoManagerDidRedoChangeNotification");
const QString UndoManager::DidOpenUndoGroupNotification = QStringLiteral("NSUndoManagerDidOpenUndoGroupNotification");
const QString UndoManager::WillCloseUndoGroupNotification = QStringLiteral("NSUndoManagerWillCloseUndoGroupNotification");
const QString UndoManager::DidCloseUndoGroupNotification = QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");
const QString UndoManager::GroupRecordedKey = QStringLiteral("UndoManagerGroupRecorded");

bool UndoManager::Group::isEmpty() const
{
    return items.empty();
}

UndoManager::UndoManager()
    : m_context(std::make_unique<QObject>())
{
}

// Defined here because the header only forward-declares QObject, and deleting m_context needs the
// full type. Its destruction also drops queued close calls, so none runs on a dead manager.
UndoManager::~UndoManager() = default;

// The recorded flag is sent only when withRecorded is set, so the key is absent when a nested
// group closes.
void UndoManager::post(const QString &name, bool withRecorded, bool recorded)
{
    QVariantMap info;
    if (withRecorded)
        info.insert(GroupRecordedKey, recorded);
    NotificationCenter::defaultCenter().postNotificationName(name, this, info);
}

void UndoManager::registerUndo(Action action, const void *target)
{
    // Returning this early also means that a registration made while disabled leaves the redo
    // stack alone.
    if (!action || !isUndoRegistrationEnabled())
        return;
    if (m_open.empty()) {
        // During undo or redo a group is already open, unless an action has called
        // removeAllActions; a registration after that is dropped.
        if (!m_groupsByEvent || m_state != State::Idle) {
            qWarning("UndoManager: registration outside any undo group ignored");
            return;
        }
        openAutomaticGroup();
    }
    // A new change makes the old redo steps invalid. While redoing, the remaining steps must stay,
    // so the stack is cleared only when idle.
    if (m_state == State::Idle)
        m_redoStack.clear();
    Item item;
    item.action = std::move(action);
    item.target = target;
    m_open.back()->items.push_back(std::move(item));
}

void UndoManager::beginUndoGrouping()
{
    // Like the platform, an explicit group opened outside any group nests
    // inside the group of the current event.
    if (m_open.empty() && m_groupsByEvent && m_state == State::Idle)
        openAutomaticGroup();
    // With grouping by event on, the first explicit group therefore brings groupingLevel to 2, not
    // 1.
    openGroup();
}

void UndoManager::openAutomaticGroup()
{
    // Set before openGroup, because its notifications can lead observers to query this manager.
    m_automaticOpen = true;
    openGroup();
    scheduleAutomaticClose();
}

void UndoManager::openGroup()
{
    m_open.push_back(std::make_unique<Group>());
    post(CheckpointNotification);
    post(DidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    if (m_open.empty()) {
        qWarning("UndoManager: endUndoGrouping without an open group");
        return;
    }
    closeGroup();
}

// Closes the innermost group. A nested one becomes a single item of its parent, a top-level one
// becomes a step, and an empty one is dropped in both cases.
void UndoManager::closeGroup()
{
    if (m_open.empty())
        return;
    // Both notifications go out while the group is still open, so an observer can still register
    // into it.
    post(CheckpointNotification);
    post(WillCloseUndoGroupNotification);
    std::unique_ptr<Group> group = std::move(m_open.back());
    m_open.pop_back();
    if (!m_open.empty()) {
        if (!group->isEmpty()) {
            Item item;
            item.group = std::move(group);
            m_open.back()->items.push_back(std::move(item));
        }
        post(DidCloseUndoGroupNotification);
        return;
    }
    m_automaticOpen = false;
    const bool recorded = !group->isEmpty();
    if (recorded) {
        // What is registered while undoing is a redo step; groups built when idle or redoing are
        // undo steps.
        if (m_state == State::Undoing)
            m_redoStack.push_back(std::move(group));
        else
            m_undoStack.push_back(std::move(group));
        trim();
    }
    post(DidCloseUndoGroupNotification, true, recorded);
}

int UndoManager::groupingLevel() const
{
    return int(m_open.size());
}

void UndoManager::scheduleAutomaticClose()
{
    // A queued call acts only if its number is still current. If removeAllActions raises 3 to 4
    // and a new automatic group then takes 5, the call queued with 3 does nothing and cannot close
    // the new group early.
    const unsigned generation = ++m_automaticGeneration;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, generation] {
            if (generation != m_automaticGeneration || !m_automaticOpen)
                return;
            if (m_open.size() == 1)
                closeAutomaticGroup();
            else
                scheduleAutomaticClose(); // explicit groups still open: try next turn
        },
        Qt::QueuedConnection);
}

void UndoManager::closeAutomaticGroup()
{
    // With more groups open, closeGroup would end an explicit inner group that its caller still
    // means to close.
    if (m_automaticOpen && m_open.size() == 1)
        closeGroup();
}

bool UndoManager::canUndo() const
{
    if (!m_undoStack.empty())
        return true;
    // Changes of the current turn count too, since undo closes the automatic group before it looks
    // at the stack.
    return m_automaticOpen && m_open.size() == 1 && !m_open.front()->isEmpty();
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    closeAutomaticGroup();
    if (!m_open.empty()) {
        qWarning("UndoManager: undo with open undo groups ignored");
        return;
    }
    perform(m_undoStack, State::Undoing);
}

void UndoManager::redo()
{
    // If the current turn registered a change, the redo stack is already cleared and this call
    // finds nothing to redo.
    closeAutomaticGroup();
    if (!m_open.empty()) {
        qWarning("UndoManager: redo with open undo groups ignored");
        return;
    }
    perform(m_redoStack, State::Redoing);
}

void UndoManager::perform(std::vector<std::unique_ptr<Group>> &from, State state)
{
    if (m_state != State::Idle || from.empty())
        return;
    const bool undoing = state == State::Undoing;
    post(undoing ? WillUndoChangeNotification : WillRedoChangeNotification);
    // The group leaves the stack before its actions run, so an action that clears or filters the
    // stacks cannot destroy the group being performed.
    std::unique_ptr<Group> group = std::move(from.back());
    from.pop_back();
    m_state = state;
    openGroup();
    perform(*group);
    // The actions may have cleared everything; close what this step opened.
    while (!m_open.empty())
        closeGroup();
    // Reset after the closing loop, because closeGroup picks the target stack by this state.
    // Undoing B from the undo stack A, B leaves A there and puts what B registered on the redo
    // stack; if B registered nothing, no redo step appears.
    m_state = State::Idle;
    post(undoing ? DidUndoChangeNotification : DidRedoChangeNotification);
}

// Runs items in reverse, with a nested group reversed in its place: a, [b, c], d runs as d, c, b,
// a.
void UndoManager::perform(Group &group)
{
    for (auto it = group.items.rbegin(); it != group.items.rend(); ++it) {
        if (it->group)
            perform(*it->group);
        else if (it->action)
            it->action();
    }
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    // This may happen inside a running action; perform then finds no open group left to close.
    m_open.clear();
    m_automaticOpen = false;
    ++m_automaticGeneration;
}

// Nested groups are filtered first, so one that becomes empty is removed as well. A null target
// matches the actions registered without a target.
void UndoManager::removeTarget(Group &group, const void *target)
{
    std::erase_if(group.items, [&](Item &item) {
        if (item.group) {
            removeTarget(*item.group, target);
            return item.group->isEmpty();
        }
        return item.target == target;
    });
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    for (auto *stack : {&m_undoStack, &m_redoStack}) {
        for (auto &group : *stack)
            removeTarget(*group, target);
        std::erase_if(*stack, [](const std::unique_ptr<Group> &g) { return g->isEmpty(); });
    }
    // Open groups stay even when emptied, because their end is still to come; closeGroup drops
    // them then.
    for (auto &group : m_open)
        removeTarget(*group, target);
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levelsOfUndo = levels < 0 ? 0 : levels;
    trim();
}

void UndoManager::trim()
{
    if (m_levelsOfUndo <= 0)
        return;
    // The oldest steps are at the front: with a limit of 3, a stack of 5 loses its first 2. The
    // limit holds for each stack separately.
    for (auto *stack : {&m_undoStack, &m_redoStack}) {
        if (int(stack->size()) > m_levelsOfUndo)
            stack->erase(stack->begin(), stack->begin() + (int(stack->size()) - m_levelsOfUndo));
    }
}

} // namespace cocoa
