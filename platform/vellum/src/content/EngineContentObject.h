#pragma once
// Handles over content items: one class per kind, sharing the common part.

#include "ContentOwner.h"

namespace nsVellum::engine::content {

// The part every content handle has, reachable from any of its interfaces.
class ContentHandle {
public:
    ContentHandle(OwnerPtr owner, ItemPtr item) : m_owner(std::move(owner)), m_item(std::move(item)) {}
    virtual ~ContentHandle() = default;
    const OwnerPtr &owner() const { return m_owner; }
    const ItemPtr &item() const { return m_item; }

protected:
    // Runs f(ctx) with the lock held when the document is still open.
    template <class R, class F>
    R locked(R fallback, F &&f)
    {
        fz_context *ctx = threadContext();
        if (!ctx || !m_owner)
            return fallback;
        auto guard = m_owner->lock();
        if (!m_owner->alive()) {
            setLastError(Result::InvalidOperation);
            return fallback;
        }
        return f(ctx);
    }
    // Recomputes the bounds and writes the content back.
    bool changed(fz_context *ctx);

    OwnerPtr m_owner;
    ItemPtr m_item;
};

template <class I>
class ContentObjectBase : public CPdfUnknown<I>, public ContentHandle {
public:
    ContentObjectBase(OwnerPtr owner, ItemPtr item) : ContentHandle(std::move(owner), std::move(item)) {}

    uint32_t GetKind() override { return m_item->kind; }
    uint64_t GetID() override { return uint64_t(reinterpret_cast<uintptr_t>(m_item.get())); }
    bool IsEqual(IPDFContentObject *other) override { return other && itemOf(other).get() == m_item.get(); }
    IPDFGraphicsState *GetGraphicsState() override;
    bool SetGraphicsState(IPDFGraphicsState *state) override;
    IPDFContentMark *GetContentMark() override;
    bool SetContentMark(IPDFContentMark *mark) override;
    TPDFMatrix<float> GetMatrix() override;
    bool Transform(const TPDFMatrix<float> &matrix) override;
    PDFRectF GetRect() override;
    PDFBoxI GetBound(const TPDFMatrix<float> &matrix) override;
    bool RecalculateRect() override;
    IPDFContentObject *Clone() override;
    IPDFBuffer *Serialize() override;

protected:
    ~ContentObjectBase() override = default;
};

class EngineContentPath final : public ContentObjectBase<IPDFContentPath> {
public:
    using ContentObjectBase::ContentObjectBase;
    IPDFPath *GetPath() override;
    bool SetPath(IPDFPathItems *path) override;
    uint32_t GetPaintKind() override { return m_item->paint; }
    bool SetPaintKind(uint32_t kind) override;
    bool IsEvenOdd() override { return m_item->evenOdd; }
    bool SetEvenOdd(bool evenOdd) override;
};

class EngineContentText final : public ContentObjectBase<IPDFContentText> {
public:
    using ContentObjectBase::ContentObjectBase;
    IPDFTextState *GetTextState() override;
    bool SetTextState(IPDFTextState *state) override;
    uint32_t GetCount() override;
    CharCodeAndKerning GetCharCodeAndKerning(uint32_t index) override;
    CharCodeAndPosition GetCharCodeAndPosition(uint32_t index) override;
    PDFRectF GetCharRect(uint32_t index) override;
    float GetCharWidth(uint32_t index) override;
    float GetSpaceCharWidth() override;
    TPDFPoint<float> GetPosition() override;
    bool Insert(uint32_t index, const char *codes, size_t length) override;
    IPDFContentText *Split(uint32_t index) override;
    bool CutKeepHead(uint32_t index, bool discard, IPDFContentText **rest) override;
    bool CutKeepTail(uint32_t index, bool discard, IPDFContentText **rest) override;

private:
    // The item's characters, decoded once while its text, state and matrix
    // stay as they were: a walk over every character asks for each one.
    const std::vector<TextChar> &chars(fz_context *ctx);

    std::vector<TextChar> m_chars;
    std::vector<TextElement> m_charsText;
    std::shared_ptr<const GState> m_charsState;
    fz_matrix m_charsMatrix = fz_identity;
    bool m_charsValid = false;
};

class EngineContentImage final : public ContentObjectBase<IPDFContentImage> {
public:
    using ContentObjectBase::ContentObjectBase;
    IPDFImage *GetImage() override;
    bool SetImage(IPDFImage *image) override;
};

class EngineContentShade final : public ContentObjectBase<IPDFContentShade> {
public:
    using ContentObjectBase::ContentObjectBase;
    IPDFShade *GetShade() override;
    bool SetShade(IPDFShade *shade) override;
};

class EngineContentForm final : public ContentObjectBase<IPDFContentForm> {
public:
    using ContentObjectBase::ContentObjectBase;
    IPDFForm *GetForm() override;
    bool SetForm(IPDFForm *form) override;
};

// Puts the resource object into the owner's resources under a name of its
// own (an existing name when it is already there); empty on failure.
std::string nameResource(fz_context *ctx, const ContentOwner &owner, pdf_obj *kind, const char *prefix, pdf_obj *object);

} // namespace nsVellum::engine::content
