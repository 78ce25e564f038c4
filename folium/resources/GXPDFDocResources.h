#pragma once
// The document's resource manager: makes form XObjects, file specifications
// and actions, and owns the font manager, the image manager and the
// default-style utility, each made on first use.
//
// A document makes its one resource manager with
//     std::make_shared<GXPDFDocResources>(document)
// which takes the engine resources of document->pdfDocumentObject(), or
// with the two-argument form over engine resources it already holds.

#include "GXPDFAPDefaultStyleUtility.h"
#include "core/GXPDFDocObject.h"
#include "GXPDFFontManager.h"
#include "GXPDFForm.h"
#include "GXPDFImageManager.h"

#include <vellum/Resources.h>

#include <QRectF>

#include <memory>

class GXPDFAction;
class GXPDFFileSpecification;

class GXPDFDocResources : public GXPDFDocObject {
public:
    // Over the engine resources of the document's engine document; without
    // them (no document open) every operation answers null.
    explicit GXPDFDocResources(GXPDFDocument *document);
    GXPDFDocResources(nsVellum::IPDFDocResources *pdfObject, GXPDFDocument *document)
        : GXPDFDocObject(pdfObject, document)
    {
    }

    // The document's own resource manager (its resourceManager()); null for
    // a null document or when the engine gives none.
    static std::shared_ptr<GXPDFDocResources> resourceManagerOf(GXPDFDocument *document);

    // A new form XObject whose box is the rectangle as it is (no page transform).
    std::shared_ptr<GXPDFForm> addForm(const QRectF &rect);
    std::shared_ptr<GXPDFFileSpecification> createFileAttachment();
    // Forms drawn from serialised decoration settings.
    std::shared_ptr<GXPDFForm> createWatermarkData(const QRectF &rect, const QByteArray &data);
    std::shared_ptr<GXPDFForm> createBackgroundData(const QRectF &rect, const QByteArray &data);
    std::shared_ptr<GXPDFForm> createHeaderFooterData(const QRectF &rect, const QByteArray &data);
    std::shared_ptr<GXPDFForm> createBatesData(const QRectF &rect, const QByteArray &data);
    // kind: one of the action kinds of GXPDFAction.
    std::shared_ptr<GXPDFAction> createAction(long kind);

    // Each null (and nothing kept) when the engine gives none.
    std::shared_ptr<GXPDFFontManager> fontManager();
    std::shared_ptr<GXPDFImageManager> imageManager();
    std::shared_ptr<GXPDFAPDefaultStyleUtility> defaultStyleUtility();

    // While held, the forms that new appearances replace are let go of
    // together when the last hold ends (see GXPDFFormReleaseHold).
    bool holdFormRelease(bool hold);

private:
    nsVellum::IPDFDocResources *resources() const { return pdfObjectAs<nsVellum::IPDFDocResources>(); }

    std::shared_ptr<GXPDFFontManager> m_pdfFontManager;
    std::shared_ptr<GXPDFImageManager> m_pdfImageManager;
    std::shared_ptr<GXPDFAPDefaultStyleUtility> m_pdfAPUtility;
};

// Holds the release of replaced forms for its lifetime: a page's
// annotations or fields redrawn together search for their old forms' uses once.
class GXPDFFormReleaseHold {
public:
    explicit GXPDFFormReleaseHold(GXPDFDocument *document);
    ~GXPDFFormReleaseHold();
    GXPDFFormReleaseHold(const GXPDFFormReleaseHold &) = delete;
    GXPDFFormReleaseHold &operator=(const GXPDFFormReleaseHold &) = delete;

private:
    std::shared_ptr<GXPDFDocResources> m_resources;
};
