/*
 * Pairs a format kind with a formatter and tests typed text by running that formatter, where an
 * empty result means the text does not fit.
 */
#include "MVFormFormateMgr.h"

#include "MVFormFormatter.h"

std::shared_ptr<MVFormFormateMgr>
MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(qint64 formateType,
                                                        const std::shared_ptr<MVFormFormatter> &formateClass)
{
    auto mgr = std::make_shared<MVFormFormateMgr>();
    mgr->m_formateType = formateType;
    mgr->m_formateClass = formateClass;
    return mgr;
}

bool MVFormFormateMgr::stringValueIsValid(const QString &text) const
{
    if (text.isEmpty())
        return true;
    // This relies on number to special being consecutive values, 0 to 4.
    if (m_formateType < MVFormFormateTypeNumber || m_formateType > MVFormFormateTypeSpecial)
        return true;
    if (!m_formateClass)
        return true;
    return !m_formateClass->formatStringWithString(text).isEmpty();
}
