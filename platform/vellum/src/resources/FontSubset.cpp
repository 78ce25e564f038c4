// Subsetting of font programs embedded from system fonts: the glyphs the
// document shows are found by running every page and every appearance of
// its annotations through a device that records the glyphs of each font,
// then HarfBuzz cuts the program down keeping glyph numbers, so widths and
// CIDs stay valid. Fonts of the interactive form's default resources stay
// whole: viewers set new field text in them.

#include "EngineResources.h"

#include <hb-subset.h>
#include <hb.h>

#include <map>
#include <set>
#include <string>

namespace nsVellum::engine {
namespace {

using GlyphsByFont = std::map<fz_font *, std::set<int>>;

struct GlyphDevice {
    fz_device super;
    GlyphsByFont *glyphs;
};

void recordText(fz_context *, fz_device *dev, const fz_text *text)
{
    auto *self = reinterpret_cast<GlyphDevice *>(dev);
    for (const fz_text_span *span = text ? text->head : nullptr; span; span = span->next) {
        std::set<int> &set = (*self->glyphs)[span->font];
        for (int i = 0; i < span->len; ++i) {
            if (span->items[i].gid >= 0)
                set.insert(span->items[i].gid);
        }
    }
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix, fz_colorspace *, const float *, float,
              fz_color_params)
{
    recordText(ctx, dev, text);
}
void strokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix,
                fz_colorspace *, const float *, float, fz_color_params)
{
    recordText(ctx, dev, text);
}
void clipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix, fz_rect)
{
    recordText(ctx, dev, text);
}
void clipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix, fz_rect)
{
    recordText(ctx, dev, text);
}
void ignoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix)
{
    recordText(ctx, dev, text);
}

// Runs one appearance stream (a form XObject) onto the device. May throw.
void runAppearance(fz_context *ctx, pdf_document *doc, fz_device *dev, pdf_obj *form, const char *usage)
{
    if (!pdf_is_stream(ctx, form))
        return;
    pdf_processor *proc = pdf_new_run_processor(ctx, dev, fz_identity, usage, nullptr, nullptr, nullptr);
    fz_try(ctx)
    {
        // MuPDF 1.21 takes the resources first, then the content stream
        // (its header names the two the other way round).
        pdf_process_contents(ctx, proc, doc, pdf_dict_get(ctx, form, PDF_NAME(Resources)), form, nullptr);
        pdf_close_processor(ctx, proc);
    }
    fz_always(ctx) pdf_drop_processor(ctx, proc);
    fz_catch(ctx) fz_rethrow(ctx);
}

// Every appearance of every annotation of the page, in every state: hidden
// annotations and the states not shown now (a checked box, a pressed
// button) keep their glyphs too. May throw.
void runAnnotationAppearances(fz_context *ctx, pdf_document *doc, fz_device *dev, pdf_obj *pageObj,
                              const char *usage)
{
    pdf_obj *annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
    const int count = pdf_array_len(ctx, annots);
    for (int i = 0; i < count; ++i) {
        pdf_obj *ap = pdf_dict_get(ctx, pdf_array_get(ctx, annots, i), PDF_NAME(AP));
        for (pdf_obj *kind : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
            pdf_obj *entry = pdf_dict_get(ctx, ap, kind);
            if (pdf_is_stream(ctx, entry)) {
                runAppearance(ctx, doc, dev, entry, usage);
            } else if (pdf_is_dict(ctx, entry)) {
                for (int k = 0, n = pdf_dict_len(ctx, entry); k < n; ++k)
                    runAppearance(ctx, doc, dev, pdf_dict_get_val(ctx, entry, k), usage);
            }
        }
    }
}

// Switches every layer on for the run, and back as it was afterwards (the
// switches are the document's view state, not written to the file).
class AllLayersOn {
public:
    AllLayersOn(fz_context *ctx, pdf_document *doc) : m_ctx(ctx), m_doc(doc)
    {
        fz_try(ctx)
        {
            for (int i = 0, n = pdf_count_layers(ctx, doc); i < n; ++i) {
                m_enabled.push_back(pdf_layer_is_enabled(ctx, doc, i) != 0);
                pdf_enable_layer(ctx, doc, i, 1);
            }
        }
        fz_catch(ctx) reportFzError(ctx);
    }
    ~AllLayersOn()
    {
        fz_try(m_ctx)
        {
            for (size_t i = 0; i < m_enabled.size(); ++i)
                pdf_enable_layer(m_ctx, m_doc, int(i), m_enabled[i] ? 1 : 0);
        }
        fz_catch(m_ctx) reportFzError(m_ctx);
    }
    AllLayersOn(const AllLayersOn &) = delete;
    AllLayersOn &operator=(const AllLayersOn &) = delete;

private:
    fz_context *m_ctx;
    pdf_document *m_doc;
    std::vector<bool> m_enabled;
};

