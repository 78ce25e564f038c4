/*
 * Turns a content stream into a list of ContentItems in paint order. parseContent sets up a
 * ParseState and a MuPDF processor, install fills in the operator callbacks, and process feeds the
 * stream through them. State operators change the working graphics state; painting, text and
 * object operators freeze it into a shared snapshot and append an item. Clips grow as a chain of
 * nodes that the snapshots point to. The document's layers are switched on during the parse and
 * put back afterwards, so nothing else may use the document meanwhile.
 */
#include "ContentParser.h"

#include <cstring>
#include <exception>

namespace nsVellum::engine::content {

namespace {

// Everything the callbacks share during one parse. The rule to keep is that snap is either null or
// equal to work: changes go through edit(), and items take their state from state().
struct ParseState {
    fz_context *ctx = nullptr;
    // Borrowed from the caller, like the context and the output vector; they must outlive the
    // parse.
    pdf_obj *resources = nullptr;
    std::vector<ItemPtr> *out = nullptr;

    GState work;
    std::shared_ptr<const GState> snap;
    // The snapshot is saved with the state, so that objects after Q can share the one used before
    // q instead of getting an equal copy.
    struct Saved {
        GState gs;
        std::shared_ptr<const GState> snap;
    };
    std::vector<Saved> stack;

    MarkStack marks;
    // Null outside marked content, and dropped whenever the stack of marks changes.
    std::shared_ptr<const MarkStack> marksSnap;

    // Points stay in the space of the operators; an item keeps its CTM beside them, while a clip
    // path is transformed when its node is made.
    PathData path;
    // Needed for the v operator, which leaves out its first control point.
    fz_point current{0, 0};
    // Closing a subpath returns here.
    fz_point start{0, 0};
    int pendingClip = 0; // 1 nonzero, 2 even-odd

    fz_matrix tm = fz_identity;
    // Start of the current line: line moves count from here, not from where the last shown text
    // ended.
    fz_matrix tlm = fz_identity;
    // Items shown with a clipping render mode since BT; ET turns them into one clip node.
    std::vector<std::shared_ptr<const ContentItem>> textClip;
    // True while MuPDF reports the entries of an ExtGState through the ordinary operator
    // callbacks.
    bool inGs = false;

