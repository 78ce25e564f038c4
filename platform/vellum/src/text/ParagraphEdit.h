#pragma once
// Paragraph edits: a change of a paragraph's lines, laid out again from the
// edit with the fonts' advances and written back as text objects in the
// place of the paragraph's own, with an undo record of exact before and
// after snapshots.

#include "LayoutAnalysis.h"

#include "vellum/Font.h"
#include "vellum/Layout.h"
#include "vellum/Ref.h"
#include "vellum/ReversibleOperation.h"

#include <climits>
#include <functional>

namespace nsVellum::engine::text {

class TextEncoder;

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

// The lines being edited. A reached line is written again: its glyphs
// before keepUntil keep their place, the rest are placed by advances.
struct EditLines {
    std::vector<Line> lines;
    std::vector<bool> reached;
    std::vector<int> keepUntil;
    std::vector<int> source; // the line it was before the edit; -1 for new lines
    bool hasFrame = false;
    fz_rect frame = fz_empty_rect;
    fz_point styleOrigin{};
    fz_matrix styleFrame = fz_identity;
    std::shared_ptr<const content::GState> style;
    TextEncoder *encoder = nullptr; // encodes typed characters (substitute fonts added as needed)

    void touch(int line, int from);
    int lineOf(int position) const;
    int lineStart(int line) const;
    int total() const;
    // Splits the line at the glyph index; the new line starts one line below.
    void split(int line, int at, bool hard);
    // Joins the line with the next one.
    void join(int line);
    void eraseLine(int line);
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
IPDFReversibleOperation *applyEdit(const ParagraphPtr &paragraph, const EditChange &change,
                                   const Membership &membership = {});

// Helpers of the changes.
float leadingOf(const EditLines &work);
fz_point downOf(const Line &line);
// Wraps the lines from `from` on to the width along the writing direction.
void wrapLines(fz_context *ctx, EditLines &work, int from, float width);
// The width text may take from the first line's start: the frame's, else the widest line's.
float wrapWidth(const EditLines &work);
// Moves every glyph through the affine map.
void transformLines(EditLines &work, const fz_matrix &map);

} // namespace nsVellum::engine::text
