/*
 * Keeps an array of wrappers, filtered by kind, in step with the engine's annotation list for one
 * page. Loading fills the array in one pass; after that an edit goes to the engine first, and only
 * when the engine accepts it is the inverse registered for undo, the array changed and the
 * delegates told. addAnnot and removeAnnot register each other as inverses. The bulk methods run
 * those single edits inside one undo group with m_isGroup raised, which silences the notification
 * per item in favour of one for the whole list.
 */
#include "GXPDFPageAnnots.h"

#include "GXPDFAnnotGraphic.h"
#include "page/GXPDFPage.h"
#include "resources/GXPDFDocResources.h"
#include "GXPDFPageAnnot.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFPageAnnots::GXPDFPageAnnots(nsVellum::IPDFPageAnnots *pdfObject) : GXPDFPageObject(pdfObject)
{
    reloadAnnots();
}

GXPDFPageAnnots::GXPDFPageAnnots(nsVellum::IPDFPageAnnots *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, std::move(page))
{
    // Runs after the base constructor because the wrappers are made with pdfPage(), and the page
    // argument has been moved from by now.
    reloadAnnots();
}

GXPDFPageAnnots::~GXPDFPageAnnots() = default;

std::shared_ptr<GXPDFPageAnnots> GXPDFPageAnnots::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return page ? page->pdfPageAnnots() : nullptr;
}

bool GXPDFPageAnnots::isNonsupportAnnotKind(quint32 kind)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Kind
    // 15 gives 0x6C8001 >> 15 = 0xD9, whose low bit is set, so it is filtered out; kind 16 gives
    // 0x6C, low bit clear, so it is kept.
    return kind < 23 && ((0x6C8001u >> kind) & 1u);
}

void GXPDFPageAnnots::reloadAnnots()
{
    // Cleared before the engine check, so a list without an engine object ends up empty and does
    // not keep old wrappers.
    m_annots.clear();
    if (!pdfPageAnnotsObject())
        return;
    // One walk: the engine hands the whole list at once.
    auto all = Ref<nsVellum::IPDFPageAnnotCollection>::adopt(pdfPageAnnotsObject()->GetAnnots());
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFPageAnnot *>>::adopt(all ? all->GetBegin() : nullptr);
    // Next() has to succeed before the first Get(); the iterator starts in front of the first
    // element.
    while (it && it->Next()) {
        auto element = Ref<nsVellum::IPDFPageAnnot>::adopt(it->Get());
        const quint32 kind = element ? element->GetKind() : 0;
        if (element && !isNonsupportAnnotKind(kind))
            m_annots.append(GXPDFPageAnnot::wrapKind(element.get(), kind, pdfPage()));
    }
}

GXPDFPageAnnotList GXPDFPageAnnots::annotsWithoutLink() const
{
    GXPDFPageAnnotList out;
    for (const auto &a : m_annots)
        if (a->kind() != GXPDFPageAnnotKindLink)
            out.append(a);
    return out;
}

qsizetype GXPDFPageAnnots::indexOf(const std::shared_ptr<GXPDFPageAnnot> &annot) const
{
    // A match is the same wrapper or an equal ID. The ID matters after reloadAnnots, which builds
    // new wrappers: one obtained earlier is still found although its pointer differs.
    if (!annot)
        return -1;
    const uint64_t id = annot->ID();
    for (qsizetype i = 0; i < m_annots.size(); ++i)
        if (m_annots[i] == annot || m_annots[i]->ID() == id)
            return i;
    return -1;
}

bool GXPDFPageAnnots::hasAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot) const
{
    return indexOf(annot) >= 0;
}

std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnots::newAnnot(quint32 kind)
{
    auto made = Ref<nsVellum::IPDFPageAnnot>::adopt(pdfPageAnnotsObject() ? pdfPageAnnotsObject()->CreateAnnot(kind)
                                                                            : nullptr);
    if (!made)
        return nullptr;
    auto annot = GXPDFPageAnnot::wrap(made.get(), pdfPage());
    m_annots.append(annot);
    registerUndoRedo(&GXPDFPageAnnots::removeAnnot, annot);
    if (!m_isGroup)
        commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsNewAnnots, this, GXPDFPageAnnotList{annot});
    return annot;
}

// Has the engine create the annotation on the page and at once takes it off again, giving a
// detached one. Nothing is recorded, reported or put in m_annots, so it joins the page only
// through addAnnot or insertBefore.
std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnots::createAnnot(quint32 kind)
{
    auto made = Ref<nsVellum::IPDFPageAnnot>::adopt(pdfPageAnnotsObject() ? pdfPageAnnotsObject()->CreateAnnot(kind)
                                                                            : nullptr);
    if (!made)
        return nullptr;
    auto annot = GXPDFPageAnnot::wrap(made.get(), pdfPage());
    pdfPageAnnotsObject()->RemoveAnnot(made.get());
    return annot;
}

std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnots::addAnnot(std::shared_ptr<GXPDFPageAnnot> annot)
{
    if (!annot || !pdfPageAnnotsObject())
        return nullptr;
    // The returned reference only tells success; the array stores the wrapper passed in, so
    // callers keep working with the same object.
    auto added = Ref<nsVellum::IPDFPageAnnot>::adopt(pdfPageAnnotsObject()->AddAnnot(annot->pdfPageAnnot()));
    if (!added)
        return nullptr;
    registerUndoRedo(&GXPDFPageAnnots::removeAnnot, annot);
    m_annots.append(annot);
    if (!m_isGroup)
        commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsAddAnnots, this, GXPDFPageAnnotList{annot});
    return annot;
}

