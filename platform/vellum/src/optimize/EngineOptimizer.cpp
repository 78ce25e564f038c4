/*
 * Shrinks an open PDF in three independent ways: it removes broken resource entries, deletes
 * objects that cannot be reached from the trailer, and resamples images that have more pixels than
 * their printed size needs. The public methods take the document's lock, check that it is open and
 * pass it to helpers that work directly on MuPDF objects. Image reduction goes page by page, but
 * first surveys the whole document for the largest placement of each image. That survey and the
 * set of images already handled are kept until the document's generation changes.
 */
#include "EngineOptimizer.h"

#include "ImageCodec.h"

#include "core/EngineContext.h"
#include "document/EngineDocument.h"
#include "render/DrawAccess.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <mutex>
#include <vector>

namespace nsVellum::engine {
namespace {

// ---- invalid resources ----

bool validResource(fz_context *ctx, pdf_obj *category, pdf_obj *value)
{
    // An indirect reference to an object that does not exist resolves to null and so counts as
    // invalid.
    pdf_obj *v = pdf_resolve_indirect(ctx, value);
    if (!v || pdf_is_null(ctx, v))
        return false;
    // Asks value and not v: MuPDF recognises a stream by its object number, which the resolved
    // dictionary no longer shows.
    if (pdf_name_eq(ctx, category, PDF_NAME(XObject)))
        return pdf_is_stream(ctx, value);
    if (pdf_name_eq(ctx, category, PDF_NAME(Font)) || pdf_name_eq(ctx, category, PDF_NAME(ExtGState)))
        return pdf_is_dict(ctx, v);
    if (pdf_name_eq(ctx, category, PDF_NAME(Pattern)) || pdf_name_eq(ctx, category, PDF_NAME(Shading)))
        return pdf_is_dict(ctx, v);
    if (pdf_name_eq(ctx, category, PDF_NAME(ColorSpace)))
        return pdf_is_name(ctx, v) || pdf_is_array(ctx, v);
    // For the remaining category, Properties, a value that is not null is enough.
    return true;
}

// Cleans one resource dictionary and those of the form XObjects it holds.
void cleanResources(fz_context *ctx, pdf_obj *res, std::vector<char> &seen)
{
    static pdf_obj *const categories[] = {PDF_NAME(Font),    PDF_NAME(XObject), PDF_NAME(ExtGState),
                                          PDF_NAME(ColorSpace), PDF_NAME(Pattern), PDF_NAME(Shading),
                                          PDF_NAME(Properties)};
    if (!pdf_is_dict(ctx, res))
        return;
    // Only indirect dictionaries have a number to mark. Pages often share one, and it then needs
    // cleaning once. A direct dictionary gives 0 and is walked each time.
    if (const int num = pdf_to_num(ctx, res); num > 0 && num < int(seen.size())) {
        if (seen[num])
            return;
        seen[num] = 1;
    }
    for (pdf_obj *category : categories) {
        pdf_obj *dict = pdf_dict_get(ctx, res, category);
        if (!dict)
            continue;
        if (!pdf_is_dict(ctx, dict)) {
            pdf_dict_del(ctx, res, category);
            continue;
        }
        // Runs backwards because a deletion only disturbs positions from i upwards, and those have
        // been visited.
        for (int i = pdf_dict_len(ctx, dict) - 1; i >= 0; --i) {
            pdf_obj *value = pdf_dict_get_val(ctx, dict, i);
            if (!validResource(ctx, category, value)) {
                pdf_dict_del(ctx, dict, pdf_dict_get_key(ctx, dict, i));
                continue;
            }
            pdf_obj *xobj = pdf_resolve_indirect(ctx, value);
            if (pdf_name_eq(ctx, category, PDF_NAME(XObject)) &&
                pdf_name_eq(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Subtype)), PDF_NAME(Form))) {
                const int num = pdf_to_num(ctx, value);
                // The form is marked before its resources are entered, so a form that lists
                // itself, directly or through others, ends the recursion.
                if (num > 0 && num < int(seen.size())) {
                    if (seen[num])
                        continue;
                    seen[num] = 1;
                }
                cleanResources(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Resources)), seen);
            }
        }
    }
}

