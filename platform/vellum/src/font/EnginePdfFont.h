#pragma once
// IPDFFont over a font dictionary of a document.

#include "core/DocObject.h"
#include "document/EngineDocument.h"

#include "vellum/Font.h"

#include <mupdf/pdf.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace nsVellum::engine {

class EnginePdfFont final : public CPdfUnknown<IPDFFont> {
public:
    // Keeps its own reference to the font dictionary.
    EnginePdfFont(DocHandlePtr doc, pdf_obj *fontDict);

    pdf_obj *dict() const { return m_dict.get(); }

    // For a dictionary written from `program` by pdf_add_cid_font (its
    // ToUnicode map repaired): the loaded font and its code map are shared
    // by every document of the process that embeds the same program, since
    // the dictionaries are alike. `written`: the dictionary was made just now,
    // so it may seed the shared load. Call locked.
    void shareProgramLoad(fz_context *ctx, fz_font *program, bool written);

    IPDFWideString *GetFontName(bool *bold, bool *italic) override;
    IPDFByteString *GetBaseFont() override;
    int32_t GetFontType() override;
    IPDFByteString *GetFontTypeName() override;
    IFTFont *GetExternalFont() override;
    uint32_t CharCodeFromUnicode(uint32_t unicode) override;
    IPDFWideString *UnicodeFromCharCode(uint32_t code) override;
    int32_t CharSize(uint32_t code) override;
    void CharToBuf(char *buffer, uint32_t code) override;
    IPDFByteString *AppendChar(IPDFByteString *string, uint32_t code) override;
    size_t CountChar(const char *bytes, size_t length) override;
    IPDFWideString *DecodeString(const char *bytes, size_t length) override;
    using IPDFFont::EncodeString;
    IPDFByteString *EncodeString(const uint32_t *chars, size_t length, size_t *unencodable) override;
    uint32_t NextChar(const char *bytes, size_t length, size_t *offset) override;

private:
    ~EnginePdfFont() override;

    // The loaded font (cached); null when it cannot be loaded. Call locked.
    pdf_font_desc *desc(fz_context *ctx);
    // Runs body(ctx, desc) locked with the loaded font; answers an empty
    // result (0, null) without a context or a loadable font.
    template <class Body>
    auto withDesc(Body body) -> decltype(body(nullptr, nullptr));
    // The text of a code; empty when none. Call locked with a loaded desc.
    std::u32string textOf(fz_context *ctx, pdf_font_desc *d, uint32_t code);
    int codeSize(pdf_font_desc *d, uint32_t code) const;
    // Decodes one code at s (at most `left` bytes); answers the bytes used.
    size_t decodeOne(pdf_font_desc *d, const unsigned char *s, size_t left, uint32_t *code) const;
    // Locked, with a loaded desc.
    uint32_t codeOf(fz_context *ctx, pdf_font_desc *d, uint32_t unicode, bool *found);

    DocObject m_dict;
    pdf_font_desc *m_desc = nullptr;
    bool m_loadFailed = false;
    bool m_reverseBuilt = false;
    // Unicode to code, made on first use (or shared with the program's load).
    std::shared_ptr<const std::unordered_map<uint32_t, uint32_t>> m_codeOfUnicode;
};

} // namespace nsVellum::engine
