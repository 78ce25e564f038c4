/*
 * Wraps one engine page and gives its boxes, its rotation, its images and the objects that belong
 * to it. Box and rotation reads go through a locked copy of the engine's values, which reload()
 * drops so that the next read fetches them again; the origin-relative crop box has a second cache
 * of its own. Images are made by working out a pixel size and a matrix and passing both to a fresh
 * renderer, without changing the page. Fields, annotations, content list and graphics are created
 * on demand and kept until releaseMembers().
 */
#include "GXPDFPage.h"

#include "content/GXPDFGraphics.h"

#include "content/GXPDFContentObjectList.h"

#include <vellum/Content.h>
#include <vellum/Ref.h>
#include "annotation/GXPDFPageAnnots.h"
#include "GXPDFPageLink.h"

#include <vellum/Annot.h>

#include "common/GXPDFCommon.h"
#include "render/GXPDFContentRender.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "form/GXPDFPageFields.h"
#include "GXPDFPageManager.h"
#include "render/GXPDFPixmap.h"
#include "render/GXPDFRenderDevice.h"
#include "render/GXPDFRenderPause.h"

#include "undo/UndoManager.h"

#include <vellum/Ref.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using nsVellum::Ref;

namespace {
// Atomic because pages may be made and destroyed on different threads. Relaxed order is enough, as
// the count guards no other data.
std::atomic<long> livePages{0};
}

long GXPDFPage::liveCount() { return livePages.load(std::memory_order_relaxed); }

GXPDFPage::GXPDFPage(nsVellum::IPDFDocPage *pdfObject)
    : GXPDFDocObject(pdfObject)
{
    livePages.fetch_add(1, std::memory_order_relaxed);
}

GXPDFPage::GXPDFPage(nsVellum::IPDFDocPage *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
    livePages.fetch_add(1, std::memory_order_relaxed);
}

GXPDFPage::~GXPDFPage() { livePages.fetch_sub(1, std::memory_order_relaxed); }

std::shared_ptr<GXPDFPage> GXPDFPage::pdfObject(GXPDFDocument *document)
{
    auto manager = document ? document->pageManager() : nullptr;
    if (!manager)
        return nullptr;
    // Making a loose page is no edit of the document: without this, undoing
    // the two recorded steps would put a blank page into it.
    cocoa::UndoManager *um = document->undoManager();
    um->disableUndoRegistration();
    auto page = manager->createPage();
    if (page)
        manager->removePage(page);
    // Reached also when no page was made, so that every disable is matched; otherwise the document
    // would stop recording undo steps.
    um->enableUndoRegistration();
    return page;
}

long GXPDFPage::pageNum() const
{
    auto manager = pdfDocument() ? pdfDocument()->pageManager() : nullptr;
    // The 0 for a page outside the list relies on indexOfPage answering -1 for it.
    return manager ? manager->indexOfPage(this) + 1 : 0;
}

QString GXPDFPage::description() const
{
    return QStringLiteral("<GXPDFPage: 0x%1> pageNum:%2").arg(quintptr(this), 0, 16).arg(pageNum());
}

bool GXPDFPage::isCorrupted() const
{
    return pdfPageObject() && pdfPageObject()->IsCorrupted();
}

bool GXPDFPage::reload()
{
    // Dropped before the engine is asked, so the old boxes are gone even when the reload fails.
    forgetShape();
    if (!pdfPageObject() || !pdfPageObject()->Reload()) {
        logEngineFailure("reload");
        return false;
    }
    return true;
}

nsVellum::PDFPageShape GXPDFPage::shape() const
{
    // The lock covers the engine reads too, so threads arriving together read the page once, and
    // the copy returned needs no lock. The caller must have checked that there is an engine page,
    // because none is tested for here.
    std::lock_guard<std::mutex> guard(m_shapeMutex);
    if (!m_shape) {
        nsVellum::IPDFDocPage *page = pdfPageObject();
        nsVellum::PDFPageShape read;
        read.mediaBox = page->GetMediaBox();
        read.cropBox = page->GetCropBox();
        read.rotation = page->GetRotation();
        m_shape = read;
    }
    return *m_shape;
}

void GXPDFPage::forgetShape()
{
    std::lock_guard<std::mutex> guard(m_shapeMutex);
    m_shape.reset();
}

