/*
 * Turns content items into operators by calling the op functions of a MuPDF processor that fills a
 * buffer. writeContent sets up the processor and undoes the page scale, writeItems puts
 * neighbouring items with the same clip, ExtGStates and marks under one outer q ... Q, and
 * Writer::object writes each item in an inner q ... Q, with its matrix relative to that group.
 * Writing can change both the items and the resources, since inline images become named XObjects
 * on the way. MuPDF errors pass on to the caller, except in tzFactor.
 */
#include "ContentWriter.h"

#include "ContentProcessor.h"

#include <cstring>

namespace nsVellum::engine::content {

namespace {

inline float fin(float v) { return std::isfinite(v) ? v : 0.f; }

// Whether this MuPDF's buffer processor multiplies Tz by 100 itself.
float tzFactor(fz_context *ctx)
{
    // Zero means not probed yet; the result is 1 or 100 and is kept for the whole process.
    static float factor = 0;
    if (factor != 0)
        return factor;
    float found = 1;
    fz_var(found);
    fz_buffer *buf = nullptr;
    pdf_processor *proc = nullptr;
    fz_var(buf);
    fz_var(proc);
    fz_try(ctx)
    {
        buf = fz_new_buffer(ctx, 16);
        proc = pdf_new_buffer_processor(ctx, buf, 0);
        // Probes by writing a scale of 1 and reading the text back. If it starts with 100, the
        // processor multiplies by itself and the factor is 1; otherwise the writer has to
        // multiply, so a scale of 0.5 is passed on as 50.
        proc->op_Tz(ctx, proc, 1);
        pdf_close_processor(ctx, proc);
        fz_terminate_buffer(ctx, buf);
        const char *s = fz_string_from_buffer(ctx, buf);
        found = std::strncmp(s, "100", 3) == 0 ? 1.f : 100.f;
    }
    fz_always(ctx)
    {
        pdf_drop_processor(ctx, proc);
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx)
    {
        found = 100;
    }
    factor = found;
    return factor;
}

// Whether the points from `i` are a move, three lines and a close going
// round an axis-aligned rectangle the way re does.
bool isRect(const PathData &d, size_t i)
{
    // Point types are 6 for a move, 2 for a line, 4 for a curve's points and the low bit for a
    // close. The close has an entry of its own here, whose point must be the start again, so five
    // entries are needed.
    if (i + 4 >= d.points.size() || d.types[i + 1] != 2 || d.types[i + 2] != 2 || d.types[i + 3] != 2
        || !(d.types[i + 4] & 1) || d.types[i + 4] == 6)
        return false;
    const fz_point *q = &d.points[i];
    // The first side must be horizontal and the second vertical, as re draws them. A rectangle
    // that starts with its vertical side fails and is written as separate lines.
    return q[1].y == q[0].y && q[2].x == q[1].x && q[3].y == q[2].y && q[3].x == q[0].x && q[4].x == q[0].x
        && q[4].y == q[0].y;
}

// Holds borrowed pointers only. The processor's errors are thrown through its methods, so one that
// makes a MuPDF object drops it in fz_always before rethrowing.
struct Writer {
    fz_context *ctx;
    pdf_document *doc;
    pdf_obj *resources;
    pdf_processor *p;
    float tz;

    void cm(const fz_matrix &m)
    {
        p->op_cm(ctx, p, fin(m.a), fin(m.b), fin(m.c), fin(m.d), fin(m.e), fin(m.f));
    }

    void path(const PathData &d)
    {
        const size_t n = d.points.size();
        for (size_t i = 0; i < n; ++i) {
            const fz_point &q = d.points[i];
            const uint8_t t = d.types[i];
            // Points (10,20), (40,20), (40,60), (10,60) and a close at (10,20) become 10 20 30 40
            // re. Width and height may be negative, which keeps the direction of the path and so
            // its nonzero winding. The index skips four entries and the loop steps over the fifth.
            if (t == 6 && isRect(d, i)) {
                // Written as re again: MuPDF draws rectangles with rules of their own.
                p->op_re(ctx, p, fin(q.x), fin(q.y), fin(d.points[i + 1].x - q.x), fin(d.points[i + 3].y - q.y));
                i += 4;
            } else if (t == 4 && i + 2 < n) {
                // A curve takes three entries, two control points and the end. One cut short at
                // the end of the data falls through to the line case below.
                const fz_point &q2 = d.points[i + 1];
                const fz_point &q3 = d.points[i + 2];
                p->op_c(ctx, p, fin(q.x), fin(q.y), fin(q2.x), fin(q2.y), fin(q3.x), fin(q3.y));
                i += 2;
            } else if (t == 6) {
                p->op_m(ctx, p, fin(q.x), fin(q.y));
            } else if (t & 1) {
                p->op_h(ctx, p);
            } else if (t == 2 || t == 4) {
                p->op_l(ctx, p, fin(q.x), fin(q.y));
            }
        }
    }

