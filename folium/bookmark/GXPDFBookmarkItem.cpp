/*
 * Reads and changes one outline item directly in the engine. Getters adopt the references the
 * engine returns and wrap them in new objects, so no property is stored here. The target of an
 * item can come from two places, its actions or its own destination; destination() decides between
 * them, and pageNumber(), setPageNumber() and description() build on that choice. The document
 * given at construction is needed only to find the page box in setPageNumber() and to hand on to
 * the parent.
 */
#include "GXPDFBookmarkItem.h"

#include "action/GXPDFAction.h"
#include "action/GXPDFActionCollection.h"
#include "values/color/GXPDFColor.h"
#include "action/GXPDFDestination.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {

// Sets only the view type and the zoom; page and coordinates keep the initial values of the
// record.
nsVellum::IPDFDestination::PDFDestination defaultRecord()
{
    nsVellum::IPDFDestination::PDFDestination record;
    record.type = nsVellum::IPDFDestination::DestXYZ;
    record.zoom = 1.0f;
    return record;
}

} // namespace

GXPDFBookmarkItem::GXPDFBookmarkItem(nsVellum::IPDFBookmark *pdfObject)
    : GXPDFDocObject(pdfObject)
{
    // The temporary adopts the returned reference just to test it and releases it again. Without a
    // destination, a default one is written to the engine item, so merely wrapping an item this
    // way can change it.
    if (pdfObject && !Ref<nsVellum::IPDFDestination>::adopt(pdfObject->GetDestination())) {
        auto dest = GXPDFDestination::pdfObject(defaultRecord());
        pdfObject->SetDestination(dest->pdfDestination());
    }
}

// Writes nothing to the item, which makes it the constructor for walking an existing outline, as
// parent() does.
GXPDFBookmarkItem::GXPDFBookmarkItem(nsVellum::IPDFBookmark *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
}

QString GXPDFBookmarkItem::title() const
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    if (!item)
        return QString();
    auto title = Ref<nsVellum::IPDFWideString>::adopt(item->GetTitle());
    auto text = GXPDFString::wideString(title.get());
    return text ? text->string() : QString();
}

void GXPDFBookmarkItem::setTitle(const QString &title)
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    auto text = GXPDFString::string(title);
    if (item)
        item->SetTitle(text ? text->pdfWideString() : nullptr);
}

std::shared_ptr<GXPDFColor> GXPDFBookmarkItem::color() const
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    // Adopting null when there is no item lets one test below cover both a missing item and a
    // missing colour.
    auto color = Ref<nsVellum::IPDFColor>::adopt(item ? item->GetColor() : nullptr);
    return color ? std::make_shared<GXPDFColor>(color.get()) : nullptr;
}

void GXPDFBookmarkItem::setColor(const std::shared_ptr<GXPDFColor> &color)
{
    if (nsVellum::IPDFBookmark *item = pdfBookmark())
        item->SetColor(color ? color->pdfColor() : nullptr);
}

uint32_t GXPDFBookmarkItem::style() const
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    return item ? item->GetStyle() : 0;
}

void GXPDFBookmarkItem::setStyle(uint32_t style)
{
    if (nsVellum::IPDFBookmark *item = pdfBookmark())
        item->SetStyle(style);
}

bool GXPDFBookmarkItem::expandFlag() const
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    return item && item->GetExpand();
}

void GXPDFBookmarkItem::setExpandFlag(bool expand)
{
    if (nsVellum::IPDFBookmark *item = pdfBookmark())
        item->SetExpand(expand);
}

std::shared_ptr<GXPDFBookmarkItem> GXPDFBookmarkItem::parent() const
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    auto parent = Ref<nsVellum::IPDFBookmark>::adopt(item ? item->GetParent() : nullptr);
    // Null stands for a top-level item, and GXPDFBookmarkManager::prevSibling() relies on that to
    // walk the top level.
    return parent ? std::make_shared<GXPDFBookmarkItem>(parent.get(), pdfDocument()) : nullptr;
}