QPointF GXPDFPage::mediaOrigin() const
{
    if (!pdfPageObject())
        return QPointF();
    const nsVellum::PDFRectF m = shape().mediaBox;
    // A PDF box may name its corners in either order, so the lower-left corner is the smaller
    // value on each axis.
    return QPointF(std::min(m.left, m.right), std::min(m.bottom, m.top));
}

namespace {

// The crop box relative to the media box's origin, with y up; the crop's
// size alone when it has none.
QRectF cropFromOrigin(nsVellum::PDFRectF c, const nsVellum::PDFRectF &media)
{
    // Measured from the corners as given, before the swaps and the shift; it is used only when the
    // finished rectangle has no width or height.
    const QSizeF size(double(c.right - c.left), double(c.top - c.bottom));
    if (c.left > c.right)
        std::swap(c.left, c.right);
    if (c.bottom > c.top)
        std::swap(c.bottom, c.top);
    // For example, a crop of left 30, bottom 40, right 330, top 440 in a media box starting at
    // (10, 20) becomes left 20, bottom 20, right 320, top 420, still 300 by 400.
    const QPointF origin(std::min(media.left, media.right), std::min(media.bottom, media.top));
    c.left -= float(origin.x());
    c.right -= float(origin.x());
    c.bottom -= float(origin.y());
    c.top -= float(origin.y());
    QRectF rect = GXPDFCommon::convertPDFRectToNSRect(c);
    if (rect.width() <= 0 || rect.height() <= 0)
        rect.setSize(size);
    return rect;
}

QRectF shownRect(const QRectF &crop, int rotation, double scale)
{
    // std::round rounds half away from zero.
    double width = std::round(scale * crop.width());
    // The sides are rounded before they are swapped. A crop of 595.28 by 841.89 at scale 1.5 gives
    // 893 by 1263, and with a rotation of 90 it is shown as 1263 by 893. The remainder makes 450
    // count as 90.
    double height = std::round(scale * crop.height());
    const int r = rotation % 360;
    if (r == 90 || r == 270)
        std::swap(width, height);
    return QRectF(0, 0, width, height);
}

} // namespace

QRectF GXPDFPage::cropBox()
{
    // Only the zero rectangle means "not cached": a zero-size rectangle that
    // setCropBox was given away from the origin stays as given.
    const bool cached = m_cropBox.x() != 0 || m_cropBox.y() != 0 || m_cropBox.width() != 0 || m_cropBox.height() != 0;
    if (cached || !pdfPageObject())
        return m_cropBox;
    // Read from the engine only while nothing is cached; after that the answer stays the same
    // until setCropBox replaces it.
    const nsVellum::PDFPageShape read = shape();
    m_cropBox = cropFromOrigin(read.cropBox, read.mediaBox);
    return m_cropBox;
}

void GXPDFPage::setCropBox(const QRectF &rect)
{
    if (pdfPageObject()) {
        nsVellum::PDFRectF box = GXPDFCommon::convertNSRectToPDFRect(rect);
        const QPointF origin = mediaOrigin();
        // Shift by the media origin, keeping the width and height.
        const float width = box.right - box.left, height = box.top - box.bottom;
        // The reverse of cropFromOrigin: with a media origin of (10, 20), a rectangle at (20, 20)
        // of 300 by 400 goes to the engine as left 30, bottom 40, right 330, top 440. Width and
        // height must be taken before left and bottom move, since right and top are rebuilt from
        // them.
        box.left += float(origin.x());
        box.bottom += float(origin.y());
        box.right = box.left + width;
        box.top = box.bottom + height;
        if (!pdfPageObject()->SetCropBox(box))
            logEngineFailure("setCropBox");
        // Drops the cached shape, from which size() and the display matrix take the crop box. It
        // runs after a refusal as well.
        reload();
    }
    m_cropBox = rect;
}

QRectF GXPDFPage::storageCropBox()
{
    return cropBox().translated(mediaOrigin());
}

QRectF GXPDFPage::mediaBox() const
{
    if (!pdfPageObject())
        return QRectF();
    const nsVellum::PDFRectF m = shape().mediaBox;
    // The rectangle starts at zero wherever the media box lies, and the absolute values keep the
    // size positive for reversed corners. The real position is given by mediaOrigin().
    return QRectF(0, 0, std::fabs(m.right - m.left), std::fabs(m.top - m.bottom));
}

void GXPDFPage::setMediaBox(const QRectF &rect)
{
    if (!pdfPageObject())
        return;
    // The rectangle is passed with its own position, unlike in setCropBox, where the media origin
    // is added.
    if (!pdfPageObject()->SetMediaBox(GXPDFCommon::convertNSRectToPDFRect(rect)))
        logEngineFailure("setMediaBox");
    reload();
}

