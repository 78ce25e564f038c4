#pragma once
// Live views of the descriptor entries of an annotation dictionary: /BS,
// /BE, /C, /DA, /FixedPrint, /RC, /DS. Reading creates nothing; the first
// write creates the entry.

#include "AnnotCore.h"

#include <memory>

namespace nsVellum::engine {

using AnnotObjectPtr = std::shared_ptr<AnnotObject>;

// A new kept object, or null when out of memory.
AnnotObjectPtr keepAnnotObject(const DocHandlePtr &doc, pdf_obj *obj);

// Locks the handle's document; answers `value` when it is not usable.
#define ANNOT_LOCK_OR(owner, value)                 \
    AnnotLock annotLock_ = (owner)->doc()->lockAlive(); \
    fz_context *ctx = annotLock_.ctx;               \
    if (!ctx)                                       \
        return value;

// The sub-dictionary `key` of an owner (the owner itself for a null key).
class AnnotPart {
public:
    AnnotPart(AnnotObjectPtr owner, const char *key) : m_owner(std::move(owner)), m_key(key) {}
    const AnnotObjectPtr &owner() const { return m_owner; }
    // Null when absent or not a dictionary.
    pdf_obj *read(fz_context *ctx) const;
    // Made on first need; null on failure.
    pdf_obj *write(fz_context *ctx) const;

private:
    AnnotObjectPtr m_owner;
    const char *m_key;
};

class EngineBorderStyleDesc final : public CPdfUnknown<IPDFBorderStyleDesc> {
public:
    explicit EngineBorderStyleDesc(AnnotObjectPtr owner) : m_part(std::move(owner), "BS") {}
    uint64_t GetID() override { return m_part.owner()->id(); }
    float GetBorderWidth() override;
    bool SetBorderWidth(float width) override;
    uint32_t GetBorderStyle() override;
    bool SetBorderStyle(uint32_t style) override;
    IPDFIntegerCollection *GetDashArray() override;
    bool SetDashArray(IPDFIntegerCollection *dashes) override;

private:
    AnnotPart m_part;
};

class EngineBorderEffectDesc final : public CPdfUnknown<IPDFBorderEffectDesc> {
public:
    explicit EngineBorderEffectDesc(AnnotObjectPtr owner) : m_part(std::move(owner), "BE") {}
    uint64_t GetID() override { return m_part.owner()->id(); }
    uint32_t GetBorderEffect() override;
    bool SetBorderEffect(uint32_t effect) override;
    int32_t GetIntent() override;
    bool SetIntent(int32_t intent) override;

private:
    AnnotPart m_part;
};

class EngineBorderDesc final : public CPdfUnknown<IPDFBorderDesc> {
public:
    explicit EngineBorderDesc(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    IPDFColor *GetStrokeColor() override;
    bool SetStrokeColor(IPDFColor *color) override;
    IPDFBorderStyleDesc *GetBorderStyleDesc() override;
    bool SetBorderStyleDesc(IPDFBorderStyleDesc *desc) override;
    IPDFBorderEffectDesc *GetBorderEffectDesc() override;
    bool SetBorderEffectDesc(IPDFBorderEffectDesc *desc) override;

private:
    AnnotObjectPtr m_owner;
};

// Copies one border style descriptor into another (both through their interfaces).
bool copyBorderStyle(IPDFBorderStyleDesc *from, IPDFBorderStyleDesc *to);

class EngineDefaultAppearance final : public CPdfUnknown<IPDFDefaultAppearance> {
public:
    explicit EngineDefaultAppearance(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    IPDFByteString *GetFontNameTag() override;
    bool SetFontNameTag(IPDFByteString *tag) override;
    float GetFontSize() override;
    bool SetFontSize(float size) override;
    IPDFColor *GetFillColor() override;
    bool SetFillColor(IPDFColor *color) override;
    IPDFColor *GetStrokeColor() override;
    bool SetStrokeColor(IPDFColor *color) override;
    TPDFMatrix<float> GetTextMatrix() override;
    bool SetTextMatrix(const TPDFMatrix<float> &matrix) override;

    // The /DA string of the owner ("" when absent); locked.
    std::string read(fz_context *ctx) const;
    bool write(fz_context *ctx, const std::string &da) const;

private:
    template <class Edit>
    bool edit(Edit e);
    AnnotObjectPtr m_owner;
};

class EngineFixedPrintDesc final : public CPdfUnknown<IPDFFixedPrintDesc> {
public:
    explicit EngineFixedPrintDesc(AnnotObjectPtr owner) : m_part(std::move(owner), "FixedPrint") {}
    uint64_t GetID() override { return m_part.owner()->id(); }
    TPDFMatrix<float> GetMatrix() override;
    bool SetMatrix(const TPDFMatrix<float> &matrix) override;
    float GetHorizonScale() override;
    bool SetHorizonScale(float scale) override;
    float GetVerticalScale() override;
    bool SetVerticalScale(float scale) override;

private:
    AnnotPart m_part;
};

class EngineFreeTextDesc final : public CPdfUnknown<IPDFFreeTextDesc> {
public:
    explicit EngineFreeTextDesc(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    IPDFWideString *GetTextContents() override;
    bool SetTextContents(IPDFWideString *text) override;
    IPDFWideString *GetDefaultStyle() override;
    bool SetDefaultStyle(IPDFWideString *style) override;
    IPDFColor *GetFillColor() override;
    bool SetFillColor(IPDFColor *color) override;

private:
    IPDFWideString *newTextAt(const char *key);
    bool setText(const char *key, IPDFWideString *text);
    AnnotObjectPtr m_owner;
};

} // namespace nsVellum::engine
