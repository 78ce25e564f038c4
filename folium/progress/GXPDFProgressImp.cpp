/*
 * Lets a running operation poll for pause and cancel, and passes its range and position to a
 * delegate. The two flags are atomics; the delegate pointer is guarded by a mutex held during each
 * report, so a report must not call SetDelegate itself.
 */
#include "GXPDFProgressImp.h"

#include <cmath>
#include <limits>

namespace {
// Truncation toward zero into an unsigned 64-bit number; what lies below
// zero (or is not a number) gives 0.
uint64_t truncateToUnsigned(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    return uint64_t(v);
}
} // namespace

bool GXPDFProgressImp::NeedToPauseNow()
{
    return m_pause.load();
}

bool GXPDFProgressImp::NeedToCancelNow()
{
    return m_cancel.load();
}

void GXPDFProgressImp::SetRange(float minimum, float maximum)
{
    // A range from 1.5 to 4.25 gives location 1 and length 2; a maximum below the minimum gives
    // length 0.
    const GXPDFRange range{truncateToUnsigned(minimum), truncateToUnsigned(double(maximum) - double(minimum))};
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate)
        m_delegate->reportRange(range);
}

void GXPDFProgressImp::SetPos(float position)
{
    std::lock_guard lock(m_delegateMutex);
    if (m_delegate)
        m_delegate->reportProgress(double(position));
}

void GXPDFProgressImp::SetDelegate(GXPDFProgressDelegate *delegate)
{
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void GXPDFProgressImp::Pause()
{
    m_pause.store(true);
}

void GXPDFProgressImp::Continue()
{
    m_pause.store(false);
}

void GXPDFProgressImp::Cancel(bool cancel)
{
    m_cancel.store(cancel);
}
