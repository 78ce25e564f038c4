#pragma once
// The tool box's Forms panel. For now it keeps the fields form design shows
// in it; its groups come with the tools it drives.

#include "DocumentView/ToolBox/MVItemController.h"
#include "form/GXPDFPageFieldsDelegate.h"

#include <optional>

class MVFormItemController : public MVItemController {
    Q_OBJECT
public:
    MVFormItemController() : MVItemController(QStringLiteral("MVFormItemController")) {}

    // The fields the panel shows; none empties it.
    void reloadWithForms(const std::optional<GXPDFPageFieldList> &fields) { m_forms = fields.value_or(GXPDFPageFieldList()); }
    const GXPDFPageFieldList &forms() const { return m_forms; }

private:
    GXPDFPageFieldList m_forms;
};