    // Each change to work has to come through here. A direct write would leave the old snapshot in
    // place, and the next item would be given a stale state.
    GState &edit()
    {
        snap.reset();
        return work;
    }
    // Made on first need, so a run of objects with no state change between them shares one copy.
    const std::shared_ptr<const GState> &state()
    {
        if (!snap)
            snap = std::make_shared<const GState>(work);
        return snap;
    }
    const std::shared_ptr<const MarkStack> &markState()
    {
        if (!marksSnap && !marks.empty())
            marksSnap = std::make_shared<const MarkStack>(marks);
        return marksSnap;
    }
    ItemPtr newItem(uint32_t kind)
    {
        auto item = std::make_shared<ContentItem>();
        item->kind = kind;
        item->gs = state();
        item->marks = markState();
        return item;
    }
    // The box is computed here, so every field it depends on (path, paint, text, resource, shade)
    // has to be set before the push.
    void push(const ItemPtr &item)
    {
        item->bbox = computeBound(ctx, *item, fz_identity);
        out->push_back(item);
    }
};

struct Processor {
    // Must stay the first member: MuPDF allocates the block and passes it back as a pdf_processor
    // pointer, which S() casts to Processor.
    pdf_processor super;
    ParseState *state;
};

ParseState &S(pdf_processor *proc) { return *reinterpret_cast<Processor *>(proc)->state; }

// C++ failures (allocation) become MuPDF errors outside any C++ frame.
template <class F>
void run(fz_context *ctx, pdf_processor *proc, F &&f)
{
    // fz_throw leaves by longjmp, which must not jump out of a catch block. The flag lets the C++
    // exception end before the MuPDF error starts.
    bool failed = false;
    try {
        f(S(proc));
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed)
        fz_throw(ctx, FZ_ERROR_GENERIC, "out of memory in content parser");
}

using P = pdf_processor;

// Sets a device colour in one step, space and components together, and ends any pattern.
void setColor(ParseState &s, bool stroke, ColorState::Op op, const char *space, fz_colorspace *cs, int n, const float *v)
{
    GState &g = s.edit();
    ColorState &c = stroke ? g.stroke : g.fill;
    c.op = op;
    c.pattern.clear();
    if (space)
        c.space = space;
    if (cs || op != ColorState::Space)
        c.colorspace = KeptColorspace(s.ctx, cs);
    c.components.assign(v, v + n);
}

void setSpace(ParseState &s, bool stroke, const char *name, fz_colorspace *cs)
{
    GState &g = s.edit();
    ColorState &c = stroke ? g.stroke : g.fill;
    c.op = ColorState::Space;
    c.space = name ? name : "";
    c.pattern.clear();
    // Without a colour space, as a pattern space may have none, the components below end up empty.
    c.colorspace = KeptColorspace(s.ctx, cs);
    // A new space starts at its initial colour: zeros (one for CMYK's black).
    const int n = cs ? fz_colorspace_n(s.ctx, cs) : 0;
    c.components.assign(size_t(n), 0.f);
    if (cs && fz_colorspace_is_cmyk(s.ctx, cs) && n == 4)
        c.components[3] = 1.f;
}

// Leaves the space name and the colour space as they were, so a pattern painted with a colour
// still knows the space its components belong to. A null v means no components, whatever n says.
void setPattern(ParseState &s, bool stroke, const char *name, int n, const float *v)
{
    GState &g = s.edit();
    ColorState &c = stroke ? g.stroke : g.fill;
    c.op = ColorState::Space;
    c.pattern = name ? name : "";
    c.components.assign(v, v + (v ? n : 0));
}

// Ends the current path. The kind is 0 for nothing, 1 fill, 2 stroke and 3 both. "re W n" gives a
// clip node and no item, "re W f" gives an item and then a node, and "re n" gives an item with
// paint 0.
void paint(ParseState &s, uint32_t kind, bool evenOdd, bool close)
{
    if (close && !s.path.empty()) {
        // The closing point repeats the start, so the path ends where the pen is.
        s.path.add(s.start.x, s.start.y, 3);
        s.current = s.start;
    }
    const bool clipping = s.pendingClip != 0;
    if (!s.path.empty() && !(kind == 0 && clipping)) {
        // The item comes before the clip node because a clip set with W applies only to what is
        // painted after this path.
        ItemPtr item = s.newItem(0);
        item->path = s.path;
        item->paint = kind;
        item->evenOdd = evenOdd;
        s.push(item);
    }
    if (clipping) {
        auto node = std::make_shared<ClipNode>();
        // The new node is added to the clip in force; earlier snapshots still point to the parent
        // and are not affected.
        node->parent = s.work.clip;
        node->evenOdd = s.pendingClip == 2;
        // The item above has its own copy, so the path can be moved out here.
        node->path = std::move(s.path);
        // The CTM may change after this, so the clip is fixed in model space now.
        node->path.transform(s.work.ctm);
        s.edit().clip = std::move(node);
        s.pendingClip = 0;
    }
    s.path = PathData();
}

void show(ParseState &s, std::vector<TextElement> &&text)
{
    ItemPtr item = s.newItem(1);
    // The item keeps the matrix its text starts from; s.tm is then moved past the text for the
    // next show operator.
    item->tm = s.tm;
    item->text = std::move(text);
    s.tm = textEndMatrix(s.ctx, *item->gs, s.tm, item->text);
    s.push(item);
    // Render modes 4 to 7 add the text to the clip, which takes effect at ET.
    if (s.work.text.render >= 4)
        s.textClip.push_back(item);
}

void showBytes(ParseState &s, const char *str, size_t len)
{
    std::vector<TextElement> text(1);
    // The length is explicit because string bytes may include zeros.
    text[0].bytes.assign(str, len);
    show(s, std::move(text));
}

void newline(ParseState &s)
{
    // Goes down by the leading from the start of the line: with leading 12, a line at y 700 under
    // an unscaled matrix continues at 688.
    s.tlm = fz_pre_translate(s.tlm, 0, -s.work.text.leading);
    s.tm = s.tlm;
}

void placed(ParseState &s, uint32_t kind, const char *name, pdf_obj *resource, fz_image *inlineImage, fz_shade *shade)
{
    ItemPtr item = s.newItem(kind);
    item->name = name ? name : "";
    // Each Kept takes a reference of its own, or stays empty for null; callers pass only the parts
    // their kind has.
    item->resource = KeptObj(s.ctx, resource);
    item->inlineImage = KeptImage(s.ctx, inlineImage);
    item->shade = KeptShade(s.ctx, shade);
    s.push(item);
}

pdf_obj *lookupResource(fz_context *ctx, pdf_obj *resources, pdf_obj *kind, const char *name)
{
    // The result is borrowed from the dictionary, and is null when the name is null or not listed.
    return name ? pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, kind), name) : nullptr;
}

