#pragma once
// Which pages of a changed document still draw exactly as they do in the
// bytes it was opened from. MuPDF keeps every object changed, added or
// deleted since opening in its incremental sections and leaves the file's
// own sections as loaded: a page none of whose drawing reads such an object
// draws the same in a copy opened from those bytes.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace nsVellum::engine {

class PageChanges {
public:
    enum class State {
        Unchanged, // nothing changed since opening
        Tracked,   // changed, and MuPDF's sections tell which objects
        Untracked, // changed in a way the sections cannot be trusted for
    };
    // How the document stands against the bytes it was opened from (caller
    // holds its lock).
    State state(fz_context *ctx, pdf_document *doc);
    // The number of objects changed, added or deleted since opening (reads
    // every entry: for saves, not renders).
    static int64_t countChanged(pdf_document *doc);
    // Whether object `num` was changed, added or deleted since opening.
    static bool changedObject(pdf_document *doc, int num);

    // Whether the page dictionary `objectNumber` of the changed document
    // `doc` (state Tracked) draws exactly as the same object does in
    // `copy`, opened from the bytes `copyBytes` on the calling thread.
    // Caller holds the document's lock. Never throws; anything it cannot
    // tell answers false.
    bool unchanged(fz_context *ctx, pdf_document *doc, uint64_t generation, int objectNumber, fz_context *copyCtx,
                   pdf_document *copy, const void *copyBytes);
    void clear();

private:
    struct Verdict {
        bool unchanged = false;
        std::string signature;   // the inherited or catalog values it was found for
        std::vector<int> objects; // every object it read, unchanged then
        bool holds(pdf_document *doc, const std::string &now) const;
    };
    uint64_t m_generation = 0;
    const void *m_bytes = nullptr;
    int m_changedHint = 0; // an object found changed: it stays so
    std::optional<Verdict> m_document;
    std::optional<std::string> m_copyDocument;
    std::unordered_map<int, Verdict> m_pages;
    // How the copy reads a page: its inherited values, and those followed
    // by the page object printed.
    struct CopyPage {
        std::string inherited;
        std::string withPage;
    };
    std::unordered_map<int, CopyPage> m_copyPages;
};

} // namespace nsVellum::engine