std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnots::insertBefore(std::shared_ptr<GXPDFPageAnnot> annot,
                                                              std::shared_ptr<GXPDFPageAnnot> before)
{
    if (!annot || !pdfPageAnnotsObject())
        return nullptr;
    // The engine position counts every element (unsupported ones too); the
    // array index only the supported ones before it.
    const int32_t at = before ? pdfPageAnnotsObject()->IndexOf(before->pdfPageAnnot()) : -1;
    // Both positions are needed. With an engine list of one filtered element, then A, then B,
    // inserting before B gives at = 2 but n = 1. With no before, at is -1 and the annotation is
    // appended on both sides.
    qsizetype n = before ? indexOf(before) : -1;
    if (at < 0 || n < 0)
        n = m_annots.size();
    auto placed = Ref<nsVellum::IPDFPageAnnot>::adopt(
        at >= 0 ? pdfPageAnnotsObject()->InsertAnnot(at, annot->pdfPageAnnot())
                : pdfPageAnnotsObject()->AddAnnot(annot->pdfPageAnnot()));
    if (!placed)
        return nullptr;
    registerUndoRedo(&GXPDFPageAnnots::removeAnnot, annot);
    m_annots.insert(n, annot);
    if (!m_isGroup)
        commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsInsertAnnotsPos, this, GXPDFPageAnnotList{annot}, before);
    return annot;
}

bool GXPDFPageAnnots::removeAnnot(std::shared_ptr<GXPDFPageAnnot> annot)
{
    // An annotation the engine does not hold is refused before anything is recorded, so a failed
    // removal leaves no undo step.
    if (!annot || !pdfPageAnnotsObject() || pdfPageAnnotsObject()->IndexOf(annot->pdfPageAnnot()) < 0)
        return false;
    if (!pdfPageAnnotsObject()->RemoveAnnot(annot->pdfPageAnnot()))
        return false;
    // Undo puts it back at the end of the page's list.
    registerUndoRedo(&GXPDFPageAnnots::addAnnot, annot);
    const qsizetype n = indexOf(annot);
    if (n >= 0)
        m_annots.removeAt(n);
    if (!m_isGroup)
        commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsRemoveAnnots, this, GXPDFPageAnnotList{annot});
    return true;
}

// Asks the engine to remove every listed annotation and sorts them by its answer. It fails only
// when there was something to remove and nothing went; an already empty list counts as success.
bool GXPDFPageAnnots::clear()
{
    if (!pdfPageAnnotsObject())
        return false;
    GXPDFPageAnnotList removed;
    GXPDFPageAnnotList kept;
    for (const auto &a : m_annots) {
        if (pdfPageAnnotsObject()->RemoveAnnot(a->pdfPageAnnot()))
            removed.append(a);
        else
            kept.append(a);
    }
    if (removed.isEmpty() && !kept.isEmpty())
        return false;
    // One registration covers the whole batch, so a single undo restores it through addPageAnnots.
    registerUndoRedo(&GXPDFPageAnnots::addPageAnnots, removed);
    commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsRemoveAnnots, this, removed);
    m_annots = kept;
    return true;
}

void GXPDFPageAnnots::addPageAnnots(GXPDFPageAnnotList annots)
{
    beginUndoRedoGroup();
    // While this is set addAnnot still registers its own undo step but stays silent; the
    // surrounding group joins those steps into one.
    m_isGroup = true;
    for (const auto &a : annots)
        addAnnot(a);
    endUndoRedoGroup();
    m_isGroup = false;
    commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsAddAnnots, this, annots);
}

void GXPDFPageAnnots::removePageAnnots(GXPDFPageAnnotList annots)
{
    beginUndoRedoGroup();
    m_isGroup = true;
    for (const auto &a : annots)
        removeAnnot(a);
    endUndoRedoGroup();
    m_isGroup = false;
    commitParams(&GXPDFPageAnnotsDelegate::pdfPageAnnotsRemoveAnnots, this, annots);
}

void GXPDFPageAnnots::updateAnnotsAppearance(const GXPDFPageAnnotList &annots)
{
    {
        // The hold lives in its own block so that it has ended before the page is told to update
        // its display.
        const GXPDFFormReleaseHold hold(pdfPage() ? pdfPage()->pdfDocument() : nullptr);
        for (const auto &a : annots)
            GXPDFAnnotGraphic::drawAnnotGraphicStream(a);
    }
    // The cast picks the pdfPageUpdateDisplay overload that takes a page and a list.
    if (const auto &page = pdfPage())
        page->commitParams(static_cast<void (GXPDFPageDelegate::*)(GXPDFPage *, GXPDFPageAnnotList)>(
                               &GXPDFPageDelegate::pdfPageUpdateDisplay),
                           page.get(), annots);
}

void GXPDFPageAnnots::afterExecuteUndoRedo()
{
    // An empty list redraws no appearance stream; it just makes the page notify its delegates.
    updateAnnotsAppearance({});
}