bool removeInvalidResources(fz_context *ctx, pdf_document *doc, IPDFProgress *progress)
{
    // Created outside fz_try and shared by all pages: a longjmp out of the block cannot skip its
    // destructor, and resources seen on one page are not cleaned again on the next.
    std::vector<char> seen(size_t(pdf_xref_len(ctx, doc)), 0);
    fz_try(ctx)
    {
        const int pages = pdf_count_pages(ctx, doc);
        if (progress)
            progress->SetRange(0, float(pages));
        for (int i = 0; i < pages; ++i) {
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
            // Resources may sit on a parent node of the page tree, so the lookup has to follow
            // inheritance.
            cleanResources(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)), seen);
            if (progress)
                progress->SetPos(float(i + 1));
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    return true;
}

// ---- unused objects ----

void markReachable(fz_context *ctx, pdf_obj *start, std::vector<char> &reached, std::vector<pdf_obj *> &work)
{
    // Uses an explicit stack instead of recursion, so deeply nested objects cannot exhaust the
    // call stack. The pointers on it are borrowed from the document.
    work.assign(1, start);
    while (!work.empty()) {
        pdf_obj *obj = work.back();
        work.pop_back();
        if (pdf_is_indirect(ctx, obj)) {
            const int num = pdf_to_num(ctx, obj);
            // Marking by object number ends loops such as a page's Parent and its parent's Kids,
            // because a loop in a PDF has to pass through an indirect reference.
            if (num <= 0 || num >= int(reached.size()) || reached[num])
                continue;
            reached[num] = 1;
            obj = pdf_resolve_indirect(ctx, obj);
        }
        if (pdf_is_dict(ctx, obj)) {
            for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i)
                work.push_back(pdf_dict_get_val(ctx, obj, i));
        } else if (pdf_is_array(ctx, obj)) {
            for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
                work.push_back(pdf_array_get(ctx, obj, i));
        }
    }
}

