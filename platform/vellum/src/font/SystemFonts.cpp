/*
 * Answers two questions from fontconfig: which file holds a wanted face, and which family can draw
 * a code point. A general query is checked against the 14 standard names, then installed families,
 * then exact face names, and otherwise goes to the best match. The strict lookup by name ends with
 * the exact names instead. Answers to general queries stay in a map behind a mutex for the life of
 * the process. Without a fontconfig configuration the public functions answer empty.
 */
#include "SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace nsVellum::engine::fonts {
namespace {

// Null for a character set that is not listed; the pattern then gets no language from the query.
const char *languageOfCharset(int32_t charset)
{
    switch (charset) {
    case 128: return "ja";
    case 129: case 130: return "ko";
    case 134: return "zh-cn";
    case 136: return "zh-tw";
    case 161: return "el";
    case 162: return "tr";
    case 177: return "he";
    case 178: return "ar";
    case 204: return "ru";
    case 222: return "th";
    default: return nullptr;
    }
}

// The configuration belongs to fontconfig and must not be destroyed here. It can be null, which
// callers check.
FcConfig *config()
{
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
    return FcConfigGetCurrent();
}

// The string fetched from the pattern belongs to it, so the path is copied here, before callers
// destroy the pattern or its set. A missing index leaves face 0.
SystemFontFile fileOf(FcPattern *font)
{
    SystemFontFile result;
    FcChar8 *file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file) {
        result.path = reinterpret_cast<const char *>(file);
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
            result.index = index;
    }
    return result;
}

bool isTrueType(FcPattern *font)
{
    FcChar8 *format = nullptr;
    return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format
           && FcStrCmp(format, reinterpret_cast<const FcChar8 *>("TrueType")) == 0;
}

// A font whose PostScript or full name is exactly the name.
SystemFontFile byExactName(FcConfig *cfg, const SystemFontQuery &q)
{
    SystemFontFile result;
    // PostScript names are tried before full names, and the first hit ends the search.
    for (const char *element : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, element, reinterpret_cast<const FcChar8 *>(q.name.c_str()));
        // Listed fonts carry just the properties named here. Without FC_FONTFORMAT, isTrueType
        // would refuse every one of them.
        FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
        FcFontSet *set = FcFontList(cfg, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont && result.path.empty(); ++i) {
                if (!q.trueTypeOnly || isTrueType(set->fonts[i]))
                    result = fileOf(set->fonts[i]);
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        if (!result.path.empty())
            break;
    }
    return result;
}

// Listing makes no substitutions, so this tells whether the family is really installed. A match
// could not, since it answers with some other font instead.
bool hasFamily(FcConfig *cfg, const std::string &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *set = FcFontList(cfg, pattern, objects);
    const bool found = set && set->nfont > 0;
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

SystemFontFile bestMatch(FcConfig *cfg, const SystemFontQuery &q)
{
    SystemFontFile result;
    FcPattern *pattern = FcPatternCreate();
    // With no name a generic family stands in, and fixed pitch goes before serif when both are
    // set.
    if (!q.name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(q.name.c_str()));
    else
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(q.fixedPitch ? "monospace" : q.serif ? "serif" : "sans-serif"));
    // Fontconfig has its own weight scale: OpenType 400 becomes 80 and 700 becomes 200. A weight
    // of 0 counts as 400.
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(q.weight > 0 ? q.weight : 400));
    FcPatternAddInteger(pattern, FC_SLANT, q.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (q.fixedPitch)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    if (const char *lang = languageOfCharset(q.charset))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(lang));
    // Only fonts MuPDF can embed: outline fonts.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Both substitutions must come before matching or sorting: they add the configured aliases and
    // fill in the properties the query left open.
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult res = FcResultNoMatch;
    // FcFontMatch answers one font of whatever format. To insist on TrueType, the fonts are sorted
    // by closeness and the first of that format is taken; the result stays empty if there is none.
    if (q.trueTypeOnly) {
        FcFontSet *sorted = FcFontSort(cfg, pattern, FcFalse, nullptr, &res);
        if (sorted) {
            for (int i = 0; i < sorted->nfont && result.path.empty(); ++i) {
                if (isTrueType(sorted->fonts[i]))
                    result = fileOf(sorted->fonts[i]);
            }
            FcFontSetDestroy(sorted);
        }
    } else if (FcPattern *match = FcFontMatch(cfg, pattern, &res)) {
        result = fileOf(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

// The 14 standard names stand for faces of three families (and two symbol
// fonts), which fontconfig maps to metric-compatible ones (Times to
// Liberation Serif, Helvetica to Liberation Sans, Courier to Liberation
// Mono). As PostScript names no installed face has them, and fontconfig
// would answer its default face: a serif name drawn in a sans face.
bool standardFace(SystemFontQuery *q)
{
    static const struct {
        const char *name;
        const char *family;
        int32_t weight;
        bool italic;
    } faces[] = {
        {"Times-Roman", "Times", 400, false},        {"Times-Bold", "Times", 700, false},
        {"Times-Italic", "Times", 400, true},        {"Times-BoldItalic", "Times", 700, true},
        {"Helvetica", "Helvetica", 400, false},      {"Helvetica-Bold", "Helvetica", 700, false},
        {"Helvetica-Oblique", "Helvetica", 400, true}, {"Helvetica-BoldOblique", "Helvetica", 700, true},
        {"Courier", "Courier", 400, false},          {"Courier-Bold", "Courier", 700, false},
        {"Courier-Oblique", "Courier", 400, true},   {"Courier-BoldOblique", "Courier", 700, true},
        {"Symbol", "Symbol", 400, false},            {"ZapfDingbats", "Dingbats", 400, false},
    };
    for (const auto &face : faces) {
        if (q->name != face.name)
            continue;
        q->name = face.family;
        // The name can add boldness or slant but not take it away: Times-Bold with weight 0 gives
        // 700, and Times-Roman with weight 700 stays at 700.
        q->weight = std::max(q->weight, face.weight);
        q->italic = q->italic || face.italic;
        return true;
    }
    return false;
}

} // namespace

namespace {
// Declared ahead because findSystemFont calls it before its definition.
SystemFontFile lookUpSystemFont(FcConfig *cfg, const SystemFontQuery &query);
}

SystemFontFile findSystemFont(const SystemFontQuery &query)
{
    FcConfig *cfg = config();
    if (!cfg)
        return {};
    // Matching walks every font of the system; the set does not change while
    // the process runs, so each question is answered once.
    using Key = std::tuple<std::string, int32_t, bool, bool, bool, bool, int32_t>;
    static std::mutex mutex;
    static std::map<Key, SystemFontFile> answers;
    // The key must hold every field of the query that affects the answer. A field left out would
    // let two different queries share one result.
    const Key key{query.name, query.weight, query.italic, query.fixedPitch, query.serif, query.trueTypeOnly,
                  query.charset};
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (auto known = answers.find(key); known != answers.end())
            return known->second;
    }
    // Runs without the mutex, so a slow search does not block answers already known. Two threads
    // may search for the same key; emplace then keeps the first entry. Empty results are stored
    // too.
    SystemFontFile found = lookUpSystemFont(cfg, query);
    std::lock_guard<std::mutex> guard(mutex);
    answers.emplace(key, found);
    return found;
}

