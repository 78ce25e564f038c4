// Finding the decorations stored on a document's pages.

#include "DecorationPageTree.h"
#include "DecorationPass.h"
#include "DecorationSettings.h"
#include "DecorationStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace nsVellum::engine::decoration {
namespace {

// Any decoration stored or removed anywhere: loads made before are stale.
std::atomic<uint64_t> g_edits{0};

// What Load found, with what it found it in.
struct LoadCache {
    // These four values are the cache key. If any one differs, the stored list is not used and the
    // pages are scanned again.
    uint64_t generation = 0, edits = 0, pages = 0;
    int objects = 0;
    std::vector<std::shared_ptr<Decoration>> decorations;
    bool matches(const LoadCache &o) const
    {
        return generation == o.generation && edits == o.edits && pages == o.pages && objects == o.objects;
    }
};

// The settings object of a placement form, when it is ours.
pdf_obj *settingsOf(fz_context *ctx, pdf_obj *form)
{
    // The settings must be an indirect object, because its object number is what loadDecorations
    // compares with the number in the XObject's name.
    pdf_obj *ours = pdf_dict_gets(ctx, pdf_dict_gets(ctx, form, "PieceInfo"), kPieceKey);
    pdf_obj *s = pdf_dict_gets(ctx, ours, "Private");
    return pdf_is_indirect(ctx, s) && pdf_is_dict(ctx, s) ? s : nullptr;
}

// Whether the page's content draws the placement: our own stream is there,
// or (after the page's content was rewritten) the content names it.
bool confirmed(fz_context *ctx, pdf_obj *page, pdf_obj *form, int n, const std::string &name)
{
    // The cheap tests come first: object numbers, then a mark in the stream dictionaries. Streams
    // are decoded only when both fail. The first two loops run zero times when Contents is a
    // single stream, since it has no array length.
    pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    pdf_obj *ours = recordOf(ctx, form);
    for (int i = 0; i < pdf_array_len(ctx, contents); ++i) {
        // A direct or missing entry gives 0, which must not count as a match with another 0 in the
        // record.
        const int number = pdf_to_num(ctx, pdf_array_get(ctx, contents, i));
        for (int k = 0; number && k < pdf_array_len(ctx, ours); ++k)
            if (pdf_to_num(ctx, pdf_array_get(ctx, ours, k)) == number)
                return true;
    }
    for (int i = 0; i < pdf_array_len(ctx, contents); ++i) {
        pdf_obj *s = pdf_dict_gets(ctx, pdf_array_get(ctx, contents, i), kPieceKey);
        if (s && pdf_to_int(ctx, s) == n)
            return true;
    }
    const std::string needle = "/" + name;
    bool seen = false;
    auto scan = [&](pdf_obj *stream) {
        fz_buffer *buf = pdf_load_stream(ctx, stream);
        unsigned char *data = nullptr;
        // The view borrows the buffer's bytes, so the buffer is dropped only after the search
        // ends.
        size_t len = fz_buffer_storage(ctx, buf, &data);
        std::string_view text(reinterpret_cast<const char *>(data), len);
        size_t at = 0;
        while (!seen && (at = text.find(needle, at)) != std::string_view::npos) {
            at += needle.size();
            size_t k = at;
            while (k < len && std::strchr(" \t\r\n", text[k]))
                ++k;
            // The name must be followed by white space, or a search for /QWD1 would also accept
            // /QWD12. With "/QWD1 Do", at stops on the space, k moves on to the D and the match
            // holds.
            const bool nameEnds = at < len && std::strchr(" \t\r\n", text[at]);
            seen = nameEnds && text.substr(k, 2) == "Do";
        }
        fz_drop_buffer(ctx, buf);
    };
    if (pdf_is_array(ctx, contents))
        for (int i = 0; i < pdf_array_len(ctx, contents) && !seen; ++i)
            scan(pdf_array_get(ctx, contents, i));
    else if (pdf_is_stream(ctx, contents))
        scan(contents);
    return seen;
}

} // namespace