// The art, bleed and trim boxes are read from the engine on each call and returned in its own
// coordinates. They are neither part of the cached shape nor shifted to the media origin, so
// compare them with storageCropBox() and not with cropBox().
QRectF GXPDFPage::artBox() const
{
    return pdfPageObject() ? GXPDFCommon::convertPDFRectToNSRect(pdfPageObject()->GetArtBox()) : QRectF();
}

QRectF GXPDFPage::bleedBox() const
{
    return pdfPageObject() ? GXPDFCommon::convertPDFRectToNSRect(pdfPageObject()->GetBleedBox()) : QRectF();
}

QRectF GXPDFPage::trimBox() const
{
    return pdfPageObject() ? GXPDFCommon::convertPDFRectToNSRect(pdfPageObject()->GetTrimBox()) : QRectF();
}

void GXPDFPage::setArtBox(const QRectF &rect)
{
    if (!pdfPageObject())
        return;
    // Read before the change, as it is the value the undo step restores. That step calls this same
    // setter, so the opposite change is registered in turn. A refused box returns before anything
    // is recorded.
    const QRectF previous = artBox();
    if (!pdfPageObject()->SetArtBox(GXPDFCommon::convertNSRectToPDFRect(rect))) {
        logEngineFailure("setArtBox");
        return;
    }
    if (auto *um = undoManager()) {
        if (auto undo = invocationArgumentsSize(&GXPDFPage::setArtBox, previous))
            um->registerUndo(undo, this);
    }
}

void GXPDFPage::setBleedBox(const QRectF &rect)
{
    if (!pdfPageObject())
        return;
    const QRectF previous = bleedBox();
    if (pdfPageObject()->SetBleedBox(GXPDFCommon::convertNSRectToPDFRect(rect))) {
        if (auto *um = undoManager()) {
            if (auto undo = invocationArgumentsSize(&GXPDFPage::setBleedBox, previous))
                um->registerUndo(undo, this);
        }
    } else {
        logEngineFailure("setBleedBox");
    }
    reload();
}

void GXPDFPage::setTrimBox(const QRectF &rect)
{
    if (!pdfPageObject())
        return;
    if (!pdfPageObject()->SetTrimBox(GXPDFCommon::convertNSRectToPDFRect(rect)))
        logEngineFailure("setTrimBox");
    reload();
}

int GXPDFPage::rotate() const
{
    return pdfPageObject() ? int(shape().rotation) : 0;
}

void GXPDFPage::setRotate(int degrees)
{
    if (!pdfPageObject())
        return;
    if (!pdfPageObject()->SetRotation(degrees))
        logEngineFailure("setRotate");
    {
        // The text layout depends on the rotation and is made again on the next request. The inner
        // block releases the text lock before reload() takes the shape lock, so the two are not
        // held together here.
        std::lock_guard<std::mutex> guard(m_textMutex);
        m_textLayout.reset();
    }
    reload();
}

double GXPDFPage::userUnit() const
{
    return pdfPageObject() ? double(pdfPageObject()->GetUserUnit()) : 1.0;
}

QSizeF GXPDFPage::size() const
{
    if (!pdfPageObject())
        return QSizeF();
    // The crop size in points, neither turned for a rotated page nor scaled; showRect() does both.
    const nsVellum::PDFRectF crop = shape().cropBox;
    return GXPDFCommon::convertPDFSizeToNSSize({crop.right - crop.left, crop.top - crop.bottom});
}

QTransform GXPDFPage::displayMatrixRotate(const QRectF &rect, int rotate) const
{
    if (!pdfPageObject())
        return QTransform();
    // Values that do not fit the engine's whole numbers (a page of absurd
    // size, NaN) give the zero matrix: such a render draws nothing.
    const auto fits = [](double v) { return v > -2147483648.0 && v < 2147483648.0; };
    // Converting a double outside the range of int32_t is undefined behaviour in C++, so this test
    // has to come before the casts below. NaN fails both comparisons and so never fits.
    if (!fits(rect.x()) || !fits(rect.y()) || !fits(rect.width()) || !fits(rect.height()))
        return QTransform(0, 0, 0, 0, 0, 0);
    const auto m = nsVellum::GetPdfDisplayMatrixOfShape(shape(), int32_t(rect.x()), int32_t(rect.y()),
                                                        int32_t(rect.width()), int32_t(rect.height()), rotate);
    return GXPDFCommon::convertPDFMatrixToNSTransform(m);
}

