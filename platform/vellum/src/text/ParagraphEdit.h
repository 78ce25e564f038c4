#pragma once
// Paragraph edits: a change of a paragraph's lines, laid out again from the
// edit with the fonts' advances and written back as text objects in the
// place of the paragraph's own, with an undo record of exact before and
// after snapshots.

#include "EditLines.h"

#include "vellum/Font.h"
#include "vellum/Layout.h"
#include "vellum/Ref.h"
#include "vellum/ReversibleOperation.h"

#include <climits>
#include <functional>

namespace nsVellum::engine::text {

// The page a layout reads, with the paragraphs it handed out (for objects
// that an edit splits between paragraphs).
struct LayoutShared {
    explicit LayoutShared(IPDFDocPage *page);
    ~LayoutShared();
    LayoutShared(const LayoutShared &) = delete;
    LayoutShared &operator=(const LayoutShared &) = delete;
    IPDFDocPage *page;
    std::vector<ParagraphPtr> paragraphs; // the last analysis, with paragraphs made since
    // Substitute fonts embedded by edits, held so that they are subset when
    // the document is saved.
    std::vector<Ref<IPDFFont>> substitutes;
};

// Changes the work lines; false refuses the edit (no record).
using EditChange = std::function<bool(fz_context *, EditLines &)>;

// Applies a change to the paragraph; null (last error set) when refused or
// when the page cannot be written.
// A paragraph made or removed by the edit: its index in the layout's list
// before (-1: absent) and whether it is there after.
struct Membership {
    bool set = false;
    int indexBefore = -1;
    bool after = true;
};
// New text objects showing the lines' glyphs at their pens, one per run of
// one style and frame, in no marked content (the glyphs' indices are set to
// their places in them).
std::vector<content::ItemPtr> itemsShowing(fz_context *ctx, std::vector<Line> &lines);

IPDFReversibleOperation *newEditRecord(const ParagraphPtr &paragraph, const EditChange &change,
                                   const Membership &membership = {});

} // namespace nsVellum::engine::text
