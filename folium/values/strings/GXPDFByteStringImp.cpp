#include "GXPDFByteStringImp.h"

namespace nsVellum {

GXPDFByteStringImp::GXPDFByteStringImp(const QString &string)
{
    if (!string.isNull()) {
        m_bytes = string.toUtf8();
        // An empty text is still a text: keep a non-null, empty buffer.
        if (m_bytes.isNull())
            m_bytes = QByteArray("");
    }
}

GXPDFByteStringImp::GXPDFByteStringImp(const QByteArray &bytes)
    : m_bytes(bytes.isNull() ? QByteArray() : QByteArray(bytes.constData(), bytes.size()))
{
}

const char *GXPDFByteStringImp::GetBuffer()
{
    return m_bytes.isNull() ? nullptr : m_bytes.constData();
}

size_t GXPDFByteStringImp::GetLength()
{
    return size_t(m_bytes.size());
}

} // namespace nsVellum
