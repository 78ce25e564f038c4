#pragma once
// MuPDF's buffer processor with the operators that carry most of the
// numbers drawn (path construction, cm, Tm, Td, device colours) writing
// those numbers without printf, and text objects (BT, ET, Tf with a plain
// name, Tj) written straight into the buffer: formatting them through
// MuPDF's printf is a good share of drawing an appearance, whose text comes
// a few characters per text object. The bytes are the same as MuPDF's own.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace nsVellum::engine::content {

// Like pdf_new_buffer_processor (non-ASCII-hex); dropped with pdf_drop_processor.
pdf_processor *newContentProcessor(fz_context *ctx, fz_buffer *buffer);

// The thread's kept processor and its buffer, emptied, for a short write
// in `ctx` (the thread's context): made once and not closed between
// writes, which spares the allocations of a processor per write. Null
// while it is taken or in another context. May throw (MuPDF).
pdf_processor *takeContentProcessor(fz_context *ctx, fz_buffer **buffer);
// Ends a write with it; `whole`: the write went through, else it is
// dropped, with whatever state it was left in.
void giveBackContentProcessor(fz_context *ctx, pdf_processor *proc, bool whole);

// The number as MuPDF's "%g" writes a float: its digits that read back as
// the same float, no exponent, no 0 before the point ("-.5", ".25"); but
// non-finite values as 0. Answers the length written (at most 64 bytes).
int formatContentNumber(float value, char *out);

} // namespace nsVellum::engine::content
