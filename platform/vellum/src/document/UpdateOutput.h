#pragma once
// An output over a buffer that an incremental write can seek in, truncate
// and read back (it looks at the bytes its update follows).

#include <vellum/Progress.h>

#include <mupdf/fitz.h>

#include <cstdint>

namespace nsVellum::engine {

// Reports the bytes written against an expected count onto a part of the
// progress range, and stops the writing (FZ_ERROR_ABORT) once the progress
// asks to cancel.
struct WriteWatch {
    IPDFProgress *progress = nullptr;
    int64_t expected = 0;
    float from = 0, to = 0;
};

// Writes continue at the buffer's end; the output keeps a reference to it
// (and none to the watch's progress, which must outlive it). May throw.
fz_output *newUpdateOutput(fz_context *ctx, fz_buffer *buf, const WriteWatch *watch = nullptr);

} // namespace nsVellum::engine