QRectF GXPDFPage::showRect()
{
    // A page without a document is shown at scale 1.
    const double scale = pdfDocument() ? pdfDocument()->scale() : 1.0;
    return shownRect(cropBox(), rotate(), scale);
}

QRectF GXPDFPage::showRectOfShape(const nsVellum::PDFPageShape &shape, double scale)
{
    return shownRect(cropFromOrigin(shape.cropBox, shape.mediaBox), shape.rotation, scale);
}

namespace {
std::shared_ptr<GXPDFContentRender> newRender()
{
    auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createRender() : nullptr;
}
} // namespace

QImage GXPDFPage::renderImage(const QSizeF &size, long contentKind)
{
    // The extra rotation is 0 because the page's own is already part of the shape the matrix is
    // built from.
    return renderImage(size, contentKind, displayMatrixRotate(QRectF(QPointF(0, 0), size), 0));
}

QImage GXPDFPage::renderImage(const QSizeF &size, long contentKind, const QTransform &matrix)
{
    // Holds the page alive for the whole render. The lock gives null when no shared_ptr owns the
    // page, and then a null image is returned.
    auto self = std::static_pointer_cast<GXPDFPage>(weak_from_this().lock());
    auto render = newRender();
    if (!self || !render || !GXPDFContentRender::isRenderableSize(size))
        return {};
    auto pixmap = render->createPixmapSize(nsVellum::IPDFPixmap::Format32, size);
    if (!pixmap)
        return {};
    pixmap->clear();
    // When no device can be made, the result is the cleared pixmap at full size and not a null
    // image, so a null result means that the drawing was never set up.
    if (auto device = render->createRenderDevice(pixmap)) {
        render->renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(
            self, contentKind, nsVellum::IPDFRender::UsageScreen, device, matrix, GXPDFRenderPause::pdfObject());
    }
    const QImage image = pixmap->image();
    pixmap->clear();
    return image;
}

QImage GXPDFPage::pageImage()
{
    const double deviceDPI = pdfDocument() ? pdfDocument()->deviceDPI() : 101.0;
    // With a device resolution of 144 and a storage resolution of 72 the factor is 3, so a page
    // shown at 600 by 800 gives 1800 by 2400 pixels. The shown size already contains the
    // document's scale, so zooming in enlarges the image too.
    const double factor = deviceDPI / GXPDFDocument::storageDPI() * 1.5;
    const QRectF shown = showRect();
    const QSizeF size(std::round(shown.width() * factor), std::round(shown.height() * factor));
    return renderImage(size, nsVellum::IPDFRender::ContentPageAndAnnots);
}

QImage GXPDFPage::pageImage(const QRectF &displayRect)
{
    // The part as if it were the crop box, drawn through a matrix: rendering
    // never changes the page.
    const QRectF part = GXPDFCommon::transformRect_Display_To_Storage(displayRect, this).translated(-mediaOrigin());
    const double scale = pdfDocument() ? pdfDocument()->scale() : 1.0;
    const double deviceDPI = pdfDocument() ? pdfDocument()->deviceDPI() : 101.0;
    const double factor = deviceDPI / GXPDFDocument::storageDPI() * 1.5;
    // The part is measured unturned, so its sides are swapped for a quarter turn just as shownRect
    // does for the whole page. A part of 200 by 100 at scale 1 and rotation 90 is shown as 100 by
    // 200, and a factor of 3 makes it 300 by 600 pixels.
    QSizeF shown(std::round(part.width() * scale), std::round(part.height() * scale));
    const int r = rotate() % 360;
    if (r == 90 || r == 270)
        shown.transpose();
    const QSizeF size(std::round(shown.width() * factor), std::round(shown.height() * factor));
    if (size.isEmpty())
        return {};
    return renderImage(size, nsVellum::IPDFRender::ContentPageAndAnnots, boxDisplayMatrix(part, size));
}

