#pragma once
// An output over a buffer that an incremental write can seek in, truncate
// and read back (it looks at the bytes its update follows).

#include <mupdf/fitz.h>

namespace nsVellum::engine {

// Writes continue at the buffer's end; the output keeps a reference to it.
// May throw.
fz_output *newUpdateOutput(fz_context *ctx, fz_buffer *buf);

} // namespace nsVellum::engine
