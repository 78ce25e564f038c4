/*
 * Reads and edits the boxes, rotation and user unit of a page, and computes the matrix that places
 * it on a display. A handle keeps just the page's object number; each call locks the document and
 * resolves the dictionary again, so a stale handle is noticed instead of used. The free functions
 * work on the raw dictionary in stored units, and the methods convert between those and points.
 * The display matrix is computed from a copied shape, so that step needs neither the document nor
 * its lock.
 */
#include "EngineDocPage.h"

#include "core/DictRead.h"
#include "core/EngineContext.h"
#include "form/EngineFieldControl.h"

#include <cmath>
#include <new>
#include <vector>

namespace nsVellum::engine {
namespace {

// Selects the dictionary key in boxName. The media and crop boxes also differ from the others in
// how they are inherited and how getBox normalises them.
enum Box { MediaBox, CropBox, BleedBox, TrimBox, ArtBox };

// US Letter: what readers assume for a page without a media box.
constexpr PDFRectF DefaultMediaBox = {0, 612, 0, 792};

pdf_obj *boxName(int which)
{
    switch (which) {
    case MediaBox:
        return PDF_NAME(MediaBox);
    case CropBox:
        return PDF_NAME(CropBox);
    case BleedBox:
        return PDF_NAME(BleedBox);
    case TrimBox:
        return PDF_NAME(TrimBox);
    default:
        return PDF_NAME(ArtBox);
    }
}

bool isFiniteBox(const PDFRectF &b)
{
    return std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.bottom) && std::isfinite(b.top);
}

PDFRectF ordered(PDFRectF b)
{
    if (b.left > b.right)
        std::swap(b.left, b.right);
    if (b.bottom > b.top)
        std::swap(b.bottom, b.top);
    return b;
}

// Reads a box as stored ([llx lly urx ury], order kept); answers false when
// the page has no usable entry. Media and crop boxes are inherited.
bool readBox(fz_context *ctx, pdf_obj *page, int which, PDFRectF *out)
{
    bool found = false;
    // MuPDF leaves a failed fz_try by a long jump; fz_var keeps locals changed inside the block
    // reliable after it.
    fz_var(found);
    fz_try(ctx)
    {
        pdf_obj *key = boxName(which);
        pdf_obj *arr = (which == MediaBox || which == CropBox) ? pdf_dict_get_inheritable(ctx, page, key)
                                                               : pdf_dict_get(ctx, page, key);
        if (pdf_is_array(ctx, arr) && pdf_array_len(ctx, arr) >= 4) {
            // A non-number would be read as 0 and give a plausible but wrong box, so one bad entry
            // rejects the whole array.
            bool numbers = true;
            for (int i = 0; i < 4; ++i)
                numbers = numbers && pdf_is_number(ctx, pdf_array_get(ctx, arr, i));
            if (numbers) {
                // The array runs left, bottom, right, top, but PDFRectF is initialised as left,
                // right, bottom, top; assigning by name avoids mixing the two.
                out->left = pdf_array_get_real(ctx, arr, 0);
                out->bottom = pdf_array_get_real(ctx, arr, 1);
                out->right = pdf_array_get_real(ctx, arr, 2);
                out->top = pdf_array_get_real(ctx, arr, 3);
                found = isFiniteBox(*out);
            }
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        found = false;
    }
    return found;
}

// Takes a box already in stored units. The array goes into the page's own dictionary, so it
// overrides an inherited box without touching other pages.
bool writeBox(fz_context *ctx, pdf_obj *page, int which, const PDFRectF &box)
{
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_obj *arr = pdf_dict_put_array(ctx, page, boxName(which), 4);
        pdf_array_push_real(ctx, arr, box.left);
        pdf_array_push_real(ctx, arr, box.bottom);
        pdf_array_push_real(ctx, arr, box.right);
        pdf_array_push_real(ctx, arr, box.top);
        ok = true;
    }
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

// The page's user unit (points per unit), 1 when absent or unusable.
float userUnitOf(fz_context *ctx, pdf_obj *page)
{
    const float unit = float(readReal(ctx, page, PDF_NAME(UserUnit), 1.0));
    // Infinity passes the test against 0, hence the separate finite check; NaN fails the first
    // comparison.
    return unit > 0 && std::isfinite(unit) ? unit : 1.0f;
}

// Scales the edges, not just the size, so the origin moves too: with unit 2, a box from 10 to 300
// becomes 20 to 600.
PDFRectF scaled(PDFRectF b, float unit)
{
    if (unit != 1.0f) {
        b.left *= unit;
        b.right *= unit;
        b.bottom *= unit;
        b.top *= unit;
    }
    return b;
}

// The negated comparisons make a NaN edge count as empty.
bool isEmptyBox(const PDFRectF &b) { return !(b.right > b.left) || !(b.top > b.bottom); }

// The media box as readers use it: ordered, and Letter when it is missing,
// empty or degenerate, as MuPDF does.
PDFRectF effectiveMediaBox(fz_context *ctx, pdf_obj *page)
{
    PDFRectF media;
    if (!readBox(ctx, page, MediaBox, &media))
        return DefaultMediaBox;
    // Ordering has to come before the empty test: a box stored as [612 792 0 0] is a valid page
    // with swapped corners, not an empty one.
    media = ordered(media);
    return isEmptyBox(media) ? DefaultMediaBox : media;
}

// The crop box as readers use it: its intersection with the media box; the
// media box when it is missing or the two do not overlap.
PDFRectF effectiveCropBoxIn(fz_context *ctx, pdf_obj *page, const PDFRectF &media)
{
    PDFRectF crop;
    if (!readBox(ctx, page, CropBox, &crop))
        return media;
    crop = ordered(crop);
    // With media 0 to 612 across, a crop from -10 to 300 shows 0 to 300. A crop from 700 to 800
    // gives left 700 and right 612, which is empty, so the media box is answered.
    const PDFRectF visible = {std::max(media.left, crop.left), std::min(media.right, crop.right),
                              std::max(media.bottom, crop.bottom), std::min(media.top, crop.top)};
    return isEmptyBox(visible) ? media : visible;
}

PDFRectF effectiveCropBox(fz_context *ctx, pdf_obj *page)
{
    return effectiveCropBoxIn(ctx, page, effectiveMediaBox(ctx, page));
}

bool writeInt(fz_context *ctx, pdf_obj *page, pdf_obj *key, int value)
{
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_dict_put_int(ctx, page, key, value);
        ok = true;
    }
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

// A usable page: a dictionary whose contents are streams (or absent).
bool checkPage(fz_context *ctx, pdf_obj *page)
{
    bool usable = false;
    fz_var(usable);
    fz_try(ctx)
    {
        if (pdf_is_dict(ctx, page)) {
            pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            // Stays true when there is no /Contents at all: a page without content is blank, not
            // damaged.
            usable = true;
            if (pdf_is_array(ctx, contents)) {
                const int n = pdf_array_len(ctx, contents);
                // Null parts are tolerated; the first part that is neither null nor a stream ends
                // the loop and makes the page unusable.
                for (int i = 0; i < n && usable; ++i) {
                    pdf_obj *part = pdf_array_get(ctx, contents, i);
                    usable = pdf_is_null(ctx, part) || pdf_is_stream(ctx, part);
                }
            } else if (contents) {
                usable = pdf_is_null(ctx, contents) || pdf_is_stream(ctx, contents);
            }
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        usable = false;
    }
    return usable;
}

// Adds only what is missing, so a second call changes nothing: a resource dictionary, and an empty
// content stream when there is no /Contents.
bool initializePage(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    bool ok = false;
    fz_buffer *empty = nullptr;
    fz_var(ok);
    fz_var(empty);
    fz_try(ctx)
    {
        // The lookup includes the ancestors because an empty dictionary put on the page would hide
        // the resources it inherits.
        if (!pdf_is_dict(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources))))
            pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 2);
        if (!pdf_dict_get(ctx, page, PDF_NAME(Contents))) {
            empty = fz_new_buffer(ctx, 1);
            // The dictionary takes over the new stream's reference, while the buffer keeps its
            // own, dropped in fz_always on success and failure alike.
            pdf_dict_put_drop(ctx, page, PDF_NAME(Contents), pdf_add_stream(ctx, doc, empty, nullptr, 0));
        }
        ok = true;
    }
    fz_always(ctx) fz_drop_buffer(ctx, empty);
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

} // namespace

