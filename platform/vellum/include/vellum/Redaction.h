#pragma once
// Interfaces of the redaction plug-in and of the caller's content callback.
// Rectangles are in the page's user space (left, right, bottom, top); one of
// zero width or height is not empty.

#include "Types.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFAnnot;
class IPDFColor;
class IPDFContentImage;
class IPDFContentPath;
class IPDFDocPage;

// A redaction mark is an annotation dictionary of subtype Redact.
using IPDFAnnotRedact = IPDFAnnot;

// Handles the images and paths found under a mark. Answering false ends the
// redaction with failure.
class IPDFRedactContentsDel : public IPDFUnknown {
public:
    // color: the mark's overlay colour, null when it has none.
    virtual bool ProcessImage(PDFRectF &clip, IPDFColor *color, IPDFContentImage *image) = 0;
    virtual bool ProcessPath(PDFRectF &clip, IPDFContentPath *path) = 0;
};

class IPDFRedaction : public IPDFUnknown {
public:
    // Removes what lies under the mark from the page's content (text cut,
    // images and paths handed to the callback, shadings and covered forms
    // removed) and draws the mark's overlay on top. 0 on success, -1 on
    // failure (the page's stream is then not regenerated).
    virtual int32_t ApplyRedaction(IPDFDocPage *page, IPDFAnnotRedact *mark, IPDFRedactContentsDel *callback,
                                   bool onlyProcessText) = 0;
};

class IPDFRedactionFactory : public IPDFUnknown {
public:
    // A new redaction object (one reference for the caller); sets *code to 0
    // when code is given.
    virtual IPDFRedaction *CreateRedactionObj(int32_t *code) = 0;
};

} // namespace nsVellum
