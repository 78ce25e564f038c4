/*
 * Carries text between QString and the engine's byte and wide strings. string() does the decoding
 * for both forms, and the two engine getters use it to build a form that is not yet held. Engine
 * strings passed to a constructor are retained, while strings created here or handed to
 * adoptedText are adopted, so each reference is released once.
 */
#include "GXPDFString.h"

#include "GXPDFByteStringImp.h"
#include "GXPDFWideStringImp.h"

#include <QtEndian>

#include <vector>

using namespace nsVellum;

GXPDFString::GXPDFString(IPDFByteString *byteString)
    : m_byteString(Ref<IPDFByteString>::retain(byteString))
{
}

GXPDFString::GXPDFString(IPDFWideString *wideString)
    : m_wideString(Ref<IPDFWideString>::retain(wideString))
{
}

std::shared_ptr<GXPDFString> GXPDFString::string(const QString &text)
{
    if (text.isNull())
        return nullptr;
    auto result = std::make_shared<GXPDFString>();
    result->setString(text);
    return result;
}

std::shared_ptr<GXPDFString> GXPDFString::byteString(IPDFByteString *byteString)
{
    return byteString ? std::make_shared<GXPDFString>(byteString) : nullptr;
}

std::shared_ptr<GXPDFString> GXPDFString::wideString(IPDFWideString *wideString)
{
    return wideString ? std::make_shared<GXPDFString>(wideString) : nullptr;
}

QString GXPDFString::adoptedText(IPDFByteString *byteString)
{
    // held takes over the caller's reference and the wrapper adds its own; both end on return,
    // after the text has been decoded into a separate QString.
    auto held = Ref<IPDFByteString>::adopt(byteString);
    auto text = GXPDFString::byteString(held.get());
    return text ? text->string() : QString();
}

QString GXPDFString::adoptedText(IPDFWideString *wideString)
{
    auto held = Ref<IPDFWideString>::adopt(wideString);
    auto text = GXPDFString::wideString(held.get());
    return text ? text->string() : QString();
}

void GXPDFString::setString(const QString &text)
{
    if (text.isNull())
        return;
    m_byteString = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(text));
    m_wideString = Ref<IPDFWideString>::adopt(new GXPDFWideStringImp(text));
}

IPDFByteString *GXPDFString::pdfByteString()
{
    // Built once and kept, so later calls lend the same object. From then on string() reads this
    // form instead of the wide one; the text stays the same, because decoding the wide form has
    // already dropped the NULs that would cut it short.
    if (!m_byteString)
        m_byteString = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(string()));
    return m_byteString.get();
}

IPDFWideString *GXPDFString::pdfWideString()
{
    if (!m_wideString)
        m_wideString = Ref<IPDFWideString>::adopt(new GXPDFWideStringImp(string()));
    return m_wideString.get();
}

QString GXPDFString::string() const
{
    // The byte form comes first. If it is held but has no buffer the answer is null, and the wide
    // form is not tried.
    if (m_byteString) {
        const char *buffer = m_byteString->GetBuffer();
        return buffer ? QString::fromUtf8(buffer) : QString();
    }
    if (m_wideString) {
        const uint32_t *buffer = m_wideString->GetBuffer();
        if (!buffer)
            return QString();
        const size_t length = m_wideString->GetLength();
        // NULs and units that are not characters (surrogates, beyond
        // U+10FFFF) are dropped; the rest is converted at once (a text
        // box's contents run to thousands of characters).
        std::vector<char32_t> codes;
        codes.reserve(length);
        for (size_t i = 0; i < length; ++i) {
            // The units are little-endian on every host, so a big-endian machine swaps them here.
            // The units 0x41, 0, 0xD800 and 0x1F600 leave two codes, 0x41 and 0x1F600.
            const char32_t code = qFromLittleEndian<quint32>(buffer[i]);
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                continue;
            codes.push_back(code);
        }
        if (codes.empty())
            return QStringLiteral(""); // non-null even when every character is dropped
        return QString::fromUcs4(codes.data(), qsizetype(codes.size()));
    }
    return QString();
}