// Mark and sweep: what the trailer leads to is marked, and the rest of the cross-reference table
// is deleted. Both vectors are declared outside fz_try, so an error does not skip their
// destructors.
bool removeUnused(fz_context *ctx, pdf_document *doc)
{
    const int len = pdf_xref_len(ctx, doc);
    std::vector<char> reached(size_t(len), 0);
    std::vector<pdf_obj *> work;
    fz_try(ctx)
    {
        markReachable(ctx, pdf_trailer(ctx, doc), reached, work);
        // Starts at 1 because object 0 is the head of the free list.
        for (int num = 1; num < len; ++num) {
            if (reached[num])
                continue;
            pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
            // Entries that are unset or already free have nothing to delete.
            if (!entry || entry->type == 0 || entry->type == 'f')
                continue;
            // Object and cross-reference streams hold other objects.
            pdf_obj *obj = pdf_load_object(ctx, doc, num);
            pdf_obj *type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
            // Decided before obj is dropped, since type is borrowed from it.
            const bool container = pdf_name_eq(ctx, type, PDF_NAME(ObjStm)) || pdf_name_eq(ctx, type, PDF_NAME(XRef));
            pdf_drop_obj(ctx, obj);
            if (!container)
                pdf_delete_object(ctx, doc, num);
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    return true;
}

// ---- image reduction ----

// The largest size (points) at which each image is placed on a page.
using Placement = EngineOptimizer::Placement;

// base must stay the first member: MuPDF hands the callbacks an fz_device pointer, and
// recordPlacement casts it back to this struct.
struct PlacementDevice {
    fz_device base;
    std::map<fz_image *, Placement> *placements;
};

void recordPlacement(fz_device *dev, fz_image *image, fz_matrix ctm)
{
    auto *d = reinterpret_cast<PlacementDevice *>(dev);
    Placement &p = (*d->placements)[image];
    // MuPDF draws an image as a unit square mapped by ctm, so the lengths of its two edge vectors
    // are the drawn size, rotation included. With a=0, b=200, c=-100, d=0 the image is 200 points
    // wide and 100 high. Each axis keeps its own maximum.
    p.width = std::max(p.width, std::hypot(ctm.a, ctm.b));
    p.height = std::max(p.height, std::hypot(ctm.c, ctm.d));
}

void placeImage(fz_context *, fz_device *dev, fz_image *image, fz_matrix ctm, float, fz_color_params)
{
    recordPlacement(dev, image, ctm);
}

void placeImageMask(fz_context *, fz_device *dev, fz_image *image, fz_matrix ctm, fz_colorspace *, const float *,
                    float, fz_color_params)
{
    recordPlacement(dev, image, ctm);
}

void clipImageMask(fz_context *, fz_device *dev, fz_image *image, fz_matrix ctm, fz_rect)
{
    recordPlacement(dev, image, ctm);
}

// Has no destructor that releases these references; forPageImages drops both after use.
struct PageImage {
    pdf_obj *obj = nullptr;   // kept
    fz_image *image = nullptr; // kept; the interpreter finds the same one in the store
};

// Returns null on failure without reporting it, so that one damaged image does not stop the work
// on its page.
fz_image *loadImage(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
{
    fz_image *image = nullptr;
    fz_var(image);
    fz_try(ctx) image = pdf_load_image(ctx, doc, obj);
    fz_catch(ctx) return nullptr;
    return image;
}

void collectImages(fz_context *ctx, pdf_document *doc, pdf_obj *res, std::vector<PageImage> &images,
                   std::vector<char> &seen)
{
    pdf_obj *xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i) {
        pdf_obj *ref = pdf_dict_get_val(ctx, xobjects, i);
        const int num = pdf_to_num(ctx, ref);
        // Skips direct objects, objects met before on this page and entries that are not streams.
        // Marking before the recursive call below also stops forms that contain each other.
        if (num <= 0 || num >= int(seen.size()) || seen[num] || !pdf_is_stream(ctx, ref))
            continue;
        seen[num] = 1;
        pdf_obj *subtype = pdf_dict_get(ctx, ref, PDF_NAME(Subtype));
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Form))) {
            collectImages(ctx, doc, pdf_dict_get(ctx, ref, PDF_NAME(Resources)), images, seen);
        } else if (pdf_name_eq(ctx, subtype, PDF_NAME(Image))) {
            PageImage pi;
            pi.image = loadImage(ctx, doc, ref);
            if (!pi.image)
                continue;
            pi.obj = pdf_keep_obj(ctx, ref);
            images.push_back(pi);
        }
    }
}

// Result of encode: the stream data with the dictionary values that describe it. Empty bytes mean
// that encoding failed.
struct Reduction {
    int width = 0;
    int height = 0;
    int components = 0;
    int bitsPerComponent = 8;
    const char *filter = nullptr; // "DCTDecode" or "FlateDecode"
    std::vector<uint8_t> bytes;
};

// Decodes the image into 8-bit samples without alpha; false when its
// colour space is not grey, RGB or CMYK.
bool decodeImage(fz_context *ctx, fz_image *image, Samples *out)
{
    fz_pixmap *pix = nullptr;
    fz_var(pix);
    // Without a matrix or a sub-area MuPDF decodes the whole image at full size.
    fz_try(ctx) pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    fz_catch(ctx) return false;
    const int n = fz_pixmap_components(ctx, pix);
    // The component count alone is not enough: Lab also has three components, so it is ruled out
    // by its type.
    const bool usable = !fz_pixmap_alpha(ctx, pix) && (n == 1 || n == 3 || n == 4) &&
                        fz_pixmap_colorspace(ctx, pix) &&
                        fz_colorspace_type(ctx, fz_pixmap_colorspace(ctx, pix)) != FZ_COLORSPACE_LAB;
    if (usable) {
        out->width = fz_pixmap_width(ctx, pix);
        out->height = fz_pixmap_height(ctx, pix);
        out->components = n;
        out->data.resize(size_t(out->width) * out->height * n);
        const unsigned char *s = fz_pixmap_samples(ctx, pix);
        const size_t stride = fz_pixmap_stride(ctx, pix);
        // Rows are copied one at a time because a pixmap's stride may be larger than width times
        // components, while Samples is tightly packed.
        for (int y = 0; y < out->height; ++y)
            std::copy_n(s + y * stride, size_t(out->width) * n, out->data.data() + size_t(y) * out->width * n);
    }
    fz_drop_pixmap(ctx, pix);
    return usable;
}