// Fills in the callback table. The lambdas capture nothing, so that they convert to the C function
// pointers MuPDF wants; the parse state is reached through proc. Operators left unset are skipped
// by MuPDF.
void install(Processor *p)
{
    P &o = p->super;
    o.op_w = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().line.width = v; }); };
    o.op_j = [](fz_context *ctx, P *proc, int v) { run(ctx, proc, [&](ParseState &s) { s.edit().line.join = v; }); };
    o.op_J = [](fz_context *ctx, P *proc, int v) { run(ctx, proc, [&](ParseState &s) { s.edit().line.cap = v; }); };
    o.op_M = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().line.miter = v; }); };
    o.op_d = [](fz_context *ctx, P *proc, pdf_obj *array, float phase) {
        std::vector<float> dash;
        const int n = pdf_array_len(ctx, array);
        run(ctx, proc, [&](ParseState &s) {
            for (int i = 0; i < n; ++i)
                dash.push_back(pdf_array_get_real(ctx, array, i));
            GState &g = s.edit();
            // Replaces the whole pattern; an empty array gives a solid line.
            g.line.dash = std::move(dash);
            g.line.phase = phase;
        });
    };
    o.op_ri = [](fz_context *ctx, P *proc, const char *v) {
        run(ctx, proc, [&](ParseState &s) {
            // Inside an ExtGState the value is left out, so intent holds only what the ri operator
            // itself set. The entry's name is already recorded by op_gs_begin.
            if (!s.inGs)
                s.edit().intent = v ? v : "";
        });
    };
    o.op_i = [](fz_context *ctx, P *proc, float v) {
        run(ctx, proc, [&](ParseState &s) {
            if (!s.inGs)
                s.edit().flatness = v;
        });
    };
    o.op_gs_begin = [](fz_context *ctx, P *proc, const char *name, pdf_obj *) {
        run(ctx, proc, [&](ParseState &s) {
            GState &g = s.edit();
            // The CTM is stored with the name because a soft mask is placed by the matrix in force
            // at this gs, not by later ones.
            g.extGStates.push_back({name ? name : "", g.ctm, false});
            s.inGs = true;
        });
    };
    o.op_gs_end = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { s.inGs = false; }); };
    o.op_gs_ca = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().fillAlpha = v; }); };
    o.op_gs_CA = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().strokeAlpha = v; }); };
    o.op_gs_SMask = [](fz_context *ctx, P *proc, pdf_obj *, pdf_obj *, float *, int) {
        run(ctx, proc, [&](ParseState &s) {
            GState &g = s.edit();
            // Marks the entry that op_gs_begin has just added. The arguments are not read, so the
            // flag says that an SMask was given, not which one.
            if (!g.extGStates.empty())
                g.extGStates.back().softMask = true;
        });
    };
    o.op_q = [](fz_context *ctx, P *proc) {
        // Only the graphics state is saved. The text matrices, the path under construction and the
        // marks lie outside q and Q.
        run(ctx, proc, [&](ParseState &s) { s.stack.push_back({s.work, s.snap}); });
    };
    o.op_Q = [](fz_context *ctx, P *proc) {
        run(ctx, proc, [&](ParseState &s) {
            // A Q with no matching q is ignored, and the state stays as it is.
            if (s.stack.empty())
                return;
            s.work = std::move(s.stack.back().gs);
            // Restoring both halves together keeps the snapshot equal to the working state.
            s.snap = std::move(s.stack.back().snap);
            s.stack.pop_back();
        });
    };
    o.op_cm = [](fz_context *ctx, P *proc, float a, float b, float c, float d, float e, float f) {
        run(ctx, proc, [&](ParseState &s) {
            GState &g = s.edit();
            // The new matrix is applied first and the old one after it. With a shift of (10,20) in
            // force, "2 0 0 2 0 0 cm" takes the point (3,4) to (6,8) and then to (16,28).
            g.ctm = fz_concat(fz_make_matrix(a, b, c, d, e, f), g.ctm);
        });
    };
    o.op_m = [](fz_context *ctx, P *proc, float x, float y) {
        run(ctx, proc, [&](ParseState &s) {
            s.path.add(x, y, 6);
            // A move also opens a new subpath, so the point that closing returns to changes with
            // it.
            s.current = s.start = fz_make_point(x, y);
        });
    };
    o.op_l = [](fz_context *ctx, P *proc, float x, float y) {
        run(ctx, proc, [&](ParseState &s) {
            s.path.add(x, y, 2);
            s.current = fz_make_point(x, y);
        });
    };
    o.op_c = [](fz_context *ctx, P *proc, float x1, float y1, float x2, float y2, float x3, float y3) {
        run(ctx, proc, [&](ParseState &s) {
            s.path.add(x1, y1, 4);
            s.path.add(x2, y2, 4);
            s.path.add(x3, y3, 4);
            s.current = fz_make_point(x3, y3);
        });
    };
    o.op_v = [](fz_context *ctx, P *proc, float x2, float y2, float x3, float y3) {
        run(ctx, proc, [&](ParseState &s) {
            // The v operator takes the current point as its first control point; it is written
            // out, so that each curve has three points of type 4.
            s.path.add(s.current.x, s.current.y, 4);
            s.path.add(x2, y2, 4);
            s.path.add(x3, y3, 4);
            s.current = fz_make_point(x3, y3);
        });
    };
    o.op_y = [](fz_context *ctx, P *proc, float x1, float y1, float x3, float y3) {
        run(ctx, proc, [&](ParseState &s) {
            s.path.add(x1, y1, 4);
            s.path.add(x3, y3, 4);
            // The y operator uses the end point as its second control point too, hence the same
            // point twice.
            s.path.add(x3, y3, 4);
            s.current = fz_make_point(x3, y3);
        });
    };
    o.op_h = [](fz_context *ctx, P *proc) {
        run(ctx, proc, [&](ParseState &s) {
            // With no path there is no start point to return to, so nothing is added.
            if (s.path.empty())
                return;
            s.path.add(s.start.x, s.start.y, 3);
            s.current = s.start;
        });
    };
    o.op_re = [](fz_context *ctx, P *proc, float x, float y, float w, float h) {
        run(ctx, proc, [&](ParseState &s) {
            // Writes a rectangle as a subpath of five points: "10 20 30 40 re" gives (10,20),
            // (40,20), (40,60), (10,60) and a close at (10,20).
            s.path.add(x, y, 6);
            s.path.add(x + w, y, 2);
            s.path.add(x + w, y + h, 2);
            s.path.add(x, y + h, 2);
            s.path.add(x, y, 3);
            s.current = s.start = fz_make_point(x, y);
        });
    };
    // The paint operators below differ only in their arguments: the kind, the even-odd rule and
    // whether the path is closed first.
    o.op_S = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 2, false, false); }); };
    o.op_s = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 2, false, true); }); };
    o.op_F = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 1, false, false); }); };
    o.op_f = o.op_F;
    o.op_fstar = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 1, true, false); }); };
    o.op_B = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 3, false, false); }); };
    o.op_Bstar = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 3, true, false); }); };
    o.op_b = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 3, false, true); }); };
    o.op_bstar = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 3, true, true); }); };
    o.op_n = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { paint(s, 0, false, false); }); };
    // W only notes the rule. The path may still be painted, and paint() makes the clip when the
    // next painting operator or n ends it.
    o.op_W = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { s.pendingClip = 1; }); };
    o.op_Wstar = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { s.pendingClip = 2; }); };
    o.op_BT = [](fz_context *ctx, P *proc) {
        run(ctx, proc, [&](ParseState &s) {
            // A text object starts with both matrices at identity; font, spacing and the other
            // text state carry over from before.
            s.tm = s.tlm = fz_identity;
            s.textClip.clear();
        });
    };
    o.op_ET = [](fz_context *ctx, P *proc) {
        run(ctx, proc, [&](ParseState &s) {
            if (s.textClip.empty())
                return;
            auto node = std::make_shared<ClipNode>();
            // The clip is set only at the end of the text object, so text shown inside it is not
            // clipped by its own glyphs.
            node->parent = s.work.clip;
            node->text = true;
            node->texts = std::move(s.textClip);
            s.textClip.clear();
            s.edit().clip = std::move(node);
        });
    };
    o.op_Tc = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().text.charSpace = v; }); };
    o.op_Tw = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().text.wordSpace = v; }); };
    // The operand is a percentage: 50 is stored as 0.5.
    o.op_Tz = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().text.scale = v / 100; }); };
    o.op_TL = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().text.leading = v; }); };
    o.op_Tr = [](fz_context *ctx, P *proc, int v) { run(ctx, proc, [&](ParseState &s) { s.edit().text.render = v; }); };
    o.op_Ts = [](fz_context *ctx, P *proc, float v) { run(ctx, proc, [&](ParseState &s) { s.edit().text.rise = v; }); };
    o.op_Tf = [](fz_context *ctx, P *proc, const char *name, pdf_font_desc *font, float size) {
        run(ctx, proc, [&](ParseState &s) {
            TextState &t = s.edit().text;
            // A font that comes from an ExtGState has no resource name, so the name is emptied
            // rather than left at the former font's.
            t.fontName = s.inGs ? std::string() : std::string(name ? name : "");
            t.font = KeptFont(ctx, font);
            t.size = size;
        });
    };
    o.op_Td = [](fz_context *ctx, P *proc, float tx, float ty) {
        run(ctx, proc, [&](ParseState &s) {
            // The offset counts from the start of the line in the line's own space, and the pen
            // goes back there as well.
            s.tlm = fz_pre_translate(s.tlm, tx, ty);
            s.tm = s.tlm;
        });
    };
    o.op_TD = [](fz_context *ctx, P *proc, float tx, float ty) {
        run(ctx, proc, [&](ParseState &s) {
            // "0 -14 TD" sets the leading to 14, which later T* and quote operators then use.
            s.edit().text.leading = -ty;
            s.tlm = fz_pre_translate(s.tlm, tx, ty);
            s.tm = s.tlm;
        });
    };
    o.op_Tm = [](fz_context *ctx, P *proc, float a, float b, float c, float d, float e, float f) {
        run(ctx, proc, [&](ParseState &s) { s.tm = s.tlm = fz_make_matrix(a, b, c, d, e, f); });
    };
    o.op_Tstar = [](fz_context *ctx, P *proc) { run(ctx, proc, [&](ParseState &s) { newline(s); }); };
    o.op_TJ = [](fz_context *ctx, P *proc, pdf_obj *array) {
        const int n = pdf_array_len(ctx, array);
        run(ctx, proc, [&](ParseState &s) {
            std::vector<TextElement> text;
            text.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                pdf_obj *e = pdf_array_get(ctx, array, i);
                TextElement t;
                if (pdf_is_string(ctx, e)) {
                    // Copied by length, because codes of multi-byte fonts may contain zero bytes.
                    t.bytes.assign(pdf_to_str_buf(ctx, e), pdf_to_str_len(ctx, e));
                } else if (pdf_is_number(ctx, e)) {
                    t.isString = false;
                    t.adjust = pdf_to_real(ctx, e);
                } else {
                    // Anything other than a string or a number is skipped, and the rest of the
                    // array is still shown.
                    continue;
                }
                text.push_back(std::move(t));
            }
            show(s, std::move(text));
        });
    };
    o.op_Tj = [](fz_context *ctx, P *proc, char *str, size_t len) {
        run(ctx, proc, [&](ParseState &s) { showBytes(s, str, len); });
    };
    o.op_squote = [](fz_context *ctx, P *proc, char *str, size_t len) {
        run(ctx, proc, [&](ParseState &s) {
            // The line move has to come first, as show() records the matrix the text starts from.
            newline(s);
            showBytes(s, str, len);
        });
    };
    o.op_dquote = [](fz_context *ctx, P *proc, float aw, float ac, char *str, size_t len) {
        run(ctx, proc, [&](ParseState &s) {
            // Both spacings are set before the text is shown, so that they are in its snapshot and
            // its advances. They stay in force afterwards.
            s.edit().text.wordSpace = aw;
            s.edit().text.charSpace = ac;
            newline(s);
            showBytes(s, str, len);
        });
    };
    o.op_CS = [](fz_context *ctx, P *proc, const char *name, fz_colorspace *cs) {
        // Throughout the colour operators, true selects the stroking colour (upper-case operators)
        // and false the filling one.
        run(ctx, proc, [&](ParseState &s) { setSpace(s, true, name, cs); });
    };
    o.op_cs = [](fz_context *ctx, P *proc, const char *name, fz_colorspace *cs) {
        run(ctx, proc, [&](ParseState &s) { setSpace(s, false, name, cs); });
    };
    o.op_SC_pattern = [](fz_context *ctx, P *proc, const char *name, pdf_pattern *, int n, float *v) {
        run(ctx, proc, [&](ParseState &s) { setPattern(s, true, name, n, v); });
    };
    o.op_sc_pattern = [](fz_context *ctx, P *proc, const char *name, pdf_pattern *, int n, float *v) {
        run(ctx, proc, [&](ParseState &s) { setPattern(s, false, name, n, v); });
    };
    o.op_SC_shade = [](fz_context *ctx, P *proc, const char *name, fz_shade *) {
        // A shading pattern has its own colours, so no components are passed.
        run(ctx, proc, [&](ParseState &s) { setPattern(s, true, name, 0, nullptr); });
    };
    o.op_sc_shade = [](fz_context *ctx, P *proc, const char *name, fz_shade *) {
        run(ctx, proc, [&](ParseState &s) { setPattern(s, false, name, 0, nullptr); });
    };
    o.op_SC_color = [](fz_context *ctx, P *proc, int n, float *v) {
        run(ctx, proc, [&](ParseState &s) {
            ColorState &c = s.edit().stroke;
            // Only the components change; the space chosen earlier stays, and a pattern in force
            // is ended.
            c.op = ColorState::Space;
            c.pattern.clear();
            c.components.assign(v, v + n);
        });
    };
    o.op_sc_color = [](fz_context *ctx, P *proc, int n, float *v) {
        run(ctx, proc, [&](ParseState &s) {
            ColorState &c = s.edit().fill;
            c.op = ColorState::Space;
            c.pattern.clear();
            c.components.assign(v, v + n);
        });
    };
    o.op_G = [](fz_context *ctx, P *proc, float g) {
        run(ctx, proc, [&](ParseState &s) { setColor(s, true, ColorState::Gray, "DeviceGray", fz_device_gray(ctx), 1, &g); });
    };
    o.op_g = [](fz_context *ctx, P *proc, float g) {
        run(ctx, proc, [&](ParseState &s) { setColor(s, false, ColorState::Gray, "DeviceGray", fz_device_gray(ctx), 1, &g); });
    };
    o.op_RG = [](fz_context *ctx, P *proc, float r, float g, float b) {
        const float v[3] = {r, g, b};
        run(ctx, proc, [&](ParseState &s) { setColor(s, true, ColorState::RGB, "DeviceRGB", fz_device_rgb(ctx), 3, v); });
    };
    o.op_rg = [](fz_context *ctx, P *proc, float r, float g, float b) {
        const float v[3] = {r, g, b};
        run(ctx, proc, [&](ParseState &s) { setColor(s, false, ColorState::RGB, "DeviceRGB", fz_device_rgb(ctx), 3, v); });
    };
    o.op_K = [](fz_context *ctx, P *proc, float c, float m, float y, float k) {
        const float v[4] = {c, m, y, k};
        run(ctx, proc, [&](ParseState &s) { setColor(s, true, ColorState::CMYK, "DeviceCMYK", fz_device_cmyk(ctx), 4, v); });
    };
    o.op_k = [](fz_context *ctx, P *proc, float c, float m, float y, float k) {
        const float v[4] = {c, m, y, k};
        run(ctx, proc, [&](ParseState &s) { setColor(s, false, ColorState::CMYK, "DeviceCMYK", fz_device_cmyk(ctx), 4, v); });
    };
    o.op_BI = [](fz_context *ctx, P *proc, fz_image *image, const char *) {
        // An inline image has no resource name, so the image itself is kept in the item.
        run(ctx, proc, [&](ParseState &s) { placed(s, 2, nullptr, nullptr, image, nullptr); });
    };
    o.op_sh = [](fz_context *ctx, P *proc, const char *name, fz_shade *shade) {
        // Looked up before run(), so that a MuPDF error raised by the lookup does not jump out
        // through run's try block.
        pdf_obj *res = lookupResource(ctx, S(proc).resources, PDF_NAME(Shading), name);
        run(ctx, proc, [&](ParseState &s) { placed(s, 3, name, res, nullptr, shade); });
    };
    o.op_Do_image = [](fz_context *ctx, P *proc, const char *name, fz_image *) {
        // The item keeps the XObject found under the name; the decoded image MuPDF passes is not
        // used.
        pdf_obj *res = lookupResource(ctx, S(proc).resources, PDF_NAME(XObject), name);
        run(ctx, proc, [&](ParseState &s) { placed(s, 2, name, res, nullptr, nullptr); });
    };
    o.op_Do_form = [](fz_context *ctx, P *proc, const char *name, pdf_obj *form, pdf_obj *) {
        // The form becomes one item. Its own content stream is not walked here, so its objects do
        // not appear in this list.
        run(ctx, proc, [&](ParseState &s) { placed(s, 4, name, form, nullptr, nullptr); });
    };
    o.op_BMC = [](fz_context *ctx, P *proc, const char *tag) {
        run(ctx, proc, [&](ParseState &s) {
            // The cached snapshot must go whenever the stack changes, or later items would carry
            // the old marks.
            s.marks.push_back({tag ? tag : "", KeptObj(), 0});
            s.marksSnap.reset();
        });
    };
    o.op_BDC = [](fz_context *ctx, P *proc, const char *tag, pdf_obj *raw, pdf_obj *cooked) {
        // MuPDF passes the properties twice: as written, which is what the item keeps, and
        // resolved to a dictionary, which is what the artifact type is read from.
        const uint32_t kind = tag && !std::strcmp(tag, "Artifact") ? artifactKind(ctx, cooked) : 0;
        run(ctx, proc, [&](ParseState &s) {
            s.marks.push_back({tag ? tag : "", KeptObj(ctx, raw), kind});
            s.marksSnap.reset();
        });
    };
    o.op_EMC = [](fz_context *ctx, P *proc) {
        run(ctx, proc, [&](ParseState &s) {
            // A surplus EMC is ignored.
            if (!s.marks.empty())
                s.marks.pop_back();
            s.marksSnap.reset();
        });
    };
}

} // namespace

