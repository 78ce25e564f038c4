#pragma once
// One page of a document. Boxes are in PDF page space (points, y up), as
// stored in the page (inherited where the page has none); Crop falls back to
// Media, Bleed/Trim/Art fall back to Crop.

#include "Types.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFContentObjectList;
class IPDFPageFields;

class IPDFDocPage : public IPDFUnknown {
public:
    // Identity: equal for every handle of one page, different for the other
    // pages of its document.
    virtual uint32_t GetID() = 0;
    // True when the page dictionary or its content streams are unusable.
    virtual bool IsCorrupted() = 0;
    // Drops cached page state so later calls see the page dictionary anew.
    virtual bool Reload() = 0;
    // Set-up of a page made by CreatePage: empty resources and content.
    virtual bool Initialize() = 0;

    virtual PDFRectF GetMediaBox() = 0;
    virtual bool SetMediaBox(const PDFRectF &box) = 0;
    virtual PDFRectF GetCropBox() = 0;
    virtual bool SetCropBox(const PDFRectF &box) = 0;
    virtual PDFRectF GetBleedBox() = 0;
    virtual bool SetBleedBox(const PDFRectF &box) = 0;
    virtual PDFRectF GetTrimBox() = 0;
    virtual bool SetTrimBox(const PDFRectF &box) = 0;
    virtual PDFRectF GetArtBox() = 0;
    virtual bool SetArtBox(const PDFRectF &box) = 0;

    // Rotation in degrees: 0, 90, 180 or 270.
    virtual int32_t GetRotation() = 0;
    // Any multiple of 90 (stored reduced to 0..270); false otherwise.
    virtual bool SetRotation(int32_t degrees) = 0;
    virtual float GetUserUnit() = 0;
    // Width and height of the visible area (crop box within the media box), unrotated.
    virtual TPDFSize<float> GetSize() = 0;
    // Maps the crop box onto the display rectangle (x, y, width, height), y
    // down with (x, y) its top-left corner, turned clockwise by the page
    // rotation plus `rotate` degrees. Row vector convention: X = a*x + c*y + e.
    virtual TPDFMatrix<float> GetDisplayMatrix(int32_t x, int32_t y, int32_t width, int32_t height,
                                               int32_t rotate) = 0;
    // The form fields that have a widget on this page (new reference).
    virtual IPDFPageFields *GetPageFields() = 0;

    // The page's content objects in paint order (vellum/Content.h); null
    // when unavailable. Edits through the list are written back at once.
    virtual IPDFContentObjectList *GetContentList() = 0;
    // Writes the list's current objects into the page's content stream.
    virtual bool GenerateContent() = 0;
    // Drops the XObject and shading entries of the page's resources that its
    // content no longer names (a shared dictionary is copied first).
    virtual bool DropUnusedResources() = 0;
    // Drops the page's thumbnail picture (/Thumb).
    virtual bool RemoveThumbnail() = 0;

    // Lays the content of `recognised` (a page of another document, its text
    // drawn invisibly) over this page: this page's content is kept, wrapped in
    // q/Q, and the recognised content follows as a form XObject mapped from
    // its box onto this page's crop box as displayed. Recognised characters
    // lying over characters the page already has are left out; nothing left
    // adds nothing. Page object, annotations and links stay as they are.
    virtual bool OverlayRecognisedPage(IPDFDocPage *recognised) = 0;
};

} // namespace nsVellum
