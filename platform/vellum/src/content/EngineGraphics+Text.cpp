// Text of content writers: strings in a font's own codes, and any string,
// with the characters the font lacks drawn in a system font that has them.

#include "EngineGraphics.h"

#include "font/EnginePdfFont.h"
#include "font/SystemFonts.h"

#include "vellum/Ref.h"
#include "vellum/Resources.h"
#include "vellum/Strings.h"

#include <cmath>
#include <map>
#include <vector>

namespace nsVellum::engine::content {

namespace {

// The font's dictionary when it is a font of this document.
pdf_obj *fontDict(IPDFFont *font, pdf_document *doc)
{
    auto *engine = dynamic_cast<EnginePdfFont *>(font);
    fz_context *ctx = threadContext();
    if (!engine || !ctx || !engine->dict())
        return nullptr;
    return pdf_get_bound_document(ctx, engine->dict()) == doc ? engine->dict() : nullptr;
}

std::string codesOf(IPDFFont *font, uint32_t code)
{
    const int32_t size = font->CharSize(code);
    if (size <= 0 || size > 4)
        return {};
    char bytes[4];
    font->CharToBuf(bytes, code);
    return std::string(bytes, size_t(size));
}

} // namespace

bool EngineGraphics::DrawString(IPDFFont *font, IPDFByteString *codes, float size, float x, float y)
{
    if (!font || !codes)
        return refuseCall(Result::InvalidPointer);
    if (!std::isfinite(size) || !std::isfinite(x) || !std::isfinite(y))
        return refuseCall(Result::Arithmetic);
    pdf_obj *dict = fontDict(font, m_document->pdf());
    if (!dict)
        return refuseCall(Result::InvalidArgument);
    std::vector<TextRun> runs{{dict, std::string(codes->GetBuffer() ? codes->GetBuffer() : "", codes->GetLength())}};
    return showRuns(runs, size, x, y);
}

bool EngineGraphics::DrawAnyString(IPDFFont *font, IPDFWideString *text, bool embed, float size, float x, float y)
{
    if (!font || !text)
        return refuseCall(Result::InvalidPointer);
    if (!std::isfinite(size) || !std::isfinite(x) || !std::isfinite(y))
        return refuseCall(Result::Arithmetic);
    pdf_obj *main = fontDict(font, m_document->pdf());
    if (!main)
        return refuseCall(Result::InvalidArgument);

    Ref<IPDFFontResources> fonts;
    std::map<std::string, Ref<IPDFFont>> fallbacks; // by family; null when it cannot be embedded
    std::vector<TextRun> runs;
    auto append = [&](pdf_obj *dict, const std::string &bytes) {
        if (bytes.empty())
            return;
        if (runs.empty() || runs.back().font != dict)
            runs.push_back({dict, {}});
        runs.back().codes += bytes;
    };

    const uint32_t *chars = text->GetBuffer();
    for (size_t i = 0, n = chars ? text->GetLength() : 0; i < n; ++i) {
        const uint32_t u = chars[i];
        // 0 is no code for our fonts' identity encodings and for standard
        // fonts' encodings alike.
        if (const uint32_t code = font->CharCodeFromUnicode(u)) {
            append(main, codesOf(font, code));
            continue;
        }
        if (!embed)
            continue; // left out: the font cannot show it
        const std::string family = fonts::familyForCodePoint(u, {});
        if (family.empty())
            continue;
        auto it = fallbacks.find(family);
        if (it == fallbacks.end()) {
            if (!fonts) {
                auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(m_document));
                fonts = Ref<IPDFFontResources>::adopt(resources ? resources->GetFontResources() : nullptr);
            }
            auto added = Ref<IPDFFont>::adopt(fonts ? fonts->AddLocalFont(family.c_str(), 400, 0, 0) : nullptr);
            it = fallbacks.emplace(family, std::move(added)).first;
        }
        IPDFFont *fallback = it->second.get();
        pdf_obj *dict = fallback ? fontDict(fallback, m_document->pdf()) : nullptr;
        if (!dict)
            continue;
        if (const uint32_t code = fallback->CharCodeFromUnicode(u))
            append(dict, codesOf(fallback, code));
    }
    if (runs.empty())
        return true; // nothing the fonts can show
    // The fallback fonts stay alive (held above) while their runs are written.
    return showRuns(runs, size, x, y);
}

} // namespace nsVellum::engine::content
