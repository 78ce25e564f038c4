/*
 * Encodes the text once, in the constructor, and afterwards only hands out the stored units and
 * their count, so repeated calls do no conversion.
 */
#include "GXPDFWideStringImp.h"

#include <QList>
#include <QtEndian>

namespace nsVellum {

GXPDFWideStringImp::GXPDFWideStringImp(const QString &string)
    : m_string(string)
{
    const QList<uint> ucs4 = string.toUcs4();
    m_units.reserve(size_t(ucs4.size()));
    for (uint code : ucs4)
        m_units.push_back(char32_t(qToLittleEndian<quint32>(code)));
}

const uint32_t *GXPDFWideStringImp::GetBuffer()
{
    // An empty but non-null string passes this test and gets a pointer with length 0.
    if (m_string.isNull())
        return nullptr;
    static_assert(sizeof(char32_t) == sizeof(uint32_t));
    return reinterpret_cast<const uint32_t *>(m_units.data());
}

size_t GXPDFWideStringImp::GetLength()
{
    return m_units.size();
}

} // namespace nsVellum