    void color(const ColorState &c, bool stroke)
    {
        const int n = int(c.components.size());
        // Zeroed so that missing components read as 0; components beyond FZ_MAX_COLORS are
        // dropped.
        float v[FZ_MAX_COLORS] = {};
        for (int i = 0; i < n && i < FZ_MAX_COLORS; ++i)
            v[i] = fin(c.components[size_t(i)]);
        switch (c.op) {
        case ColorState::Gray:
            stroke ? p->op_G(ctx, p, v[0]) : p->op_g(ctx, p, v[0]);
            return;
        case ColorState::RGB:
            stroke ? p->op_RG(ctx, p, v[0], v[1], v[2]) : p->op_rg(ctx, p, v[0], v[1], v[2]);
            return;
        case ColorState::CMYK:
            stroke ? p->op_K(ctx, p, v[0], v[1], v[2], v[3]) : p->op_k(ctx, p, v[0], v[1], v[2], v[3]);
            return;
        case ColorState::Space:
            break;
        }
        // With neither a space nor a pattern named there is nothing to select, so the first
        // component is written as a gray, black when there is none.
        if (c.space.empty() && c.pattern.empty()) {
            stroke ? p->op_G(ctx, p, v[0]) : p->op_g(ctx, p, v[0]);
            return;
        }
        // A pattern without a named space is a coloured one and uses the built-in Pattern space. A
        // pattern with a space can carry components as well, the colour for an uncoloured pattern.
        const char *space = c.space.empty() ? "Pattern" : c.space.c_str();
        stroke ? p->op_CS(ctx, p, space, nullptr) : p->op_cs(ctx, p, space, nullptr);
        const int m = n < FZ_MAX_COLORS ? n : FZ_MAX_COLORS;
        if (!c.pattern.empty())
            stroke ? p->op_SC_pattern(ctx, p, c.pattern.c_str(), nullptr, m, v)
                   : p->op_sc_pattern(ctx, p, c.pattern.c_str(), nullptr, m, v);
        else if (m > 0)
            stroke ? p->op_SC_color(ctx, p, m, v) : p->op_sc_color(ctx, p, m, v);
    }

    void line(const StrokeState &l)
    {
        // The width is written each time; cap, join, miter and dash are left out when they equal
        // PDF's initial values 0, 0, 10 and a solid line.
        p->op_w(ctx, p, fin(l.width));
        if (l.cap)
            p->op_J(ctx, p, l.cap);
        if (l.join)
            p->op_j(ctx, p, l.join);
        if (l.miter != 10)
            p->op_M(ctx, p, fin(l.miter));
        if (!l.dash.empty() || l.phase != 0) {
            pdf_obj *array = pdf_new_array(ctx, doc, int(l.dash.size()));
            fz_try(ctx)
            {
                for (float d : l.dash)
                    pdf_array_push_real(ctx, array, fin(d));
                p->op_d(ctx, p, array, fin(l.phase));
            }
            fz_always(ctx)
                pdf_drop_obj(ctx, array);
            fz_catch(ctx)
                fz_rethrow(ctx);
        }
    }

    // The render mode is a parameter of its own because clip() needs mode 7 whatever mode the text
    // itself has. Values equal to PDF's initial ones are left out.
    void textState(const TextState &t, int render)
    {
        if (!t.fontName.empty())
            p->op_Tf(ctx, p, t.fontName.c_str(), t.font.get(), fin(t.size));
        if (t.charSpace != 0)
            p->op_Tc(ctx, p, fin(t.charSpace));
        if (t.wordSpace != 0)
            p->op_Tw(ctx, p, fin(t.wordSpace));
        if (t.scale != 1)
            p->op_Tz(ctx, p, fin(t.scale) * tz);
        if (t.rise != 0)
            p->op_Ts(ctx, p, fin(t.rise));
        if (render != 0)
            p->op_Tr(ctx, p, render);
    }

