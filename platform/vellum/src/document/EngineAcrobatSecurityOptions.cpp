/*
 * Splits a PDF permission value into print, change, copy and accessibility settings and builds a
 * value from them again. The constructor decodes bits into levels, the setters alter only those
 * levels, and GetAcrobatPermissions() encodes them afresh. The value first passed in is kept apart
 * and serves IsPermissionBitSet() alone.
 */
#include "EngineAcrobatSecurityOptions.h"

#include "core/EngineContext.h"

#include <new>

namespace nsVellum::engine {

EngineAcrobatSecurityOptions *EngineAcrobatSecurityOptions::create(int32_t permissions)
{
    auto *options = new (std::nothrow) EngineAcrobatSecurityOptions(permissions);
    if (!options)
        setLastError(Result::OutOfMemory);
    return options;
}

EngineAcrobatSecurityOptions::EngineAcrobatSecurityOptions(int32_t p) : m_permissions(p)
{
    // High resolution counts only together with the print bit: 0x804 gives 2, 0x004 gives 1 and
    // 0x800 alone gives 0.
    m_print = (p & PrintBit) ? ((p & HighResPrintBit) ? 2 : 1) : 0;
    // The first match decides, from the widest right down, so a value with both the annotate and
    // assemble bits becomes level 3. With none of the four bits the level stays 0.
    if (p & ModifyBit)
        m_change = 4;
    else if (p & AnnotateBit)
        m_change = 3;
    else if (p & FillFormBit)
        m_change = 2;
    else if (p & AssembleBit)
        m_change = 1;
    m_copy = (p & CopyBit) != 0;
    m_accessibility = (p & AccessibilityBit) != 0;
}

bool EngineAcrobatSecurityOptions::SetPrintAllowType(uint32_t type)
{
    if (type > 2) {
        setLastError(Result::ArgumentOutOfRange);
        return false;
    }
    m_print = type;
    return true;
}

bool EngineAcrobatSecurityOptions::SetChangeAllowType(uint32_t type)
{
    if (type > 4) {
        setLastError(Result::ArgumentOutOfRange);
        return false;
    }
    m_change = type;
    return true;
}

bool EngineAcrobatSecurityOptions::SetCopyingEnabled(bool enabled)
{
    m_copy = enabled;
    return true;
}

bool EngineAcrobatSecurityOptions::SetContentAccessibility(bool enabled)
{
    m_accessibility = enabled;
    return true;
}

int32_t EngineAcrobatSecurityOptions::GetAcrobatPermissions()
{
    // Bits 1-2 clear; 7-8 and 13-32 set, as PDF requires of reserved bits.
    uint32_t p = 0xFFFFF0C0u;
    if (m_print >= 1)
        p |= PrintBit;
    if (m_print >= 2)
        p |= HighResPrintBit;
    // Levels 2 to 4 each include form filling, but only 4 and 1 include assembly. For example,
    // print 2, change 3, copy and accessibility on give 0xFFFFFBF4, returned as -1036.
    switch (m_change) {
    case 4:
        p |= ModifyBit | AnnotateBit | FillFormBit | AssembleBit;
        break;
    case 3:
        p |= AnnotateBit | FillFormBit;
        break;
    case 2:
        p |= FillFormBit;
        break;
    case 1:
        p |= AssembleBit;
        break;
    default:
        break;
    }
    if (m_copy)
        p |= CopyBit;
    if (m_accessibility)
        p |= AccessibilityBit;
    return int32_t(p);
}

bool EngineAcrobatSecurityOptions::IsPermissionBitSet(int32_t bit)
{
    if (bit < 1 || bit > 32) {
        setLastError(Result::ArgumentOutOfRange);
        return false;
    }
    // Bits count from 1, so bit 3 tests PrintBit. This looks at the original value; changes made
    // through the setters do not show.
    return (uint32_t(m_permissions) >> (bit - 1)) & 1u;
}

} // namespace nsVellum::engine
