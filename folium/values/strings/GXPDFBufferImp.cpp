/*
 * Lends a byte array to the engine as pointer and size; a null array gives a null pointer and size
 * 0.
 */
#include "GXPDFBufferImp.h"

namespace nsVellum {

GXPDFBufferImp::GXPDFBufferImp(const QByteArray &bytes)
    : m_bytes(bytes)
{
}

const uint8_t *GXPDFBufferImp::GetBytePtr()
{
    return m_bytes.isNull() ? nullptr : reinterpret_cast<const uint8_t *>(m_bytes.constData());
}

size_t GXPDFBufferImp::Size()
{
    return size_t(m_bytes.size());
}

} // namespace nsVellum