std::optional<QList<std::shared_ptr<GXPDFAction>>> GXPDFBookmarkItem::actions() const
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    auto list = Ref<nsVellum::IPDFActionList>::adopt(item ? item->GetActions() : nullptr);
    return GXPDFActionsFromList(list.get());
}

bool GXPDFBookmarkItem::setActions(const QList<std::shared_ptr<GXPDFAction>> &actions)
{
    nsVellum::IPDFBookmark *item = pdfBookmark();
    if (!item)
        return false;
    // The list must stay in a local until SetActions returns, since only its raw pointer is
    // passed.
    auto list = GXPDFActionListFrom(actions);
    return item->SetActions(list.get());
}

std::shared_ptr<GXPDFDestination> GXPDFBookmarkItem::destination() const
{
    // The first GoTo action decides, and what its dest() returns is final: the item's own
    // destination is read only when no such action is found.
    if (const auto list = actions()) {
        for (const auto &action : *list) {
            if (action && action->kind() == nsVellum::IPDFAction::KindGoTo)
                return action->dest();
        }
    }
    nsVellum::IPDFBookmark *item = pdfBookmark();
    auto dest = Ref<nsVellum::IPDFDestination>::adopt(item ? item->GetDestination() : nullptr);
    return dest ? std::make_shared<GXPDFDestination>(dest.get()) : nullptr;
}

void GXPDFBookmarkItem::setDestination(const std::shared_ptr<GXPDFDestination> &destination)
{
    // Writes the item's own destination and leaves the actions alone, so destination() still
    // prefers a GoTo action if the item has one.
    if (nsVellum::IPDFBookmark *item = pdfBookmark())
        item->SetDestination(destination ? destination->pdfDestination() : nullptr);
}

int64_t GXPDFBookmarkItem::pageNumber() const
{
    auto dest = destination();
    return dest ? dest->pageNum() : 0;
}

bool GXPDFBookmarkItem::setPageNumber(int64_t pageNumber)
{
    QRectF box;
    // Page numbers count from 1 and page indexes from 0, so page 3 is looked up at index 2. A
    // number outside the document skips the lookup and leaves the box empty, with height 0.
    if (GXPDFDocument *document = pdfDocument(); document && pageNumber >= 1 && pageNumber <= document->pageCount()) {
        if (auto page = document->pageAtIndex(long(pageNumber - 1)))
            box = page->mediaBox();
    }
    // Starting from the current record carries over the fields that are not set below. For page 3
    // with a media box 792 high, the stored record has page number 3, top 792 and zoom 1.0.
    auto dest = destination();
    nsVellum::IPDFDestination::PDFDestination record = dest ? dest->destinationInfo()
                                                             : nsVellum::IPDFDestination::PDFDestination{};
    record.type = nsVellum::IPDFDestination::DestXYZ;
    record.pageNumber = uint64_t(pageNumber);
    record.zoom = 1.0f;
    record.top = float(box.height());
    setDestination(GXPDFDestination::pdfObject(record));
    return true;
}

bool GXPDFBookmarkItem::setPosition(const QPointF &)
{
    return true;
}

bool GXPDFBookmarkItem::equal(const std::shared_ptr<GXPDFBookmarkItem> &other) const
{
    nsVellum::IPDFBookmark *mine = pdfBookmark();
    nsVellum::IPDFBookmark *theirs = other ? other->pdfBookmark() : nullptr;
    // The engine compares the items, because wrappers are made anew and their addresses say
    // nothing. Two wrappers without engine items are not equal.
    return mine && theirs && mine->IsEqual(theirs);
}

QString GXPDFBookmarkItem::description() const
{
    auto dest = destination();
    const QString base = QStringLiteral("<GXPDFBookmarkItem: %1>")
                             .arg(QString::number(reinterpret_cast<quintptr>(this), 16));
    return QStringLiteral("%1 title:%2 pageNum:%3").arg(base, title()).arg(dest ? dest->pageNum() : 0);
}
