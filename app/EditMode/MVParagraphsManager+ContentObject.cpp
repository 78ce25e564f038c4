/*
 * Changes the content objects of a page (turns, mirrors, replaces, crops, adds and removes them)
 * and registers an undo for each change it makes. Calls that act on the selection first turn it
 * into a record of page and index; the worker methods look the object up again from that record,
 * register the opposite call and then change the object. Records hold an index and not a pointer
 * because undoing a removal builds the object anew from its bytes. Indexes must therefore stay in
 * step: insertion and removal are each other's undo and work on the same position.
 */
#include "MVParagraphsManager.h"

#include "common/GXPDFCommon.h"
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObject.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFGraphicsState.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "resources/GXPDFImage.h"
#include "resources/GXPDFImageManager.h"

#include <vellum/Resources.h>

#include <QWidget>

// Gives a record with a null page when the single object is not a content object, so callers test
// the page before they go on.
MVParagraphsManager::ObjectRecord MVParagraphsManager::recordOfSingleObject() const
{
    const Object single = singleObject();
    if (typeForObject(single) != MVEditObjectTypeContent)
        return {};
    return ObjectRecord{m_pdfPage, translateContentElementToNumber(single)};
}

std::shared_ptr<GXPDFContentObject> MVParagraphsManager::objectOfRecord(const ObjectRecord &record) const
{
    auto list = record.page ? record.page->pdfContentObjectList() : nullptr;
    return list ? list->contentObjectAtIndex(record.index) : nullptr;
}

// Makes a document image from a picture. An opaque picture is added whole; one with transparency
// is split into an RGB image and a grey soft mask of the same size. Answers null for a null
// picture, a missing image manager or a failed encoding, and callers then change nothing.
std::shared_ptr<GXPDFImage> MVParagraphsManager::pdfImageWithPicture(const QImage &picture, GXPDFDocument *document)
{
    auto manager = GXPDFImageManager::pdfObject(document);
    if (picture.isNull() || !manager)
        return nullptr;
    // 8-bit, not premultiplied, four bytes a pixel whatever the picture was.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    // One pixel that is not fully opaque settles the question, so both loops stop there.
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const uchar *row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    if (opaque)
        return manager->add(rgba);
    // Widened before multiplying so that large pictures do not overflow an int. A 2 by 2 picture
    // takes 12 bytes of colour and 4 of alpha.
    QByteArray colour(qsizetype(w) * h * 3, Qt::Uninitialized);
    QByteArray alpha(qsizetype(w) * h, Qt::Uninitialized);
    char *c = colour.data();
    char *a = alpha.data();
    // Row by row from the top, each row's w pixels without its padding.
    for (int y = 0; y < h; ++y) {
        const uchar *row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            *c++ = char(row[4 * x]);
            *c++ = char(row[4 * x + 1]);
            *c++ = char(row[4 * x + 2]);
            *a++ = char(row[4 * x + 3]);
        }
    }
    auto mask = manager->pdfImageSizeKindColorSpace(alpha, QSizeF(w, h), nsVellum::PDFImageRaw, nsVellum::PDFImageGray);
    auto image = manager->pdfImageSizeKindColorSpace(colour, QSizeF(w, h), nsVellum::PDFImageRaw, nsVellum::PDFImageRGB);
    // Both parts are needed: colour without its mask would show the transparent pixels as solid.
    if (!mask || !image)
        return nullptr;
    image->setSoftMask(mask);
    return image;
}

namespace {

// The object's rect is in display coordinates while its matrix works in storage coordinates, so
// the rect is converted before its centre is used in a transform.
QPointF storageCentre(const std::shared_ptr<GXPDFContentObject> &object, GXPDFPage *page)
{
    return GXPDFCommon::transformRect_Display_To_Storage(object->rect(), page).center();
}

// The matrix set as it is, not composed with the current one.
void setExactMatrix(const std::shared_ptr<GXPDFContentObject> &object, const QTransform &matrix)
{
    // Where there is a graphics state the matrix is written to it directly, and the rect has to be
    // recalculated to match.
    if (auto state = object->graphicsState()) {
        state->setMatrix(matrix);
        object->recalculateRect();
    }
    // The object's own setMatrix composes with what is there, so the inverse goes first to reach
    // identity: from a scale of 2, composing 0.5 gives 1, and composing the target then gives the
    // target itself. This relies on the current matrix being invertible.
    if (object->matrix() != matrix) {
        object->setMatrix(object->matrix().inverted());
        object->setMatrix(matrix);
    }
}

} // namespace

