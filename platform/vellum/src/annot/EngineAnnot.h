#pragma once
// One annotation dictionary and its markup part.

#include "EngineAP.h"

namespace nsVellum::engine {

class EngineAnnot final : public CPdfUnknown<IPDFAnnot> {
public:
    explicit EngineAnnot(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    // A new handle on a dictionary (one reference); null when out of memory.
    static EngineAnnot *create(const DocHandlePtr &doc, pdf_obj *obj);
    // The kept dictionary behind a handle of this engine; null for others.
    static AnnotObject *objectOf(IPDFAnnot *annot);

    uint64_t GetID() override { return m_owner->id(); }
    uint32_t GetFlags() override;
    bool SetFlags(uint32_t flags) override;
    IPDFByteString *GetModifyDate() override;
    bool SetModifyDate(IPDFByteString *date) override;
    IPDFWideString *GetContents() override;
    bool SetContents(IPDFWideString *contents) override;
    IPDFMarkupDesc *GetMarkupDesc() override;
    IPDFAP *GetAP() override;
    uint32_t GetKind() override;
    IPDFAnnot *Clone() override;
    // The independent copy of Clone made in target (the same or another
    // open document); null when either document is not usable.
    EngineAnnot *cloneInto(const DocHandlePtr &target);
    const AnnotObjectPtr &owner() const { return m_owner; }
    int32_t GetPageNumber() override;

    IPDFActionList *GetActions() override;
    bool SetActions(IPDFActionList *actions) override;
    IPDFDestination *GetDest() override;
    bool SetDest(IPDFDestination *dest) override;
    IPDFAction *GetURI() override;
    bool SetURI(IPDFAction *action) override;
    IPDFAdditionalActions *GetAdditionalActions() override;
    IPDFFileSpecification *GetFileSpec() override;
    bool SetFileSpec(IPDFFileSpecification *spec) override;
    bool GetOpenStatus() override;
    bool SetOpenStatus(bool open) override;
    IPDFAnnot *GetParentAnnot() override;
    bool SetParentAnnot(IPDFAnnot *parent) override;
    uint32_t GetStateModel() override;
    bool SetStateModel(uint32_t model) override;
    uint32_t GetState() override;
    bool SetState(uint32_t state) override;

private:
    bool subtypeIn(std::initializer_list<uint32_t> codes);
    AnnotObjectPtr m_owner;
};

class EngineMarkupDesc final : public CPdfUnknown<IPDFMarkupDesc> {
public:
    explicit EngineMarkupDesc(AnnotObjectPtr owner) : m_owner(std::move(owner)) {}
    uint64_t GetID() override { return m_owner->id(); }
    IPDFByteString *GetCreateDate() override;
    bool SetCreateDate(IPDFByteString *date) override;
    IPDFWideString *GetAuthor() override;
    bool SetAuthor(IPDFWideString *author) override;
    IPDFWideString *GetSubject() override;
    bool SetSubject(IPDFWideString *subject) override;
    IPDFAnnot *GetPopupAnnot() override;
    bool SetPopupAnnot(IPDFAnnot *popup) override;
    IPDFReadOnlyCollection<IPDFAnnot *> *GetIRTNotes() override;
    bool ClearIRTNotes(uint32_t relation) override;
    bool SetIRTNotes(uint32_t relation, IPDFReadOnlyCollection<IPDFAnnot *> *notes) override;
    uint32_t GetRelationShipKind() override;

private:
    AnnotObjectPtr m_owner;
};

// Shared by annotations, replies and reviews: text and byte entries.
IPDFWideString *newWideEntry(const AnnotObjectPtr &owner, const char *key);
bool writeWide(const AnnotObjectPtr &owner, const char *key, IPDFWideString *text);
IPDFByteString *newByteEntry(const AnnotObjectPtr &owner, const char *key);
bool writeByte(const AnnotObjectPtr &owner, const char *key, IPDFByteString *bytes);
// The relation of /RT: Reply without it.
uint32_t relationOf(fz_context *ctx, pdf_obj *annot);

} // namespace nsVellum::engine
