/*
 * Turns one content item into bytes and back, so that it can be put into content of the same open
 * document again. The bytes are a marker line followed by a PDF dictionary in text form, with
 * short keys for the graphics state, text, path, marks and clips. newSerializedItem and
 * deserializeItem have to agree on these keys and on the order of numbers in each array, and the
 * small put and get helpers come in pairs for that. Resources are written as object references,
 * not as data, which is why the marker ties the bytes to one document. On reading, image, shading
 * and form resources get a name in the receiving content, while a font is looked up by its old
 * name.
 */
#include "ContentSerialize.h"

#include "EngineBuffer.h"
#include "EngineContentObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace nsVellum::engine::content {

namespace {

// The document's address and generation make the line differ between open documents, as a
// reference such as "12 0 R" means something else in another one. The reader builds the same line
// for its owner and compares bytes, so a changed generation makes older data unreadable too.
std::string marker(const ContentOwner &owner)
{
    char m[96];
    std::snprintf(m, sizeof m, "QWCONTENT1 %p %llu\n", static_cast<void *>(owner.document->pdf()),
                  static_cast<unsigned long long>(owner.document->generation()));
    return m;
}

// Anything but an array of six, a missing key included, reads as the identity.
fz_matrix getMatrix(fz_context *ctx, pdf_obj *dict, const char *key)
{
    pdf_obj *a = pdf_dict_gets(ctx, dict, key);
    if (pdf_array_len(ctx, a) != 6)
        return fz_identity;
    return fz_make_matrix(pdf_array_get_real(ctx, a, 0), pdf_array_get_real(ctx, a, 1), pdf_array_get_real(ctx, a, 2),
                          pdf_array_get_real(ctx, a, 3), pdf_array_get_real(ctx, a, 4), pdf_array_get_real(ctx, a, 5));
}

void putFloats(fz_context *ctx, pdf_obj *dict, const char *key, const std::vector<float> &v)
{
    pdf_obj *arr = pdf_new_array(ctx, pdf_get_bound_document(ctx, dict), int(v.size()));
    // The array is handed to the dictionary while still empty: if a push throws, dropping the
    // dictionary frees it too. The arrays and dictionaries made in newSerializedItem follow the
    // same order.
    pdf_dict_puts_drop(ctx, dict, key, arr);
    for (float f : v)
        pdf_array_push_real(ctx, arr, f);
}

void putMatrix(fz_context *ctx, pdf_obj *dict, const char *key, const fz_matrix &m)
{
    putFloats(ctx, dict, key, {m.a, m.b, m.c, m.d, m.e, m.f});
}

std::vector<float> getFloats(fz_context *ctx, pdf_obj *dict, const char *key)
{
    pdf_obj *a = pdf_dict_gets(ctx, dict, key);
    std::vector<float> v;
    for (int i = 0, n = pdf_array_len(ctx, a); i < n; ++i)
        v.push_back(pdf_array_get_real(ctx, a, i));
    return v;
}

// Three numbers per point: x, y and the point's type. A point (10, 20) of type 1 gives 10 20 1.
// `types` is read at the same index as `points`, so it must be at least as long.
void putPath(fz_context *ctx, pdf_obj *dict, const char *key, const PathData &p)
{
    std::vector<float> v;
    for (size_t i = 0; i < p.points.size(); ++i) {
        v.push_back(p.points[i].x);
        v.push_back(p.points[i].y);
        v.push_back(p.types[i]);
    }
    putFloats(ctx, dict, key, v);
}

PathData getPath(const std::vector<float> &v)
{
    PathData p;
    // The bound leaves out an incomplete triple at the end: with 7 numbers i takes 0 and 3, and
    // the seventh is ignored.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        p.add(v[i], v[i + 1], uint8_t(v[i + 2]));
    return p;
}

// One colour takes three keys: the numbers under `key`, the colour space name under key + "s" and
// the pattern name under key + "p", so "F" also fills "Fs" and "Fp". The operator comes first in
// the numbers, so the array is never empty, even for a colour without components.
void putColor(fz_context *ctx, pdf_obj *dict, const char *key, const ColorState &c)
{
    std::vector<float> v{float(c.op)};
    v.insert(v.end(), c.components.begin(), c.components.end());
    putFloats(ctx, dict, key, v);
    pdf_dict_puts_drop(ctx, dict, (std::string(key) + "s").c_str(), pdf_new_text_string(ctx, c.space.c_str()));
    pdf_dict_puts_drop(ctx, dict, (std::string(key) + "p").c_str(), pdf_new_text_string(ctx, c.pattern.c_str()));
}

std::string text(fz_context *ctx, pdf_obj *dict, const std::string &key)
{
    return pdf_to_text_string(ctx, pdf_dict_gets(ctx, dict, key.c_str()));
}

ColorState getColor(fz_context *ctx, pdf_obj *dict, const char *key)
{
    ColorState c;
    std::vector<float> v = getFloats(ctx, dict, key);
    // No numbers means no colour was stored, since putColor writes at least the operator; the
    // default colour is returned.
    if (v.empty())
        return c;
    // Clamped before the cast, so that a number out of range can't become an operator that doesn't
    // exist: 7 becomes 3.
    c.op = ColorState::Op(std::clamp(int(v[0]), 0, 3));
    c.components.assign(v.begin() + 1, v.end());
    c.space = text(ctx, dict, std::string(key) + "s");
    c.pattern = text(ctx, dict, std::string(key) + "p");
    // The colour space object itself is not in the data. The three device spaces are taken from
    // the context again; any other operator comes back with the names alone.
    if (c.op == ColorState::Gray)
        c.colorspace = KeptColorspace(ctx, fz_device_gray(ctx));
    else if (c.op == ColorState::RGB)
        c.colorspace = KeptColorspace(ctx, fz_device_rgb(ctx));
    else if (c.op == ColorState::CMYK)
        c.colorspace = KeptColorspace(ctx, fz_device_cmyk(ctx));
    return c;
}

} // namespace

