#include "MVStatus.h"

#include "GXPDFFontManager.h"

#include <QApplication>
#include <QFont>

MVStatus::MVStatus()
    : m_fontName(GXPDFFontManager::defaultFont().family())
    , m_fontColor(Qt::black)
    , m_fontSize(QApplication::font().pointSizeF())
    , m_highlightColor(QColor::fromRgbF(1, 1, 0))
{
}

std::shared_ptr<MVStatus> MVStatus::status()
{
    return std::make_shared<MVStatus>();
}

std::shared_ptr<MVStatus> MVStatus::copy() const
{
    return std::make_shared<MVStatus>(*this);
}

void MVStatus::setHandleType(qint64 v)
{
    m_handleType = v;
    if (v == 0)
        m_handleObject = -1;
}

bool MVStatus::isEqualToStatus(const MVStatus &o) const
{
    if (m_mainMode != o.m_mainMode || m_handleType != o.m_handleType || m_handleObject != o.m_handleObject
        || m_statusFlag != o.m_statusFlag)
        return false;
    if (m_canSave != o.m_canSave || m_canOpen != o.m_canOpen || m_canPrint != o.m_canPrint
        || m_canEmail != o.m_canEmail || m_canUndo != o.m_canUndo || m_canRedo != o.m_canRedo
        || m_canCustomerService != o.m_canCustomerService || m_canOCR != o.m_canOCR
        || m_canConvert != o.m_canConvert || m_leftSidebarHidden != o.m_leftSidebarHidden
        || m_rightSidebarHidden != o.m_rightSidebarHidden || m_canZoomIn != o.m_canZoomIn
        || m_canZoomOut != o.m_canZoomOut || m_canRollUp != o.m_canRollUp || m_canRollDown != o.m_canRollDown)
        return false;
    if (m_scale != o.m_scale || m_pageNumber != o.m_pageNumber)
        return false;
    if (m_fontName.isNull() || o.m_fontName.isNull() || m_fontName != o.m_fontName)
        return false;
    if (!m_fontColor.isValid() || !o.m_fontColor.isValid() || m_fontColor != o.m_fontColor)
        return false;
    if (m_fontSize != o.m_fontSize)
        return false;
    if (!m_highlightColor.isValid() || !o.m_highlightColor.isValid() || m_highlightColor != o.m_highlightColor)
        return false;
    return m_pageLayoutMode == o.m_pageLayoutMode && m_zoomType == o.m_zoomType;
}

qint64 MVStatus::annotKind(qint64 handleObject)
{
    return handleObject >= 50 && handleObject <= 72 ? handleObject - 49 : 0;
}

qint64 MVStatus::annotHandleObject(qint64 kind)
{
    return kind >= 1 && kind <= 22 ? kind + 49 : -1;
}

qint64 MVStatus::fieldKind(qint64 handleObject)
{
    return handleObject >= 0 && handleObject <= 6 ? handleObject + 1 : -1;
}

qint64 MVStatus::fieldHandleObject(qint64 kind)
{
    return kind >= 1 && kind <= 7 ? kind - 1 : -1;
}

qint64 MVStatus::contentKind(qint64 handleObject)
{
    switch (handleObject) {
    case 100: return 1;
    case 101: return 2;
    case 102: return 0;
    case 103: return 3;
    case 104: return 4;
    default: return -1;
    }
}

qint64 MVStatus::contentHandleObject(qint64 kind)
{
    switch (kind) {
    case 0: return 102;
    case 1: return 100;
    case 2: return 101;
    case 3: return 103;
    case 4: return 104;
    default: return -1;
    }
}
