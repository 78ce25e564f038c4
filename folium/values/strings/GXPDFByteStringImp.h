#pragma once
// The model's byte string for the engine: the UTF-8 form of a text, or a byte
// block as it is; never both.

#include <vellum/Strings.h>

#include <QByteArray>
#include <QString>

namespace nsVellum {

class GXPDFByteStringImp final : public CPdfUnknown<IPDFByteString> {
public:
    // A null string gives a byte string that holds nothing.
    explicit GXPDFByteStringImp(const QString &string);
    // A null block gives a byte string that holds nothing.
    explicit GXPDFByteStringImp(const QByteArray &bytes);

    // NUL-terminated; null when it holds nothing.
    const char *GetBuffer() override;
    size_t GetLength() override;

private:
    ~GXPDFByteStringImp() override = default;

    QByteArray m_bytes; // private copy; null when holding nothing
};

} // namespace nsVellum