// Returns an empty vector on failure, which encoded() later recognises.
std::vector<uint8_t> deflate(fz_context *ctx, const uint8_t *data, size_t size)
{
    size_t compressedSize = 0;
    unsigned char *compressed = nullptr;
    fz_var(compressed);
    fz_try(ctx) compressed = fz_new_deflated_data(ctx, &compressedSize, data, size, FZ_DEFLATE_BEST);
    fz_catch(ctx) return {};
    std::vector<uint8_t> out(compressed, compressed + compressedSize);
    fz_free(ctx, compressed);
    return out;
}

Reduction encode(fz_context *ctx, const Samples &samples, const EngineOptimizer::ImageParam &param, bool mono)
{
    Reduction r;
    r.width = samples.width;
    r.height = samples.height;
    r.components = samples.components;
    // One bit per sample is used only when the source image had one bit as well. Other images set
    // to EncodeBilevel fall through to 8-bit Flate.
    if (mono && samples.components == 1 && param.encodeMode == IPDFOptimizer::EncodeBilevel) {
        const std::vector<uint8_t> bits = packBilevel(samples);
        r.bitsPerComponent = 1;
        r.filter = "FlateDecode";
        r.bytes = deflate(ctx, bits.data(), bits.size());
        return r;
    }
    // CMYK samples do not go to JPEG, and a JPEG encoder that returns nothing is no error either:
    // both cases end in the Flate code below.
    if (param.encodeMode == IPDFOptimizer::EncodeJpeg && samples.components != 4) {
        r.bytes = encodeJpeg(samples, param.imageQuality == IPDFOptimizer::QualityLow ? 40 : 75);
        if (!r.bytes.empty()) {
            r.filter = "DCTDecode";
            return r;
        }
    }
    r.filter = "FlateDecode";
    r.bytes = deflate(ctx, samples.data.data(), samples.data.size());
    return r;
}

bool encoded(const Reduction &r) { return !r.bytes.empty(); }

// Writes the reduced samples into the image object. The samples are in the
// image's own colour space (images whose decoding changes the space are left
// alone), so that space stays; only an image without one gets the device
// space of its component count. The old image leaves MuPDF's store, so that
// nothing draws its former samples again.
bool writeImage(fz_context *ctx, pdf_document *doc, pdf_obj *obj, const Reduction &r)
{
    pdf_obj *cs = r.components == 1 ? PDF_NAME(DeviceGray) : r.components == 3 ? PDF_NAME(DeviceRGB)
                                                                                : PDF_NAME(DeviceCMYK);
    const bool keepSpace = pdf_dict_get(ctx, obj, PDF_NAME(ColorSpace)) != nullptr;
    fz_buffer *buf = nullptr;
    fz_var(buf);
    fz_try(ctx)
    {
        buf = fz_new_buffer_from_copied_data(ctx, r.bytes.data(), r.bytes.size());
        pdf_dict_put_int(ctx, obj, PDF_NAME(Width), r.width);
        pdf_dict_put_int(ctx, obj, PDF_NAME(Height), r.height);
        pdf_dict_put_int(ctx, obj, PDF_NAME(BitsPerComponent), r.bitsPerComponent);
        if (!keepSpace)
            pdf_dict_put(ctx, obj, PDF_NAME(ColorSpace), cs);
        pdf_dict_put_drop(ctx, obj, PDF_NAME(Filter), pdf_new_name(ctx, r.filter));
        // Both entries describe the old data. DecodeParms belongs to the replaced filter, and the
        // Decode mapping was applied when the samples were decoded, so keeping it would apply it
        // twice.
        pdf_dict_del(ctx, obj, PDF_NAME(DecodeParms));
        pdf_dict_del(ctx, obj, PDF_NAME(Decode));
        // The final 1 says that the bytes are already compressed, so the Filter set above stays
        // and MuPDF does not treat them as raw samples.
        pdf_update_stream(ctx, doc, obj, buf, 1);
        pdf_remove_item(ctx, fz_drop_image_imp, obj);
    }
    fz_always(ctx) fz_drop_buffer(ctx, buf);
    fz_catch(ctx) return false;
    return true;
}

