/*
 * Returns an annotation from its in-place editor to the page, using what is already stored in it,
 * so an edit has to be written back before the call. The annotation's view, the editor and the
 * page view may each be null, and their steps are then skipped.
 */
#include "MVAnnotEditing.h"

#include "MVAnnotBaseView.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QWidget>

namespace MVAnnotEditing {

void closeEditor(const std::shared_ptr<GXPDFPageAnnot> &annot, MVAnnotBaseView *annotView, QWidget *editor,
                 MVPageView *pageView, quint32 kind)
{
    if (annotView) {
        annotView->setIsEditMode(false);
        if (const auto &graphic = annotView->graphicObject()) {
            // The graphic object gets a list of its own, so later changes to the annotation's
            // points do not reach it.
            graphic->setPoints(std::make_shared<QVariantList>(annot->annotPoints()));
            graphic->setBounds(annot->rect());
            graphic->setComplete(true);
        }
    }
    if (auto list = pageAnnots(annot))
        list->updateAnnotsAppearance({annot});
    if (editor) {
        editor->hide();
        // It may be the one handling the event that ended it.
        editor->deleteLater();
    }
    if (pageView) {
        if (annotView)
            pageView->removeSelectedAnnotView(annotView);
        pageView->setFocus(Qt::OtherFocusReason);
        pageView->update();
    }
    finishCreationTool(kind);
}

} // namespace MVAnnotEditing
