#pragma once
// What every engine object made from an open document holds on to: the
// engine document (kept alive), its MuPDF document (kept, so objects of it
// stay valid even after the engine document closes or opens another file),
// the document's lock and the generation the object was made in.
//
// There is one handle per open document generation, shared by every object
// of it; DocHandle::of finds or makes it.

#include "core/EngineContext.h"

#include "vellum/Document.h"
#include "vellum/Ref.h"

#include <mupdf/pdf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace nsVellum::engine {

class EngineDocument;

class DocHandle {
public:
    // The handle of the open document behind an engine document; null (last
    // error set) for a null or foreign document or when nothing is open.
    static std::shared_ptr<DocHandle> of(IPDFDocument *document);
    // The handle already made for the document's current generation; null
    // when no object of it is alive.
    static std::shared_ptr<DocHandle> existing(EngineDocument *engine);

    ~DocHandle();
    DocHandle(const DocHandle &) = delete;
    DocHandle &operator=(const DocHandle &) = delete;

    // Lent: the handle keeps a reference of its own.
    IPDFDocument *owner() const { return m_owner.get(); }
    EngineDocument *engine() const { return m_engine; }
    pdf_document *pdf() const { return m_pdf; }
    // The document's lock (recursive): take it for every MuPDF call on pdf().
    std::unique_lock<std::recursive_mutex> lock() const;
    // False once the engine document was closed or opened again: objects of
    // this generation are no longer part of what it shows and saves.
    bool alive() const;
    // The document locked; ctx is null when the thread has no context, or
    // (InvalidOperation set) when this generation is no longer open.
    struct Locked {
        std::unique_lock<std::recursive_mutex> guard;
        fz_context *ctx = nullptr;
    };
    Locked lockAlive() const;

    // A font program's bytes, held by a reference to the buffer they are in
    // (a system program's own, shared by every document that embeds it):
    // nothing writes to it while it is held.
    class ProgramBytes {
    public:
        ProgramBytes() = default;
        // Takes over the caller's reference.
        explicit ProgramBytes(fz_context *ctx, fz_buffer *adopted);
        const unsigned char *data() const { return m_data; }
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }

    private:
        std::shared_ptr<fz_buffer> m_buffer;
        const unsigned char *m_data = nullptr;
        size_t m_size = 0;
    };
    // Fonts embedded from system font files: the FontFile2 stream's object
    // number and the full program, kept so that subsetting can be undone.
    struct EmbeddedProgram {
        int fontDict = 0; // the Type0 font
        int fontFile = 0; // its FontFile2 stream
        ProgramBytes original;
        bool subset = false;
    };
    std::vector<EmbeddedProgram> &embeddedPrograms() { return m_programs; }
    // Type0 fonts written vertically, by the horizontal font's object number.
    std::map<int, int> &verticalFonts() { return m_vertical; }
    // Form XObjects made by AddForm, and numbers that such forms left when a
    // regeneration replaced them (resources/ReplacedForms.h).
    std::set<int> &madeForms() { return m_madeForms; }
    std::vector<int> &releasedFormNumbers() { return m_releasedForms; }
    // While a caller holds the release of replaced forms (redrawing many
    // annotations), what their new appearances replaced waits here and is
    // searched for in one pass when the last hold ends.
    int &formReleaseHolds() { return m_releaseHolds; }
    std::vector<int> &heldFormReleases() { return m_heldReleases; }
    // Objects that embedding a font program wrote (the fonts, their widths,
    // descriptors, programs and maps): they hold no form, and the search for
    // what still uses a replaced form passes them by.
    std::set<int> &fontDataObjects() { return m_fontData; }
    // Live resource handles (ResourceObject) by object number: what they hold stays.
    std::map<int, int> &liveHandles() { return m_liveHandles; }
    // Names of attached files whose name-tree keys this engine wrote (UTF-8):
    // their encoding is ours to choose, other writers' keys keep their bytes.
    std::set<std::string> &writtenAttachmentNames() { return m_attachmentNames; }
    // Loaded fonts of font dictionaries nothing here writes to, by object
    // number: wrappers made afresh for each field share one load. Each holds
    // a reference, dropped with the handle.
    std::map<int, pdf_font_desc *> &loadedFonts() { return m_loadedFonts; }

private:
    DocHandle(EngineDocument *engine, pdf_document *pdf, uint64_t generation);

    Ref<IPDFDocument> m_owner;
    EngineDocument *m_engine = nullptr;
    pdf_document *m_pdf = nullptr;
    uint64_t m_generation = 0;
    std::vector<EmbeddedProgram> m_programs;
    std::map<int, int> m_vertical;
    std::set<int> m_madeForms;
    std::vector<int> m_releasedForms;
    int m_releaseHolds = 0;
    std::vector<int> m_heldReleases;
    std::set<int> m_fontData;
    std::map<int, int> m_liveHandles;
    std::set<std::string> m_attachmentNames;
    std::map<int, pdf_font_desc *> m_loadedFonts;
};

using DocHandlePtr = std::shared_ptr<DocHandle>;

} // namespace nsVellum::engine