// Runs every page and annotation appearance; false when MuPDF failed.
bool collectGlyphs(fz_context *ctx, pdf_document *doc, GlyphsByFont *glyphs)
{
    AllLayersOn layers(ctx, doc);
    GlyphDevice *dev = nullptr;
    pdf_page *page = nullptr;
    fz_var(dev);
    fz_var(page);
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        dev = fz_new_derived_device(ctx, GlyphDevice);
        dev->glyphs = glyphs;
        dev->super.fill_text = fillText;
        dev->super.stroke_text = strokeText;
        dev->super.clip_text = clipText;
        dev->super.clip_stroke_text = clipStrokeText;
        dev->super.ignore_text = ignoreText;
        // Optional content that is off, or shown only on paper or only on
        // screen, still needs its glyphs: with layers every one is switched
        // on and the pages run for both uses.
        const bool layered = pdf_count_layers(ctx, doc) > 0;
        const char *const usages[] = {"View", "Print"};
        const int count = pdf_count_pages(ctx, doc);
        for (int u = 0; u < (layered ? 2 : 1); ++u) {
            for (int i = 0; i < count; ++i) {
                page = pdf_load_page(ctx, doc, i);
                pdf_run_page_contents_with_usage(ctx, page, &dev->super, fz_identity, usages[u], nullptr);
                runAnnotationAppearances(ctx, doc, &dev->super, page->obj, usages[u]);
                fz_drop_page(ctx, &page->super);
                page = nullptr;
            }
        }
        fz_close_device(ctx, &dev->super);
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, page ? &page->super : nullptr);
        fz_drop_device(ctx, dev ? &dev->super : nullptr);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

// Object numbers of the fonts the interactive form offers for field text:
// a viewer may set any text in them, so they are never cut.
std::set<int> formFonts(fz_context *ctx, pdf_document *doc)
{
    std::set<int> nums;
    fz_try(ctx)
    {
        pdf_obj *fonts = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm/DR/Font");
        for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i) {
            pdf_obj *font = pdf_dict_get_val(ctx, fonts, i);
            if (pdf_is_indirect(ctx, font))
                nums.insert(pdf_to_num(ctx, font));
        }
    }
    fz_catch(ctx) reportFzError(ctx);
    return nums;
}

// The vertical copy of a font; 0 when there is none.
int verticalOf(DocHandle &doc, int fontDict)
{
    const auto it = doc.verticalFonts().find(fontDict);
    return it == doc.verticalFonts().end() ? 0 : it->second;
}

// Loads the font dictionary `num` (held by the caller until the glyphs are
// collected, so that running the pages meets the same fz_font). May throw.
pdf_font_desc *loadFont(fz_context *ctx, pdf_document *doc, int num)
{
    pdf_obj *ref = pdf_new_indirect(ctx, doc, num, 0);
    pdf_font_desc *d = nullptr;
    fz_try(ctx) d = pdf_load_font(ctx, doc, nullptr, ref);
    fz_always(ctx) pdf_drop_obj(ctx, ref);
    fz_catch(ctx) fz_rethrow(ctx);
    return d;
}

// The program cut down to the glyphs (glyph 0 always kept); empty on failure.
std::string subsetProgram(const DocHandle::ProgramBytes &original, const std::set<int> &glyphs)
{
    std::string result;
    hb_blob_t *blob = hb_blob_create(reinterpret_cast<const char *>(original.data()), unsigned(original.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t *face = hb_face_create(blob, 0);
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    if (input) {
        hb_set_t *keep = hb_subset_input_glyph_set(input);
        hb_set_add(keep, 0);
        for (int g : glyphs)
            hb_set_add(keep, hb_codepoint_t(g));
        // Keep the character map entries of the kept glyphs, so the program
        // stays usable on its own.
        hb_font_t *font = hb_font_create(face);
        hb_set_t *unicodes = hb_set_create();
        hb_face_collect_unicodes(face, unicodes);
        hb_set_t *kept = hb_subset_input_unicode_set(input);
        for (hb_codepoint_t u = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &u);) {
            hb_codepoint_t g = 0;
            if (hb_font_get_nominal_glyph(font, u, &g) && hb_set_has(keep, g))
                hb_set_add(kept, u);
        }
        hb_set_destroy(unicodes);
        hb_font_destroy(font);
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        if (hb_face_t *sub = hb_subset_or_fail(face, input)) {
            hb_blob_t *out = hb_face_reference_blob(sub);
            unsigned len = 0;
            const char *data = hb_blob_get_data(out, &len);
            if (data && len)
                result.assign(data, len);
            hb_blob_destroy(out);
            hb_face_destroy(sub);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return result;
}

// Six capital letters from the kept glyphs, as subset fonts are tagged.
std::string subsetTag(const std::set<int> &glyphs, int salt)
{
    uint32_t h = 2166136261u ^ uint32_t(salt);
    for (int g : glyphs)
        h = (h ^ uint32_t(g)) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag.push_back(char('A' + h % 26));
        h /= 26;
        h ^= uint32_t(i) * 2654435761u;
    }
    return tag;
}

std::string untagged(const char *name)
{
    std::string s = name ? name : "";
    if (s.size() > 7 && s[6] == '+')
        return s.substr(7);
    return s;
}

// Replaces the program's bytes and renames the font (BaseFont of the font and
// its descendant, FontName of the descriptor). May throw.
void writeProgram(fz_context *ctx, pdf_document *doc, const DocHandle::EmbeddedProgram &p, int verticalDict,
                  const unsigned char *data, size_t len, const std::string &tag)
{
    pdf_obj *file = pdf_new_indirect(ctx, doc, p.fontFile, 0);
    pdf_obj *dict = pdf_new_indirect(ctx, doc, p.fontDict, 0);
    pdf_obj *vdict = verticalDict ? pdf_new_indirect(ctx, doc, verticalDict, 0) : nullptr;
    fz_buffer *buf = nullptr;
    fz_var(buf);
    fz_try(ctx)
    {
        buf = fz_new_buffer_from_copied_data(ctx, data, len);
        pdf_update_stream(ctx, doc, file, buf, 0);
        if (pdf_dict_get(ctx, file, PDF_NAME(Length1)))
            pdf_dict_put_int(ctx, file, PDF_NAME(Length1), int64_t(len));
        pdf_obj *descendant = pdf_array_get(ctx, pdf_dict_get(ctx, dict, PDF_NAME(DescendantFonts)), 0);
        pdf_obj *descriptor = pdf_dict_get(ctx, descendant, PDF_NAME(FontDescriptor));
        const std::string base = untagged(pdf_to_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BaseFont))));
        const std::string name = tag.empty() ? base : tag + "+" + base;
        pdf_dict_put_name(ctx, dict, PDF_NAME(BaseFont), name.c_str());
        if (vdict)
            pdf_dict_put_name(ctx, vdict, PDF_NAME(BaseFont), name.c_str());
        if (descendant)
            pdf_dict_put_name(ctx, descendant, PDF_NAME(BaseFont), name.c_str());
        if (descriptor)
            pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), name.c_str());
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buf);
        pdf_drop_obj(ctx, file);
        pdf_drop_obj(ctx, dict);
        pdf_drop_obj(ctx, vdict);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

} // namespace