void MVParagraphsManager::rotateImage(qint64 angle)
{
    const ObjectRecord record = recordOfSingleObject();
    if (record.page)
        rotateImageInfoParagraphManager(angle, record, this);
}

void MVParagraphsManager::flipImage(bool topToBottom)
{
    const ObjectRecord record = recordOfSingleObject();
    if (record.page)
        flipImageInfoParagraphManager(topToBottom, record, this);
}

void MVParagraphsManager::replaceImage(const QImage &image)
{
    const ObjectRecord record = recordOfSingleObject();
    // Turning and mirroring work on whichever content object is selected, but a picture can be put
    // only into an image object.
    if (record.page && std::dynamic_pointer_cast<GXPDFContentImage>(objectOfRecord(record)))
        replaceImageInfoParagraphManager(image, record, this);
}

// The angle is the rotation to end with, not an amount to add. An object at 30 asked for 90 turns
// by 60, and its undo asks for 30, which turns it back by 60.
void MVParagraphsManager::rotateImageInfoParagraphManager(qint64 angle, const ObjectRecord &record,
                                                          MVParagraphsManager *)
{
    auto object = objectOfRecord(record);
    if (!object)
        return;
    const qint64 current = object->rotate();
    registerUndo([current, record](MVParagraphsManager *manager) {
        manager->rotateImageInfoParagraphManager(current, record, manager);
    });
    // The centre is taken once, before the first step moves the object. The three steps compose in
    // order: centre to the origin, turn, and back, so the object turns in place.
    const QPointF c = storageCentre(object, record.page.get());
    object->setMatrix(QTransform::fromTranslate(-c.x(), -c.y()));
    object->setMatrix(QTransform().rotate(double(angle - current)));
    object->setMatrix(QTransform::fromTranslate(c.x(), c.y()));
    record.page->updatePageDisplay();
}

void MVParagraphsManager::flipImageInfoParagraphManager(bool topToBottom, const ObjectRecord &record,
                                                        MVParagraphsManager *)
{
    auto object = objectOfRecord(record);
    if (!object)
        return;
    // A mirror is its own inverse, so undo makes the same call with the same argument.
    registerUndo([topToBottom, record](MVParagraphsManager *manager) {
        manager->flipImageInfoParagraphManager(topToBottom, record, manager);
    });
    bool f = topToBottom;
    // On a turned page the mirror asked for is the one on screen.
    const int r = ((record.page->rotate() % 360) + 360) % 360;
    if (r == 90 || r == 270)
        f = !f;
    // One axis is negated and the other kept: f gives scale(1, -1), top to bottom, and its
    // opposite gives scale(-1, 1). On a page at 90 the two swap, because the page's axes lie
    // across the screen's.
    const double u = f ? 1 : -1;
    const QPointF c = storageCentre(object, record.page.get());
    object->setMatrix(QTransform::fromTranslate(-c.x(), -c.y()));
    object->setMatrix(QTransform::fromScale(u, -u));
    object->setMatrix(QTransform::fromTranslate(c.x(), c.y()));
    record.page->updatePageDisplay();
}

// Restores an image together with its exact matrix. It serves as the undo of both replacing and
// cropping, and registers the state it overwrites so that it can be reversed in turn.
void MVParagraphsManager::setContentImageMatrixInfoParagraphManager(const std::shared_ptr<GXPDFImage> &image,
                                                                    const QTransform &matrix,
                                                                    const ObjectRecord &record, MVParagraphsManager *)
{
    auto object = std::dynamic_pointer_cast<GXPDFContentImage>(objectOfRecord(record));
    if (!object || !image)
        return;
    // The captures read the image and matrix at this point, so registration has to come before the
    // two setters below.
    registerUndo([image = object->image(), matrix = object->matrix(), record](MVParagraphsManager *manager) {
        manager->setContentImageMatrixInfoParagraphManager(image, matrix, record, manager);
    });
    object->setImage(image);
    setExactMatrix(object, matrix);
    record.page->updatePageDisplay();
}

