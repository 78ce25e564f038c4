#pragma once
// Page index <-> page object number for one document, built by one walk of
// the page tree and kept until the tree changes. Lookups that walked the
// tree per call made every render O(pages).
//
// The map is used only when the tree is well formed (every node typed, every
// Count true, no cycles), where MuPDF's own lookups give the same answers;
// for any other tree it stays unusable and callers keep MuPDF's walk.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace nsVellum::engine {

class PageMap {
public:
    // Forget the map: pages were inserted, removed or moved, or another
    // document is open.
    void invalidate() { m_state = State::Stale; }

    // Builds the map if needed; answers whether it can be used for `doc`.
    // May throw (MuPDF errors while reading the tree).
    bool ready(fz_context *ctx, pdf_document *doc);

    // Only after ready() answered true.
    int count() const { return int(m_objects.size()); }
    int objectAt(int index) const { return m_objects[size_t(index)]; }
    // The first index of the page object; -1 when it is no page.
    int indexOf(int objectNumber) const;

private:
    enum class State { Stale, Usable, Unusable };
    State m_state = State::Stale;
    pdf_document *m_doc = nullptr;
    int m_repairs = 0;
    std::vector<int> m_objects;
    std::unordered_map<int, int> m_indexes;
};

} // namespace nsVellum::engine
