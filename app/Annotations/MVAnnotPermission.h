#pragma once
// Whether the focused document lets the annotation tools change notes: the
// status bus's rights bit, set when the document allows changes and
// comments. Selecting and showing never ask.

#include "Shell/MVStatusCenter.h"

class MVAnnotPermission {
public:
    MVAnnotPermission() = delete;

    static constexpr qint64 kChangeNotesFlag = 0x20;

    static bool canChangeAnnots() { return (MVStatusCenter::share()->statusFlag() & kChangeNotesFlag) != 0; }
};
