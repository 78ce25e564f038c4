/*
 * Picks the writer for options.format and hands its ownership to the caller. A format outside the
 * eight cases gives null, so the result must be checked before begin is called on it.
 */
#include "OutputWriter.h"

#include "transmute/DVTables.h"

namespace transmute {

std::unique_ptr<OutputWriter> makeOutputWriter(const ConvertOptions &options)
{
    switch (options.format) {
    case DVOutputFormatDocx: return newDocxWriter(options);
    case DVOutputFormatXlsx: return newXlsxWriter(options);
    case DVOutputFormatPptx: return newPptxWriter(options);
    case DVOutputFormatHtml: return newHtmlWriter(options);
    case DVOutputFormatTxt: return newTextWriter(options);
    case DVOutputFormatEpub: return newEpubWriter(options);
    case DVOutputFormatImage: return newImageWriter(options);
    case DVOutputFormatRtf: return newRtfWriter(options);
    default: return nullptr;
    }
}

} // namespace transmute
