/*
 * Hands undo steps to a recorder, together with the document's undo manager and the hooks to run
 * around them. Without recording enabled, the registering and grouping methods return before
 * touching the recorder's steps.
 */
#include "GXPDFDocObject.h"

#include "document/GXPDFDocument.h"

GXPDFDocObject::GXPDFDocObject(nsVellum::IPDFUnknown *pdfObject)
    : GXPDFObject(pdfObject)
    , m_recorder(GXPDFUndoRecorder::Scope::Document, false)
{
}

GXPDFDocObject::GXPDFDocObject(nsVellum::IPDFUnknown *pdfObject, GXPDFDocument *document)
    : GXPDFObject(pdfObject)
    , m_document(document)
    , m_recorder(GXPDFUndoRecorder::Scope::Document, true)
{
}

GXPDFDocObject::~GXPDFDocObject() = default;

std::shared_ptr<GXPDFDocObject> GXPDFDocObject::pdfObject(GXPDFDocument *document)
{
    return std::make_shared<GXPDFDocObject>(nullptr, document);
}

cocoa::UndoManager *GXPDFDocObject::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

std::function<void()> GXPDFDocObject::hook(bool before)
{
    // The hook holds a strong reference, so the object lives as long as the step that keeps it. An
    // object not owned by a shared_ptr gets an empty hook.
    auto self = std::static_pointer_cast<GXPDFDocObject>(weak_from_this().lock());
    if (!self)
        return {};
    if (before)
        return [self] { self->beforeExecuteUodoRedo(); };
    return [self] { self->afterExecuteUndoRedo(); };
}

void GXPDFDocObject::registerUndoRedo(const Invocation &invocation)
{
    if (!canUndoRedo() || !invocation)
        return;
    m_recorder.record(undoManager(), invocation, hook(true), hook(false), this);
}

void GXPDFDocObject::beginUndoRedoGroup()
{
    if (!canUndoRedo())
        return;
    // Undo plays a group backwards, so the after hook is given at its start and the before hook at
    // its end.
    m_recorder.beginGroup(undoManager(), hook(false), this);
}

void GXPDFDocObject::endUndoRedoGroup()
{
    // An end without an open group is ignored.
    if (!canUndoRedo() || m_recorder.groupLevel() == 0)
        return;
    m_recorder.endGroup(undoManager(), hook(true), this);
}
