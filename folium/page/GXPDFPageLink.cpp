/*
 * Presents an engine link to the rest of the program, converting its rectangle and building model
 * objects for its destination and actions on first request. The adopted engine references last
 * just for the call, while the finished wrappers stay in members and are handed out again.
 */
#include "GXPDFPageLink.h"

#include "action/GXPDFAction.h"
#include "common/GXPDFCommon.h"
#include "action/GXPDFDestination.h"

#include <vellum/Action.h>
#include <vellum/Destination.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFPageLink::GXPDFPageLink(nsVellum::IPDFPageLink *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, std::move(page))
{
}

GXPDFPageLink::~GXPDFPageLink() = default;

QRectF GXPDFPageLink::rect() const
{
    return pdfPageLink() ? GXPDFCommon::convertPDFRectToNSRect(pdfPageLink()->GetRect()) : QRectF();
}

std::shared_ptr<GXPDFDestination> GXPDFPageLink::dest()
{
    if (!m_dest && pdfPageLink())
        if (auto engine = Ref<nsVellum::IPDFDestination>::adopt(pdfPageLink()->GetDest()))
            m_dest = std::make_shared<GXPDFDestination>(engine.get());
    return m_dest;
}

std::optional<QList<std::shared_ptr<GXPDFAction>>> GXPDFPageLink::actions()
{
    if (m_actions || !pdfPageLink())
        return m_actions;
    auto list = Ref<nsVellum::IPDFActionList>::adopt(pdfPageLink()->GetActions());
    if (!list)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFAction>> out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFAction *>>::adopt(list->GetBegin());
    // The iterator starts in front of the first action, so Next() has to come before each Get().
    while (it && it->Next())
        if (auto action = Ref<nsVellum::IPDFAction>::adopt(it->Get()))
            out.append(std::make_shared<GXPDFAction>(action.get()));
    // An empty list is kept too, as it differs from having none.
    m_actions = out;
    return m_actions;
}
