/*
 * Registers calls with the undo manager so that an undo step runs one hook, the recorded calls and
 * then the other hook. Outside a group, record() puts both hooks around a single call; inside one,
 * beginGroup() and endGroup() put them around the whole group.
 */
#include "GXPDFUndoRecorder.h"

#include "undo/UndoManager.h"

void GXPDFUndoRecorder::record(cocoa::UndoManager *um, const GXPDFObject::Invocation &call,
                               const std::function<void()> &before, const std::function<void()> &after,
                               const void *target)
{
    if (!m_recording || !call || !um)
        return;
    auto execute = [call] { GXPDFObject::execute(call); };
    // The group already carries the hooks, so the call goes in alone. Calls A and B recorded in
    // one group are undone as before, B, A, after.
    if (m_level > 0) {
        um->registerUndo(execute, target);
        return;
    }
    // The undo manager runs a group last-registered-first, so an undo runs
    // `before`, the recorded calls, then `after`.
    const bool ownGroup = m_scope == Scope::Page;
    if (ownGroup)
        um->beginUndoGrouping();
    um->registerUndo(after, target);
    um->registerUndo(execute, target);
    um->registerUndo(before, target);
    if (ownGroup)
        um->endUndoGrouping();
}

void GXPDFUndoRecorder::beginGroup(cocoa::UndoManager *um, const std::function<void()> &after, const void *target)
{
    if (!m_recording)
        return;
    // The level counts even without an undo manager, so the matching endGroup() has a level to
    // take back.
    ++m_level;
    if (!um)
        return;
    um->beginUndoGrouping();
    um->registerUndo(after, target);
}

void GXPDFUndoRecorder::endGroup(cocoa::UndoManager *um, const std::function<void()> &before, const void *target)
{
    // The level is unsigned; the zero check keeps an unmatched end from wrapping it.
    if (!m_recording || m_level == 0)
        return;
    --m_level;
    if (!um)
        return;
    um->registerUndo(before, target);
    um->endUndoGrouping();
}