// ReduceImagesSize fills this by position, so the order of the fields matters.
struct ReduceSettings {
    EngineOptimizer::ImageParam color, gray, mono;
    bool mustReduce = false;
};

// Target size of an image placed at `placement`, or false when it stays.
bool targetSize(const Placement &placement, int width, int height, const EngineOptimizer::ImageParam &param,
                bool mustReduce, int *tw, int *th)
{
    if (!param.downSample || param.ppiX <= 0 || param.ppiY <= 0 || placement.width <= 0 || placement.height <= 0)
        return false;
    // A point is 1/72 inch: 1200 pixels across 144 points, or 2 inches, are 600 ppi.
    const double ppiX = width / (placement.width / 72.0);
    const double ppiY = height / (placement.height / 72.0);
    // Without mustReduce an image may exceed the wanted resolution by half before it is touched.
    // At 150 ppi the limit is 225, so an image at 200 stays and one at 600 is reduced, to 300
    // pixels for a width of 2 inches.
    const double factor = mustReduce ? 1.0 : 1.5;
    // One axis over its limit is enough to go on.
    if (ppiX <= param.ppiX * factor && ppiY <= param.ppiY * factor)
        return false;
    *tw = std::clamp(int(std::lround(placement.width / 72.0 * double(param.ppiX))), 1, width);
    *th = std::clamp(int(std::lround(placement.height / 72.0 * double(param.ppiY))), 1, height);
    // The clamps keep each side between 1 and its present size, so nothing is enlarged. When
    // neither side shrinks there is nothing to do.
    return *tw < width || *th < height;
}

// Reduces one image, and its soft mask if it has one, to the resolution wanted at this placement.
// Each check that fails returns before the image object is written, so the image then keeps its
// samples.
void reduceOne(fz_context *ctx, pdf_document *doc, const PageImage &pi, const Placement &placement,
               const ReduceSettings &settings)
{
    pdf_obj *obj = pi.obj;
    // Stencil masks and colour-key masks depend on the exact samples.
    if (pdf_dict_get_bool(ctx, obj, PDF_NAME(ImageMask)) || pdf_is_array(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Mask))))
        return;
    // Decoding an indexed image expands its palette, and separation or
    // DeviceN samples are colorant amounts, not grey or RGB: such images
    // could not keep their colour space and are left as they are.
    fz_colorspace *space = pi.image->colorspace;
    if (space && (fz_colorspace_is_indexed(ctx, space) || fz_colorspace_is_device_n(ctx, space) ||
                  fz_colorspace_type(ctx, space) == FZ_COLORSPACE_SEPARATION))
        return;
    // Read from the dictionary because decoding turns 1-bit images into 8-bit samples, after which
    // they look like any grey image.
    const bool mono = pdf_dict_get_int(ctx, obj, PDF_NAME(BitsPerComponent)) == 1;
    Samples samples;
    if (!decodeImage(ctx, pi.image, &samples))
        return;
    const EngineOptimizer::ImageParam &param = mono ? settings.mono : samples.components == 1 ? settings.gray
                                                                                             : settings.color;
    int tw = 0, th = 0;
    if (!targetSize(placement, samples.width, samples.height, param, settings.mustReduce, &tw, &th))
        return;
    // Encoded before anything is written, so a failure here leaves both the image and its mask as
    // they were.
    const Reduction r = encode(ctx, reduceSamples(samples, tw, th), param, mono);
    if (!encoded(r))
        return;
    // A soft mask must keep the size of its image.
    pdf_obj *smask = pdf_dict_get(ctx, obj, PDF_NAME(SMask));
    // The mask is resampled to the same tw by th and written first. If it cannot be decoded,
    // encoded or written, the image is not written either. It is coded with Flate whatever mode
    // the image itself uses.
    if (pdf_is_stream(ctx, smask)) {
        fz_image *maskImage = loadImage(ctx, doc, smask);
        Samples mask;
        const bool ok = maskImage && decodeImage(ctx, maskImage, &mask) && mask.components == 1;
        fz_drop_image(ctx, maskImage);
        if (!ok)
            return;
        EngineOptimizer::ImageParam lossless;
        lossless.encodeMode = IPDFOptimizer::EncodeFlate;
        const Reduction m = encode(ctx, reduceSamples(mask, tw, th), lossless, false);
        if (!encoded(m) || !writeImage(ctx, doc, smask, m))
            return;
    }
    writeImage(ctx, doc, obj, r);
}