    void show(const std::vector<TextElement> &text)
    {
        pdf_obj *array = pdf_new_array(ctx, doc, int(text.size()));
        fz_try(ctx)
        {
            for (const TextElement &e : text) {
                if (e.isString)
                    pdf_array_push_string(ctx, array, e.bytes.data(), e.bytes.size());
                else
                    pdf_array_push_real(ctx, array, fin(e.adjust));
            }
            p->op_TJ(ctx, p, array);
        }
        fz_always(ctx)
            pdf_drop_obj(ctx, array);
        fz_catch(ctx)
            fz_rethrow(ctx);
    }

    // Recursion writes the outermost ancestor first, each further clip narrowing the one before.
    // No cm is written here, so the points of a clip path are taken in the space the group starts
    // in.
    void clip(const ClipNode *node)
    {
        if (!node)
            return;
        clip(node->parent.get());
        if (!node->text) {
            path(node->path);
            node->evenOdd ? p->op_Wstar(ctx, p) : p->op_W(ctx, p);
            // W only marks the path; the clip takes effect with the next painting operator, and n
            // supplies one that paints nothing.
            p->op_n(ctx, p);
            return;
        }
        // All texts of the node share one BT ... ET: glyphs shown in mode 7 add up to one clip
        // that applies at ET, while separate text objects would intersect with each other.
        p->op_BT(ctx, p);
        for (const auto &t : node->texts) {
            textState(t->gs->text, 7);
            // The text's own ctm is folded into Tm, as cm is not allowed inside a text object and
            // the texts may have different matrices.
            const fz_matrix m = fz_concat(t->tm, t->gs->ctm);
            p->op_Tm(ctx, p, fin(m.a), fin(m.b), fin(m.c), fin(m.d), fin(m.e), fin(m.f));
            show(t->text);
        }
        p->op_ET(ctx, p);
    }

    void mark(const MarkEntry &m)
    {
        if (!m.properties)
            p->op_BMC(ctx, p, m.tag.c_str());
        else
            p->op_BDC(ctx, p, m.tag.c_str(), m.properties.get(), m.properties.get());
    }

    // Inline images are written as image XObjects of the resources.
    void ensureXObject(ContentItem &item)
    {
        if (!item.inlineImage)
            return;
        pdf_obj *ref = pdf_add_image(ctx, doc, item.inlineImage.get());
        fz_try(ctx)
        {
            // MuPDF writes the samples, size, colours, decode and mask, not
            // the smoothing the inline dictionary asked for.
            if (item.inlineImage.get()->interpolate)
                pdf_dict_put_bool(ctx, ref, PDF_NAME(Interpolate), 1);
            const std::string name = freshName(ctx, resources, PDF_NAME(XObject), "Im");
            pdf_obj *dict = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
            if (!pdf_is_dict(ctx, dict))
                dict = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 4);
            pdf_dict_puts(ctx, dict, name.c_str(), ref);
            item.name = name;
            item.resource = KeptObj(ctx, ref);
            item.inlineImage = KeptImage();
        }
        fz_always(ctx)
            pdf_drop_obj(ctx, ref);
        fz_catch(ctx)
            fz_rethrow(ctx);
    }

