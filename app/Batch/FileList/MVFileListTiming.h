#pragma once
// The durations of the batch file list and its tiles, in milliseconds, and
// the loader's pauses. One switch turns them all to 0 for tests.

enum MVFileListTiming {
    MVFileListTimingPageMove = 500,
    MVFileListTimingPageMoveQueued = 200,
    MVFileListTimingLayout = 500,
    MVFileListTimingFade = 500,
    MVFileListTimingShake = 200,
    MVFileListTimingPauseBeforeFirst = 500,
    MVFileListTimingPauseAfterLast = 500,
    MVFileListTimingPauseBeforeNext = 1000,
    MVFileListTimingPageTimer = 800,
    // The converter tiles: their quicker fade out, and the pause before a
    // click is performed again after the tool bar has folded.
    MVFileListTimingTileFadeOut = 100,
    MVFileListTimingTileReclick = 300,
};

namespace mvfilelist {
// Off: every duration and pause is 0, and the page timer ticks at once.
void setUseConfiguredDurations(bool use);
bool usesConfiguredDurations();
// The value to run with: the configured one, or 0 when switched off.
int duration(MVFileListTiming timing);
} // namespace mvfilelist
