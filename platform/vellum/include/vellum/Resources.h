#pragma once
// Document-level resources: image and form XObjects, the document's image
// and font collections, and the creation of actions and file specifications.

#include "Export.h"
#include "Font.h"
#include "Object.h"
#include "Stream.h"
#include "Types.h"

#include <cstdint>

namespace nsVellum {

class IPDFContentObjectList;
class IPDFDocument;
class IPDFAction;
class IPDFFileSpecification;
class IPDFWideString;

// Kinds of image data: given to IPDFImageResources::AddImage and answered by
// IPDFImage::GetImageStreamKind.
enum PDFImageKind : uint32_t {
    PDFImageRaw = 0,    // 8-bit samples, row by row, no padding
    PDFImageJPEG = 1,   // a JPEG file (DCTDecode)
    PDFImageJPX = 2,    // JPEG 2000 (JPXDecode)
    PDFImageOther = 3,  // any other filter
};

// Colour spaces of added images: samples per pixel.
enum PDFImageColorSpace : int32_t {
    PDFImageGray = 1,
    PDFImageRGB = 2,
    // A stencil mask from one byte a pixel: non-zero where it paints.
    PDFImageStencil = 3,
};

// An image XObject.
class IPDFImage : public IPDFObject {
public:
    virtual uint32_t GetImageStreamKind() = 0;
    // Width and height in pixels.
    virtual TPDFSize<uint32_t> GetImageSize() = 0;
    virtual uint32_t GetBitPerComponent() = 0;
    // Samples per pixel of the image's colour space (0 when unknown).
    virtual uint32_t GetComponentCount() = 0;
    // Mask and soft mask (new references); null when the image has none.
    virtual IPDFImage *GetMask() = 0;
    virtual bool SetMask(IPDFImage *mask) = 0;
    virtual IPDFImage *GetSoftMask() = 0;
    // The soft mask must be a one-component image; null removes it.
    virtual bool SetSoftMask(IPDFImage *softMask) = 0;
};

// A form XObject.
class IPDFForm : public IPDFObject {
public:
    virtual PDFRectF GetBox() = 0;
    virtual bool SetBox(const PDFRectF &box) = 0;
    virtual TPDFMatrix<float> GetMatrix() = 0;
    virtual bool SetMatrix(const TPDFMatrix<float> &matrix) = 0;
    // The form's content objects (vellum/Content.h), in the form's space.
    virtual IPDFContentObjectList *GetContentList() = 0;
    virtual bool GenerateContent() = 0;
    // Reads the content stream anew.
    virtual bool ParseContent() = 0;
    // A new form XObject of the document with this one's dictionary, stream
    // and a copy of its resources, for a placement to change on its own.
    virtual IPDFForm *Copy() = 0;
    virtual bool DropUnusedResources() = 0;
};

// The document's images: those its pages show (page, form and annotation
// appearance resources) followed by those added through this object.
class IPDFImageResources : public IPDFUnknown {
public:
    // A new image XObject from data read from the start of the stream. kind:
    // PDFImageRaw (width x height x samples-per-pixel bytes, 8 bits each) or
    // PDFImageJPEG (the JPEG's own header decides the pixel size; the given
    // width and height are only checked against raw data). colorSpace:
    // PDFImageGray or PDFImageRGB. Null on bad data.
    virtual IPDFImage *AddImage(uint32_t kind, int32_t colorSpace, IPDFStream *data, uint32_t width,
                                uint32_t height) = 0;
    virtual int32_t GetCount() = 0;
    virtual IPDFImage *GetImage(int32_t index) = 0;
    // Forgets an added image that nothing in the document uses; false for an
    // image in use.
    virtual bool RemoveAt(int32_t index) = 0;
};

class IPDFColor;

// Text alignments of a default style (PDF's quadding numbers).
enum PDFTextAlign : uint32_t {
    PDFAlignLeft = 0,
    PDFAlignCenter = 1,
    PDFAlignRight = 2,
    PDFAlignJustify = 3,
};

// A parser and writer of the default-style string of free text (the CSS-like
// DS entry: "font: bold 12pt Helvetica; text-align:left; color:#FF0000").
// Strings are UTF-32. Declarations it does not know are kept and written back.
class IPDFAPDefaultStyleUtility : public IPDFUnknown {
public:
    // Replaces the fields by those of the string. False for a malformed
    // string (fields then stay as they were); missing fields get defaults:
    // no font name, 12 points, black, left, neither bold nor italic.
    virtual bool Load(const uint32_t *style, size_t length) = 0;
    // The fields written as a default-style string.
    virtual IPDFWideString *GetData() = 0;
    // Null when no font name was given.
    virtual IPDFWideString *GetFontName() = 0;
    virtual void SetFontName(const uint32_t *name, size_t length) = 0;
    virtual float GetFontSize() = 0;
    // Sizes that are not positive are ignored.
    virtual void SetFontSize(float size) = 0;
    // A new device RGB colour.
    virtual IPDFColor *GetFontColor() = 0;
    // Gray, RGB and CMYK colours are taken as they are, others converted to
    // RGB by their space; null is ignored.
    virtual void SetFontColor(IPDFColor *color) = 0;
    virtual uint32_t GetAlign() = 0;
    virtual void SetAlign(uint32_t align) = 0;
    virtual bool IsBold() = 0;
    virtual void SetBold(bool bold) = 0;
    virtual bool IsItalic() = 0;
    virtual void SetItalic(bool italic) = 0;
};

class IPDFReviewFactory;

class IPDFDocResources : public IPDFUnknown {
public:
    // A new form XObject with that bounding box and no content.
    virtual IPDFForm *AddForm(const PDFRectF &box) = 0;
    // A new file specification, not yet attached anywhere.
    virtual IPDFFileSpecification *CreateFileAttachment() = 0;
    // A new action of that kind (the kinds of CreatePdfAction).
    virtual IPDFAction *CreateAction(uint32_t kind) = 0;
    // The document's font and image collections (new references).
    virtual IPDFFontResources *GetFontResources() = 0;
    virtual IPDFImageResources *GetImageResources() = 0;
    // A new default-style parser, holding no document state.
    virtual IPDFAPDefaultStyleUtility *GetAPDefaultStyleUtility() = 0;
    // The maker of replies and reviews (vellum/Annot.h).
    virtual IPDFReviewFactory *GetReviewFactory() = 0;
    // A new form of that box drawn from serialised decoration settings (a
    // watermark, background, header/footer or Bates number) as page 1 of 1;
    // null for data that is not such settings.
    virtual IPDFForm *CreateWatermark(const PDFRectF &box, IPDFStream *data);
    virtual IPDFForm *CreateBackground(const PDFRectF &box, IPDFStream *data);
    virtual IPDFForm *CreateHeaderFooter(const PDFRectF &box, IPDFStream *data);
    virtual IPDFForm *CreateBates(const PDFRectF &box, IPDFStream *data);
    // While held (holds count), the forms that new appearances replace are
    // let go of together when the last hold ends: redrawing many annotations
    // then searches for their uses once.
    virtual bool HoldFormRelease(bool hold) = 0;
};

// The resources of a document (one reference for the caller); null when no
// document is open.
VELLUM_EXPORT IPDFDocResources *GetPdfDocResources(IPDFDocument *document);

} // namespace nsVellum
