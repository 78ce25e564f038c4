#pragma once
// Base of document-scoped model objects: records undo and redo on the
// document's undo manager.

#include "GXPDFObject.h"
#include "GXPDFUndoRecorder.h"

class GXPDFDocument;

namespace cocoa {
class UndoManager;
}

class GXPDFDocObject : public GXPDFObject {
public:
    // Recording off: the plain object of the base.
    explicit GXPDFDocObject(nsVellum::IPDFUnknown *pdfObject = nullptr);
    // Recording on. The document is not owned; it outlives its objects.
    GXPDFDocObject(nsVellum::IPDFUnknown *pdfObject, GXPDFDocument *document);
    ~GXPDFDocObject() override;

    // A new object without engine object for that document. A subclass that
    // declares its own pdfObject(...) should add `using GXPDFObject::pdfObject;`
    // to keep the engine accessor visible.
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFDocObject> pdfObject(GXPDFDocument *document);

    GXPDFDocument *pdfDocument() const { return m_document; }
    void setPdfDocument(GXPDFDocument *document) { m_document = document; }
    cocoa::UndoManager *undoManager() const;

    // Records the undo of the change being made: call it from a setter with
    // the setter and the previous value before changing anything.
    void registerUndoRedo(const Invocation &invocation);
    template <class T, class R, class... Args, class... Values>
    void registerUndoRedo(R (T::*method)(Args...), Values &&...values)
    {
        if (canUndoRedo())
            registerUndoRedo(invocationArgumentsSize(method, std::forward<Values>(values)...));
    }

    void beginUndoRedoGroup();
    void endUndoRedoGroup();
    void openUndoRedo() { m_recorder.openUndoRedo(); }
    void closeUndoRedo() { m_recorder.closeUndoRedo(); }
    bool canUndoRedo() const { return m_recorder.canUndoRedo(); }
    unsigned undoRedoGroupLevel() const { return m_recorder.groupLevel(); }

    virtual void beforeExecuteUodoRedo() {}
    virtual void afterExecuteUndoRedo() {}

private:
    std::function<void()> hook(bool before);

    GXPDFDocument *m_document = nullptr;
    GXPDFUndoRecorder m_recorder;
};
