/*
 * Reads and edits image and form XObjects directly in their PDF dictionaries, with no copy of the
 * values in the C++ objects, so a getter sees any change made through another handle. Getters take
 * the thread's MuPDF context, lock the document and return a zero, default or null result when
 * there is no context. Setters lock through lockAlive, whose null context means the document can't
 * be edited. The four mask methods share two helpers, which differ only by the dictionary key and
 * by whether a single component is demanded.
 */
#include "EngineImage.h"

#include "core/EngineTypes.h"

#include <new>

namespace nsVellum::engine {

EngineImage *EngineImage::from(IPDFImage *image)
{
    return dynamic_cast<EngineImage *>(image);
}

uint64_t EngineImage::GetID()
{
    return objectNumber();
}

// Tells how the stream data is encoded, judged by its last filter. Filters are listed in decoding
// order, so the last one yields the samples: for [FlateDecode DCTDecode] the length is 2, entry 1
// is DCTDecode and the answer is PDFImageJPEG.
uint32_t EngineImage::GetImageStreamKind()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return PDFImageOther;
    auto guard = doc()->lock();
    pdf_obj *filter = pdf_dict_get(ctx, object(), PDF_NAME(Filter));
    if (pdf_is_array(ctx, filter))
        filter = pdf_array_get(ctx, filter, pdf_array_len(ctx, filter) - 1);
    // No filter at all counts as raw, as do the lossless general filters, because undoing them
    // gives plain samples.
    if (!filter || pdf_name_eq(ctx, filter, PDF_NAME(FlateDecode)) || pdf_name_eq(ctx, filter, PDF_NAME(LZWDecode))
        || pdf_name_eq(ctx, filter, PDF_NAME(RunLengthDecode)))
        return PDFImageRaw;
    if (pdf_name_eq(ctx, filter, PDF_NAME(DCTDecode)))
        return PDFImageJPEG;
    if (pdf_name_eq(ctx, filter, PDF_NAME(JPXDecode)))
        return PDFImageJPX;
    return PDFImageOther;
}

TPDFSize<uint32_t> EngineImage::GetImageSize()
{
    TPDFSize<uint32_t> size;
    fz_context *ctx = threadContext();
    if (!ctx)
        return size;
    auto guard = doc()->lock();
    // Clamped before the cast: a Width of -5 would otherwise turn into 4294967291.
    size.width = uint32_t(std::max(0, pdf_dict_get_int(ctx, object(), PDF_NAME(Width))));
    size.height = uint32_t(std::max(0, pdf_dict_get_int(ctx, object(), PDF_NAME(Height))));
    return size;
}

uint32_t EngineImage::GetBitPerComponent()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = doc()->lock();
    // A stencil mask has one bit a pixel by definition and may omit BitsPerComponent, so it is
    // answered before that key is read.
    if (pdf_dict_get_bool(ctx, object(), PDF_NAME(ImageMask)))
        return 1;
    return uint32_t(std::max(0, pdf_dict_get_int(ctx, object(), PDF_NAME(BitsPerComponent))));
}

uint32_t EngineImage::GetComponentCount()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = doc()->lock();
    if (pdf_dict_get_bool(ctx, object(), PDF_NAME(ImageMask)))
        return 1;
    pdf_obj *csobj = pdf_dict_get(ctx, object(), PDF_NAME(ColorSpace));
    // A JPX image may leave out its colour space; 0 then means unknown rather than an error.
    if (!csobj)
        return 0;
    int n = 0;
    fz_colorspace *cs = nullptr;
    // cs is assigned inside the guarded call and read after it, so fz_var keeps its value valid
    // when MuPDF leaves by a long jump. The drop below then runs on success and failure alike.
    fz_var(cs);
    if (!fzGuard(ctx, [&] {
            cs = pdf_load_colorspace(ctx, csobj);
            n = fz_colorspace_n(ctx, cs);
        }))
        n = 0;
    fz_drop_colorspace(ctx, cs);
    return uint32_t(n);
}