// Builds the dictionary `d` from the item and prints it behind the marker. Null means that the
// item can't be serialised or that something failed on the way; partial bytes are not given out.
// The item needs a graphics state, as item.gs is read without a test.
IPDFBuffer *newSerializedItem(fz_context *ctx, const ContentOwner &owner, const ContentItem &item)
{
    // An image, shading or form is rebuilt from its resource's reference:
    // without one (an inline image) the bytes could never be put back.
    if (item.kind >= 2 && item.kind <= 4 && !(item.resource && pdf_is_indirect(ctx, item.resource.get())))
        return nullptr;
    pdf_document *doc = owner.document->pdf();
    std::string out = marker(owner);
    bool ok = true;
    pdf_obj *d = nullptr;
    try {
        fz_try(ctx)
        {
            const GState &g = *item.gs;
            d = pdf_new_dict(ctx, doc, 24);
            pdf_dict_puts_drop(ctx, d, "K", pdf_new_int(ctx, item.kind));
            putMatrix(ctx, d, "M", g.ctm);
            putColor(ctx, d, "F", g.fill);
            putColor(ctx, d, "S", g.stroke);
            putFloats(ctx, d, "A", {g.fillAlpha, g.strokeAlpha});
            pdf_obj *gs = pdf_new_array(ctx, doc, int(g.extGStates.size()));
            pdf_dict_puts_drop(ctx, d, "G", gs);
            // Only the names of the graphics state resources are stored, in the order they were
            // applied.
            for (const GsEntry &e : g.extGStates)
                pdf_array_push_drop(ctx, gs, pdf_new_text_string(ctx, e.name.c_str()));
            // Five fixed numbers, then the dash lengths, whose count follows from the array's
            // length. Width 2, cap 1, join 0, miter 10, phase 0 and dash 3 1 give seven numbers,
            // and the reader takes the dash from index 5 on.
            std::vector<float> line{g.line.width, float(g.line.cap), float(g.line.join), g.line.miter, g.line.phase};
            line.insert(line.end(), g.line.dash.begin(), g.line.dash.end());
            putFloats(ctx, d, "L", line);
            const TextState &t = g.text;
            putFloats(ctx, d, "T", {t.charSpace, t.wordSpace, t.scale, t.leading, t.size, t.rise, float(t.render)});
            pdf_dict_puts_drop(ctx, d, "TF", pdf_new_text_string(ctx, t.fontName.c_str()));
            putMatrix(ctx, d, "Tm", item.tm);
            pdf_obj *x = pdf_new_array(ctx, doc, int(item.text.size()));
            pdf_dict_puts_drop(ctx, d, "X", x);
            // Strings and adjustments stay in one array in their order, as in a TJ operand; the
            // reader tells them apart by their PDF type.
            for (const TextElement &e : item.text) {
                if (e.isString)
                    pdf_array_push_string(ctx, x, e.bytes.data(), e.bytes.size());
                else
                    pdf_array_push_real(ctx, x, e.adjust);
            }
            putPath(ctx, d, "P", item.path);
            putFloats(ctx, d, "Pk", {float(item.paint), item.evenOdd ? 1.f : 0.f});
            pdf_dict_puts_drop(ctx, d, "N", pdf_new_text_string(ctx, item.name.c_str()));
            // Put in as a reference, so the print holds the object number and not the resource.
            // Paths and text may come without one.
            if (item.resource && pdf_is_indirect(ctx, item.resource.get()))
                pdf_dict_puts(ctx, d, "R", item.resource.get());
            pdf_obj *marks = pdf_new_array(ctx, doc, 2);
            pdf_dict_puts_drop(ctx, d, "Mk", marks);
            if (item.marks)
                for (const MarkEntry &m : *item.marks) {
                    pdf_array_push_drop(ctx, marks, pdf_new_text_string(ctx, m.tag.c_str()));
                    // Marks are a flat list of three entries each: tag, properties, artifact kind.
                    // Null holds the place of missing properties, for otherwise the entries after
                    // it would shift.
                    pdf_array_push(ctx, marks, m.properties ? m.properties.get() : PDF_NULL);
                    pdf_array_push_int(ctx, marks, m.artifactKind);
                }
            pdf_obj *clips = pdf_new_array(ctx, doc, 2);
            pdf_dict_puts_drop(ctx, d, "C", clips);
            // The chain runs from the innermost clip to the outermost, and each one is inserted at
            // index 0, so the array is outermost first: C with parent B with parent A gives [A B
            // C]. The reader needs this order to set each parent. Nodes with text are not written.
            for (const ClipNode *n = g.clip.get(); n; n = n->parent.get()) {
                if (n->text)
                    continue;
                pdf_obj *c = pdf_new_dict(ctx, doc, 2);
                pdf_array_insert_drop(ctx, clips, c, 0);
                pdf_dict_puts(ctx, c, "E", n->evenOdd ? PDF_TRUE : PDF_FALSE);
                putPath(ctx, c, "P", n->path);
            }
            size_t len = 0;
            // With no buffer given MuPDF allocates the text, hence fz_free. References inside `d`
            // are printed as such and not followed.
            char *s = pdf_sprint_obj(ctx, nullptr, 0, &len, d, 1, 0);
            out.append(s, len);
            fz_free(ctx, s);
        }
        fz_always(ctx)
            pdf_drop_obj(ctx, d);
        fz_catch(ctx)
            ok = false;
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok)
        return nullptr;
    return new EngineBuffer(std::move(out));
}

