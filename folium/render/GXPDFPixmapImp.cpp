#include "GXPDFPixmapImp.h"

#include "GXPDFContentRender.h"

#include <cstring>

namespace {
// A size beyond what any render may ask for gives an empty bitmap.
QSizeF bounded(const QSizeF &size) { return GXPDFContentRender::isRenderableSize(size) ? size : QSizeF(0, 0); }
} // namespace

GXPDFPixmapImp::GXPDFPixmapImp(const QSizeF &size)
    : m_width(int32_t(bounded(size).width())), m_height(int32_t(bounded(size).height())),
      m_bitmap(qsizetype(m_width) * m_height * 4, '\0')
{
}

bool GXPDFPixmapImp::Clear(int32_t value)
{
    std::memset(m_bitmap.data(), value & 0xff, size_t(m_bitmap.size()));
    return true;
}