// Loads the page, its images and where they are placed; C state only.
pdf_page *surveyPage(fz_context *ctx, pdf_document *doc, int pageIndex, std::vector<PageImage> *images,
                     std::vector<char> *seen, std::map<fz_image *, Placement> *placements)
{
    pdf_page *page = nullptr;
    fz_device *dev = nullptr;
    fz_var(page);
    fz_var(dev);
    fz_try(ctx)
    {
        page = pdf_load_page(ctx, doc, pageIndex);
        seen->assign(size_t(pdf_xref_len(ctx, doc)), 0);
        // Loading the images before the page runs puts them into MuPDF's store, so the device
        // later sees the same fz_image pointers, which are the keys that link images to
        // placements.
        collectImages(ctx, doc, pdf_page_resources(ctx, page), *images, *seen);
        PlacementDevice *pd = fz_new_derived_device(ctx, PlacementDevice);
        pd->placements = placements;
        pd->base.fill_image = placeImage;
        pd->base.fill_image_mask = placeImageMask;
        pd->base.clip_image_mask = clipImageMask;
        dev = &pd->base;
        // Identity: MuPDF's page space is in points.
        pdf_run_page_contents(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) fz_drop_device(ctx, dev);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        if (page)
            fz_drop_page(ctx, &page->super);
        // Images collected before the error stay in *images, with their references, for the caller
        // to drop.
        return nullptr;
    }
    return page;
}

// Calls f(image, its largest placement on the page) for the images of one
// page; false when the page cannot be read.
template <class F>
bool forPageImages(fz_context *ctx, pdf_document *doc, int pageIndex, F f)
{
    std::vector<PageImage> images;
    std::vector<char> seen;
    std::map<fz_image *, Placement> placements;
    pdf_page *page = surveyPage(ctx, doc, pageIndex, &images, &seen, &placements);
    if (page) {
        for (const PageImage &pi : images) {
            auto found = placements.find(pi.image);
            // An image that is listed in the resources but was not drawn has no placement and is
            // passed over.
            if (found != placements.end())
                f(pi, found->second);
        }
        fz_drop_page(ctx, &page->super);
    }
    // Runs for a failed page too, because surveyPage may have collected images before it failed.
    for (const PageImage &pi : images) {
        fz_drop_image(ctx, pi.image);
        pdf_drop_obj(ctx, pi.obj);
    }
    return page != nullptr;
}

} // namespace

// Records the largest placement of each image in the document. An image 100 points wide on one
// page and 300 on another is stored with 300. A failed page count gives an empty map, and
// reduceImages then uses the size found on the page itself.
void EngineOptimizer::surveyDocument(fz_context *ctx, pdf_document *doc)
{
    // Every page, so that an image shared between pages is reduced to the
    // largest size at which any of them shows it.
    m_largest.clear();
    m_reduced.clear();
    int count = 0;
    fz_try(ctx) count = pdf_count_pages(ctx, doc);
    fz_catch(ctx) count = 0;
    for (int i = 0; i < count; ++i)
        forPageImages(ctx, doc, i, [&](const PageImage &pi, const Placement &placed) {
            // Keyed by object number, since the fz_image pointers are released after each page.
            Placement &p = m_largest[pdf_to_num(ctx, pi.obj)];
            p.width = std::max(p.width, placed.width);
            p.height = std::max(p.height, placed.height);
        });
    m_surveyed = m_document->generation();
}

