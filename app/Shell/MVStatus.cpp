/*
 * Implements the status record: its defaults, copying, comparison, and the translation between
 * tool codes and model kinds. The comparison decides whether a change is worth announcing, so it
 * is strict about missing fonts and colours. The translations are stateless range checks with an
 * offset or, for content tools, a pair of switch tables.
 */
#include "MVStatus.h"

#include "annotation/GXPDFPageAnnot.h"
#include "form/GXPDFField.h"
#include "resources/GXPDFFontManager.h"

#include <QApplication>
#include <QFont>

// Reads the application font, so a QApplication must exist first. Fields not listed take their
// defaults from the class.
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
    // Set the type before the tool: a later 0 here wipes the tool, while setHandleObject does not
    // look at the type.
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
    // The scale is compared exactly, so the smallest rounding difference counts as a change.
    if (m_scale != o.m_scale || m_pageNumber != o.m_pageNumber)
        return false;
    // Two null names are unequal too, so a record without a font name does not even equal itself.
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

// The tool codes follow the model's kinds.
static_assert(MVHandleObjectNote == MVHandleObjectAnnotBase + qint64(GXPDFPageAnnotKindNote));
static_assert(MVHandleObjectStrikeOut == MVHandleObjectAnnotBase + qint64(GXPDFPageAnnotKindStrikeOut));
static_assert(MVHandleObjectRedaction == MVHandleObjectAnnotBase + qint64(GXPDFPageAnnotKindRedaction));
// Field codes lie one below their kinds, which is why the conversions below add or subtract 1.
static_assert(MVHandleObjectFieldSignature == qint64(GXPDFPageFieldKindSignature) - 1);

// Subtracts the base from a code between note and redaction; anything else gives 0. This relies on
// the codes in between running in the same order as the kinds.
qint64 MVStatus::annotKind(qint64 handleObject)
{
    return handleObject >= MVHandleObjectNote && handleObject <= MVHandleObjectRedaction
               ? handleObject - MVHandleObjectAnnotBase
               : 0;
}

qint64 MVStatus::annotHandleObject(qint64 kind)
{
    // The redaction tool is chosen by its own button, never from a kind.
    return kind >= GXPDFPageAnnotKindNote && kind < GXPDFPageAnnotKindRedaction ? kind + MVHandleObjectAnnotBase
                                                                                 : MVHandleObjectNone;
}

// Here a code outside the range gives -1, not 0 as in annotKind.
qint64 MVStatus::fieldKind(qint64 handleObject)
{
    return handleObject >= MVHandleObjectFieldButton && handleObject <= MVHandleObjectFieldSignature
               ? handleObject + 1
               : -1;
}

qint64 MVStatus::fieldHandleObject(qint64 kind)
{
    return kind >= GXPDFPageFieldKindButton && kind <= GXPDFPageFieldKindSignature ? kind - 1 : MVHandleObjectNone;
}

// Content kind 0 is valid, so -1 marks a code that is no content tool. The pairs must mirror those
// in contentHandleObject.
qint64 MVStatus::contentKind(qint64 handleObject)
{
    switch (handleObject) {
    case MVHandleObjectAddText: return 1;
    case MVHandleObjectAddImage: return 2;
    case MVHandleObjectContent0: return 0;
    case MVHandleObjectContent3: return 3;
    case MVHandleObjectContent4: return 4;
    default: return -1;
    }
}

// The reverse table: kind 1 gives the add-text tool and contentKind turns that back into 1. A new
// kind needs a case in both switches.
qint64 MVStatus::contentHandleObject(qint64 kind)
{
    switch (kind) {
    case 0: return MVHandleObjectContent0;
    case 1: return MVHandleObjectAddText;
    case 2: return MVHandleObjectAddImage;
    case 3: return MVHandleObjectContent3;
    case 4: return MVHandleObjectContent4;
    default: return MVHandleObjectNone;
    }
}