// The object number is not checked here; an unusable one shows up when pageObject resolves it.
EngineDocPage *EngineDocPage::create(EngineDocument *document, int objectNumber)
{
    DocHandlePtr doc = DocHandle::of(document);
    if (!doc)
        return nullptr;
    auto *page = new (std::nothrow) EngineDocPage(std::move(doc), objectNumber);
    if (!page)
        setLastError(Result::OutOfMemory);
    return page;
}

// m_document is read from m_doc because the parameter has been moved from by then. This relies on
// m_doc being declared before m_document.
EngineDocPage::EngineDocPage(DocHandlePtr doc, int objectNumber)
    : m_doc(std::move(doc)), m_document(m_doc->engine()), m_objectNumber(objectNumber)
{
}

pdf_obj *EngineDocPage::pageObject(fz_context *ctx) const
{
    if (!isCurrent())
        return nullptr;
    pdf_document *doc = m_document->pdf();
    // Object 0 heads the xref's free list and can never be a page. The number is tested on each
    // call, against the xref as it is now.
    if (m_objectNumber <= 0 || m_objectNumber >= pdf_xref_len(ctx, doc))
        return nullptr;
    // Borrowed: the xref keeps the resolved object while the document lives.
    pdf_obj *ref = pdf_new_indirect(ctx, doc, m_objectNumber, 0);
    pdf_obj *obj = pdf_resolve_indirect(ctx, ref);
    pdf_drop_obj(ctx, ref);
    return obj;
}

