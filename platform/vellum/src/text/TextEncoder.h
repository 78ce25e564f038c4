#pragma once
// Typed characters into font codes: in the glyph's own font when a code of
// it decodes back to the character and the font program has the glyph;
// otherwise in a substitute system font of the same family and style (else
// any that has the character), embedded through the document's font
// resources and named in the page's resources.

#include "LayoutAnalysis.h"

#include "core/DocHandle.h"

#include "vellum/Font.h"
#include "vellum/Ref.h"
#include "vellum/Strings.h"

#include <map>
#include <unordered_map>


namespace nsVellum::engine::text {

class RecordBuilder;

// The glyph's advance in page space (0 for letters of a ligature after the first).
fz_point glyphAdvance(fz_context *ctx, const Glyph &glyph);

// The characters of a wide string.
std::u32string typedText(IPDFWideString *text);
// The dictionary of a font of ours; null for another.
pdf_obj *fontDictOf(IPDFFont *font);

class TextEncoder {
public:
    TextEncoder(fz_context *ctx, DocHandlePtr doc, pdf_obj *resources, RecordBuilder *record,
                std::vector<Ref<IPDFFont>> *keep);
    // Sets the glyph's bytes (and its style when a substitute shows it); a
    // space no font shows becomes a gap. False when no font can show it.
    bool encode(Glyph &glyph);
    // The style with the font (a font dictionary of the document) named in
    // the page's resources; null when it cannot be loaded.
    std::shared_ptr<const content::GState> withFont(const std::shared_ptr<const content::GState> &style,
                                                    pdf_obj *fontDict);

private:
    // The code of the character in the font; false when none shows it.
    bool codeIn(pdf_font_desc *font, char32_t c, uint32_t *code, int *size);
    std::shared_ptr<const content::GState> substitute(const std::shared_ptr<const content::GState> &style, char32_t c);
    std::string nameOf(pdf_obj *fontDict);

    fz_context *m_ctx;
    DocHandlePtr m_doc;
    pdf_obj *m_resources;
    RecordBuilder *m_record;
    std::vector<Ref<IPDFFont>> *m_keep;
    std::map<pdf_font_desc *, std::unordered_map<uint32_t, std::pair<uint32_t, int>>> m_codes;
    std::map<std::pair<const content::GState *, std::string>, std::shared_ptr<const content::GState>> m_substitutes;
};

} // namespace nsVellum::engine::text
