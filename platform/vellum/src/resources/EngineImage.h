/*
 * Declares the handles through which callers reach image and form XObjects. Each combines a public
 * interface with ResourceObject, which holds the document handle and the PDF object, so neither
 * class adds a field of its own.
 */
#pragma once
// IPDFImage and IPDFForm over XObjects of a document.

#include "ResourceObject.h"

#include "vellum/Resources.h"

namespace nsVellum::engine {

class EngineImage final : public CPdfUnknown<IPDFImage>, public ResourceObject {
public:
    // Keeps its own reference to the image stream object.
    EngineImage(DocHandlePtr doc, pdf_obj *image) : ResourceObject(std::move(doc), image) {}
    // Null when image is null or comes from another implementation of IPDFImage; callers must test
    // the result before using it.
    static EngineImage *from(IPDFImage *image);

    uint64_t GetID() override;
    uint32_t GetImageStreamKind() override;
    TPDFSize<uint32_t> GetImageSize() override;
    uint32_t GetBitPerComponent() override;
    uint32_t GetComponentCount() override;
    IPDFImage *GetMask() override;
    bool SetMask(IPDFImage *mask) override;
    IPDFImage *GetSoftMask() override;
    bool SetSoftMask(IPDFImage *softMask) override;

private:
    // Private, so an instance can't be placed on the stack or deleted directly by its users.
    ~EngineImage() override = default;
    // Gives a new handle on the image stored under key, with a null result when that entry is not
    // a stream.
    IPDFImage *newImageAt(pdf_obj *key);
    // With oneComponent set, an image whose component count is not exactly 1 is refused with
    // InvalidArgument and the old entry stays.
    bool setImageAt(pdf_obj *key, IPDFImage *image, bool oneComponent);
};

class EngineForm final : public CPdfUnknown<IPDFForm>, public ResourceObject {
public:
    EngineForm(DocHandlePtr doc, pdf_obj *form) : ResourceObject(std::move(doc), form) {}

    uint64_t GetID() override;
    PDFRectF GetBox() override;
    bool SetBox(const PDFRectF &box) override;
    TPDFMatrix<float> GetMatrix() override;
    bool SetMatrix(const TPDFMatrix<float> &matrix) override;
    IPDFContentObjectList *GetContentList() override;
    bool GenerateContent() override;
    bool ParseContent() override;
    IPDFForm *Copy() override;
    bool DropUnusedResources() override;

private:
    ~EngineForm() override = default;
};

} // namespace nsVellum::engine