namespace {
SystemFontFile lookUpSystemFont(FcConfig *cfg, const SystemFontQuery &query)
{
    // A copy, because standardFace replaces the name and style when it recognises the name.
    SystemFontQuery standard = query;
    if (standardFace(&standard))
        return bestMatch(cfg, standard);
    // A family name asks for the family's face of the wanted style; only a
    // name no family has is looked up as one face's PostScript or full name
    // ("DejaVu Sans" is both a family and the full name of its regular face).
    if (!query.name.empty() && !hasFamily(cfg, query.name)) {
        // An exact name settles the face by itself; the query's weight and slant are not looked
        // at. With trueTypeOnly, a face in another format is passed over and the best match below
        // decides.
        SystemFontFile exact = byExactName(cfg, query);
        if (!exact.path.empty())
            return exact;
    }
    return bestMatch(cfg, query);
}
} // namespace

SystemFontFile findNamedSystemFont(const std::string &name)
{
    FcConfig *cfg = config();
    if (!cfg || name.empty())
        return {};
    SystemFontQuery query;
    query.name = name;
    // A standard name has been replaced in the query by its family and style, so fontconfig's
    // aliases choose the face. An installed family is matched with the default style, regular and
    // upright.
    if (standardFace(&query) || hasFamily(cfg, name))
        return bestMatch(cfg, query);
    return byExactName(cfg, query);
}

std::string familyForCodePoint(uint32_t codePoint, const std::string &near)
{
    FcConfig *cfg = config();
    if (!cfg)
        return {};
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *chars = FcCharSetCreate();
    FcCharSetAddChar(chars, codePoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    // The family steers the order of the sorted list, so fonts close to `near` are examined first.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(near.empty() ? "sans-serif" : near.c_str()));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::string family;
    FcResult res = FcResultNoMatch;
    // The best match may still lack the character: walk the sorted list.
    if (FcFontSet *sorted = FcFontSort(cfg, pattern, FcFalse, nullptr, &res)) {
        // FcFalse above keeps fonts that add no new characters in the list. The walk ends at the
        // first one that passes all the tests, and its family name is copied before the set is
        // destroyed.
        for (int i = 0; i < sorted->nfont && family.empty(); ++i) {
            FcCharSet *has = nullptr;
            FcChar8 *name = nullptr;
            FcBool outline = FcFalse;
            // Only TrueType programs can be embedded by the engine.
            if (isTrueType(sorted->fonts[i])
                && FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch && has
                && FcCharSetHasChar(has, codePoint)
                && FcPatternGetBool(sorted->fonts[i], FC_OUTLINE, 0, &outline) == FcResultMatch && outline
                && FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
                family = reinterpret_cast<const char *>(name);
        }
        FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return family;
}

} // namespace nsVellum::engine::fonts