QTransform GXPDFPage::boxDisplayMatrix(const QRectF &box, const QSizeF &size)
{
    const QRectF crop = cropBox();
    const int r = rotate() % 360;
    const bool turned = r == 90 || r == 270;
    // Besides giving the identity matrix for empty input, this keeps the divisions below from
    // dividing by zero.
    if (crop.isEmpty() || box.isEmpty() || size.isEmpty())
        return QTransform();
    // The engine's matrix for the crop box, asked at a large size so that
    // its whole-number rectangle costs no precision, then scaled and moved
    // so that `box` fills (0, 0, size).
    const double k = std::clamp(std::floor(1e6 / std::max(crop.width(), crop.height())), 1.0, 64.0);
    // For a crop of 600 by 800 the quotient 1250 is held to 64, giving 38400 by 51200. A side of
    // 100000 gives a factor of 10, and sides above a million stay at 1, so the enlargement does
    // not push the rectangle out of the engine's integer range.
    QSizeF big(crop.width() * k, crop.height() * k);
    if (turned)
        big.transpose();
    QTransform m = displayMatrixRotate(QRectF(QPointF(0, 0), big), 0);
    // The box is enlarged by the same factor, so the scaling cancels it. At factor 64 an unturned
    // box of 300 by 200 measures 19200 by 12800, and for a target of 900 by 600 both axes scale by
    // 0.046875.
    const double boxWidth = (turned ? box.height() : box.width()) * k;
    const double boxHeight = (turned ? box.width() : box.height()) * k;
    m *= QTransform::fromScale(size.width() / boxWidth, size.height() / boxHeight);
    // The engine's matrix expects real storage coordinates, so the media origin is added back
    // first. The position is measured after scaling because the shift that follows is applied
    // last, in target pixels.
    const QRectF placed = m.mapRect(box.translated(mediaOrigin()));
    m *= QTransform::fromTranslate(-placed.left(), -placed.top());
    return m;
}

void GXPDFPage::pageImageWithContext(QPainter *context)
{
    auto self = std::static_pointer_cast<GXPDFPage>(weak_from_this().lock());
    auto render = newRender();
    if (!context || !self || !render)
        return;
    auto device = render->createQuartzRenderDeviceContextKind(context, nsVellum::IPDFRender::ContextPrinting);
    if (!device)
        return;
    // Nothing goes through a pixmap here: the device draws straight into the caller's painter, at
    // the display size for the document's scale.
    render->renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(
        self, nsVellum::IPDFRender::ContentPageAndAnnots, nsVellum::IPDFRender::UsageScreen, device,
        displayMatrixRotate(showRect(), 0), GXPDFRenderPause::pdfObject());
}

QImage GXPDFPage::previewImage(const QSizeF &size)
{
    const QRectF crop = cropBox();
    double w = crop.width(), h = crop.height();
    const int r = rotate() % 360;
    if (r == 90 || r == 270)
        std::swap(w, h);
    if (w <= 0 || h <= 0)
        return {};
    // The smaller ratio makes both sides fit. A page of 600 by 800 turned by 90 counts as 800 by
    // 600; in 200 by 200 the ratios are 0.25 and 0.333, so the image is 200 by 150. The document's
    // scale plays no part.
    const double e = std::min(size.width() / w, size.height() / h);
    return renderImage(QSizeF(std::round(w * e), std::round(h * e)), nsVellum::IPDFRender::ContentAll);
}

std::shared_ptr<GXPDFPageFields> GXPDFPage::pdfPageFields()
{
    if (m_pageFields || !pdfPageObject())
        return m_pageFields;
    Ref<nsVellum::IPDFPageFields> fields = Ref<nsVellum::IPDFPageFields>::adopt(pdfPageObject()->GetPageFields());
    if (!fields) {
        logEngineFailure("pdfPageFields");
        return nullptr;
    }
    auto self = std::static_pointer_cast<GXPDFPage>(weak_from_this().lock());
    m_pageFields = std::make_shared<GXPDFPageFields>(fields.get(), self);
    return m_pageFields;
}

void GXPDFPage::updatePageDisplay()
{
    commitParams(static_cast<void (GXPDFPageDelegate::*)(GXPDFPage *, std::nullptr_t)>(
                     &GXPDFPageDelegate::pdfPageUpdateDisplay),
                 this);
}

void GXPDFPage::updatePageDisplay(const QRectF &rect)
{
    commitParams(&GXPDFPageDelegate::pdfPageUpdatePart, this, rect);
}

QWidget *GXPDFPage::pageView() const
{
    QWidget *view = nullptr;
    // Delegates that do not show pages are skipped by the cast. The loop runs to the end on
    // purpose of the rule that the last one decides, so an early exit would change the answer.
    for (GXPDFDelegate *d : delegateList()) {
        if (auto *v = dynamic_cast<GXPDFPageViewDelegate *>(d))
            view = v->viewOfPage(const_cast<GXPDFPage *>(this));
    }
    return view;
}

