/*
 * Turns what the engine's resource object hands out into shared wrappers. The factory methods
 * adopt the returned reference, then wrap it, or log the failure and answer null. The font
 * manager, image manager and style utility are instead kept in members, so later callers share
 * them and their state. GXPDFFormReleaseHold brackets a group of redraws with a matching pair of
 * holdFormRelease() calls.
 */
#include "GXPDFDocResources.h"

#include "action/GXPDFAction.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "attachment/GXPDFFileSpecification.h"

#include <vellum/Action.h>
#include <vellum/FileSpec.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {
// Gives an empty Ref when the document is null or has no engine document, so the constructor can
// pass the result on unchecked.
Ref<nsVellum::IPDFDocResources> engineResources(GXPDFDocument *document)
{
    nsVellum::IPDFDocument *engine = document ? document->pdfDocumentObject() : nullptr;
    return Ref<nsVellum::IPDFDocResources>::adopt(engine ? nsVellum::GetPdfDocResources(engine) : nullptr);
}

} // namespace

// The temporary Ref lives until the base constructor has returned, which lets the wrapper take its
// own reference before this one is released.
GXPDFDocResources::GXPDFDocResources(GXPDFDocument *document)
    : GXPDFDocObject(engineResources(document).get(), document)
{
}

std::shared_ptr<GXPDFDocResources> GXPDFDocResources::resourceManagerOf(GXPDFDocument *document)
{
    // Asks the document instead of making a manager here: a second manager would start with empty
    // caches and build its own font and image managers.
    return document ? document->resourceManager() : nullptr;
}

std::shared_ptr<GXPDFForm> GXPDFDocResources::addForm(const QRectF &rect)
{
    auto form = Ref<nsVellum::IPDFForm>::adopt(
        resources() ? resources()->AddForm(GXPDFCommon::convertNSRectToPDFRect(rect)) : nullptr);
    if (!form) {
        logEngineFailure("AddForm");
        return nullptr;
    }
    return std::make_shared<GXPDFForm>(form.get());
}

bool GXPDFDocResources::holdFormRelease(bool hold) { return resources() && resources()->HoldFormRelease(hold); }

GXPDFFormReleaseHold::GXPDFFormReleaseHold(GXPDFDocument *document)
    : m_resources(GXPDFDocResources::resourceManagerOf(document))
{
    // A refused hold drops the manager, so the destructor does not end a hold that never began.
    if (m_resources && !m_resources->holdFormRelease(true))
        m_resources.reset();
}

GXPDFFormReleaseHold::~GXPDFFormReleaseHold()
{
    if (m_resources)
        m_resources->holdFormRelease(false);
}

std::shared_ptr<GXPDFFileSpecification> GXPDFDocResources::createFileAttachment()
{
    auto fileSpec = Ref<nsVellum::IPDFFileSpecification>::adopt(resources() ? resources()->CreateFileAttachment()
                                                                        : nullptr);
    if (!fileSpec) {
        logEngineFailure("CreateFileAttachment");
        return nullptr;
    }
    return std::make_shared<GXPDFFileSpecification>(fileSpec.get());
}

std::shared_ptr<GXPDFAction> GXPDFDocResources::createAction(long kind)
{
    // Checked before the narrowing cast, which would otherwise turn -1 into 4294967295 and ask for
    // a different kind.
    if (kind < 0 || kind > long(UINT32_MAX))
        return nullptr;
    auto action = Ref<nsVellum::IPDFAction>::adopt(resources() ? resources()->CreateAction(uint32_t(kind)) : nullptr);
    if (!action) {
        logEngineFailure("CreateAction");
        return nullptr;
    }
    return std::make_shared<GXPDFAction>(action.get());
}

std::shared_ptr<GXPDFFontManager> GXPDFDocResources::fontManager()
{
    // One return serves both cases: the cached manager, or null when there is no engine object to
    // ask.
    if (m_pdfFontManager || !resources())
        return m_pdfFontManager;
    auto fonts = Ref<nsVellum::IPDFFontResources>::adopt(resources()->GetFontResources());
    if (fonts)
        m_pdfFontManager = std::make_shared<GXPDFFontManager>(fonts.get(), pdfDocument());
    return m_pdfFontManager;
}

std::shared_ptr<GXPDFImageManager> GXPDFDocResources::imageManager()
{
    if (m_pdfImageManager || !resources())
        return m_pdfImageManager;
    auto images = Ref<nsVellum::IPDFImageResources>::adopt(resources()->GetImageResources());
    if (images)
        m_pdfImageManager = std::make_shared<GXPDFImageManager>(images.get(), pdfDocument());
    return m_pdfImageManager;
}

std::shared_ptr<GXPDFAPDefaultStyleUtility> GXPDFDocResources::defaultStyleUtility()
{
    if (m_pdfAPUtility || !resources())
        return m_pdfAPUtility;
    // Wrapped without the document, unlike the two managers above.
    auto utility = Ref<nsVellum::IPDFAPDefaultStyleUtility>::adopt(resources()->GetAPDefaultStyleUtility());
    if (utility)
        m_pdfAPUtility = std::make_shared<GXPDFAPDefaultStyleUtility>(utility.get());
    return m_pdfAPUtility;
}
