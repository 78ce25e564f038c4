#pragma once
// The lines of a paragraph while an edit changes them, and the changes
// shared by several edits: wrapping, moving and line metrics.

#include "LayoutAnalysis.h"

#include <climits>

namespace nsVellum::engine::text {

class TextEncoder;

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
    fz_rect view = fz_infinite_rect; // what the page shows (its crop box), page space
    float widthBefore = 0;            // their widest extent from the first line's start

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

// Letters of a ligature that lost their company are written on their own.
void looseLigatures(std::vector<Glyph> &glyphs);

// Places the line's glyphs from `keepUntil` on.
void placeLine(fz_context *ctx, Line &line, int keepUntil);

// Helpers of the changes.
float leadingOf(const EditLines &work);
fz_point downOf(const Line &line);
// How a word wider than a whole line is wrapped.
enum class WordBreak {
    Never,   // it stays whole
    Apart,   // it stays whole, and breaks from text typed against it
    AtWidth, // it breaks before the letter that would run past the width
    AtEdge,  // it breaks before the letter that would start past the width
             // (the width is an edge: a letter cut by it still shows in part)
};
// Wraps the lines from `from` on to the width along the writing direction.
void wrapLines(fz_context *ctx, EditLines &work, int from, float width, WordBreak words = WordBreak::AtWidth);
// Without automatic reflow: wraps from the first line (from `from` on) that
// the edit made run past what the page and its clip show (and past the
// paragraph's width).
void keepInView(fz_context *ctx, EditLines &work, int from);
// Sets widthBefore from the lines as they are.
void noteExtent(fz_context *ctx, EditLines &work);
// The width text may take from the first line's start: the frame's, else the widest line's.
float wrapWidth(const EditLines &work);
// Moves every glyph through the affine map.
void transformLines(EditLines &work, const fz_matrix &map);

} // namespace nsVellum::engine::text