// Takes no lock itself. An error during the lookup is answered as -1, the same as a page outside
// the tree.
int EngineDocPage::index(fz_context *ctx) const
{
    if (!isCurrent())
        return -1;
    int result = -1;
    fz_var(result);
    fz_try(ctx) result = m_document->pageIndexOfObject(ctx, m_objectNumber);
    fz_catch(ctx) result = -1;
    return result;
}

// Locks the document and resolves the page dictionary, or answers `failure`.
#define PAGE_LOCK_OR(failure)                                                                              \
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());                                      \
    fz_context *ctx = threadContext();                                                                     \
    pdf_obj *page = nullptr;                                                                               \
    fz_var(page);                                                                                          \
    if (ctx && isCurrent()) {                                                                              \
        fz_try(ctx) page = pageObject(ctx);                                                                \
        fz_catch(ctx) page = nullptr;                                                                      \
    }                                                                                                      \
    if (!page) {                                                                                           \
        setLastError(Result::InvalidOperation);                                                            \
        return failure;                                                                                    \
    }

// Does not use PAGE_LOCK_OR: a stale handle or a page that cannot be resolved is an answer here,
// true, and not an InvalidOperation error.
bool EngineDocPage::IsCorrupted()
{
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());
    fz_context *ctx = threadContext();
    if (!ctx || !isCurrent())
        return true;
    pdf_obj *page = nullptr;
    fz_var(page);
    fz_try(ctx) page = pageObject(ctx);
    fz_catch(ctx) page = nullptr;
    return !page || !checkPage(ctx, page);
}

bool EngineDocPage::Reload()
{
    // The macro declares guard, ctx and page in this scope, so the lock is held until the method
    // returns and page stays valid that long.
    PAGE_LOCK_OR(false)
    return pdf_is_dict(ctx, page);
}

bool EngineDocPage::Initialize()
{
    PAGE_LOCK_OR(false)
    return initializePage(ctx, m_document->pdf(), page);
}

