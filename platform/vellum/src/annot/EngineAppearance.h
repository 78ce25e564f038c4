#pragma once
// /AP and /AS of an annotation: installed forms are stored as given, never
// drawn or flagged for drawing by the engine.

#include "EngineDescriptors.h"

namespace nsVellum::engine {

// /N, /R, /D by state 0, 1, 2; null for another state.
const char *appearanceStateKey(uint32_t state);
// The form object behind a form handle of this document; null otherwise.
pdf_obj *formObjectOf(IPDFForm *form, const DocHandlePtr &doc);
// A new form handle on a stream (null for anything else).
IPDFForm *newFormHandle(const DocHandlePtr &doc, fz_context *ctx, pdf_obj *stream);

class EngineAppearance final : public CPdfUnknown<IPDFAppearance> {
public:
    explicit EngineAppearance(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    IPDFAPUnique *NewAPCommon(uint32_t state, IPDFForm *form) override;
    IPDFAPAlternate *NewAPWithOptions(uint32_t state, IPDFByteString *onKey, IPDFForm *onForm, IPDFByteString *offKey,
                                      IPDFForm *offForm, bool status) override;
    bool NewAPStatePairs(const APStatePair *pairs, uint32_t count, IPDFByteString *onKey, IPDFByteString *offKey,
                         bool status, bool *generated) override;
    IPDFAPObject *GetAP(uint32_t state) override;
    bool Clear() override;

private:
    AnnotObjectPtr m_owner;
};

class EngineAPUnique final : public CPdfUnknown<IPDFAPUnique> {
public:
    EngineAPUnique(AnnotObjectPtr owner, uint32_t state) : m_owner(std::move(owner)), m_state(state) {}
    uint64_t GetID() override { return m_owner->id(); }
    uint32_t GetKind() override { return 0; }
    IPDFForm *GetStream() override;

private:
    AnnotObjectPtr m_owner;
    uint32_t m_state;
};

class EngineAPAlternate final : public CPdfUnknown<IPDFAPAlternate> {
public:
    EngineAPAlternate(AnnotObjectPtr owner, uint32_t state) : m_owner(std::move(owner)), m_state(state) {}
    uint64_t GetID() override { return m_owner->id(); }
    uint32_t GetKind() override { return 1; }
    IPDFForm *GetOn(IPDFByteString *key) override { return newFormAt(key); }
    IPDFForm *GetOff(IPDFByteString *key) override { return newFormAt(key); }

private:
    IPDFForm *newFormAt(IPDFByteString *key);
    AnnotObjectPtr m_owner;
    uint32_t m_state;
};

} // namespace nsVellum::engine
