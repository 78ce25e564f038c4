/*
 * Runs decoration edits as engine operations that are committed at once and paired with an undo
 * step. An add or remove gets an operation from the engine and commits it through commitOperation;
 * callbacks, kept list and undo step follow only on success. Subclasses choose through keepsList
 * whether items come from m_list or straight from the engine, and through isBates how undo is
 * registered. initialize loads the engine's decorations, so it has to run before items are read.
 */
#include "GXPDFDecorationManager.h"

#include "GXPDFBatesNumber.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "render/GXPDFPixmap.h"
#include "core/GXPDFReversibleOperation.h"

#include "undo/UndoManager.h"
#include <vellum/Ref.h>
#include <vellum/Render.h>

#include <algorithm>

using nsVellum::Ref;

GXPDFDecorationManager::GXPDFDecorationManager(nsVellum::IPDFUnknown *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
}

// Without a kept list every call loads again. With one, the list is filled at the first call and
// later calls return true at once.
bool GXPDFDecorationManager::initialize(const std::shared_ptr<GXPDFObject> &)
{
    if (!keepsList())
        return engineLoad();
    if (m_hasInit)
        return true;
    const bool ok = engineLoad();
    m_hasInit = true;
    m_list.clear();
    for (int32_t i = 0; i < engineCount(); ++i) {
        // engineAt hands over a reference, which adopt releases at the end of the pass. Null items
        // are left out, so list indexes can differ from the engine's.
        auto d = Ref<nsVellum::IPDFTagged>::adopt(engineAt(i));
        if (d)
            m_list << wrap(d.get());
    }
    return ok;
}

long GXPDFDecorationManager::count()
{
    return keepsList() ? long(m_list.size()) : long(engineCount());
}

std::shared_ptr<GXPDFTagged> GXPDFDecorationManager::taggedAtIndex(long index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // A kept list gives the same object at each call, while the engine path below builds a new
    // wrapper, so those results can't be compared by pointer.
    if (keepsList())
        return m_list.at(index);
    auto d = Ref<nsVellum::IPDFTagged>::adopt(engineAt(int32_t(index)));
    return d ? wrap(d.get()) : nullptr;
}

// Takes over the engine's reference and commits with the current progress. Null means the edit did
// not go through, either because the engine gave no operation or because the commit failed, and
// callers then record no undo step.
std::shared_ptr<GXPDFReversibleOperation> GXPDFDecorationManager::commitOperation(nsVellum::IPDFReversibleOperation *engine)
{
    auto held = Ref<nsVellum::IPDFReversibleOperation>::adopt(engine);
    if (!held)
        return nullptr;
    auto operation = std::make_shared<GXPDFReversibleOperation>(held.get());
    if (!operation->commit(m_progress)) {
        // A commit changes every page or none; make sure of "none".
        operation->revert();
        return nullptr;
    }
    return operation;
}

