/*
 * Carries an operation's position and its range, a start and a length, to a receiver; calls not
 * overridden are ignored.
 */
#pragma once
// What the engine-side progress reports to.

#include "core/GXPDFObject.h"

#include <cstdint>

struct GXPDFRange {
    uint64_t location = 0;
    uint64_t length = 0;
    friend bool operator==(const GXPDFRange &, const GXPDFRange &) = default;
};

class GXPDFProgressDelegate : public virtual GXPDFDelegate {
public:
    virtual void reportProgress(double) {}
    virtual void reportRange(GXPDFRange) {}
};
