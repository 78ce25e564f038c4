/*
 * Keeps one process-wide atomic switch that makes duration() return either the enum's own
 * millisecond value or 0.
 */
#include "MVFileListTiming.h"

#include <atomic>

namespace {
std::atomic<bool> s_useConfigured{true};
}

namespace mvfilelist {

void setUseConfiguredDurations(bool use)
{
    s_useConfigured = use;
}

bool usesConfiguredDurations()
{
    return s_useConfigured;
}

int duration(MVFileListTiming timing)
{
    return s_useConfigured ? int(timing) : 0;
}

} // namespace mvfilelist
