#pragma once
// IFTFont over a MuPDF font (a FreeType face underneath).

#include "vellum/Font.h"

#include <mupdf/fitz.h>

namespace nsVellum::engine {

class EngineFTFont final : public CPdfUnknown<IFTFont> {
public:
    // Keeps its own reference to font.
    EngineFTFont(fz_font *font, bool embedded);

    // A font program from the bytes of a font file (face 0); null (last error
    // set) when they are no font.
    static EngineFTFont *fromMemory(const void *data, size_t length);
    static EngineFTFont *fromFile(const char *path, int faceIndex);

    fz_font *font() const { return m_font; }

    int32_t GetAscent() override;
    int32_t GetDescent() override;
    IPDFByteString *GetFaceName() override;
    IPDFByteString *GetFamilyName() override;
    IPDFWideString *GetPostScriptName() override;
    bool GetGlyphBBox(uint32_t glyph, PDFRectF *box) override;
    int32_t GetGlyphWidth(uint32_t glyph) override;
    bool IsEmbedded() override { return m_embedded; }
    bool IsItalic() override;
    bool IsBold() override;
    bool IsFixedWidth() override;
    bool IsTTFont() override;

private:
    ~EngineFTFont() override;

    fz_font *m_font = nullptr;
    bool m_embedded = false;
};

} // namespace nsVellum::engine
