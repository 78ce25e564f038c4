/*
 * Inserts and removes stamps in m_custom by position; an index out of range appends on insertion
 * and does nothing on removal.
 */
#include "MVStampGroup.h"

void MVStampGroup::addObjectIndex(const std::shared_ptr<MVStampData> &stamp, qsizetype index)
{
    if (index >= 0 && index < m_custom.size())
        m_custom.insert(index, stamp);
    else
        m_custom.append(stamp);
}

void MVStampGroup::deleteWithIndex(qsizetype index)
{
    if (index >= 0 && index < m_custom.size())
        m_custom.removeAt(index);
}
