/*
 * Pairs a string with its encoding in a given font: CreateFontForString encodes once, and the
 * object then hands out new string objects made from the stored copies.
 */
#include "EngineFontForString.h"

#include "core/EngineText.h"
#include "core/EngineContext.h"

#include "vellum/Strings.h"

#include <new>

namespace nsVellum::engine {

IPDFWideString *EngineFontForString::GetSrcString()
{
    return newWideString(reinterpret_cast<const uint32_t *>(m_source.data()), m_source.size());
}

IPDFByteString *EngineFontForString::GetEncString() { return newByteString(m_encoded); }

} // namespace nsVellum::engine

extern "C" VELLUM_EXPORT nsVellum::IFontForString *CreateFontForString(nsVellum::IPDFFont *font,
                                                                       const uint32_t *chars, size_t length)
{
    using namespace nsVellum;
    // A null chars is accepted only together with length 0.
    if (!font || (!chars && length)) {
        engine::setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // A character that the font cannot encode fails the whole call, so no object ever holds a
    // partial encoding.
    auto encoded = Ref<IPDFByteString>::adopt(font->EncodeString(chars, length));
    if (!encoded)
        return nullptr;
    std::u32string source(reinterpret_cast<const char32_t *>(chars), length);
    return new (std::nothrow) engine::EngineFontForString(
        font, std::move(source), std::string(encoded->GetBuffer(), encoded->GetLength()));
}