// Boxes are answered in points: a page's user unit scales them, so that its
// size and the display matrix describe the page at its real size.
PDFRectF EngineDocPage::getBox(int which)
{
    PAGE_LOCK_OR(PDFRectF())
    const float unit = userUnitOf(ctx, page);
    if (which == MediaBox)
        return scaled(effectiveMediaBox(ctx, page), unit);
    if (which == CropBox)
        return scaled(effectiveCropBox(ctx, page), unit);
    // These three boxes are answered as stored, apart from the unit: their corners are not ordered
    // and they are not clipped to the media box. The fallback is not scaled here because
    // GetCropBox has already applied the unit.
    PDFRectF box;
    if (readBox(ctx, page, which, &box))
        return scaled(box, unit);
    // Bleed, trim and art boxes default to the crop box (the lock is recursive).
    return GetCropBox();
}

bool EngineDocPage::setBox(int which, const PDFRectF &box)
{
    // A media box without width or height would read back as Letter, so it is refused. Swapped
    // edges are accepted, since effectiveMediaBox orders them.
    if (!isFiniteBox(box) || (which == MediaBox && (box.left == box.right || box.bottom == box.top))) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The inverse of getBox's scaling: callers pass points, so with unit 2 a right edge of 1224 is
    // stored as 612.
    PAGE_LOCK_OR(false)
    return writeBox(ctx, page, which, scaled(box, 1.0f / userUnitOf(ctx, page)));
}

PDFRectF EngineDocPage::GetMediaBox() { return getBox(MediaBox); }
bool EngineDocPage::SetMediaBox(const PDFRectF &box) { return setBox(MediaBox, box); }
PDFRectF EngineDocPage::GetCropBox() { return getBox(CropBox); }
bool EngineDocPage::SetCropBox(const PDFRectF &box) { return setBox(CropBox, box); }
PDFRectF EngineDocPage::GetBleedBox() { return getBox(BleedBox); }
bool EngineDocPage::SetBleedBox(const PDFRectF &box) { return setBox(BleedBox, box); }
PDFRectF EngineDocPage::GetTrimBox() { return getBox(TrimBox); }
bool EngineDocPage::SetTrimBox(const PDFRectF &box) { return setBox(TrimBox, box); }
PDFRectF EngineDocPage::GetArtBox() { return getBox(ArtBox); }
bool EngineDocPage::SetArtBox(const PDFRectF &box) { return setBox(ArtBox, box); }

namespace {

int rotationOf(fz_context *ctx, pdf_obj *page)
{
    const int r = int(readInheritableInt(ctx, page, PDF_NAME(Rotate), 0));
    // Readers ignore a rotation that is not a multiple of 90.
    if (r % 90 != 0)
        return 0;
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // one: -90 becomes 270, and 450 becomes 90.
    return ((r % 360) + 360) % 360;
}

} // namespace

int32_t EngineDocPage::GetRotation()
{
    PAGE_LOCK_OR(0)
    return rotationOf(ctx, page);
}

// Takes no lock; the caller holds it. The crop box is clipped against the unscaled media box, as
// both are stored in the same units, and each is scaled only afterwards.
PDFPageShape EngineDocPage::shapeOf(fz_context *ctx, pdf_obj *page)
{
    const float unit = userUnitOf(ctx, page);
    PDFPageShape shape;
    const PDFRectF media = effectiveMediaBox(ctx, page);
    shape.mediaBox = scaled(media, unit);
    shape.cropBox = scaled(effectiveCropBoxIn(ctx, page, media), unit);
    shape.rotation = rotationOf(ctx, page);
    return shape;
}