// The settings object number an XObject name of ours gives; 0 when not ours.
int placementNumber(const char *name)
{
    if (std::strncmp(name, "QWD", 3) != 0 || !name[3])
        return 0;
    int n = 0;
    for (const char *c = name + 3; *c; ++c) {
        // The limit is tested before multiplying: n is at most 100000000 here, so the result is at
        // most 1000000009 and fits an int. "QWD12" goes 0, 1, 12.
        if (*c < '0' || *c > '9' || n > 100000000)
            return 0;
        n = n * 10 + (*c - '0');
    }
    return n;
}

void decorationsChanged() { ++g_edits; }

// Returns fresh copies from the cache when its key still matches. Otherwise it scans each page's
// XObjects, groups confirmed placements by settings number, and caches the result.
std::vector<std::shared_ptr<Decoration>> loadDecorations(fz_context *ctx, EngineDocument *engine)
{
    pdf_document *doc = engine->pdf();
    std::map<int, std::shared_ptr<Decoration>> found;
    std::map<int, bool> bad;
    int count = 0;
    if (!fzGuard(ctx, [&] { count = pdf_count_pages(ctx, doc); }))
        return {};
    PageTree tree(ctx, doc);
    // The key is taken before the scan, so a decorationsChanged() call during it leaves the new
    // cache stale instead of hiding the edit.
    LoadCache now;
    now.generation = engine->generation();
    now.edits = g_edits;
    now.pages = tree.hash() ^ uint64_t(count);
    now.objects = pdf_xref_len(ctx, doc);
    auto copies = [](const std::vector<std::shared_ptr<Decoration>> &list) {
        // Callers change what they are given; the cache keeps its own.
        std::vector<std::shared_ptr<Decoration>> out;
        for (const auto &d : list) {
            out.push_back(d->deepCopy());
            out.back()->settingsNumber = d->settingsNumber; // still stored
        }
        return out;
    };
    auto *cached = static_cast<LoadCache *>(engine->decorationSlot().get());
    if (cached && cached->matches(now))
        return copies(cached->decorations);
    for (int i = 0; i < count; ++i) {
        // The guard is per page, so an error ends the scan of that page only and later pages are
        // still read.
        fzGuard(ctx, [&] {
            pdf_obj *page = tree.page(i);
            pdf_obj *res = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
            pdf_obj *xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
            for (int k = 0; k < pdf_dict_len(ctx, xobjects); ++k) {
                // Only our names are looked at: the page's own XObjects stay unread.
                const char *name = pdf_to_name(ctx, pdf_dict_get_key(ctx, xobjects, k));
                const int n = placementNumber(name);
                // Settings that could not be read once are not tried again on the following pages.
                if (!n || bad[n])
                    continue;
                pdf_obj *form = pdf_dict_get_val(ctx, xobjects, k);
                pdf_obj *settings = settingsOf(ctx, form);
                // The number in the name must also be that of the settings object, so a form under
                // a name with another number is ignored.
                if (!settings || pdf_to_num(ctx, settings) != n || !confirmed(ctx, page, form, n, name))
                    continue;
                auto &d = found[n];
                if (!d) {
                    d = readSettings(ctx, doc, settings);
                    if (!d) {
                        bad[n] = true;
                        found.erase(n);
                        continue;
                    }
                    // The page list is rebuilt from the pages where a placement is confirmed, in
                    // ascending order, whatever readSettings filled in.
                    d->pages.clear();
                }
                d->pages.push_back(i);
            }
        });
    }
    std::vector<std::shared_ptr<Decoration>> out;
    for (auto &[n, d] : found)
        out.push_back(d);
    // The map yields ascending settings numbers and the sort is stable, so decorations with equal
    // order stay in that sequence.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a->order < b->order; });
    auto made = std::make_shared<LoadCache>(now);
    made->decorations = out;
    engine->decorationSlot() = made;
    return copies(out);
}

} // namespace nsVellum::engine::decoration