namespace {

bool reduceImages(fz_context *ctx, pdf_document *doc, int pageIndex, const ReduceSettings &settings,
                  const std::map<int, Placement> &largest, std::set<int> *reduced)
{
    return forPageImages(ctx, doc, pageIndex, [&](const PageImage &pi, const Placement &placed) {
        // Each image once, to its largest placement in the document.
        const int num = pdf_to_num(ctx, pi.obj);
        // An image counts as handled even if reduceOne leaves it unchanged. Calls for other pages
        // pass over it until the next survey clears the set.
        if (!reduced->insert(num).second)
            return;
        const auto found = largest.find(num);
        reduceOne(ctx, doc, pi, found != largest.end() ? found->second : placed, settings);
    });
}

} // namespace

// Holds a reference on the document for the optimizer's whole life, so m_document is never null or
// released early.
EngineOptimizer::EngineOptimizer(EngineDocument *document) : m_document(document) { m_document->AddRef(); }

EngineOptimizer::~EngineOptimizer() { m_document->Release(); }

void EngineOptimizer::SetColorImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                                         int32_t imageQuality)
{
    // Only stored here; the values take effect with the next ReduceImagesSize. A downSample of 0,
    // or a ppi of 0 or less, leaves colour images alone.
    m_color = {downSample, ppiX, ppiY, encodeMode, imageQuality};
}

void EngineOptimizer::SetGrayImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                                        int32_t imageQuality)
{
    m_gray = {downSample, ppiX, ppiY, encodeMode, imageQuality};
}

void EngineOptimizer::SetMonoImageParam(int32_t downSample, int64_t ppiX, int64_t ppiY, int32_t encodeMode,
                                        int32_t imageQuality)
{
    // Applies to images that store one bit per component, not to everything that looks black and
    // white.
    m_mono = {downSample, ppiX, ppiY, encodeMode, imageQuality};
}

bool EngineOptimizer::RemoveInvalidResource(IPDFProgress *progress)
{
    fz_context *ctx = threadContext();
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());
    // Tested after taking the lock, so the document's state cannot change between the test and the
    // work.
    if (!ctx || !m_document->pdf()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    return removeInvalidResources(ctx, m_document->pdf(), progress);
}

bool EngineOptimizer::RemoveUnusedObjects()
{
    fz_context *ctx = threadContext();
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());
    if (!ctx || !m_document->pdf()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    return removeUnused(ctx, m_document->pdf());
}

bool EngineOptimizer::ReduceImagesSize(IPDFDocPage *page, bool mustReduce)
{
    EngineDocument *owner = nullptr;
    int objectNumber = 0;
    if (!pageLocation(page, &owner, &objectNumber))
        return false;
    // An object number has meaning only within its own document, so a page of another one is
    // refused.
    if (owner != m_document) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    fz_context *ctx = threadContext();
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());
    if (!ctx || !m_document->pdf()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    int index = -1;
    fz_var(index);
    // The page is found by its object number on each call, because its index shifts when pages are
    // inserted or removed.
    fz_try(ctx) index = m_document->pageIndexOfObject(ctx, objectNumber);
    fz_catch(ctx) index = -1;
    if (index < 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // Surveying means running every page, so it is repeated only when the document's generation
    // has moved on since the last survey.
    if (m_surveyed != m_document->generation())
        surveyDocument(ctx, m_document->pdf());
    ReduceSettings settings{m_color, m_gray, m_mono, mustReduce};
    return reduceImages(ctx, m_document->pdf(), index, settings, m_largest, &m_reduced);
}

} // namespace nsVellum::engine

extern "C" VELLUM_EXPORT nsVellum::IPDFOptimizer *CreatePdfOptimizer(nsVellum::IPDFDocument *document)
{
    using namespace nsVellum;
    engine::EngineDocument *doc = engine::EngineDocument::from(document);
    if (!doc) {
        // A null pointer and a document of another implementation get different error codes.
        engine::setLastError(document ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    return new engine::EngineOptimizer(doc);
}
