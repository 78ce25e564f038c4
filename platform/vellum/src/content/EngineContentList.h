/*
 * Gives callers an ordered view of the elements held by one content owner, and iterators that mark
 * places in it. The list and its iterators have only the owner in common: an iterator is that
 * owner plus an integer index and holds no element itself. Edits take an iterator to say where
 * they apply, and the insert calls return an iterator in turn.
 */
#pragma once
// IPDFContentObjectList over a page's or form's model, and its iterators.

#include "ContentOwner.h"

namespace nsVellum::engine::content {

class EngineContentIterator final : public CPdfUnknown<IPDFIterator<IPDFContentObject *>> {
public:
    EngineContentIterator(OwnerPtr owner, int position) : m_owner(std::move(owner)), m_position(position) {}
    bool Next() override;
    bool Previous() override;
    // The element the iterator stands on (new reference); null off the list.
    IPDFContentObject *Get() override;
    bool Equals(IPDFIterator *other) override;
    bool Assign(IPDFIterator *other) override;
    // The copy has its own position, so moving it leaves this iterator where it was.
    IPDFIterator *Clone() override { return new EngineContentIterator(m_owner, m_position); }
    int position() const { return m_position; }
    const OwnerPtr &owner() const { return m_owner; }

private:
    // Private because the reference count ends the object's life; outside code can neither delete
    // an iterator nor put one on the stack.
    ~EngineContentIterator() override = default;
    // Shared, so the owner lives at least as long as the iterator, even when the list is released
    // first.
    OwnerPtr m_owner;
    int m_position; // -1: before the first element
};

// Keeps no elements and no record of the iterators it hands out, so two lists built on one
// OwnerPtr stand over the same content.
class EngineContentList final : public CPdfUnknown<IPDFContentObjectList> {
public:
    explicit EngineContentList(OwnerPtr owner) : m_owner(std::move(owner)) {}
    const OwnerPtr &owner() const { return m_owner; }

    uint32_t GetCount() override;
    IPDFIterator<IPDFContentObject *> *GetBegin() override;
    IPDFIterator<IPDFContentObject *> *GetEnd() override;
    bool Set(IPDFIterator<IPDFContentObject *> *at, IPDFContentObject *object) override;
    bool Remove(IPDFIterator<IPDFContentObject *> *at) override;
    IPDFIterator<IPDFContentObject *> *InsertForm(IPDFIterator<IPDFContentObject *> *at, const TPDFMatrix<float> &matrix,
                                                IPDFForm *form) override;
    IPDFIterator<IPDFContentObject *> *InsertImage(IPDFIterator<IPDFContentObject *> *at, const TPDFMatrix<float> &matrix,
                                                 IPDFImage *image) override;
    IPDFIterator<IPDFContentObject *> *InsertPath(IPDFIterator<IPDFContentObject *> *at, const TPDFMatrix<float> &matrix,
                                                IPDFPathItems *path) override;
    IPDFIterator<IPDFContentObject *> *InsertText(IPDFIterator<IPDFContentObject *> *at, const TPDFMatrix<float> &matrix,
                                                const char *utf8, size_t length, IPDFFont *font) override;
    IPDFIterator<IPDFContentObject *> *InsertSerialized(IPDFIterator<IPDFContentObject *> *at, IPDFBuffer *data) override;

private:
    ~EngineContentList() override = default;
    // Inserts at the iterator's position (lock held) and writes back.
    IPDFIterator<IPDFContentObject *> *insert(fz_context *ctx, IPDFIterator<IPDFContentObject *> *at, ItemPtr item);
    IPDFIterator<IPDFContentObject *> *insertXObject(IPDFIterator<IPDFContentObject *> *at,
                                                     const TPDFMatrix<float> &matrix, int kind, const char *prefix,
                                                     pdf_obj *object);
    OwnerPtr m_owner;
};

} // namespace nsVellum::engine::content
