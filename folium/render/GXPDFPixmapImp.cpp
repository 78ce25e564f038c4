#include "GXPDFPixmapImp.h"

#include <cstring>

GXPDFPixmapImp::GXPDFPixmapImp(const QSizeF &size)
    : m_width(size.width() > 0 ? int32_t(size.width()) : 0), m_height(size.height() > 0 ? int32_t(size.height()) : 0),
      m_bitmap(qsizetype(m_width) * m_height * 4, '\0')
{
}

bool GXPDFPixmapImp::Clear(int32_t value)
{
    std::memset(m_bitmap.data(), value & 0xff, size_t(m_bitmap.size()));
    return true;
}
