/*
 * Gives Qt-typed access to one engine annotation. Accessors such as pdfAnnotPopup() and
 * pdfAnnotLink() check the subtype and then return the engine object, so the getters and setters
 * built on them need no check of their own. The action list works differently: its two methods
 * test the subtype themselves and return quietly instead of throwing. The markup part and the
 * appearance block are wrapped once and kept, while destinations, actions, file specifications and
 * parent annotations get a new wrapper on each call.
 */
#include "GXPDFAnnot.h"

#include "action/GXPDFAction.h"
#include "action/GXPDFActionCollection.h"
#include "action/GXPDFAdditionalActions.h"
#include "GXPDFAnnotSupport.h"
#include "action/GXPDFDestination.h"
#include "attachment/GXPDFFileSpecification.h"
#include "GXPDFMarkupDesc.h"

#include <vellum/Action.h>
#include <vellum/Destination.h>
#include <vellum/FileSpec.h>

using nsVellum::Ref;

// A macro, so that __func__ and __LINE__ are those of the accessor that uses it.
#define NEED(code) need(code, __func__, __LINE__)

void GXPDFAnnot::need(quint32 code, const char *method, int line) const
{
    annotsupport::checkKind(kind(), {code}, method, "GXPDFAnnot", "GXPDFAnnot.cpp", line);
}

// The engine pointer converts without a cast, so only the check keeps pop-up calls away from, say,
// a link.
nsVellum::IPDFAnnotPopup *GXPDFAnnot::pdfAnnotPopup() const { NEED(GXPDFAnnotSubtypePopup); return pdfAnnot(); }
nsVellum::IPDFAnnotLink *GXPDFAnnot::pdfAnnotLink() const { NEED(GXPDFAnnotSubtypeLink); return pdfAnnot(); }
nsVellum::IPDFAnnotFileAttachment *GXPDFAnnot::pdfAnnotFileAttachment() const
{
    NEED(GXPDFAnnotSubtypeFileAttachment);
    return pdfAnnot();
}
nsVellum::IPDFAnnotWidget *GXPDFAnnot::pdfAnnotWidget() const { NEED(GXPDFAnnotSubtypeWidget); return pdfAnnot(); }
nsVellum::IPDFAnnotComment *GXPDFAnnot::pdfAnnotComment() const { NEED(GXPDFAnnotSubtypeNote); return pdfAnnot(); }

QString GXPDFAnnot::modifyDate() const { return GXPDFString::adoptedText(pdfAnnot()->GetModifyDate()); }

void GXPDFAnnot::setModifyDate(const QString &date)
{
    annotsupport::withBytes(date, [&](nsVellum::IPDFByteString *s) { return pdfAnnot()->SetModifyDate(s); });
}

QString GXPDFAnnot::contents() const { return GXPDFString::adoptedText(pdfAnnot()->GetContents()); }

void GXPDFAnnot::setContents(const QString &contents)
{
    // Contents go in as a wide string, while the modification date is passed as bytes.
    annotsupport::withWide(contents, [&](nsVellum::IPDFWideString *s) { return pdfAnnot()->SetContents(s); });
}

std::shared_ptr<GXPDFMarkupDesc> GXPDFAnnot::markupDesc()
{
    // A null answer isn't stored, so a markup part that appears later is found by a later call.
    if (!m_markupDesc) {
        auto engine = Ref<nsVellum::IPDFMarkupDesc>::adopt(pdfAnnot()->GetMarkupDesc());
        if (engine)
            m_markupDesc = std::make_shared<GXPDFMarkupDesc>(engine.get());
    }
    return m_markupDesc;
}

std::shared_ptr<GXPDFAP> GXPDFAnnot::appearance()
{
    // Links, general and markup blocks are one engine block over the dictionary.
    if (!m_appearance) {
        // The block's wrapper is also given this annotation's page.
        auto engine = Ref<nsVellum::IPDFAP>::adopt(pdfAnnot()->GetAP());
        if (engine)
            m_appearance = std::make_shared<GXPDFAP>(engine.get(), pdfPage());
    }
    return m_appearance;
}

std::shared_ptr<GXPDFAnnot> GXPDFAnnot::clone() const
{
    auto copy = Ref<nsVellum::IPDFAnnot>::adopt(pdfAnnot()->Clone());
    // The copy gets the same page but starts with no kept wrappers, so its markup part and
    // appearance are fetched from the copied engine object.
    return copy ? std::make_shared<GXPDFAnnot>(copy.get(), pdfPage()) : nullptr;
}

