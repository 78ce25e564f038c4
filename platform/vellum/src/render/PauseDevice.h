#pragma once
// A device in front of another that polls a render pause while drawing. When
// the pause answers true it sets the cookie's abort flag, which ends the
// interpretation, and drops every later drawing call so the render stops at
// that poll. Structural calls (clips, groups, masks, tiles) still pass so the
// target stays balanced.

#include <mupdf/fitz.h>

namespace nsVellum {
class IPDFRenderPause;
}

namespace nsVellum::engine {

// target: borrowed; pause: borrowed, polled on the calling thread.
fz_device *newPauseDevice(fz_context *ctx, fz_device *target, IPDFRenderPause *pause, fz_cookie *cookie);
// True when the pause stopped the render run through this device.
bool pauseDeviceStopped(fz_device *dev);
// Polls once (used before a render starts); true when the pause stops it.
bool pauseDevicePoll(fz_device *dev);

} // namespace nsVellum::engine