// Gives 1 to 4 by place in the list, so Layout is 2. A missing or unlisted Type gives 0, because
// MuPDF returns an empty name for anything that is not a name.
uint32_t artifactKind(fz_context *ctx, pdf_obj *properties)
{
    const char *type = pdf_to_name(ctx, pdf_dict_get(ctx, properties, PDF_NAME(Type)));
    static const char *const kinds[] = {"Pagination", "Layout", "Page", "Background"};
    for (uint32_t i = 0; i < 4; ++i)
        if (!std::strcmp(type, kinds[i]))
            return i + 1;
    return 0;
}

namespace {

// How deep inside a literal string the bytes end, starting at `depth`
// (0: outside). Comments, hex strings and inline image data are skipped.
int stringDepthAtEnd(const unsigned char *p, size_t n, int depth)
{
    auto white = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0; };
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (depth > 0) {
            // An escaped byte is stepped over, so "\(" and "\)" do not change the depth. Unescaped
            // parentheses nest, and the string ends only when the count is back at 0.
            if (c == '\\')
                ++i;
            else if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
        } else if (c == '(') {
            depth = 1;
        } else if (c == '%') {
            // A parenthesis inside a comment opens no string.
            while (i < n && p[i] != '\n' && p[i] != '\r')
                ++i;
        } else if (c == '<' && i + 1 < n && p[i + 1] != '<') {
            while (i < n && p[i] != '>')
                ++i;
        } else if (c == 'D' && i > 0 && p[i - 1] == 'I' && (i < 2 || white(p[i - 2])) && i + 1 < n && white(p[i + 1])) {
            // An inline image: its data runs to "EI" standing alone.
            for (++i; i + 2 < n && !(white(p[i]) && p[i + 1] == 'E' && p[i + 2] == 'I'); ++i) {
            }
        }
    }
    // Passed back in for the next stream: "(ab" ends at depth 1, and "c) Tj" taken up from 1 ends
    // at 0.
    return depth;
}

