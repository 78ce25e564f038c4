#pragma once
// MuPDF streams over the engine's IPDFStream, so documents read from and
// write to whatever stream the caller hands in (a file, a private copy...).

#include "vellum/Progress.h"
#include "vellum/Stream.h"

#include <mupdf/fitz.h>

#include <cstdint>

namespace nsVellum::engine {

// A seekable fz_stream reading `source` from its start (a reference is held
// until the stream is dropped). Keeps its own position, so other users of
// the IPDFStream between reads do not disturb it. Throws on failure.
fz_stream *openInputStream(fz_context *ctx, IPDFStream *source);

// An fz_output appending to `target` at its current position (a reference is
// held until the output is dropped). While `progress` (may be null) asks for
// a pause the writes wait; each write reports the bytes written so far against
// `expectedBytes` onto the range the caller set. Throws on failure.
fz_output *newOutputStream(fz_context *ctx, IPDFStream *target, IPDFProgress *progress = nullptr,
                           int64_t expectedBytes = 0, float progressFrom = 0, float progressTo = 0);

// Bytes written so far through an output made by newOutputStream.
int64_t outputStreamWritten(fz_context *ctx, fz_output *out);

} // namespace nsVellum::engine