    void object(ContentItem &item, const fz_matrix &groupCtm)
    {
        const GState &g = *item.gs;
        p->op_q(ctx, p);
        fz_matrix rel = g.ctm;
        // cm multiplies onto the matrix in force, so what the group has already applied is divided
        // out. With a group scale of 2 and an item scale of 6, a scale of 3 is written.
        if (!sameMatrix(groupCtm, fz_identity))
            rel = fz_concat(g.ctm, fz_invert_matrix(groupCtm));
        if (!sameMatrix(rel, fz_identity))
            cm(rel);
        if (!g.intent.empty())
            p->op_ri(ctx, p, g.intent.c_str());
        if (g.flatness >= 0)
            p->op_i(ctx, p, fin(g.flatness));
        switch (item.kind) {
        case 0:
            // Bit 1 of paint is fill and bit 2 is stroke. Colours and line state go before the
            // path, since PDF allows no such operators between building a path and painting it.
            if (item.paint & 1)
                color(g.fill, false);
            if (item.paint & 2) {
                color(g.stroke, true);
                line(g.line);
            }
            path(item.path);
            switch (item.paint) {
            case 1:
                item.evenOdd ? p->op_fstar(ctx, p) : p->op_f(ctx, p);
                break;
            case 2:
                p->op_S(ctx, p);
                break;
            case 3:
                item.evenOdd ? p->op_Bstar(ctx, p) : p->op_B(ctx, p);
                break;
            default:
                // No paint bits: n still has to end the path that was built above.
                p->op_n(ctx, p);
                break;
            }
            break;
        case 1: {
            const int mode = g.text.render;
            // Modes 0, 2, 4 and 6 fill and modes 1, 2, 5 and 6 stroke; 3 and 7 paint nothing and
            // need no colour.
            if (mode != 1 && mode != 5 && mode != 3 && mode != 7)
                color(g.fill, false);
            if (mode == 1 || mode == 2 || mode == 5 || mode == 6) {
                color(g.stroke, true);
                line(g.line);
            }
            p->op_BT(ctx, p);
            textState(g.text, mode);
            const fz_matrix &m = item.tm;
            p->op_Tm(ctx, p, fin(m.a), fin(m.b), fin(m.c), fin(m.d), fin(m.e), fin(m.f));
            show(item.text);
            p->op_ET(ctx, p);
            break;
        }
        case 2:
            ensureXObject(item);
            // An image mask is painted in the current fill colour, so the colour is restated for
            // images too.
            color(g.fill, false);
            if (!item.name.empty())
                p->op_Do_image(ctx, p, item.name.c_str(), nullptr);
            break;
        case 3:
            if (!item.name.empty())
                p->op_sh(ctx, p, item.name.c_str(), nullptr);
            break;
        case 4:
            if (!item.name.empty())
                p->op_Do_form(ctx, p, item.name.c_str(), item.resource.get(), resources);
            break;
        default:
            break;
        }
        p->op_Q(ctx, p);
    }
};

bool sameGs(const std::vector<GsEntry> &a, const std::vector<GsEntry> &b)
{
    if (a.size() != b.size())
        return false;
    // Order counts, since a later ExtGState overrides an earlier one. The matrix is compared
    // because a soft mask is placed by the matrix in force when its gs runs.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].softMask != b[i].softMask || !sameMatrix(a[i].ctm, b[i].ctm))
            return false;
    return true;
}

// Properties are compared by pointer, so equal dictionaries held as separate objects count as
// different marks.
size_t commonMarks(const MarkStack *a, const MarkStack *b)
{
    if (!a || !b)
        return 0;
    size_t n = 0;
    while (n < a->size() && n < b->size() && (*a)[n].tag == (*b)[n].tag
           && (*a)[n].properties.get() == (*b)[n].properties.get())
        ++n;
    return n;
}

void writeItems(Writer &w, std::vector<ItemPtr> &items)
{
    // Both pointers borrow from items already passed, which stay alive in the list; writing an
    // object replaces neither its state nor its marks.
    const MarkStack *open = nullptr;
    const GState *group = nullptr;
    fz_matrix groupCtm = fz_identity;
    for (ItemPtr &item : items) {
        const GState &g = *item->gs;
        const MarkStack *marks = item->marks.get();
        const bool marksChange = marks != open;
        // A change of marks ends the group as well, so that the q ... Q pairs and the marked
        // content stay properly nested.
        if (group && (marksChange || g.clip != group->clip || !sameGs(g.extGStates, group->extGStates))) {
            w.p->op_Q(w.ctx, w.p);
            group = nullptr;
        }
        if (marksChange) {
            // Going from marks A, B to A, C keeps one, closes B and opens C. Two stacks that
            // differ only as pointers keep everything and write no mark operators.
            const size_t keep = commonMarks(open, marks);
            for (size_t i = open ? open->size() : 0; i > keep; --i)
                w.p->op_EMC(w.ctx, w.p);
            for (size_t i = keep; marks && i < marks->size(); ++i)
                w.mark((*marks)[i]);
            open = marks;
        }
        if (!group) {
            w.p->op_q(w.ctx, w.p);
            // The clip goes first, while the group's matrix is still untouched.
            w.clip(g.clip.get());
            groupCtm = fz_identity;
            for (const GsEntry &e : g.extGStates) {
                // A soft mask needs the matrix it was set under. These matrices build up within
                // the group: after a mask at scale 2, one at scale 4 gets a further scale of 2.
                // groupCtm follows along, so that object() can take it out again.
                if (e.softMask && !sameMatrix(e.ctm, groupCtm)) {
                    w.cm(fz_concat(e.ctm, fz_invert_matrix(groupCtm)));
                    groupCtm = e.ctm;
                }
                w.p->op_gs_begin(w.ctx, w.p, e.name.c_str(), nullptr);
                w.p->op_gs_end(w.ctx, w.p);
            }
            group = &g;
        }
        w.object(*item, groupCtm);
    }
    if (group)
        w.p->op_Q(w.ctx, w.p);
    for (size_t i = open ? open->size() : 0; i > 0; --i)
        w.p->op_EMC(w.ctx, w.p);
}

} // namespace

