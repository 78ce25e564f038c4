#pragma once
// One annotation dictionary and its markup part.

#include "EngineAP.h"

namespace nsVellum::engine {

// The entries of every annotation: /M and /Contents.
template <class Base>
class NoteEntries : public Base {
public:
    using Base::Base;
    IPDFByteString *GetModifyDate() override { return newByteEntry(this->m_owner, "M"); }
    bool SetModifyDate(IPDFByteString *date) override { return writeByte(this->m_owner, "M", date); }
    IPDFWideString *GetContents() override { return newWideEntry(this->m_owner, "Contents"); }
    bool SetContents(IPDFWideString *contents) override { return writeWide(this->m_owner, "Contents", contents); }
};

// The entries of a markup annotation: /CreationDate, /T (the author), /Subj.
template <class Base>
class MarkupEntries : public Base {
public:
    using Base::Base;
    IPDFByteString *GetCreateDate() override { return newByteEntry(this->m_owner, "CreationDate"); }
    bool SetCreateDate(IPDFByteString *date) override { return writeByte(this->m_owner, "CreationDate", date); }
    IPDFWideString *GetAuthor() override { return newWideEntry(this->m_owner, "T"); }
    bool SetAuthor(IPDFWideString *author) override { return writeWide(this->m_owner, "T", author); }
    IPDFWideString *GetSubject() override { return newWideEntry(this->m_owner, "Subj"); }
    bool SetSubject(IPDFWideString *subject) override { return writeWide(this->m_owner, "Subj", subject); }
};

class EngineAnnot final : public NoteEntries<AnnotView<IPDFAnnot>> {
public:
    using NoteEntries::NoteEntries;
    // A new handle on a dictionary (one reference); null when out of memory.
    static EngineAnnot *create(const DocHandlePtr &doc, pdf_obj *obj);
    // The kept dictionary behind a handle of this engine; null for others.
    static AnnotObject *objectOf(IPDFAnnot *annot);

    uint32_t GetFlags() override;
    bool SetFlags(uint32_t flags) override;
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
};

class EngineMarkupDesc final : public MarkupEntries<AnnotView<IPDFMarkupDesc>> {
public:
    using MarkupEntries::MarkupEntries;
    IPDFAnnot *GetPopupAnnot() override;
    bool SetPopupAnnot(IPDFAnnot *popup) override;
    IPDFReadOnlyCollection<IPDFAnnot *> *GetIRTNotes() override;
    bool ClearIRTNotes(uint32_t relation) override;
    bool SetIRTNotes(uint32_t relation, IPDFReadOnlyCollection<IPDFAnnot *> *notes) override;
    uint32_t GetRelationShipKind() override;
};

// The relation of /RT: Reply without it.
uint32_t relationOf(fz_context *ctx, pdf_obj *annot);

} // namespace nsVellum::engine
