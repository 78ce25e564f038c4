#pragma once
// Text crossing the engine boundary: an engine byte string, wide string or
// both. Made from a platform string it holds both; made from an engine string
// it holds that one and builds the other from the decoded text when asked.
// The base object carries no engine object of its own.

#include "core/GXPDFObject.h"

#include <vellum/Ref.h>
#include <vellum/Strings.h>

#include <QString>

#include <memory>

class GXPDFString : public GXPDFObject {
public:
    GXPDFString() = default;
    // Each adds a reference to the engine string (which may be null).
    explicit GXPDFString(nsVellum::IPDFByteString *byteString);
    explicit GXPDFString(nsVellum::IPDFWideString *wideString);

    // Null for a null string.
    static std::shared_ptr<GXPDFString> string(const QString &text);
    // Null for a null engine string.
    static std::shared_ptr<GXPDFString> byteString(nsVellum::IPDFByteString *byteString);
    static std::shared_ptr<GXPDFString> wideString(nsVellum::IPDFWideString *wideString);
    // The text of an engine string whose reference the caller hands over (it
    // is released here); null for a null string.
    static QString adoptedText(nsVellum::IPDFByteString *byteString);
    static QString adoptedText(nsVellum::IPDFWideString *wideString);

    // A null string changes nothing.
    void setString(const QString &text);

    // Lent: owned by this object, valid while it lives and until setString.
    nsVellum::IPDFByteString *pdfByteString();
    nsVellum::IPDFWideString *pdfWideString();

    // The text; null when there is none. A byte string is read as UTF-8 text
    // up to its first NUL: callers that can meet binary data or encoded text
    // (font codes, checksums) read the engine's buffer with its length.
    QString string() const;

    // The platform's identifier of UTF-32 little-endian.
    static constexpr uint32_t wstringEncoding() { return 0x9C000100u; }

private:
    nsVellum::Ref<nsVellum::IPDFByteString> m_byteString;
    nsVellum::Ref<nsVellum::IPDFWideString> m_wideString;
};
