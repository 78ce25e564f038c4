#pragma once
// Live views of the descriptor entries of an annotation dictionary: /BS,
// /BE, /C, /DA, /FixedPrint, /RC, /DS. Reading creates nothing; the first
// write creates the entry.

#include "AnnotCore.h"
#include "DefaultAppearanceString.h"

#include <memory>
#include <type_traits>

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

// Entries of the owner's own dictionary, each read or written locked: text,
// byte strings and colours; null (or false) when the document is not usable.
IPDFWideString *newWideEntry(const AnnotObjectPtr &owner, const char *key);
bool writeWide(const AnnotObjectPtr &owner, const char *key, IPDFWideString *text);
IPDFByteString *newByteEntry(const AnnotObjectPtr &owner, const char *key);
bool writeByte(const AnnotObjectPtr &owner, const char *key, IPDFByteString *bytes);
IPDFColor *newColorOf(const AnnotObjectPtr &owner, const char *key);
bool writeColorOf(const AnnotObjectPtr &owner, const char *key, IPDFColor *color);

// The sub-dictionary `key` of an owner (the owner itself for a null key).
class AnnotPart {
public:
    AnnotPart(AnnotObjectPtr owner, const char *key) : m_owner(std::move(owner)), m_key(key) {}
    const AnnotObjectPtr &owner() const { return m_owner; }
    // Null when absent or not a dictionary.
    pdf_obj *read(fz_context *ctx) const;
    // Made on first need; null on failure.
    pdf_obj *write(fz_context *ctx) const;

    // A number of the part, locked; the fallback when the document is not
    // usable, the part or the entry absent.
    template <class T>
    T number(const char *key, T fallback) const
    {
        ANNOT_LOCK_OR(m_owner, fallback)
        if constexpr (std::is_floating_point_v<T>)
            return T(readReal(ctx, read(ctx), key, fallback));
        else
            return T(readInt(ctx, read(ctx), key, fallback));
    }
    // Writes an entry with a writer of AnnotCore (writeInt, writeName...),
    // locked; the part is made on first need.
    template <class Writer, class T>
    bool put(Writer writer, const char *key, T value) const
    {
        ANNOT_LOCK_OR(m_owner, false)
        pdf_obj *part = write(ctx);
        return part && writer(ctx, part, key, value);
    }

private:
    AnnotObjectPtr m_owner;
    const char *m_key;
};

// What every view of an annotation dictionary has: the kept owner, whose ID
// is the view's.
template <class Interface>
class AnnotView : public CPdfUnknown<Interface> {
public:
    explicit AnnotView(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }

protected:
    AnnotObjectPtr m_owner;
};

class EngineBorderStyleDesc final : public AnnotView<IPDFBorderStyleDesc> {
public:
    using AnnotView::AnnotView;
    float GetBorderWidth() override;
    bool SetBorderWidth(float width) override { return m_part.put(writeReal, "W", width); }
    uint32_t GetBorderStyle() override;
    bool SetBorderStyle(uint32_t style) override;
    IPDFIntegerCollection *GetDashArray() override;
    bool SetDashArray(IPDFIntegerCollection *dashes) override;

private:
    const AnnotPart m_part{m_owner, "BS"};
};

class EngineBorderEffectDesc final : public AnnotView<IPDFBorderEffectDesc> {
public:
    using AnnotView::AnnotView;
    uint32_t GetBorderEffect() override;
    bool SetBorderEffect(uint32_t effect) override { return m_part.put(writeName, "S", effect == 1 ? "C" : "S"); }
    int32_t GetIntent() override { return m_part.number("I", int32_t(0)); }
    bool SetIntent(int32_t intent) override { return m_part.put(writeInt, "I", intent); }

private:
    const AnnotPart m_part{m_owner, "BE"};
};