bool subsetEmbeddedPrograms(fz_context *ctx, DocHandle &doc)
{
    pdf_document *pdf = doc.pdf();
    auto &programs = doc.embeddedPrograms();
    if (programs.empty())
        return true;

    // The loaded fonts of each program: its horizontal font and the vertical
    // copy sharing the program, held so that running the pages meets the very
    // same fz_font objects.
    std::vector<pdf_font_desc *> descs(programs.size() * 2, nullptr);
    bool ok = true;
    for (size_t i = 0; ok && i < programs.size(); ++i) {
        const int num = programs[i].fontDict;
        const int vnum = verticalOf(doc, num);
        pdf_font_desc *h = nullptr;
        pdf_font_desc *v = nullptr;
        fz_var(h);
        fz_var(v);
        ok = fzGuard(ctx, [&] {
            h = loadFont(ctx, pdf, num);
            if (vnum)
                v = loadFont(ctx, pdf, vnum);
        });
        descs[2 * i] = h;
        descs[2 * i + 1] = v;
    }
    GlyphsByFont glyphs;
    if (ok)
        ok = collectGlyphs(ctx, pdf, &glyphs);
    const std::set<int> keepWhole = formFonts(ctx, pdf);

    for (size_t i = 0; ok && i < programs.size(); ++i) {
        DocHandle::EmbeddedProgram &p = programs[i];
        pdf_font_desc *h = descs[2 * i];
        pdf_font_desc *v = descs[2 * i + 1];
        if (!h || !p.fontFile || p.original.empty() || keepWhole.count(p.fontDict))
            continue;
        if (const int vnum = verticalOf(doc, p.fontDict); vnum && keepWhole.count(vnum))
            continue;
        std::set<int> used = glyphs[h->font];
        if (v)
            used.insert(glyphs[v->font].begin(), glyphs[v->font].end());
        const std::string program = subsetProgram(p.original, used);
        if (program.empty()) {
            ok = false;
            break;
        }
        const std::string tag = subsetTag(used, p.fontDict);
        if (!fzGuard(ctx, [&] {
                writeProgram(ctx, pdf, p, verticalOf(doc, p.fontDict),
                             reinterpret_cast<const unsigned char *>(program.data()), program.size(), tag);
            })) {
            ok = false;
            break;
        }
        p.subset = true;
    }
    for (pdf_font_desc *d : descs)
        pdf_drop_font(ctx, d);
    return ok;
}

bool restoreEmbeddedPrograms(fz_context *ctx, DocHandle &doc)
{
    pdf_document *pdf = doc.pdf();
    bool ok = true;
    for (DocHandle::EmbeddedProgram &p : doc.embeddedPrograms()) {
        if (!p.subset)
            continue;
        if (fzGuard(ctx, [&] { writeProgram(ctx, pdf, p, verticalOf(doc, p.fontDict), p.original.data(), p.original.size(),
                                  std::string()); }))
            p.subset = false;
        else
            ok = false;
    }
    return ok;
}

} // namespace nsVellum::engine