void GXPDFPage::releaseMembers()
{
    // Only the page's own references are dropped, so an object someone else holds lives on. The
    // accessors test for null, which means that calling one afterwards creates and keeps a new
    // object.
    m_pageFields.reset();
    releaseTextMembers();
    m_contentObjectList.reset();
    m_graphics.reset();
    m_pageAnnots.reset();
}

std::shared_ptr<GXPDFGraphics> GXPDFPage::pdfGraphics()
{
    if (!m_graphics) {
        auto graphics = nsVellum::Ref<nsVellum::IPDFGraphics>::adopt(nsVellum::GetPdfPageGraphics(pdfPageObject()));
        if (graphics)
            m_graphics = std::make_shared<GXPDFGraphics>(graphics.get());
    }
    return m_graphics;
}

std::shared_ptr<GXPDFContentObjectList> GXPDFPage::pdfContentObjectList()
{
    if (!m_contentObjectList) {
        auto list = nsVellum::Ref<nsVellum::IPDFContentObjectList>::adopt(
            nsVellum::GetPdfPageContentList(pdfPageObject()));
        // shared_from_this throws when no shared_ptr owns the page, whereas the weak lock used for
        // fields and annotations would give null. The list may therefore be asked for only on a
        // shared page.
        if (list)
            m_contentObjectList = std::make_shared<GXPDFContentObjectList>(
                list.get(), std::static_pointer_cast<GXPDFPage>(shared_from_this()));
    }
    return m_contentObjectList;
}

void GXPDFPage::setPdfContentObjectList(const std::shared_ptr<GXPDFContentObjectList> &list)
{
    if (list)
        nsVellum::SetPdfPageContentList(pdfPageObject(), list->list());
    // The given wrapper is not kept; the next pdfContentObjectList() asks the engine again and
    // wraps what it returns. A null list leaves the engine's content alone and only drops the
    // cached wrapper.
    m_contentObjectList.reset();
}

bool GXPDFPage::generateContent()
{
    const bool ok = nsVellum::GeneratePdfPageContent(pdfPageObject());
    // Both updates run even when generating failed. The list is updated in place, so holders of
    // the existing wrapper keep the same object, and nothing happens for a list that was never
    // requested.
    updateContent();
    updateParagraph();
    return ok;
}

void GXPDFPage::updateContent()
{
    if (m_contentObjectList)
        m_contentObjectList->updateContentList();
}

std::shared_ptr<GXPDFPageAnnots> GXPDFPage::pdfPageAnnots()
{
    if (m_pageAnnots || !pdfPageObject())
        return m_pageAnnots;
    auto annots = Ref<nsVellum::IPDFPageAnnots>::adopt(nsVellum::GetPdfPageAnnots(pdfPageObject()));
    if (!annots) {
        logEngineFailure("pdfPageAnnots");
        return nullptr;
    }
    auto self = std::static_pointer_cast<GXPDFPage>(weak_from_this().lock());
    m_pageAnnots = std::make_shared<GXPDFPageAnnots>(annots.get(), self);
    return m_pageAnnots;
}

QList<std::shared_ptr<GXPDFPageAnnot>> GXPDFPage::pageAnnots()
{
    auto list = pdfPageAnnots();
    // An empty answer can mean a page without annotations or an engine that gave no list;
    // pageLinks() tells those two cases apart.
    return list ? list->annots() : QList<std::shared_ptr<GXPDFPageAnnot>>();
}

std::optional<QList<std::shared_ptr<GXPDFPageLink>>> GXPDFPage::pageLinks()
{
    auto links = Ref<nsVellum::IPDFPageLinks>::adopt(pdfPageObject() ? nsVellum::GetPdfPageLinks(pdfPageObject())
                                                                      : nullptr);
    if (!links)
        return std::nullopt;
    auto self = std::static_pointer_cast<GXPDFPage>(weak_from_this().lock());
    QList<std::shared_ptr<GXPDFPageLink>> out;
    out.reserve(qsizetype(links->GetSize()));
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFPageLink *>>::adopt(links->GetBegin());
    // The iterator starts before the first link, so Next() has to come before each Get(). A null
    // link is left out, so the result can be shorter than the size reserved.
    while (it && it->Next())
        if (auto link = Ref<nsVellum::IPDFPageLink>::adopt(it->Get()))
            out.append(std::make_shared<GXPDFPageLink>(link.get(), self));
    return out;
}