// Stores 0, 90, 180 or 270, so -90 is written as 270. The value goes on the page itself and
// overrides an inherited rotation.
bool EngineDocPage::SetRotation(int32_t degrees)
{
    if (degrees % 90 != 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    PAGE_LOCK_OR(false)
    return writeInt(ctx, page, PDF_NAME(Rotate), ((degrees % 360) + 360) % 360);
}

float EngineDocPage::GetUserUnit()
{
    PAGE_LOCK_OR(1.0f)
    return userUnitOf(ctx, page);
}

// The size before rotation: a 612 by 792 page turned by 90 still answers 612 by 792. Both sides
// come from one read of the crop box, so they belong together.
TPDFSize<float> EngineDocPage::GetSize()
{
    const PDFRectF crop = GetCropBox();
    return {crop.right - crop.left, crop.top - crop.bottom};
}

TPDFMatrix<float> EngineDocPage::GetDisplayMatrix(int32_t x, int32_t y, int32_t width, int32_t height,
                                                  int32_t rotate)
{
    // A page that cannot be read maps as one of empty boxes.
    const PDFPageShape shape = [this]() -> PDFPageShape {
        // On failure the macro returns from the lambda, not the method, so an unreadable page
        // yields a default shape. The lock also ends with the lambda, before the matrix is
        // computed.
        PAGE_LOCK_OR(PDFPageShape())
        return shapeOf(ctx, page);
    }();
    return GetPdfDisplayMatrixOfShape(shape, x, y, width, height, rotate);
}

IPDFPageFields *EngineDocPage::GetPageFields()
{
    // The page is borrowed, so it is handed on while the guard still holds the lock.
    PAGE_LOCK_OR(nullptr)
    return EnginePageFields::create(m_doc, page);
}

#undef PAGE_LOCK_OR

} // namespace nsVellum::engine

namespace nsVellum {

// Maps page points to a display rectangle whose y axis runs downwards. For a crop box of 612 by
// 792 at the origin, shown unrotated at 0, 0 in its own size, the matrix is {1, 0, 0, -1, 0, 792},
// so the top left corner (0, 792) lands on (0, 0).
TPDFMatrix<float> GetPdfDisplayMatrixOfShape(const PDFPageShape &shape, int32_t x, int32_t y, int32_t width,
                                             int32_t height, int32_t rotate)
{
    using engine::ordered;
    // Orders the box again because a shape can come from any caller, not just shapeOf. An empty
    // crop box gives way to the media box.
    PDFRectF crop = ordered(shape.cropBox);
    if (crop.right <= crop.left || crop.top <= crop.bottom)
        crop = ordered(shape.mediaBox);
    const float cw = crop.right - crop.left;
    const float ch = crop.bottom < crop.top ? crop.top - crop.bottom : 0;
    const long total = long(shape.rotation) + long(rotate);
    // The page's own rotation and the viewer's add up: 270 and 180 make 450, which is 90. A sum
    // that is not a multiple of 90 is shown upright.
    int r = int(((total % 360) + 360) % 360);
    if (r % 90 != 0)
        r = 0;
    // A quarter turn shows the crop height along the display width. A 612 by 792 page turned by 90
    // therefore fills a 792 by 612 rectangle at scale 1 on both axes.
    const bool turned = r == 90 || r == 270;
    // Scale of each display axis against the crop side it shows.
    const float sx = float(width) / ((turned ? ch : cw) > 0 ? (turned ? ch : cw) : 1);
    // A side without length is divided by 1 instead, which keeps the matrix finite for an empty
    // shape.
    const float sy = float(height) / ((turned ? cw : ch) > 0 ? (turned ? cw : ch) : 1);
    const float L = crop.left, R = crop.right, B = crop.bottom, T = crop.top;
    TPDFMatrix<float> m;
    // The matrix {a, b, c, d, e, f} gives X = a px + c py + e and Y = b px + d py + f. In the 90
    // case at scale 1, with the crop box and display both at the origin, the page's bottom left
    // corner lands on (0, 0) and its top left corner (0, 792) on (792, 0), a clockwise turn.
    switch (r) {
    case 90: // X = x + sx (py - B), Y = y + sy (px - L)
        m = {0, sy, sx, 0, x - sx * B, y - sy * L};
        break;
    case 180: // X = x + sx (R - px), Y = y + sy (py - B)
        m = {-sx, 0, 0, sy, x + sx * R, y - sy * B};
        break;
    case 270: // X = x + sx (T - py), Y = y + sy (R - px)
        m = {0, -sy, -sx, 0, x + sx * T, y + sy * R};
        break;
    default: // X = x + sx (px - L), Y = y + sy (T - py)
        m = {sx, 0, 0, -sy, x - sx * L, y + sy * T};
        break;
    }
    return m;
}

} // namespace nsVellum
