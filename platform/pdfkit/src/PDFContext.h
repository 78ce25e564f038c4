#pragma once
// One MuPDF context family for pdfkit: a locked base context and a clone per
// calling thread, dropped when the thread ends. Code inside fz_try must own
// no C++ object that needs destruction.

#include <mupdf/fitz.h>

namespace pdfkit::detail {

// Null only when MuPDF cannot start.
fz_context *threadContext();

} // namespace pdfkit::detail
