/*
 * Wraps one engine content object and converts its storage-space geometry to the page's display
 * space and back. wrap picks the subclass from the engine's kind; state and mark come back as new
 * wrappers on each read. Moving and resizing rest on setMatrix, which composes with the placement
 * instead of replacing it, so originRect has to restore the old matrix through the graphics state.
 * The page may be null, and then markModified does nothing.
 */
#include "GXPDFContentObject.h"

#include "common/GXPDFCommon.h"
#include "GXPDFContentForm.h"
#include "GXPDFContentImage.h"
#include "GXPDFContentMark.h"
#include "GXPDFContentPath.h"
#include "GXPDFContentShade.h"
#include "GXPDFContentText.h"
#include "GXPDFGraphicsState.h"
#include "page/GXPDFPage.h"

#include <vellum/Ref.h>
#include <vellum/Strings.h>

#include <cmath>

using nsVellum::Ref;

// The page is not owned: it has to outlive this wrapper or be replaced through setPdfpage.
GXPDFContentObject::GXPDFContentObject(nsVellum::IPDFContentObject *pdfObject, GXPDFPage *page)
    : GXPDFObject(pdfObject), m_page(page)
{
}

// The class chosen here is what lets GXPDFContentObjectList downcast by kind without a check, so a
// new kind needs a case in both places.
std::shared_ptr<GXPDFContentObject> GXPDFContentObject::wrap(nsVellum::IPDFContentObject *object, GXPDFPage *page)
{
    if (!object)
        return nullptr;
    switch (object->GetKind()) {
    case nsVellum::PDFContentPath:
        return std::make_shared<GXPDFContentPath>(object, page);
    case nsVellum::PDFContentText:
        return std::make_shared<GXPDFContentText>(object, page);
    case nsVellum::PDFContentImage:
        return std::make_shared<GXPDFContentImage>(object, page);
    case nsVellum::PDFContentShade:
        return std::make_shared<GXPDFContentShade>(object, page);
    case nsVellum::PDFContentForm:
        return std::make_shared<GXPDFContentForm>(object, page);
    default:
        return std::make_shared<GXPDFContentObject>(object, page);
    }
}

void GXPDFContentObject::markModified() const
{
    if (m_page)
        m_page->setNeedCommitModify(true);
}

quint32 GXPDFContentObject::kind() const { return contentObject() ? contentObject()->GetKind() : quint32(-1); }

std::shared_ptr<GXPDFGraphicsState> GXPDFContentObject::graphicsState() const
{
    auto state = Ref<nsVellum::IPDFGraphicsState>::adopt(contentObject() ? contentObject()->GetGraphicsState() : nullptr);
    return state ? std::make_shared<GXPDFGraphicsState>(state.get()) : nullptr;
}

void GXPDFContentObject::setGraphicsState(const std::shared_ptr<GXPDFGraphicsState> &state)
{
    if (contentObject() && state)
        contentObject()->SetGraphicsState(state->state());
}

std::shared_ptr<GXPDFContentMark> GXPDFContentObject::contentMark() const
{
    auto mark = Ref<nsVellum::IPDFContentMark>::adopt(contentObject() ? contentObject()->GetContentMark() : nullptr);
    return mark ? std::make_shared<GXPDFContentMark>(mark.get()) : nullptr;
}

// A null mark is passed on to the engine as null, whereas setGraphicsState ignores a null state.
void GXPDFContentObject::setContentMark(const std::shared_ptr<GXPDFContentMark> &mark)
{
    if (contentObject())
        contentObject()->SetContentMark(mark ? mark->mark() : nullptr);
    markModified();
}

QTransform GXPDFContentObject::matrix() const
{
    return contentObject() ? GXPDFCommon::convertPDFMatrixToNSTransform(contentObject()->GetMatrix()) : QTransform();
}

