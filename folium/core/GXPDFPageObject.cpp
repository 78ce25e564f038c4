/*
 * Gates undo recording for an object of a page and supplies the recorder with what it needs: the
 * document's undo manager, found through the page, the two hooks, and the object's address as
 * target. Begin and end calls have to pair up, since the recorder counts group levels.
 */
#include "GXPDFPageObject.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"

GXPDFPageObject::GXPDFPageObject(nsVellum::IPDFUnknown *pdfObject)
    : GXPDFObject(pdfObject)
    , m_recorder(GXPDFUndoRecorder::Scope::Page, false)
{
}

GXPDFPageObject::GXPDFPageObject(nsVellum::IPDFUnknown *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFObject(pdfObject)
    , m_page(std::move(page))
    , m_recorder(GXPDFUndoRecorder::Scope::Page, true)
{
}

GXPDFPageObject::~GXPDFPageObject() = default;

std::shared_ptr<GXPDFPageObject> GXPDFPageObject::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return std::make_shared<GXPDFPageObject>(nullptr, page);
}

cocoa::UndoManager *GXPDFPageObject::undoManager() const
{
    // Without a page or a document the result is null, and the recorder then registers nothing.
    GXPDFDocument *document = m_page ? m_page->pdfDocument() : nullptr;
    return document ? document->undoManager() : nullptr;
}

std::function<void()> GXPDFPageObject::hook(bool before)
{
    // The lock gives null unless a shared_ptr holds the object; the hook is then empty as well.
    auto self = std::static_pointer_cast<GXPDFPageObject>(weak_from_this().lock());
    if (!self)
        return {};
    if (before)
        return [self] { self->beforeExecuteUodoRedo(); };
    return [self] { self->afterExecuteUndoRedo(); };
}

void GXPDFPageObject::registerUndoRedo(const Invocation &invocation)
{
    if (!canUndoRedo() || !invocation)
        return;
    m_recorder.record(undoManager(), invocation, hook(true), hook(false), this);
}

void GXPDFPageObject::beginUndoRedoGroup()
{
    if (!canUndoRedo())
        return;
    m_recorder.beginGroup(undoManager(), hook(false), this);
}

void GXPDFPageObject::endUndoRedoGroup()
{
    // An end without a matching begin is dropped here, before a hook is made.
    if (!canUndoRedo() || m_recorder.groupLevel() == 0)
        return;
    m_recorder.endGroup(undoManager(), hook(true), this);
}