void MVParagraphsManager::replaceImageInfoParagraphManager(const QImage &picture, const ObjectRecord &record,
                                                           MVParagraphsManager *)
{
    auto object = std::dynamic_pointer_cast<GXPDFContentImage>(objectOfRecord(record));
    if (!object)
        return;
    // The picture is encoded before the undo is registered, so a failure leaves neither a change
    // nor an empty undo step.
    auto image = pdfImageWithPicture(picture, record.page->pdfDocument());
    if (!image)
        return;
    // Undo sets the replaced image itself back: nothing is encoded again.
    registerUndo([old = object->image(), matrix = object->matrix(), record](MVParagraphsManager *manager) {
        manager->setContentImageMatrixInfoParagraphManager(old, matrix, record, manager);
    });
    // The matrix is not set here: the new picture takes over the placement of the old one.
    object->setImage(image);
    record.page->updatePageDisplay();
}

// Puts in a picture with a new placement. What the object's matrix held before, rotation included,
// is discarded, but kept for the undo.
void MVParagraphsManager::modifyContentImageRectMatrixInfoParagraphManager(const QImage &picture, const QRectF &rect,
                                                                           const QTransform &matrix,
                                                                           const ObjectRecord &record,
                                                                           MVParagraphsManager *)
{
    auto object = std::dynamic_pointer_cast<GXPDFContentImage>(objectOfRecord(record));
    if (!object)
        return;
    auto image = pdfImageWithPicture(picture, record.page->pdfDocument());
    if (!image)
        return;
    registerUndo([old = object->image(), kept = object->matrix(), record](MVParagraphsManager *manager) {
        manager->setContentImageMatrixInfoParagraphManager(old, kept, record, manager);
    });
    // setMatrix composes, so the old matrix is cancelled by its inverse before the new one is
    // applied. Fitting to the rect comes last, because it has to work on the final matrix.
    object->setMatrix(object->matrix().inverted());
    object->setMatrix(matrix);
    object->setImage(image);
    object->changeToRect(rect);
    record.page->updatePageDisplay();
}

// Applies a crop. `crop` is measured in pixels of the picture as it is shown, turned by the
// object's rotation less the page's, and `cropped` holds the pixels inside it.
void MVParagraphsManager::updateWithImageRect(const QImage &cropped, const QRectF &crop)
{
    const ObjectRecord record = recordOfSingleObject();
    auto object = std::dynamic_pointer_cast<GXPDFContentImage>(objectOfRecord(record));
    auto pdfImage = object ? object->image() : nullptr;
    // Nothing marked gives nothing to place: the image stays as it is.
    if (!object || !pdfImage || cropped.isNull() || !(crop.width() > 0 && crop.height() > 0))
        return;
    const long angle = object->rotate() - record.page->rotate();
    // The turned picture is made for its size alone: a quarter turn swaps width and height, and
    // the crop has to be scaled by the sides as shown.
    const QImage shown = pdfImage->image().transformed(QTransform().rotate(double(angle)));
    const double w = shown.width(), h = shown.height();
    const QRectF old = object->rect();
    if (w <= 0 || h <= 0)
        return;
    // Pixels are scaled to the object's rect and then offset by its origin. With a 400 by 200
    // picture shown in the rect (10, 20, 200, 100), a crop of (100, 50, 200, 100) gives (60, 45,
    // 100, 50).
    const QRectF rect(crop.x() * old.width() / w + old.x(), crop.y() * old.height() / h + old.y(),
                      old.width() * crop.width() / w, old.height() * crop.height() / h);
    // Samples go in top row first, as the image space wants them; only the
    // page's turn is taken back: the page turns clockwise on screen, so the
    // picture is stored turned the other way.
    const QImage picture = record.page->rotate() % 360
        ? cropped.transformed(QTransform().rotate(-double(record.page->rotate())))
        : cropped;
    // An identity matrix is passed because the picture is already turned as needed, so the rect
    // alone decides the placement.
    modifyContentImageRectMatrixInfoParagraphManager(picture, rect, QTransform(), record, this);
}