void GXPDFContentObject::setMatrix(const QTransform &matrix)
{
    if (contentObject())
        contentObject()->Transform(GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
    markModified();
}

QRectF GXPDFContentObject::rect() const
{
    if (!contentObject())
        return QRectF();
    const QRectF storage = GXPDFCommon::convertPDFRectToNSRect(contentObject()->GetRect());
    return GXPDFCommon::transformRect_Storage_To_Display(storage, m_page);
}

QRectF GXPDFContentObject::rect(const QTransform &matrix) const
{
    if (!contentObject())
        return QRectF();
    const QRectF storage = GXPDFCommon::convertPDFBoxToNSRect(
        contentObject()->GetBound(GXPDFCommon::convertNSTransformToPDFMatrix(matrix)));
    return GXPDFCommon::transformRect_Storage_To_Display(storage, m_page);
}

bool GXPDFContentObject::recalculateRect() { return contentObject() && contentObject()->RecalculateRect(); }

// Compares through the engine's IsEqual, so two separate wrappers can be equal.
bool GXPDFContentObject::equal(const GXPDFContentObject *other) const
{
    return other && contentObject() && contentObject()->IsEqual(other->contentObject());
}

// The copy comes in the base wrapper whatever its kind, and without a page, so editing it flags no
// page until setPdfpage is called.
std::shared_ptr<GXPDFContentObject> GXPDFContentObject::clone() const
{
    auto copy = Ref<nsVellum::IPDFContentObject>::adopt(contentObject() ? contentObject()->Clone() : nullptr);
    return copy ? std::make_shared<GXPDFContentObject>(copy.get(), nullptr) : nullptr;
}

QByteArray GXPDFContentObject::serialize() const
{
    auto buffer = Ref<nsVellum::IPDFBuffer>::adopt(contentObject() ? contentObject()->Serialize() : nullptr);
    if (!buffer)
        return QByteArray();
    // QByteArray copies the bytes, so the answer does not depend on the buffer's lifetime.
    return QByteArray(reinterpret_cast<const char *>(buffer->GetBytePtr()), qsizetype(buffer->Size()));
}

long GXPDFContentObject::rotateIndex() const
{
    const long r = m_page ? m_page->rotate() : 0;
    // Brings a negative angle into 0 to 359, because % keeps the sign in C++: -90 gives 359 - 449
    // % 360 = 359 - 89 = 270, which is index 3.
    const long a = r >= 0 ? r : 359 - ((359 - r) % 360);
    return (a / 90) % 4;
}

long GXPDFContentObject::rotate() const
{
    const QTransform m = matrix();
    const double a = m.m11();
    const double b = m.m12();
    // A half turn answers 180 (b = 0, a < 0, d < 0); a left-right mirror keeps 0.
    if (b == 0)
        return a < 0 && m.m22() < 0 ? 180 : 0;
    // Stops NaN before it reaches lround, whose result for it is unspecified.
    if (std::isnan(a) || std::isnan(b))
        return 0;
    // atan2, not atan(b / a): a quarter turn composed in floating point leaves
    // a = -0, whose quotient's sign would read 270 degrees as 90.
    double g = std::atan2(b, a) * 180 / M_PI;
    // Shifts the range to -90 up to 270: a = b = -1 gives -135, answered as 225, while an exact
    // -90 stays.
    if (g < -90)
        g += 360;
    return std::lround(g);
}

void GXPDFContentObject::changeToRect(const QRectF &target)
{
    const QRectF current = rect();
    // A zero side keeps scale 1 on that axis.
    float sx = current.width() != 0 ? float(target.width() / current.width()) : 1.f;
    float sy = current.height() != 0 ? float(target.height() / current.height()) : 1.f;
    // On a page turned by 90 or 270 degrees, display width runs along storage height, so the
    // factors trade places.
    if (rotateIndex() % 2)
        std::swap(sx, sy);
    const QRectF cs = GXPDFCommon::transformRect_Display_To_Storage(current, m_page);
    const QRectF rs = GXPDFCommon::transformRect_Display_To_Storage(target, m_page);
    // Scaling about the storage origin moves the corner too, and the shift makes up for it: with
    // cs.x 100, rs.x 150 and sx 2 the corner lands on 200, so tx is -50. The scale therefore has
    // to be applied before the translation.
    const float tx = float(rs.x()) - float(cs.x()) * sx;
    const float ty = float(rs.y()) - float(cs.y()) * sy;
    setMatrix(QTransform::fromScale(sx, sy));
    setMatrix(QTransform::fromTranslate(tx, ty));
    markModified();
}

// Bounds of the object with its rotation undone about the centre of its current bounds. They are
// found by really turning the engine object, measuring it and putting the matrix back, which is
// why this is not const and flags the page.
QRectF GXPDFContentObject::originRect()
{
    const QTransform kept = matrix();
    const QPointF c = GXPDFCommon::transformRect_Display_To_Storage(rect(), m_page).center();
    QTransform turn;
    turn.translate(c.x(), c.y());
    turn.rotate(360 - double(rotate()));
    turn.translate(-c.x(), -c.y());
    setMatrix(turn);
    const QRectF answer = rect();
    // Back to the kept matrix exactly, not through an inverse.
    auto state = graphicsState();
    if (state)
        state->setMatrix(kept);
    recalculateRect();
    markModified();
    return answer;
}

// The object's matrix followed by a shift, a turn back and a scale that make the upright bounds a
// unit box centred on the origin. Upright bounds of 200 by 50 centred on (300, 400) give a shift
// of (-300, -400) and scales of 0.005 and 0.02.
QTransform GXPDFContentObject::specialMatrix()
{
    // Goes first because it turns the object for a while; matrix and rotate below are read after
    // the placement is put back.
    const QRectF origin = GXPDFCommon::transformRect_Display_To_Storage(originRect(), m_page);
    const QPointF c = origin.center();
    QTransform m = matrix();
    m = m * QTransform::fromTranslate(-c.x(), -c.y());
    QTransform turn;
    turn.rotate(360 - double(rotate()));
    m = m * turn;
    // A zero side leaves that scale out.
    m = m * QTransform::fromScale(origin.width() != 0 ? 1 / origin.width() : 1, origin.height() != 0 ? 1 / origin.height() : 1);
    return m;
}