std::optional<QList<std::shared_ptr<GXPDFAction>>> GXPDFAnnot::actions() const
{
    const quint32 code = kind();
    // On any other subtype the caller gets nullopt, and the engine isn't asked for a list.
    if (code != GXPDFAnnotSubtypeLink && code != GXPDFAnnotSubtypeWidget)
        return std::nullopt;
    auto list = Ref<nsVellum::IPDFActionList>::adopt(pdfAnnot()->GetActions());
    // The list can be null if the engine has none, and is passed on as it is.
    return GXPDFActionsFromList(list.get());
}

void GXPDFAnnot::setActions(const QList<std::shared_ptr<GXPDFAction>> &actions)
{
    const quint32 code = kind();
    if (code != GXPDFAnnotSubtypeLink && code != GXPDFAnnotSubtypeWidget)
        return;
    // An empty list still reaches the engine as a collection without entries, not as null.
    auto collection = Ref<GXPDFActionCollectionImp>::adopt(new GXPDFActionCollectionImp(actions));
    pdfAnnot()->SetActions(collection.get());
}

std::shared_ptr<GXPDFAnnot> GXPDFAnnot::parentAnnot() const
{
    auto parent = Ref<nsVellum::IPDFAnnot>::adopt(pdfAnnotPopup()->GetParentAnnot());
    // Built without a page, unlike clone(), as this pop-up's page isn't passed on.
    return parent ? std::make_shared<GXPDFAnnot>(parent.get()) : nullptr;
}

void GXPDFAnnot::setParentAnnot(const std::shared_ptr<GXPDFAnnot> &parent)
{
    // The subtype check applies to this annotation; the parent's own subtype isn't looked at. Null
    // is handed to the engine.
    pdfAnnotPopup()->SetParentAnnot(parent ? parent->pdfAnnot() : nullptr);
}

bool GXPDFAnnot::openStatus() const { return pdfAnnotPopup()->GetOpenStatus(); }
void GXPDFAnnot::setOpenStatus(bool open) { pdfAnnotPopup()->SetOpenStatus(open); }

std::shared_ptr<GXPDFDestination> GXPDFAnnot::dest() const
{
    auto d = Ref<nsVellum::IPDFDestination>::adopt(pdfAnnotLink()->GetDest());
    return d ? std::make_shared<GXPDFDestination>(d.get()) : nullptr;
}

void GXPDFAnnot::setDest(const std::shared_ptr<GXPDFDestination> &dest)
{
    // Null goes through to the engine here, whereas the descriptor setters of GXPDFAP drop it.
    pdfAnnotLink()->SetDest(dest ? dest->pdfDestination() : nullptr);
}

std::shared_ptr<GXPDFAction> GXPDFAnnot::URI() const
{
    auto a = Ref<nsVellum::IPDFAction>::adopt(pdfAnnotLink()->GetURI());
    // The link target is handled as a whole action object, not as text.
    return a ? std::make_shared<GXPDFAction>(a.get()) : nullptr;
}

void GXPDFAnnot::setURI(const std::shared_ptr<GXPDFAction> &action)
{
    pdfAnnotLink()->SetURI(action ? action->pdfAction() : nullptr);
}

std::shared_ptr<GXPDFFileSpecification> GXPDFAnnot::fileAttachmentDescription() const
{
    auto f = Ref<nsVellum::IPDFFileSpecification>::adopt(pdfAnnotFileAttachment()->GetFileSpec());
    return f ? std::make_shared<GXPDFFileSpecification>(f.get()) : nullptr;
}

void GXPDFAnnot::setFileAttachmentDescription(const std::shared_ptr<GXPDFFileSpecification> &spec)
{
    pdfAnnotFileAttachment()->SetFileSpec(spec ? spec->pdfFileSpecification() : nullptr);
}

std::shared_ptr<GXPDFAdditionalActions> GXPDFAnnot::additionalActions() const
{
    auto aa = Ref<nsVellum::IPDFAdditionalActions>::adopt(pdfAnnotWidget()->GetAdditionalActions());
    return aa ? std::make_shared<GXPDFAdditionalActions>(aa.get()) : nullptr;
}

quint32 GXPDFAnnot::stateMode() const { return pdfAnnotComment()->GetStateModel(); }
// Model and state are separate engine values: a caller that changes both has to make both calls.
void GXPDFAnnot::setStateMode(quint32 model) { pdfAnnotComment()->SetStateModel(model); }
quint32 GXPDFAnnot::state() const { return pdfAnnotComment()->GetState(); }
void GXPDFAnnot::setState(quint32 state) { pdfAnnotComment()->SetState(state); }
