#pragma once
// Undo recording shared by the document-scoped and page-scoped model bases:
// the recording flag, the group level and the registration steps.

#include "GXPDFObject.h"

#include <functional>

namespace cocoa {
class UndoManager;
}

class GXPDFUndoRecorder {
public:
    enum class Scope { Document, Page };

    GXPDFUndoRecorder(Scope scope, bool recording) : m_scope(scope), m_recording(recording) {}

    bool canUndoRedo() const { return m_recording; }
    void openUndoRedo() { m_recording = true; }
    void closeUndoRedo() { m_recording = false; }
    unsigned groupLevel() const { return m_level; }

    // `before` and `after` run the owner's hooks; they and `call` keep the
    // owner alive for as long as the undo manager holds them.
    void record(cocoa::UndoManager *um, const GXPDFObject::Invocation &call, const std::function<void()> &before,
                const std::function<void()> &after, const void *target);
    void beginGroup(cocoa::UndoManager *um, const std::function<void()> &after, const void *target);
    void endGroup(cocoa::UndoManager *um, const std::function<void()> &before, const void *target);

private:
    Scope m_scope;
    bool m_recording;
    unsigned m_level = 0;
};
