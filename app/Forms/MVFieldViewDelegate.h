/*
 * Callback interface through which field views report user actions, split into fill mode and edit
 * mode hooks. The hooks return nothing, so a delegate cannot answer or veto an event through them.
 * The dictionary arrives by const reference, and MVFormViewFromEvent gets the sending view back
 * out of it.
 */
#pragma once
// What a field view tells its delegate, the page view. Each call takes the
// event dictionary (keys in MVFormConstants.h); a delegate overrides what it
// handles.

#include <QVariantMap>

class MVFieldViewDelegate {
public:
    // Virtual, so that deleting an implementation through a pointer to this interface runs its own
    // destructor.
    virtual ~MVFieldViewDelegate() = default;

    // Fill mode.
    virtual void formViewMouseDownOnPreviewMode(const QVariantMap &) {}
    // The empty body is the default, so an event that a delegate does not override is silently
    // dropped.
    virtual void formViewMouseUpOnPreviewMode(const QVariantMap &) {}
    virtual void formViewMouseEnterOnPreviewMode(const QVariantMap &) {}
    virtual void formViewMouseExitOnPreviewMode(const QVariantMap &) {}
    virtual void formViewOnFocusOnPreviewMode(const QVariantMap &) {}
    virtual void formViewOnBlurOnPreviewMode(const QVariantMap &) {}
    virtual void formViewRightMouseDownOnPreviewMode(const QVariantMap &) {}
    virtual void formViewCommonKeyDownOnPreviewMode(const QVariantMap &) {}
    virtual void comboBoxSelectedItemChangedOnPreviewMode(const QVariantMap &) {}
    virtual void comboBoxSelectedItemClickedOnPreviewMode(const QVariantMap &) {}
    virtual void comboBoxStringValueChangedOnPreviewMode(const QVariantMap &) {}
    virtual void listBoxSelectedItemClickedOnPreviewMode(const QVariantMap &) {}
    virtual void listBoxSelectedItemChangedOnPreviewMode(const QVariantMap &) {}

    // Edit mode.
    virtual void formViewMouseDownOnEditMode(const QVariantMap &) {}
    virtual void formViewMouseUpOnEditMode(const QVariantMap &) {}
    virtual void formViewMouseDraggedOnEditMode(const QVariantMap &) {}
    virtual void formViewRightMouseDownOnEditMode(const QVariantMap &) {}
    virtual void formViewDoubleClickOnEditMode(const QVariantMap &) {}
};
