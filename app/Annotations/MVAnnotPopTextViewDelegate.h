#pragma once
// What a pop-up note tells the annotation view that owns it. Empty bodies:
// a delegate takes only what it needs.

#include <QString>

#include <memory>

class GXPDFDocSecurity;
class MVAnnotationPopTextView;
class QEvent;
class QObject;

class MVAnnotPopTextViewDelegate {
public:
    virtual ~MVAnnotPopTextViewDelegate() = default;

    virtual void popTextViewMouseEntered(MVAnnotationPopTextView *, QEvent *) {}
    virtual void popTextViewMouseExited(MVAnnotationPopTextView *, QEvent *) {}
    virtual void popTextViewMouseMoved(MVAnnotationPopTextView *, QEvent *) {}
    virtual void popTextViewClickClose(MVAnnotationPopTextView *, QObject *) {}
    virtual void popTextViewContentChange(MVAnnotationPopTextView *, const QString &) {}
    // The security of the document the note's annotation belongs to (null
    // when it has none): its permissions decide whether the text is editable,
    // whichever document has the focus.
    virtual std::shared_ptr<GXPDFDocSecurity> popTextViewDocSecurity(MVAnnotationPopTextView *) { return nullptr; }
};