// A page's streams joined as MuPDF joins them (a newline between), except
// where a string literal runs from one stream into the next: those join
// directly, as other readers read such a string whole. Null when the
// contents are not an array of streams or one cannot be read (MuPDF's own
// join then skips what it cannot read).
fz_buffer *joinedContents(fz_context *ctx, pdf_obj *contents)
{
    const int n = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 0;
    // With a single stream there is nothing to join, so process() leaves it to MuPDF.
    if (n < 2)
        return nullptr;
    fz_buffer *joined = nullptr;
    fz_buffer *part = nullptr;
    // These are changed inside fz_try and read after a possible longjmp, which could otherwise
    // find old values.
    fz_var(joined);
    fz_var(part);
    fz_try(ctx)
    {
        joined = fz_new_buffer(ctx, 1024);
        int depth = 0;
        for (int i = 0; i < n; ++i) {
            pdf_obj *stream = pdf_array_get(ctx, contents, i);
            if (!pdf_is_stream(ctx, stream))
                continue;
            part = pdf_load_stream(ctx, stream);
            unsigned char *data = nullptr;
            const size_t len = fz_buffer_storage(ctx, part, &data);
            // The newline keeps the last token of one stream apart from the first of the next.
            // Inside a string it would become part of the text: "(Hel" and "lo) Tj" have to give
            // "(Hello) Tj".
            if (depth == 0 && i > 0)
                fz_append_byte(ctx, joined, '\n');
            fz_append_data(ctx, joined, data, len);
            depth = stringDepthAtEnd(data, len, depth);
            fz_drop_buffer(ctx, part);
            // Cleared after the drop, so that the fz_always block does not drop the same buffer
            // again.
            part = nullptr;
        }
    }
    fz_always(ctx)
        fz_drop_buffer(ctx, part);
    fz_catch(ctx)
    {
        // Half-joined contents are thrown away; on null, process() falls back to MuPDF's own join.
        fz_drop_buffer(ctx, joined);
        return nullptr;
    }
    return joined;
}