// Adds an image after the page's last content object, so it is painted over the others. Answers
// the index it was given, or nothing if there is no object list, no image or the insertion failed.
std::optional<long> MVParagraphsManager::addPDFImageMatrix(const std::shared_ptr<GXPDFImage> &image,
                                                          const QTransform &matrix)
{
    cancelAll();
    auto list = m_pdfPage ? m_pdfPage->pdfContentObjectList() : nullptr;
    if (!list || !image)
        return std::nullopt;
    const std::optional<long> index = list->insertImageMatrixForm(list->count(), matrix, image);
    if (!index)
        return std::nullopt;
    // The index answered by the list is kept, not the one asked for, so the undo removes the
    // object that was really inserted.
    registerUndo([at = *index](MVParagraphsManager *manager) {
        manager->removePDFContentObjectParagraphManager(at, manager);
    });
    if (QWidget *view = m_pdfPage->pageView())
        view->setFocus(Qt::OtherFocusReason);
    logInfo(QStringLiteral("New Content Object"), describe(translateNumberToContentElement(*index)));
    return index;
}

void MVParagraphsManager::removePDFContentObject(const Object &object)
{
    const long index = translateContentElementToNumber(object);
    // An object that is not in the list has no index to remove; the call then just ends the
    // current edit.
    if (index < 0) {
        cancelAll();
        return;
    }
    removePDFContentObjectParagraphManager(index, this);
}

void MVParagraphsManager::removePDFContentObject(long index) { removePDFContentObjectParagraphManager(index, this); }

// Answers true only if the object was removed, in which case an undo that puts its bytes back at
// the same index has been registered.
bool MVParagraphsManager::removePDFContentObjectParagraphManager(long index, MVParagraphsManager *)
{
    cancelAll();
    auto list = m_pdfPage ? m_pdfPage->pdfContentObjectList() : nullptr;
    auto object = list ? list->contentObjectAtIndex(index) : nullptr;
    if (!object)
        return false;
    logInfo(QStringLiteral("Remove Content Object"), describe(object));
    // The bytes are taken while the object is still in the list, since the undo has nothing else
    // to rebuild it from.
    const QByteArray data = object->serialize();
    // Without its bytes the removal could not be undone, and every later
    // record by index would be off by one: the object stays.
    if (data.isEmpty()) {
        qWarning("content object %ld cannot be serialised: not removed", index);
        return false;
    }
    if (!list->removeObject(object))
        return false;
    // The selection is cleared so that it does not go on pointing to an object that has left the
    // page.
    m_singleObject = std::monostate();
    registerUndo([data, index](MVParagraphsManager *manager) {
        manager->addPDFObjectDataIndexParagraphManager(data, index, manager);
    });
    return true;
}

void MVParagraphsManager::addPDFObjectDataIndex(const QByteArray &data, long index)
{
    addPDFObjectDataIndexParagraphManager(data, index, this);
}

// The reverse of a removal: builds the object from its bytes at the given index. If the list is
// missing or refuses the data, no undo is registered, as there would be nothing to take out again.
void MVParagraphsManager::addPDFObjectDataIndexParagraphManager(const QByteArray &data, long index,
                                                                MVParagraphsManager *)
{
    cancelAll();
    auto list = m_pdfPage ? m_pdfPage->pdfContentObjectList() : nullptr;
    const std::optional<long> at = list ? list->insertDataData(index, data) : std::nullopt;
    m_singleObject = std::monostate();
    if (at)
        registerUndo([r = *at](MVParagraphsManager *manager) {
            manager->removePDFContentObjectParagraphManager(r, manager);
        });
}
