#pragma once
// What fonts, images and forms of a document hold on to: the engine document
// (kept alive), its MuPDF document and lock, and the generation they were
// made in, plus the per-document state of the resource collections.

#include "core/EngineContext.h"
#include "document/EngineDocument.h"

#include "vellum/Ref.h"

#include <mupdf/pdf.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace nsVellum::engine {

class ResourceDoc {
public:
    // The state of the open document behind an engine document, shared by
    // every resource handle of that document; null when nothing is open.
    static std::shared_ptr<ResourceDoc> of(IPDFDocument *document);
    // The state already made for the document's current generation; null
    // when no resource handle of it is alive (nothing was embedded then).
    static std::shared_ptr<ResourceDoc> existing(EngineDocument *engine);

    ~ResourceDoc();
    ResourceDoc(const ResourceDoc &) = delete;
    ResourceDoc &operator=(const ResourceDoc &) = delete;

    IPDFDocument *owner() const { return m_owner.get(); }
    pdf_document *pdf() const { return m_pdf; }
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(m_engine->lock()); }
    // False once the engine document was closed or opened again: objects of
    // this generation are gone then.
    bool alive() const { return m_engine->pdf() == m_pdf && m_engine->generation() == m_generation; }

    // Fonts embedded from system font files: the FontFile2 stream's object
    // number and the full program, kept so that subsetting can be undone.
    struct EmbeddedProgram {
        int fontDict = 0;      // the Type0 font
        int fontFile = 0;      // its FontFile2 stream
        std::vector<unsigned char> original;
        bool subset = false;
    };
    std::vector<EmbeddedProgram> &embeddedPrograms() { return m_programs; }
    // Type0 fonts written vertically, by the horizontal font's object number.
    std::map<int, int> &verticalFonts() { return m_vertical; }
    // Form XObjects made by AddForm, and numbers that such forms left when a
    // regeneration replaced them (see ReplacedForms.h).
    std::set<int> &madeForms() { return m_madeForms; }
    // Live handles (ResourceObject) by object number: what they hold stays.
    std::map<int, int> &liveHandles() { return m_liveHandles; }
    std::vector<int> &releasedFormNumbers() { return m_releasedForms; }

private:
    ResourceDoc(EngineDocument *engine, pdf_document *pdf, uint64_t generation);

    Ref<IPDFDocument> m_owner;
    EngineDocument *m_engine = nullptr;
    pdf_document *m_pdf = nullptr;
    uint64_t m_generation = 0;
    std::vector<EmbeddedProgram> m_programs;
    std::map<int, int> m_vertical;
    std::set<int> m_madeForms;
    std::map<int, int> m_liveHandles;
    std::vector<int> m_releasedForms;
};

using ResourceDocPtr = std::shared_ptr<ResourceDoc>;

} // namespace nsVellum::engine
