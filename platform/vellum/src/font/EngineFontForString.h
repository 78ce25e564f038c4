#pragma once
// IFontForString: a font, a string and the string encoded in that font.

#include "vellum/Font.h"
#include "vellum/Ref.h"

#include <string>

namespace nsVellum::engine {

class EngineFontForString final : public CPdfUnknown<IFontForString> {
public:
    // Holds a reference to the font.
    EngineFontForString(IPDFFont *font, std::u32string source, std::string encoded)
        : m_font(Ref<IPDFFont>::retain(font)), m_source(std::move(source)), m_encoded(std::move(encoded))
    {
    }

    IPDFFont *GetPDFFont() override { return m_font.get(); }
    IPDFWideString *GetSrcString() override;
    IPDFByteString *GetEncString() override;

private:
    ~EngineFontForString() override = default;

    Ref<IPDFFont> m_font;
    std::u32string m_source;
    std::string m_encoded;
};

} // namespace nsVellum::engine
