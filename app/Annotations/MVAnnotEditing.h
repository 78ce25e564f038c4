#pragma once
// What the in-place text editors of annotations share: the document's right
// to change comments, the display scale, the page's list, and the tool that
// returns to selection once a creation ends.

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "Shell/MVDefaultDataManager.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <memory>

class MVAnnotBaseView;
class MVPageView;
class QWidget;

namespace MVAnnotEditing {

// Bit 0x20 of the status flag: comments may be changed.
inline bool canChangeComments() { return (MVStatusCenter::share()->statusFlag() & 0x20) != 0; }

inline double displayScale(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    const auto &page = annot ? annot->pdfPage() : nullptr;
    return page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
}

inline std::shared_ptr<GXPDFPageAnnots> pageAnnots(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    const auto &page = annot ? annot->pdfPage() : nullptr;
    return page ? page->pdfPageAnnots() : nullptr;
}

// Whether the annotation is still among its page's annotations.
inline bool isOnItsPage(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    auto list = pageAnnots(annot);
    return list && list->annots().contains(annot);
}

// Rotation of the text on screen: the page's turn less the annotation's own.
inline int textRotation(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    const auto &page = annot ? annot->pdfPage() : nullptr;
    return (page ? page->rotate() : 0) - (annot ? annot->rotate() : 0);
}

// After a creation with the tool of the kind (comment mode, create, the kind's tool): the tool
// stays when its defaults ask to go on adding, else selection returns.
inline void finishCreationTool(quint32 kind)
{
    MVStatusCenter *center = MVStatusCenter::share();
    if (center->mainMode() != MVMainModeComment || center->handleType() != MVHandleTypeCreate || center->handleObject() != MVHandleObjectAnnotBase + qint64(kind))
        return;
    const bool goOn =
        MVDefaultDataManager::defaultManager()->readAnntoDefaultData(kind).value(MVInspectorContinueAppend).toBool();
    center->beginStatusGroup();
    center->setHandleType(goOn ? MVHandleTypeCreate : MVHandleTypeSelect);
    if (!goOn)
        center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
}

// What ending an editor leaves: the annotation's own view shows the written
// geometry again, the appearance is regenerated, the editor widget goes, the
// page view gets the keys back and the creation tool is finished.
void closeEditor(const std::shared_ptr<GXPDFPageAnnot> &annot, MVAnnotBaseView *annotView, QWidget *editor,
                 MVPageView *pageView, quint32 kind);

} // namespace MVAnnotEditing
