#pragma once
// What the placements of one decoration in one document share.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace nsVellum::engine::decoration {

// A pass drawing one decoration into one document, on this thread: what
// every placement of it shares (font dictionaries, copies of objects from
// other documents, the placement forms' resources and piece data) is made
// once. Nothing made in one pass is shared with another.
class Pass {
public:
    explicit Pass(fz_context *ctx);
    ~Pass();
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;
    static Pass *current();

    // obj in doc (a new reference): itself when it is doc's, else a copy
    // made once per pass. May throw.
    pdf_obj *copy(pdf_document *doc, pdf_obj *obj);
    // The resources of this pass's placement forms in doc (borrowed). May throw.
    pdf_obj *resources(pdf_document *doc);
    // The /PieceInfo of placements pointing at settings and holding the
    // record of their page's streams, if any (borrowed). May throw.
    pdf_obj *pieceInfo(pdf_document *doc, pdf_obj *settings, pdf_obj *record = nullptr);
    // A name object made once per pass (borrowed). May throw.
    pdf_obj *name(const char *text);
    // Values that every placement of a pass with the same value shares
    // (borrowed): nothing changes them in place. May throw. A rectangle is
    // an object of its own, written once for all the forms naming it.
    pdf_obj *rect(pdf_document *doc, const fz_rect &r);
    pdf_obj *integer(pdf_document *doc, int value);
    // A number as MuPDF's %g writes it into content, formatted once per
    // pass: the pages of a decoration draw at the same few coordinates.
    std::string_view number(float value);
    std::map<std::string, int> fonts; // font resource name to its object
    // What drawing finds once per pass for an element (its face, its glyphs), by the element.
    std::map<const void *, std::shared_ptr<void>> layouts;

private:
    fz_context *m_ctx;
    Pass *m_outer;
    struct Map {
        pdf_document *source, *target;
        pdf_graft_map *map;
    };
    std::vector<Map> m_maps;
    std::map<pdf_document *, pdf_obj *> m_resources;
    std::map<std::tuple<pdf_document *, int, int>, pdf_obj *> m_pieces; // by settings and record
    std::map<std::string, pdf_obj *, std::less<>> m_names;
    std::map<std::pair<pdf_document *, std::array<uint32_t, 4>>, pdf_obj *> m_rects; // by the coordinates' bits
    std::map<std::pair<pdf_document *, int>, pdf_obj *> m_integers;
    std::map<uint32_t, std::string> m_numbers; // by the number's bits
    std::string m_number; // one not kept, once many were
};

// obj in doc through the current pass (a new reference). May throw.
pdf_obj *copyInto(fz_context *ctx, pdf_document *doc, pdf_obj *obj);

// A new /PieceInfo dictionary with our key pointing at settings and
// holding the record, if any. May throw.
pdf_obj *newPieceInfo(fz_context *ctx, pdf_document *doc, pdf_obj *settings, pdf_obj *record = nullptr);

// The record of the page's streams a placement form came with: the form's
// own (older files, or one a removal gave it), else the one in its
// /PieceInfo, which forms of pages that opened alike share (borrowed).
pdf_obj *recordOf(fz_context *ctx, pdf_obj *form);

} // namespace nsVellum::engine::decoration