class EngineBorderDesc final : public AnnotView<IPDFBorderDesc> {
public:
    using AnnotView::AnnotView;
    IPDFColor *GetStrokeColor() override { return newColorOf(m_owner, "C"); }
    bool SetStrokeColor(IPDFColor *color) override { return writeColorOf(m_owner, "C", color); }
    IPDFBorderStyleDesc *GetBorderStyleDesc() override { return new (std::nothrow) EngineBorderStyleDesc(m_owner); }
    bool SetBorderStyleDesc(IPDFBorderStyleDesc *desc) override;
    IPDFBorderEffectDesc *GetBorderEffectDesc() override { return new (std::nothrow) EngineBorderEffectDesc(m_owner); }
    bool SetBorderEffectDesc(IPDFBorderEffectDesc *desc) override;
};

// Copies one border style descriptor into another (both through their interfaces).
bool copyBorderStyle(IPDFBorderStyleDesc *from, IPDFBorderStyleDesc *to);

class EngineDefaultAppearance final : public AnnotView<IPDFDefaultAppearance> {
public:
    // inherited: without its own /DA the owner reads the one of its fields
    // or the form (a widget); writes always go to the owner.
    explicit EngineDefaultAppearance(AnnotObjectPtr owner, bool inherited = false)
        : AnnotView(std::move(owner)), m_inherited(inherited)
    {
    }
    IPDFByteString *GetFontNameTag() override;
    bool SetFontNameTag(IPDFByteString *tag) override;
    float GetFontSize() override;
    bool SetFontSize(float size) override;
    IPDFColor *GetFillColor() override { return colorAt(&DefaultAppearanceString::fill); }
    bool SetFillColor(IPDFColor *color) override { return setColorAt(&DefaultAppearanceString::fill, color); }
    IPDFColor *GetStrokeColor() override { return colorAt(&DefaultAppearanceString::stroke); }
    bool SetStrokeColor(IPDFColor *color) override { return setColorAt(&DefaultAppearanceString::stroke, color); }
    TPDFMatrix<float> GetTextMatrix() override;
    bool SetTextMatrix(const TPDFMatrix<float> &matrix) override;

    // The /DA string of the owner ("" when absent); locked.
    std::string read(fz_context *ctx) const;
    bool write(fz_context *ctx, const std::string &da) const;

private:
    template <class Edit>
    bool edit(Edit e);
    using Components = std::vector<float> DefaultAppearanceString::*;
    IPDFColor *colorAt(Components which);
    bool setColorAt(Components which, IPDFColor *color);
    bool m_inherited;
};

class EngineFixedPrintDesc final : public AnnotView<IPDFFixedPrintDesc> {
public:
    using AnnotView::AnnotView;
    TPDFMatrix<float> GetMatrix() override;
    bool SetMatrix(const TPDFMatrix<float> &matrix) override;
    float GetHorizonScale() override { return m_part.number("H", 0.f); }
    bool SetHorizonScale(float scale) override { return setScale("H", scale); }
    float GetVerticalScale() override { return m_part.number("V", 0.f); }
    bool SetVerticalScale(float scale) override { return setScale("V", scale); }

private:
    bool setScale(const char *key, float scale);
    // The dictionary made on first need and typed; null on failure.
    pdf_obj *writable(fz_context *ctx);
    const AnnotPart m_part{m_owner, "FixedPrint"};
};

class EngineFreeTextDesc final : public AnnotView<IPDFFreeTextDesc> {
public:
    using AnnotView::AnnotView;
    IPDFWideString *GetTextContents() override { return newWideEntry(m_owner, "RC"); }
    bool SetTextContents(IPDFWideString *text) override { return writeWide(m_owner, "RC", text); }
    IPDFWideString *GetDefaultStyle() override { return newWideEntry(m_owner, "DS"); }
    bool SetDefaultStyle(IPDFWideString *style) override { return writeWide(m_owner, "DS", style); }
    IPDFColor *GetFillColor() override { return newColorOf(m_owner, "IC"); }
    bool SetFillColor(IPDFColor *color) override { return writeColorOf(m_owner, "IC", color); }
};

} // namespace nsVellum::engine
