/*
 * Stores a stroke's colour in RGB form, whatever its spec.
 */
#include "MVPencilPathItem.h"

void MVPencilPathItem::setPathColor(const QColor &color)
{
    if (color == m_pathColor)
        return;
    m_pathColor = color.toRgb();
}
