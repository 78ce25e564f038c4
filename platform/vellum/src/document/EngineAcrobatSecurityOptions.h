#pragma once
// Acrobat-style permission settings, started from the document's permission
// value when made and changed locally until read back as a value.

#include "EngineDocument.h"

#include "vellum/DocSecurity.h"

namespace nsVellum::engine {

class EngineAcrobatSecurityOptions final : public CPdfUnknown<IPDFAcrobatSecurityOptions> {
public:
    // Permission bits, by their 1-based position in P.
    static constexpr int32_t PrintBit = 1 << 2;
    static constexpr int32_t ModifyBit = 1 << 3;
    static constexpr int32_t CopyBit = 1 << 4;
    static constexpr int32_t AnnotateBit = 1 << 5;
    static constexpr int32_t FillFormBit = 1 << 8;
    static constexpr int32_t AccessibilityBit = 1 << 9;
    static constexpr int32_t AssembleBit = 1 << 10;
    static constexpr int32_t HighResPrintBit = 1 << 11;

    // A new object over `permissions` (one reference for the caller).
    static EngineAcrobatSecurityOptions *create(int32_t permissions);

    uint32_t GetPrintAllowType() override { return m_print; }
    bool SetPrintAllowType(uint32_t type) override;
    uint32_t GetChangeAllowType() override { return m_change; }
    bool SetChangeAllowType(uint32_t type) override;
    bool GetCopyingEnabled() override { return m_copy; }
    bool SetCopyingEnabled(bool enabled) override;
    bool GetContentAccessibility() override { return m_accessibility; }
    bool SetContentAccessibility(bool enabled) override;
    int32_t GetAcrobatPermissions() override;
    bool IsPermissionBitSet(int32_t bit) override;

private:
    explicit EngineAcrobatSecurityOptions(int32_t permissions);
    int32_t m_permissions;
    uint32_t m_print = 0;
    uint32_t m_change = 0;
    bool m_copy = false;
    bool m_accessibility = false;
};

} // namespace nsVellum::engine