// method is the opposite of the edit just made. Running it as undo registers its own opposite in
// turn, which is what gives redo.
void GXPDFDecorationManager::registerStep(
    std::shared_ptr<GXPDFReversibleOperation> (GXPDFDecorationManager::*method)(const std::shared_ptr<GXPDFTagged> &),
    const std::shared_ptr<GXPDFTagged> &decoration)
{
    if (!isBates()) {
        registerUndoRedo(method, decoration);
        return;
    }
    // Bates numbers register directly, also while recording is closed.
    auto self = std::static_pointer_cast<GXPDFDecorationManager>(shared_from_this());
    // The step holds shared pointers to the manager and the decoration, so both live as long as it
    // does. shared_from_this needs a manager owned by a shared_ptr.
    if (auto *um = undoManager())
        um->registerUndo([self, method, decoration] { ((*self).*method)(decoration); }, this);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFDecorationManager::addTagged(const std::shared_ptr<GXPDFTagged> &d)
{
    if (!d)
        return nullptr;
    if (isBates())
        std::static_pointer_cast<GXPDFBatesNumber>(d)->debugMessageWithTitle(QStringLiteral("Add Bates Number:"));
    auto operation = commitOperation(engineAdd(d->pdfTagged()));
    if (!operation)
        return nullptr;
    sendCommitted();
    if (keepsList())
        m_list << d;
    registerStep(&GXPDFDecorationManager::removeTagged, d);
    sendPages(d->pages().value_or(QList<long>()));
    return operation;
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFDecorationManager::removeTagged(const std::shared_ptr<GXPDFTagged> &d)
{
    if (!d)
        return nullptr;
    if (isBates())
        std::static_pointer_cast<GXPDFBatesNumber>(d)->debugMessageWithTitle(QStringLiteral("Remove Bates Number:"));
    // Read before the removal, so the callback names the pages the decoration had while it was in
    // place.
    const QList<long> pages = d->pages().value_or(QList<long>());
    auto operation = commitOperation(engineRemove(d->pdfTagged()));
    if (!operation)
        return nullptr;
    sendCommitted();
    registerStep(&GXPDFDecorationManager::addTagged, d);
    // Matches by pointer: the item has to be the very object held in the list.
    if (keepsList())
        m_list.removeAll(d);
    sendPages(pages);
    return operation;
}

// Works on the engine directly rather than through removeTagged and addTagged, which would each
// register a step of their own. The undo step names the same method with the two decorations
// swapped.
bool GXPDFDecorationManager::replaceTagged(const std::shared_ptr<GXPDFTagged> &added,
                                           const std::shared_ptr<GXPDFTagged> &old)
{
    if (!added || !old)
        return false;
    const QList<long> oldPages = old->pages().value_or(QList<long>());
    auto removed = commitOperation(engineRemove(old->pdfTagged()));
    if (!removed)
        return false;
    sendCommitted();
    if (keepsList())
        m_list.removeAll(old);
    auto put = commitOperation(engineAdd(added->pdfTagged()));
    if (!put) {
        // The old one goes back rather than being lost.
        if (removed->revert() && keepsList())
            m_list << old;
        return false;
    }
    sendCommitted();
    if (keepsList())
        m_list << added;
    // Recorded once both steps held: a failed replace leaves no undo step.
    registerUndoRedo(invocationArgumentsSize(&GXPDFDecorationManager::replaceTagged, old, added));
    QList<long> pages = added->pages().value_or(QList<long>()) + oldPages;
    // unique drops only neighbouring duplicates, so the sort comes first: added on 0, 2 and old on
    // 2, 3 gives 0, 2, 2, 3 and then 0, 2, 3, sent in one callback.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    sendPages(pages);
    return true;
}

void GXPDFDecorationManager::removeAll()
{
    auto *um = undoManager();
    // Bates steps go straight to the undo manager, so their group is opened there too.
    if (isBates()) {
        if (um)
            um->beginUndoGrouping();
    } else {
        beginUndoRedoGroup();
    }
    // The engine's list is read once: without a kept list it stays as
    // loaded until the next load, so counting down would never end.
    QList<std::shared_ptr<GXPDFTagged>> all;
    for (long i = 0; i < count(); ++i)
        if (auto d = taggedAtIndex(i))
            all << d;
    // Stops at the first failure; the group is still closed below.
    for (const auto &d : all)
        if (!removeTagged(d))
            break;
    if (keepsList() && count() == 0)
        m_list.clear();
    if (!keepsList())
        engineLoad();
    if (isBates()) {
        if (um)
            um->endUndoGrouping();
    } else {
        endUndoRedoGroup();
    }
}

// pageNum counts from 1 and page lists from 0: page 3 turns a decoration on 0, 2, 5 into one on 0,
// 5. The old object keeps its page list, since the change is made to a copy.
void GXPDFDecorationManager::removeAllWithPageNum(long pageNum)
{
    const long index = pageNum - 1;
    if (!isBates())
        closeUndoRedo();
    // Collected before any edit, because the loop removes and adds items and could otherwise shift
    // the indexes it walks.
    QList<std::shared_ptr<GXPDFTagged>> all;
    for (long i = 0; i < count(); ++i)
        all << taggedAtIndex(i);
    for (const auto &d : all) {
        if (!d)
            continue;
        // The copy is made first, so a failed clone leaves the decoration in place.
        auto copy = d->clone();
        if (!copy || !removeTagged(d))
            continue;
        QList<long> pages = d->pages().value_or(QList<long>());
        pages.removeAll(index);
        copy->setPages(pages);
        addTagged(copy);
    }
    if (!isBates())
        openUndoRedo();
}

// A null decoration is allowed and reaches the engine as null. A null page or a missing pixmap
// gives a null image.
QImage GXPDFDecorationManager::previewTagged(const std::shared_ptr<GXPDFPage> &page, const QTransform &matrix,
                                             const std::shared_ptr<GXPDFTagged> &decoration,
                                             const QList<std::shared_ptr<GXPDFTagged>> &list)
{
    if (!page)
        return {};
    const auto m = GXPDFCommon::convertNSTransformToPDFMatrix(matrix);
    auto pixmap = Ref<nsVellum::IPDFPixmap>::adopt(enginePreview(
        page->pdfObjectAs<nsVellum::IPDFDocPage>(), m, decoration ? decoration->pdfTagged() : nullptr, list));
    if (!pixmap)
        return {};
    return GXPDFPixmap(pixmap.get()).image();
}
