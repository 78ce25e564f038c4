/*
 * Builds and caches the PDF objects that one drawing run uses again and again, so that many pages
 * point at one copy. A constructed Pass becomes the thread's current one, and copyInto sends its
 * copies through it. Each cache fills on first request and is dropped in the destructor, so
 * borrowed results must not outlive the pass unless the caller keeps a reference.
 */
#include "DecorationPass.h"

#include "DecorationSettings.h"

#include <bit>
#include <ctime>

namespace nsVellum::engine::decoration {
namespace {

thread_local Pass *t_pass = nullptr;

} // namespace

pdf_obj *newPieceInfo(fz_context *ctx, pdf_document *doc, pdf_obj *settings, pdf_obj *record)
{
    pdf_obj *info = pdf_new_dict(ctx, doc, 1);
    fz_try(ctx)
    {
        // Attached to info before it is filled, so dropping info after an error frees it too.
        pdf_obj *ours = pdf_new_dict(ctx, doc, 2);
        pdf_dict_puts_drop(ctx, info, kPieceKey, ours);
        pdf_dict_puts(ctx, ours, "Private", settings);
        if (record)
            pdf_dict_puts(ctx, ours, "Streams", record);
        pdf_obj *modified = pdf_new_name(ctx, "LastModified");
        fz_try(ctx) pdf_dict_put_date(ctx, ours, modified, time(nullptr));
        fz_always(ctx) pdf_drop_obj(ctx, modified);
        fz_catch(ctx) fz_rethrow(ctx);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, info);
        fz_rethrow(ctx);
    }
    return info;
}

Pass::Pass(fz_context *ctx) : m_ctx(ctx), m_outer(t_pass) { t_pass = this; }

Pass::~Pass()
{
    // Passes nest like a stack: the inner one must be destroyed first, or t_pass would point at
    // the wrong one.
    t_pass = m_outer;
    for (auto &[doc, res] : m_resources)
        pdf_drop_obj(m_ctx, res);
    for (auto &[key, info] : m_pieces)
        pdf_drop_obj(m_ctx, info);
    for (auto &[text, name] : m_names)
        pdf_drop_obj(m_ctx, name);
    for (auto &[key, r] : m_rects)
        pdf_drop_obj(m_ctx, r);
    for (auto &[key, i] : m_integers)
        pdf_drop_obj(m_ctx, i);
    for (const Map &m : m_maps)
        pdf_drop_graft_map(m_ctx, m.map);
}

Pass *Pass::current() { return t_pass; }

pdf_obj *Pass::copy(pdf_document *doc, pdf_obj *obj)
{
    pdf_document *source = pdf_get_bound_document(m_ctx, obj);
    // Objects bound to no document, such as plain numbers, need no copy and just gain a reference.
    if (!source || source == doc)
        return pdf_keep_obj(m_ctx, obj);
    // A graft map copies each object once, for one source and one target.
    for (const Map &m : m_maps)
        if (m.source == source && m.target == doc)
            return pdf_graft_mapped_object(m_ctx, m.map, obj);
    m_maps.push_back({source, doc, pdf_new_graft_map(m_ctx, doc)});
    return pdf_graft_mapped_object(m_ctx, m_maps.back().map, obj);
}

pdf_obj *Pass::resources(pdf_document *doc)
{
    // If creation throws, the entry stays null and the next call tries again.
    pdf_obj *&res = m_resources[doc];
    if (!res)
        res = pdf_add_new_dict(m_ctx, doc, 4);
    return res;
}

pdf_obj *Pass::pieceInfo(pdf_document *doc, pdf_obj *settings, pdf_obj *record)
{
    // Keyed by object number, with 0 for no record, so settings and record should be indirect
    // objects.
    pdf_obj *&info = m_pieces[{doc, pdf_to_num(m_ctx, settings), record ? pdf_to_num(m_ctx, record) : 0}];
    if (!info)
        info = pdf_add_object_drop(m_ctx, doc, newPieceInfo(m_ctx, doc, settings, record));
    return info;
}

pdf_obj *recordOf(fz_context *ctx, pdf_obj *form)
{
    if (pdf_obj *own = pdf_dict_gets(ctx, form, "QWStreams"))
        return own;
    return pdf_dict_gets(ctx, pdf_dict_gets(ctx, pdf_dict_gets(ctx, form, "PieceInfo"), kPieceKey), "Streams");
}

pdf_obj *Pass::name(const char *text)
{
    auto it = m_names.find(std::string_view(text));
    if (it == m_names.end())
        it = m_names.emplace(text, pdf_new_name(m_ctx, text)).first;
    return it->second;
}

pdf_obj *Pass::rect(pdf_document *doc, const fz_rect &r)
{
    // Comparing bits gives the map a strict order even for NaN; 0 and -0 get separate entries.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    pdf_obj *&out = m_rects[{doc, {bits(r.x0), bits(r.y0), bits(r.x1), bits(r.y1)}}];
    if (!out)
        out = pdf_add_object_drop(m_ctx, doc, pdf_new_rect(m_ctx, doc, r));
    return out;
}

pdf_obj *Pass::integer(pdf_document *doc, int value)
{
    pdf_obj *&out = m_integers[{doc, value}];
    if (!out)
        out = pdf_new_int(m_ctx, value);
    return out;
}

// A kept text stays valid until the pass ends. Once 4096 are kept, a new value goes into m_number,
// which the next such value overwrites, so use the view before calling again.
std::string_view Pass::number(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if (auto it = m_numbers.find(bits); it != m_numbers.end())
        return it->second;
    char text[64];
    fz_snprintf(text, sizeof text, "%g", double(value));
    // Coordinates that vary without end (a text centred in pages of many
    // sizes) are not all kept.
    if (m_numbers.size() >= 4096)
        return m_number = text;
    return m_numbers.emplace(bits, text).first->second;
}

pdf_obj *copyInto(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
{
    // Without a pass, no graft map survives between calls to prevent repeated copies.
    return Pass::current() ? Pass::current()->copy(doc, obj) : pdf_graft_object(ctx, doc, obj);
}

} // namespace nsVellum::engine::decoration