// Tries 1, 2, 3 and so on: with Im1 and Im2 taken the result is Im3. The name is not reserved, so
// add the entry before asking for another.
std::string freshName(fz_context *ctx, pdf_obj *resources, pdf_obj *kind, const char *prefix)
{
    pdf_obj *dict = pdf_dict_get(ctx, resources, kind);
    char name[64];
    for (int i = 1;; ++i) {
        fz_snprintf(name, sizeof name, "%s%d", prefix, i);
        if (!pdf_dict_gets(ctx, dict, name))
            return name;
    }
}

pdf_obj *addCompressedStream(fz_context *ctx, pdf_document *doc, fz_buffer *buffer, pdf_obj *dict)
{
    unsigned char *data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buffer, &data);
    size_t bound = fz_deflate_bound(ctx, len);
    fz_buffer *z = fz_new_buffer(ctx, bound);
    pdf_obj *ref = nullptr;
    pdf_obj *own = nullptr;
    fz_var(ref);
    fz_var(own);
    fz_try(ctx)
    {
        // bound goes in as the room available and comes out as the compressed length.
        fz_deflate(ctx, z->data, &bound, data, len, FZ_DEFLATE_DEFAULT);
        z->len = bound;
        // A dictionary passed in is not copied: the Filter entry is put into that very object. The
        // final 1 below tells MuPDF that the data is compressed already.
        own = dict ? pdf_keep_obj(ctx, dict) : pdf_new_dict(ctx, doc, 2);
        pdf_dict_put(ctx, own, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        ref = pdf_add_stream(ctx, doc, z, own, 1);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, own);
        fz_drop_buffer(ctx, z);
    }
    fz_catch(ctx)
        fz_rethrow(ctx);
    return ref;
}

void writePath(fz_context *ctx, pdf_processor *proc, const PathData &path)
{
    // Path operators use neither document, resources nor text scale, so those fields can stay
    // empty.
    Writer w{ctx, nullptr, nullptr, proc, 1};
    w.path(path);
}

fz_buffer *writeContent(fz_context *ctx, pdf_document *doc, pdf_obj *resources, std::vector<ItemPtr> &items,
                        const fz_matrix &base)
{
    const float tz = tzFactor(ctx);
    fz_buffer *buf = fz_new_buffer(ctx, 1024);
    pdf_processor *proc = nullptr;
    fz_var(proc);
    fz_try(ctx)
    {
        proc = newContentProcessor(ctx, buf);
        Writer w{ctx, doc, resources, proc, tz};
        const bool scaled = !sameMatrix(base, fz_identity);
        if (scaled) {
            w.p->op_q(ctx, w.p);
            // Items are held with the page's user unit applied. For a unit of 2 the stream starts
            // with a scale of 0.5, and the viewer's own factor of 2 brings back the intended size.
            w.cm(fz_invert_matrix(base));
        }
        writeItems(w, items);
        if (scaled)
            w.p->op_Q(ctx, w.p);
        // Closing finishes the output and can throw, so it stays inside the try; dropping alone
        // does not replace it.
        pdf_close_processor(ctx, proc);
    }
    fz_always(ctx)
        pdf_drop_processor(ctx, proc);
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, buf);
        fz_rethrow(ctx);
    }
    return buf;
}

} // namespace nsVellum::engine::content
