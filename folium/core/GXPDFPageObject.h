#pragma once
// Base of page-scoped model objects: records undo and redo on the undo
// manager of the page's document, each change outside a group a step of its own.

#include "GXPDFObject.h"
#include "GXPDFUndoRecorder.h"

class GXPDFPage;

namespace cocoa {
class UndoManager;
}

class GXPDFPageObject : public GXPDFObject {
public:
    // Recording off: the plain object of the base.
    explicit GXPDFPageObject(nsVellum::IPDFUnknown *pdfObject = nullptr);
    // Recording on; holds the page.
    GXPDFPageObject(nsVellum::IPDFUnknown *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageObject() override;

    // A new object without engine object for that page (see GXPDFDocObject
    // about `using GXPDFObject::pdfObject;` in subclasses).
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFPageObject> pdfObject(const std::shared_ptr<GXPDFPage> &page);

    const std::shared_ptr<GXPDFPage> &pdfPage() const { return m_page; }
    cocoa::UndoManager *undoManager() const;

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

    std::shared_ptr<GXPDFPage> m_page;
    GXPDFUndoRecorder m_recorder;
};
