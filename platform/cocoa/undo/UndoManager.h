#pragma once
// Undo and redo stacks of nested groups of actions, grouped per event-loop turn.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace cocoa {

class UndoManager {
public:
    using Action = std::function<void()>;

    // Notification names, posted through the default notification centre
    // with the undo manager as object.
    static const QString CheckpointNotification;
    static const QString WillUndoChangeNotification;
    static const QString DidUndoChangeNotification;
    static const QString WillRedoChangeNotification;
    static const QString DidRedoChangeNotification;
    static const QString DidOpenUndoGroupNotification;
    static const QString WillCloseUndoGroupNotification;
    static const QString DidCloseUndoGroupNotification;
    // User info of DidCloseUndoGroupNotification when a top-level group closes
    // (bool): true when the group was kept as an undo or redo step, false when
    // it was empty and dropped.
    static const QString GroupRecordedKey;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    // Registers an action into the innermost open group. With no open group
    // and grouping by event on, a top-level group is opened first and closed
    // at the end of the current event-loop turn. Outside undo and redo a
    // registration clears the redo stack. `target` only serves
    // removeAllActionsWithTarget.
    void registerUndo(Action action, const void *target = nullptr);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;

    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool on) { m_groupsByEvent = on; }
    // Closes the automatic top-level group now, as the end of the event-loop
    // turn would; nothing when it is not the only open group.
    void closeAutomaticGroup();

    bool canUndo() const;
    bool canRedo() const;
    // Performs the last top-level group's actions, last registered first; what
    // they register becomes the redo step. An open automatic group is closed
    // first; with explicit groups open nothing happens.
    void undo();
    void redo();
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }

    void disableUndoRegistration() { ++m_disableCount; }
    void enableUndoRegistration()
    {
        if (m_disableCount > 0)
            --m_disableCount;
    }
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

    // 0 means unlimited.
    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    int undoCount() const { return int(m_undoStack.size()); }
    int redoCount() const { return int(m_redoStack.size()); }

private:
    struct Group;
    struct Item {
        Action action;
        const void *target = nullptr;
        std::unique_ptr<Group> group; // set for a nested group
    };
    struct Group {
        std::vector<Item> items;
        bool isEmpty() const;
    };
    enum class State { Idle, Undoing, Redoing };

    void openGroup();
    void openAutomaticGroup();
    void closeGroup();
    void scheduleAutomaticClose();
    void perform(std::vector<std::unique_ptr<Group>> &from, State state);
    static void perform(Group &group);
    static void removeTarget(Group &group, const void *target);
    void trim();
    void post(const QString &name, bool withRecorded = false, bool recorded = false);

    std::vector<std::unique_ptr<Group>> m_undoStack;
    std::vector<std::unique_ptr<Group>> m_redoStack;
    std::vector<std::unique_ptr<Group>> m_open; // outermost first
    bool m_automaticOpen = false;
    bool m_groupsByEvent = true;
    int m_disableCount = 0;
    int m_levelsOfUndo = 0;
    State m_state = State::Idle;
    std::unique_ptr<QObject> m_context; // receiver of the end-of-turn call
    unsigned m_automaticGeneration = 0;
};

} // namespace cocoa
