#pragma once
// The model's wide string for the engine: UTF-32 little-endian, one 4-byte
// unit a character (a character outside the basic plane counts once).

#include <vellum/Strings.h>

#include <QString>

#include <string>

namespace nsVellum {

class GXPDFWideStringImp final : public CPdfUnknown<IPDFWideString> {
public:
    explicit GXPDFWideStringImp(const QString &string);

    // Valid while the object lives; null for a null string.
    const uint32_t *GetBuffer() override;
    size_t GetLength() override;

    // The platform's identifier of UTF-32 little-endian.
    static constexpr uint32_t wstringEncoding() { return 0x9C000100u; }

private:
    ~GXPDFWideStringImp() override = default;

    QString m_string;
    std::u32string m_units; // encoded once at construction
};

} // namespace nsVellum