IPDFImage *EngineImage::newImageAt(pdf_obj *key)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = doc()->lock();
    pdf_obj *image = pdf_dict_get(ctx, object(), key);
    // A missing key ends here too, and so does a Mask given as an array of colour key ranges,
    // which is not an image. Both set InvalidOperation and return null.
    if (!pdf_is_stream(ctx, image)) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return new (std::nothrow) EngineImage(doc(), image);
}

// Points key at image, or removes the key when image is null. The lock is held for the whole
// method, so the checks and the write see the same document.
bool EngineImage::setImageAt(pdf_obj *key, IPDFImage *image, bool oneComponent)
{
    DocHandle::Locked locked = doc()->lockAlive();
    fz_context *ctx = locked.ctx;
    if (!ctx)
        return false;
    if (!image)
        return fzGuard(ctx, [&] { pdf_dict_del(ctx, object(), key); });
    EngineImage *other = from(image);
    // A mask must be an image of the same document, and not this image.
    if (!other || other->doc()->pdf() != doc()->pdf() || pdf_to_num(ctx, other->object()) == pdf_to_num(ctx, object())
        || !pdf_is_indirect(ctx, other->object())) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // GetComponentCount locks the document again while it is held here, so this relies on a lock
    // that one thread can take twice. A gray image or stencil mask gives 1 and passes; RGB gives 3
    // and an image without a colour space gives 0, and both are refused.
    if (oneComponent && other->GetComponentCount() != 1) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    pdf_obj *value = other->object();
    return fzGuard(ctx, [&] { pdf_dict_put(ctx, object(), key, value); });
}

IPDFImage *EngineImage::GetMask() { return newImageAt(PDF_NAME(Mask)); }
bool EngineImage::SetMask(IPDFImage *mask) { return setImageAt(PDF_NAME(Mask), mask, false); }
IPDFImage *EngineImage::GetSoftMask() { return newImageAt(PDF_NAME(SMask)); }
bool EngineImage::SetSoftMask(IPDFImage *softMask) { return setImageAt(PDF_NAME(SMask), softMask, true); }

uint64_t EngineForm::GetID()
{
    return objectNumber();
}

PDFRectF EngineForm::GetBox()
{
    PDFRectF box;
    fz_context *ctx = threadContext();
    if (!ctx)
        return box;
    auto guard = doc()->lock();
    fz_rect r = fz_empty_rect;
    // On a failed read the default PDFRectF is returned, not the empty rectangle r starts with.
    if (!fzGuard(ctx, [&] { r = pdf_dict_get_rect(ctx, object(), PDF_NAME(BBox)); }))
        return box;
    return fromFzRect(r);
}

bool EngineForm::SetBox(const PDFRectF &box)
{
    DocHandle::Locked locked = doc()->lockAlive();
    // locked lives until the return is done, so the rectangle is written under the lock; with a
    // null context setRect is not reached.
    return locked.ctx && m_object.setRect(PDF_NAME(BBox), toFzRect(box));
}

TPDFMatrix<float> EngineForm::GetMatrix()
{
    TPDFMatrix<float> m;
    fz_context *ctx = threadContext();
    if (!ctx)
        return m;
    auto guard = doc()->lock();
    // Identity is also what a form without a Matrix entry has in PDF.
    fz_matrix f = fz_identity;
    if (!fzGuard(ctx, [&] { f = pdf_dict_get_matrix(ctx, object(), PDF_NAME(Matrix)); }))
        return m;
    return fromFzMatrix(f);
}

bool EngineForm::SetMatrix(const TPDFMatrix<float> &m)
{
    DocHandle::Locked locked = doc()->lockAlive();
    fz_context *ctx = locked.ctx;
    const fz_matrix f = toFzMatrix(m);
    return ctx && fzGuard(ctx, [&] { pdf_dict_put_matrix(ctx, object(), PDF_NAME(Matrix), f); });
}

} // namespace nsVellum::engine