bool process(fz_context *ctx, pdf_document *doc, pdf_obj *resources, pdf_obj *contents, Processor *proc)
{
    // Content hidden by optional content must survive a rewrite: parse with
    // every layer on, then put the layers back as they were.
    int layers = 0;
    int *states = nullptr;
    bool ok = true;
    fz_var(layers);
    fz_var(states);
    fz_try(ctx)
    {
        layers = pdf_count_layers(ctx, doc);
        if (layers > 0) {
            states = static_cast<int *>(fz_calloc(ctx, size_t(layers), sizeof(int)));
            for (int i = 0; i < layers; ++i) {
                // Only layers that were off are switched on, and the stored state tells the
                // clean-up which ones to switch off again.
                states[i] = pdf_layer_is_enabled(ctx, doc, i);
                if (!states[i])
                    pdf_enable_layer(ctx, doc, i, 1);
            }
        }
        if (fz_buffer *joined = joinedContents(ctx, contents)) {
            // The inner try frees the joined buffer on every path; an error is then passed on to
            // the outer one, which restores the layers.
            fz_try(ctx)
                pdf_process_glyph(ctx, &proc->super, doc, resources, joined);
            fz_always(ctx)
                fz_drop_buffer(ctx, joined);
            fz_catch(ctx)
                fz_rethrow(ctx);
        } else {
            pdf_process_contents(ctx, &proc->super, doc, resources, contents, nullptr);
        }
        // Reached only when the whole content went through; after an error the processor is
        // dropped without being closed.
        pdf_close_processor(ctx, &proc->super);
    }
    fz_always(ctx)
    {
        // Runs after success and failure alike, so a failed parse does not leave hidden layers
        // showing. With no layers, states is null and the loop does nothing.
        for (int i = 0; states && i < layers; ++i)
            if (!states[i])
                pdf_enable_layer(ctx, doc, i, 0);
        fz_free(ctx, states);
    }
    fz_catch(ctx)
    {
        // The error ends here and becomes a false result; items parsed before it remain in the
        // output vector.
        ok = false;
    }
    return ok;
}

} // namespace

// Appends the items to `out` without clearing it, and may have added some even when it returns
// false.
bool parseContent(fz_context *ctx, pdf_document *doc, pdf_obj *resources, pdf_obj *contents, std::vector<ItemPtr> &out,
                  const fz_matrix &base)
{
    ParseState state;
    // Starting from the base matrix puts all positions in the model's space, because each later cm
    // is applied inside it.
    state.work.ctm = base;
    state.ctx = ctx;
    state.resources = resources;
    state.out = &out;
    Processor *proc = nullptr;
    fz_try(ctx)
        proc = static_cast<Processor *>(pdf_new_processor(ctx, sizeof(Processor)));
    fz_catch(ctx)
        return false;
    // The state must be attached before any content is processed, as every callback reaches it
    // through the processor.
    proc->state = &state;
    install(proc);
    const bool ok = process(ctx, doc, resources, contents, proc);
    // process() lets no MuPDF error out, so this line is reached after a failure too, and
    // ParseState is destroyed normally on return.
    pdf_drop_processor(ctx, &proc->super);
    return ok;
}

} // namespace nsVellum::engine::content