namespace {

// Parses one object from memory and gives it only if it is a dictionary; null covers both other
// objects and broken syntax. References are bound to `doc`. The caller drops the result.
pdf_obj *parseDict(fz_context *ctx, pdf_document *doc, const uint8_t *bytes, size_t size)
{
    pdf_obj *obj = nullptr;
    fz_var(obj);
    fz_stream *stm = nullptr;
    pdf_lexbuf buf;
    pdf_lexbuf_init(ctx, &buf, PDF_LEXBUF_SMALL);
    fz_var(stm);
    fz_try(ctx)
    {
        stm = fz_open_memory(ctx, bytes, size);
        obj = pdf_parse_stm_obj(ctx, doc, stm, &buf);
        if (!pdf_is_dict(ctx, obj)) {
            pdf_drop_obj(ctx, obj);
            obj = nullptr;
        }
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stm);
        pdf_lexbuf_fin(ctx, &buf);
    }
    fz_catch(ctx)
        obj = nullptr;
    return obj;
}

} // namespace

// The reverse of newSerializedItem: gives a new item that is in no model yet, or null. Only the
// marker, the kind, the matrix array and the resource of an image, shading or form are required;
// other values that are missing or of the wrong length leave the defaults in place.
ItemPtr deserializeItem(fz_context *ctx, const ContentOwner &owner, const uint8_t *bytes, size_t size)
{
    const std::string m = marker(owner);
    // The length is tested before the compare, so memcmp stays within the bytes; the marker alone,
    // with nothing after it, is refused too.
    if (!bytes || size <= m.size() || std::memcmp(bytes, m.data(), m.size()) != 0)
        return nullptr;
    pdf_document *doc = owner.document->pdf();
    pdf_obj *d = parseDict(ctx, doc, bytes + m.size(), size - m.size());
    if (!d)
        return nullptr;
    ItemPtr item;
    bool ok = true;
    fz_var(ok);
    try {
        fz_try(ctx)
        {
            const int kind = pdf_to_int(ctx, pdf_dict_gets(ctx, d, "K"));
            // The throw goes to the fz_catch just below and only clears `ok`. The range matters
            // because the kind decides further down which resource is looked for.
            if (kind < 0 || kind > 4 || !pdf_is_array(ctx, pdf_dict_gets(ctx, d, "M")))
                fz_throw(ctx, FZ_ERROR_GENERIC, "bad content data");
        }
        fz_catch(ctx)
            ok = false;
        if (ok) {
            item = std::make_shared<ContentItem>();
            auto g = std::make_shared<GState>();
            item->kind = uint32_t(pdf_to_int(ctx, pdf_dict_gets(ctx, d, "K")));
            g->ctm = getMatrix(ctx, d, "M");
            g->fill = getColor(ctx, d, "F");
            g->stroke = getColor(ctx, d, "S");
            std::vector<float> a = getFloats(ctx, d, "A");
            if (a.size() == 2) {
                g->fillAlpha = a[0];
                g->strokeAlpha = a[1];
            }
            pdf_obj *gs = pdf_dict_gets(ctx, d, "G");
            // Each entry is given the item's matrix, so g->ctm has to be read before this loop.
            for (int i = 0, n = pdf_array_len(ctx, gs); i < n; ++i)
                g->extGStates.push_back({pdf_to_text_string(ctx, pdf_array_get(ctx, gs, i)), g->ctm, false});
            std::vector<float> l = getFloats(ctx, d, "L");
            if (l.size() >= 5) {
                g->line.width = l[0];
                g->line.cap = int(l[1]);
                g->line.join = int(l[2]);
                g->line.miter = l[3];
                g->line.phase = l[4];
                g->line.dash.assign(l.begin() + 5, l.end());
            }
            std::vector<float> t = getFloats(ctx, d, "T");
            if (t.size() == 7) {
                g->text.charSpace = t[0];
                g->text.wordSpace = t[1];
                g->text.scale = t[2];
                g->text.leading = t[3];
                g->text.size = t[4];
                g->text.rise = t[5];
                g->text.render = int(t[6]);
            }
            g->text.fontName = text(ctx, d, "TF");
            item->tm = getMatrix(ctx, d, "Tm");
            pdf_obj *x = pdf_dict_gets(ctx, d, "X");
            for (int i = 0, n = pdf_array_len(ctx, x); i < n; ++i) {
                pdf_obj *e = pdf_array_get(ctx, x, i);
                TextElement te;
                if (pdf_is_string(ctx, e))
                    te.bytes.assign(pdf_to_str_buf(ctx, e), pdf_to_str_len(ctx, e));
                else {
                    te.isString = false;
                    te.adjust = pdf_to_real(ctx, e);
                }
                item->text.push_back(std::move(te));
            }
            item->path = getPath(getFloats(ctx, d, "P"));
            std::vector<float> pk = getFloats(ctx, d, "Pk");
            // Both numbers or neither: a shorter array leaves paint and fill rule at their
            // defaults.
            if (pk.size() == 2) {
                item->paint = uint32_t(std::clamp(int(pk[0]), 0, 3));
                item->evenOdd = pk[1] != 0;
            }
            item->name = text(ctx, d, "N");
            pdf_obj *marks = pdf_dict_gets(ctx, d, "Mk");
            if (pdf_array_len(ctx, marks) > 0) {
                auto stack = std::make_shared<MarkStack>();
                for (int i = 0, n = pdf_array_len(ctx, marks); i + 2 < n; i += 3) {
                    pdf_obj *props = pdf_array_get(ctx, marks, i + 1);
                    // The null placeholder becomes an empty property object again, which
                    // dropStandInText tests for before it looks for a dictionary.
                    stack->push_back({pdf_to_text_string(ctx, pdf_array_get(ctx, marks, i)),
                                      KeptObj(ctx, pdf_is_null(ctx, props) ? nullptr : props),
                                      uint32_t(pdf_to_int(ctx, pdf_array_get(ctx, marks, i + 2)))});
                }
                item->marks = std::move(stack);
            }
            pdf_obj *clips = pdf_dict_gets(ctx, d, "C");
            for (int i = 0, n = pdf_array_len(ctx, clips); i < n; ++i) {
                auto node = std::make_shared<ClipNode>();
                // Each node takes the chain so far as its parent, so the last one in the array
                // ends up innermost: [A B C] gives C with parent B with parent A again.
                node->parent = g->clip;
                node->evenOdd = pdf_to_bool(ctx, pdf_dict_gets(ctx, pdf_array_get(ctx, clips, i), "E"));
                node->path = getPath(getFloats(ctx, pdf_array_get(ctx, clips, i), "P"));
                g->clip = std::move(node);
            }
            // Resources are named anew in the content the object joins.
            pdf_obj *res = pdf_dict_gets(ctx, d, "R");
            if (item->kind >= 2 && item->kind <= 4) {
                if (!pdf_is_indirect(ctx, res))
                    ok = false;
                else {
                    pdf_obj *kindName = item->kind == 3 ? PDF_NAME(Shading) : PDF_NAME(XObject);
                    // Replaces the name read from "N", which belonged to the content the item came
                    // from. An empty answer means that no name could be given, and the item is
                    // refused.
                    item->name = nameResource(ctx, owner, kindName, item->kind == 2 ? "Im" : item->kind == 3 ? "Sh" : "Fm", res);
                    // Kept as the reference, as the parser keeps it: an
                    // object put back serialises again with its resource.
                    item->resource = KeptObj(ctx, res);
                    ok = !item->name.empty();
                    // Shadings are loaded here as well. If that fails the item is still returned,
                    // just without the loaded shading.
                    if (ok && item->kind == 3) {
                        fz_shade *shade = nullptr;
                        fz_var(shade);
                        fz_try(ctx)
                            shade = pdf_load_shading(ctx, doc, res);
                        fz_catch(ctx)
                            shade = nullptr;
                        item->shade = KeptShade(ctx, shade);
                        fz_drop_shade(ctx, shade);
                    }
                }
            }
            // The font keeps its stored name, which is looked up in the resources of the receiving
            // content. When it isn't there or fails to load, the text item comes back without a
            // font object rather than being refused.
            if (item->kind == 1 && !g->text.fontName.empty()) {
                pdf_obj *r = ContentStore::of(owner.document).resources(ctx, owner.key);
                pdf_obj *font = pdf_dict_gets(ctx, pdf_dict_get(ctx, r, PDF_NAME(Font)), g->text.fontName.c_str());
                pdf_font_desc *desc = nullptr;
                fz_var(desc);
                fz_try(ctx)
                    desc = font ? pdf_load_font(ctx, doc, r, font) : nullptr;
                fz_catch(ctx)
                    desc = nullptr;
                g->text.font = KeptFont(ctx, desc);
                pdf_drop_font(ctx, desc);
            }
            // Done last, as the clips and the font above still write to the state through `g`.
            item->gs = std::move(g);
        }
    } catch (const std::exception &) {
        ok = false;
    }
    pdf_drop_obj(ctx, d);
    return ok ? item : nullptr;
}

} // namespace nsVellum::engine::content
