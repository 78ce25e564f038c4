#pragma once
// Page index <-> page object number for one document, kept until the tree
// changes. Lookups that walked the tree per call made every render O(pages).
//
// The map is built by one walk of the page tree that goes only as far as
// asked: the first pages of a long document are known without reading the
// dictionaries of the rest. It is used only while the tree is well formed
// (every node typed, every Count true, no cycles), where MuPDF's own
// lookups give the same answers; a node still being walked must not hold
// more pages than its Count claims, so that the pages known so far are
// MuPDF's whatever the rest of the tree holds. For any other tree it
// becomes unusable and callers keep MuPDF's walk.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace nsVellum::engine {

// Whether object `num` is not read from the file yet (or was let go).
bool isUnparsedObject(fz_context *ctx, pdf_document *doc, int num);

class PageMap {
public:
    // Forget the map: pages were inserted, removed or moved, or another
    // document is open.
    void invalidate() { m_state = State::Stale; }

    // Walks as far as page `index`; answers whether objectAt(index) holds
    // MuPDF's answer (false also for an index beyond the pages). May throw.
    bool reach(fz_context *ctx, pdf_document *doc, int index);
    // The object number of page `index`; only after reach(index) answered true.
    int objectAt(int index) const { return m_objects[size_t(index)]; }
    // The first index of the page object: -1 when it is no page, -2 when
    // the map cannot tell (MuPDF's walk must). May throw.
    int find(fz_context *ctx, pdf_document *doc, int objectNumber);
    // The page object the last reach() read from the file (no one had it
    // parsed before), else 0; cleared by asking.
    int takeFreshlyParsed() { return std::exchange(m_freshlyParsed, 0); }

private:
    enum class State { Stale, Walking, Usable, Unusable };
    // A node of the tree being walked, by object number (0 for a root
    // written inside the catalog); nodes are resolved again per walk, as
    // the document may have dropped its parsed objects meanwhile.
    struct Node {
        int num = 0;
        bool root = false;
        int next = 0; // the kid walked next
        int kids = 0;
        size_t first = 0; // pages before the node
        int count = 0;    // what the node's Count claims
        pdf_obj *resolved = nullptr;
    };
    bool begin(fz_context *ctx, pdf_document *doc);
    // Walks until page `index` is known or the tree is done.
    void walk(fz_context *ctx, int index);
    bool step(fz_context *ctx);
    // Records the index of each page read from `first` on.
    void indexFrom(size_t first);

    State m_state = State::Stale;
    pdf_document *m_doc = nullptr;
    int m_repairs = 0;
    int m_claimed = 0;
    int m_freshlyParsed = 0;
    std::vector<int> m_objects;
    std::vector<Node> m_stack;
    // By object number: the first index of the page, -1 for none (yet).
    std::vector<int> m_indexes;
};

} // namespace nsVellum::engine
