#pragma once
// The engine document: one PDF opened from a stream or created empty.

#include "Progress.h"
#include "Stream.h"
#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFDocSecurity;
class IPDFDocInformation;
class IPDFDocPages;
class IPDFAcroForm;
class IPDFWatermarkManager;
class IPDFBackgroundManager;
class IPDFHeaderFooterManager;
class IPDFBatesNumberManager;

class IPDFDocument : public IPDFUnknown {
public:
    // Answers of Open.
    enum OpenStatus : int32_t {
        OpenFailed = 0,             // no stream, or the engine failed
        Opened = 1,                 // opened (also when the engine repaired the file)
        OpenDamaged = 2,            // damaged beyond repair, or not a PDF
        OpenUnsupportedEncryption = 3,
        OpenNeedPassword = 4,       // a password is needed, or the given one is wrong
    };

    // Opens the PDF read from stream (the document keeps a reference to it)
    // with a UTF-8 password of passwordLength bytes (null/0: empty password);
    // answers an OpenStatus. Opening again replaces the earlier content.
    virtual int32_t Open(IPDFStream *stream, const char *password, size_t passwordLength) = 0;
    // Makes this document a new empty PDF (no pages); true on success.
    virtual bool Create() = 0;
    // Drops the opened content and the kept stream; true when a document was open.
    virtual bool Close() = 0;
    // Writes the whole document onto target. security: the security whose
    // pending standard-security update is applied (null keeps the current
    // encryption). progress (may be null) gets SetRange/SetPos; while its
    // NeedToPauseNow answers true the write waits. True when all was written.
    virtual bool SaveAs(IPDFStream *target, IPDFDocSecurity *security, IPDFProgress *progress) = 0;
    // SaveAs with the document's own security (pending update included).
    virtual bool Save(IPDFStream *target, IPDFProgress *progress) = 0;
    // The stream the document was opened from (new reference); null when none.
    virtual IPDFStream *GetStream() = 0;
    // True when every page is a single image covering the page with no text.
    virtual bool IsScannedDocument() = 0;

    // The sub-objects of an open or created document (new reference each
    // call; every handle of one document works on the same state); null when
    // no document is open.
    virtual IPDFDocSecurity *GetDocSecurity() = 0;
    virtual IPDFDocInformation *GetDocInformation() = 0;
    virtual IPDFDocPages *GetDocPages() = 0;
    virtual IPDFAcroForm *GetAcroForm() = 0;

    // The decoration managers (new reference; every handle of one document
    // shares one state); null when no document is open.
    virtual IPDFWatermarkManager *GetWatermarkManager();
    virtual IPDFBackgroundManager *GetBackgroundManager();
    virtual IPDFHeaderFooterManager *GetHeaderFooterManager();
    virtual IPDFBatesNumberManager *GetBatesNumberManager();
};

} // namespace nsVellum
