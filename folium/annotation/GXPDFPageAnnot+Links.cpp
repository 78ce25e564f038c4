// Links, actions, attachment, replies and reviews, copies, redaction marks,
// the drawing path with its line heads, and what undo and redo do after.

#include "GXPDFPageAnnot.h"

#include "BezierPath+Arrow.h"
#include "form/GXPDFAcroForm.h"
#include "action/GXPDFAction.h"
#include "action/GXPDFDestination.h"
#include "document/GXPDFDocument.h"
#include "attachment/GXPDFFileSpecification.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "resources/GXPDFForm.h"
#include "form/GXPDFFormFont.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnots.h"
#include "GXPDFReply.h"
#include "GXPDFReview.h"
#include "values/collections/GXPDFCollections.h"

#include "undo/UndoManager.h"

#include <vellum/AnnotCopy.h>
#include <vellum/Ref.h>

using nsVellum::Ref;
using GXPDFReplyCollectionImp = GXPDFObjectCollectionImp<GXPDFReply, nsVellum::IPDFReply>;
using GXPDFReviewCollectionImp = GXPDFObjectCollectionImp<GXPDFReview, nsVellum::IPDFReview>;

namespace {
// Setter side: an invalid colour and one with alpha 0 both become the invalid QColor, which is
// written as no colour. Alpha 1 is enough for a colour to be kept.
QColor normalised(const QColor &color)
{
    return color.isValid() && color.alpha() > 0 ? color : QColor();
}
// Getter side, the reverse: no colour goes out as transparent. When undo hands that back to a
// setter, its alpha of 0 makes normalised() turn it into no colour again.
QColor orClear(const QColor &color)
{
    return color.isValid() ? color : QColor(Qt::transparent);
}
} // namespace

// ---- links ----

std::shared_ptr<GXPDFAction> GXPDFPageAnnot::linkAction()
{
    auto a = annot();
    if (!a)
        return nullptr;
    // Three sources are tried in order: the action list, a plain destination, then the URI. An
    // empty list counts like a missing one, and of several actions the first alone decides.
    const auto actions = a->actions();
    if (actions && !actions->isEmpty())
        return actions->first();
    if (auto dest = a->dest()) {
        // A plain destination is wrapped in a new action of kind 0, so callers can treat it like a
        // page link taken from the list.
        auto action = GXPDFAction::pdfObjectKind(pdfPage() ? pdfPage()->pdfDocument() : nullptr, 0);
        if (action)
            action->setDest(dest);
        return action;
    }
    return a->URI();
}

long GXPDFPageAnnot::linkType()
{
    auto action = linkAction();
    if (!action)
        return -1;
    // Action kind 0 gives 0 and kind 2 gives 1; other kinds give -1, the same answer as no action.
    return action->kind() == 0 ? 0 : action->kind() == 2 ? 1 : -1;
}

long GXPDFPageAnnot::linkPageNumber()
{
    auto action = linkAction();
    // Page 1 is also the answer for no action, no destination or a link of another kind. To tell
    // that from a real link to page 1, ask linkType() as well.
    if (!action || action->kind() != 0)
        return 1;
    auto dest = action->dest();
    return dest ? long(dest->pageNum()) : 1;
}

void GXPDFPageAnnot::setLinkPageNumber(long number)
{
    const long current = linkPageNumber();
    // On an annotation without an action linkPageNumber() falls back to 1, so asking for page 1
    // looks like no change. linkType() is -1 there, which makes the flag false and tells a first
    // link from a repeated one.
    setValueUndo(&GXPDFPageAnnot::setLinkPageNumber, "setLinkPageNumber:", number == current && linkType() != -1,
                 current, {}, [&] {
                     if (!pdfPage())
                         return;
                     auto action = GXPDFAction::pdfObjectKind(pdfPage()->pdfDocument(), 0);
                     if (!action)
                         return;
                     action->setPageNum(number);
                     // The target point is x 0 and y the crop box height. With PDF's upward y axis
                     // that is the top of a box starting at 0, such as (0, 842) for a height of
                     // 842.
                     action->setPosition(QPointF(0, pdfPage()->cropBox().height()));
                     // The action goes in as a list of one. linkAction() looks at the list before
                     // the destination, so it wins over a destination the annotation may still
                     // have.
                     if (auto a = annot())
                         a->setActions({action});
                 });
}

QString GXPDFPageAnnot::linkURI()
{
    auto action = linkAction();
    return action && action->kind() == 2 ? action->uri() : QStringLiteral("");
}

void GXPDFPageAnnot::setLinkURI(const QString &uri)
{
    const QString value = uri.isNull() ? QStringLiteral("") : uri;
    // The lambda captures the locals by reference, so it has to run before this method returns.
    // The setter and the old URI are passed apart from it, by value or as a pointer.
    setValue(&GXPDFPageAnnot::setLinkURI, "setLinkURI:", value, linkURI(), {}, [&] {
        if (!pdfPage())
            return;
        auto action = GXPDFAction::pdfObjectKind(pdfPage()->pdfDocument(), 2);
        if (!action)
            return;
        action->setUri(value);
        if (auto a = annot())
            a->setActions({action});
    });
}

QList<std::shared_ptr<GXPDFAction>> GXPDFPageAnnot::actionList()
{
    auto a = annot();
    return a ? a->actions().value_or(QList<std::shared_ptr<GXPDFAction>>()) : QList<std::shared_ptr<GXPDFAction>>();
}

void GXPDFPageAnnot::setActionList(const QList<std::shared_ptr<GXPDFAction>> &actions)
{
    // The old list holds shared pointers to the action objects, not copies, so a change made
    // inside one of them also shows in the undo value.
    setValueUndo(&GXPDFPageAnnot::setActionList, "setActionList:", false, actionList(), {.notify = false}, [&] {
        if (auto a = annot())
            a->setActions(actions);
    });
}

std::shared_ptr<GXPDFFileSpecification> GXPDFPageAnnot::fileAttachment()
{
    auto a = annot();
    return a && a->kind() == GXPDFAnnotSubtypeFileAttachment ? a->fileAttachmentDescription() : nullptr;
}

void GXPDFPageAnnot::setFileAttachment(const std::shared_ptr<GXPDFFileSpecification> &file)
{
    setValueUndo(&GXPDFPageAnnot::setFileAttachment, "setFileAttachment:", false, fileAttachment(),
                 {.notify = false}, [&] {
                     auto a = annot();
                     // The same kind test as in fileAttachment(): on another kind of annotation
                     // nothing is written.
                     if (a && a->kind() == GXPDFAnnotSubtypeFileAttachment)
                         a->setFileAttachmentDescription(file);
                 });
}

// ---- replies, reviews, copies ----

std::optional<QList<std::shared_ptr<GXPDFReply>>> GXPDFPageAnnot::replyList()
{
    // With no engine annotation there is nothing to ask, and the answer is no value rather than an
    // empty list.
    if (!pdfPageAnnot())
        return std::nullopt;
    // repliesFrom takes over the engine's reference.
    return GXPDFReply::repliesFrom(pdfPageAnnot()->GetReplies(), pdfPage());
}

namespace {
// The document's undo manager, outside the annotation's own switch.
template <class Self, class Value>
void registerDirect(Self *self, void (Self::*setter)(const Value &), const Value &old)
{
    cocoa::UndoManager *manager = self->undoManager();
    // weak_from_this() yields nothing for an object that no shared_ptr owns. Then no undo is
    // registered, while the caller's write still goes ahead.
    auto held = std::dynamic_pointer_cast<Self>(self->weak_from_this().lock());
    if (!manager || !held)
        return;
    // The closure holds a strong reference, so the annotation lives at least as long as the undo
    // entry. When it runs, the setter registers the value it replaces in turn, which is what gives
    // redo.
    manager->registerUndo([held, setter, old] { ((*held).*setter)(old); }, self);
}

} // namespace

void GXPDFPageAnnot::setReplyList(const std::optional<QList<std::shared_ptr<GXPDFReply>>> &replies)
{
    if (!pdfPageAnnot())
        return;
    // No value and an empty list both become an empty collection, so either one clears the
    // replies.
    auto collection = Ref<GXPDFReplyCollectionImp>::adopt(
        new GXPDFReplyCollectionImp(replies.value_or(QList<std::shared_ptr<GXPDFReply>>())));
    // The old list must be read before SetReplies(), or undo would put back the new one. Its type
    // has to match the setter's parameter exactly, as the template deduces Value from both.
    registerDirect(this, &GXPDFPageAnnot::setReplyList, replyList());
    pdfPageAnnot()->SetReplies(collection.get());
}

std::optional<QList<std::shared_ptr<GXPDFReview>>> GXPDFPageAnnot::reviewList()
{
    if (!pdfPageAnnot())
        return std::nullopt;
    return GXPDFReview::reviewsFrom(pdfPageAnnot()->GetReviews(), pdfPage());
}

void GXPDFPageAnnot::setReviewList(const std::optional<QList<std::shared_ptr<GXPDFReview>>> &reviews)
{
    if (!pdfPageAnnot())
        return;
    auto collection = Ref<GXPDFReviewCollectionImp>::adopt(
        new GXPDFReviewCollectionImp(reviews.value_or(QList<std::shared_ptr<GXPDFReview>>())));
    // As with replies, the reviews in place are read and registered first and replaced after.
    registerDirect(this, &GXPDFPageAnnot::setReviewList, reviewList());
    pdfPageAnnot()->SetReviews(collection.get());
}

std::shared_ptr<GXPDFPageAnnot> GXPDFPageAnnot::clone(const std::shared_ptr<GXPDFPage> &page)
{
    // Made in the page's document, with appearances of its own.
    nsVellum::IPDFDocPage *target = page ? page->pdfPageObject() : nullptr;
    // Without a page the copy is made with a null target; without an engine annotation the result
    // is null.
    auto copy = Ref<nsVellum::IPDFPageAnnot>::adopt(pdfPageAnnot() ? nsVellum::ClonePdfPageAnnot(pdfPageAnnot(), target)
                                                                     : nullptr);
    return copy ? wrap(copy.get(), page) : nullptr;
}

// ---- redaction marks ----

QList<QList<QPointF>> GXPDFPageAnnot::overlayQuadPoints()
{
    return quadsFromStorage(apRead<QList<QPointF>>([](GXPDFAP &ap) { return ap.overlayQuadPoints(); }));
}

void GXPDFPageAnnot::setOverlayQuadPoints(const std::optional<QList<QList<QPointF>>> &quads)
{
    // No value leaves the quads alone, while an empty list goes on to be written.
    if (!quads)
        return;
    setValueUndo(&GXPDFPageAnnot::setOverlayQuadPoints, "setOverlayQuadPoints:", false,
                 std::optional<QList<QList<QPointF>>>(overlayQuadPoints()), {},
                 [&] { apWrite([&](GXPDFAP &ap) { ap.setOverlayQuadPoints(quadsToStorage(*quads)); }); });
}

// Makes one getter and one setter for a colour. The same names are used on this class and on
// GXPDFAP, so a colour named differently on the two can't use the macro. The getter's transparent
// for none survives undo because the setter normalises it back to no colour.
#define QW_REDACT_COLOR(getter, setter, selector)                                                                      \
    QColor GXPDFPageAnnot::getter() { return orClear(apRead<QColor>([](GXPDFAP &ap) { return ap.getter(); })); }       \
    void GXPDFPageAnnot::setter(const QColor &color)                                                                   \
    {                                                                                                                  \
        const QColor value = normalised(color);                                                                        \
        setValueUndo(&GXPDFPageAnnot::setter, selector, false, getter(), {},                                           \
                     [&] { apWrite([&](GXPDFAP &ap) { ap.setter(value); }); });                                         \
    }

QW_REDACT_COLOR(normalFillColor, setNormalFillColor, "setNormalFillColor:")
QW_REDACT_COLOR(normalStrokeColor, setNormalStrokeColor, "setNormalStrokeColor:")
QW_REDACT_COLOR(overlayColor, setOverlayColor, "setOverlayColor:")
#undef QW_REDACT_COLOR

double GXPDFPageAnnot::normalOpacity()
{
    // An opacity that can't be read counts as 1.0, fully opaque, and not as 0, which would be
    // invisible.
    return apRead<double>([](GXPDFAP &ap) { return ap.normalOpacity(); }, 1.0);
}

void GXPDFPageAnnot::setNormalOpacity(double opacity)
{
    setValue(&GXPDFPageAnnot::setNormalOpacity, "setNormalOpacity:", opacity, normalOpacity(), {},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setNormalOpacity(opacity); }); });
}

QString GXPDFPageAnnot::overlayText()
{
    // Empty, not nil, when none: undo hands the value back to a setter that ignores nil.
    const QString text = apRead<QString>([](GXPDFAP &ap) { return ap.overlayText(); });
    return text.isNull() ? QStringLiteral("") : text;
}

void GXPDFPageAnnot::setOverlayText(const QString &text)
{
    if (text.isNull())
        return;
    setValue(&GXPDFPageAnnot::setOverlayText, "setOverlayText:", text, overlayText(), {},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setOverlayText(text); }); });
}

bool GXPDFPageAnnot::textRepeat()
{
    return apRead<bool>([](GXPDFAP &ap) { return ap.textRepeat(); });
}

void GXPDFPageAnnot::setTextRepeat(bool repeat)
{
    setValue(&GXPDFPageAnnot::setTextRepeat, "setTextRepeat:", repeat, textRepeat(), {},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setTextRepeat(repeat); }); });
}

quint32 GXPDFPageAnnot::textAlign()
{
    return apRead<quint32>([](GXPDFAP &ap) { return ap.textAlign(); });
}

void GXPDFPageAnnot::setTextAlign(quint32 align)
{
    setValue(&GXPDFPageAnnot::setTextAlign, "setTextAlign:", align, textAlign(), {},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setTextAlign(align); }); });
}

QString GXPDFPageAnnot::textFontName()
{
    // The default appearance holds just a font tag. The name is found through a chain: tag, form
    // font in the document's form, its PDF font, then the font manager's name. A missing link
    // gives a null string.
    auto da = apRead<std::shared_ptr<GXPDFDefaultAppearance>>([](GXPDFAP &ap) { return ap.textAppearance(); });
    const QString tag = da ? da->fontNameTag() : QString();
    if (tag.isEmpty() || !pdfPage())
        return QString();
    GXPDFDocument *document = pdfPage()->pdfDocument();
    auto form = document ? document->docAcroForm() : nullptr;
    auto formFont = form ? form->formFontByTag(tag) : nullptr;
    auto fonts = GXPDFFontManager::pdfObject(document);
    return formFont && fonts ? fonts->fontWithPDFFont(formFont->font()) : QString();
}

void GXPDFPageAnnot::setTextFontName(const QString &name)
{
    if (name.isNull() || !pdfPage() || name == textFontName())
        return;
    GXPDFDocument *document = pdfPage()->pdfDocument();
    auto fonts = GXPDFFontManager::pdfObject(document);
    // The manager has an answer for any name, so without knowsFont() an unknown name would be
    // quietly replaced by another font.
    auto font = fonts && knowsFont(*fonts, name) ? fonts->fontWithNSFont(name) : nullptr;
    if (!font)
        return;
    setValueUndo(&GXPDFPageAnnot::setTextFontName, "setTextFontName:", false, textFontName(), {}, [&] {
        auto form = document->docAcroForm();
        // The font is added to the document's form as part of the change itself. The tag of that
        // form font is what gets stored, and textFontName() later looks it up in the same form.
        auto formFont = form ? form->addFormFont(font) : nullptr;
        if (!formFont)
            return;
        apWrite([&](GXPDFAP &ap) {
            // An annotation without a default appearance is left as it is; none is created. The
            // colour and size setters follow the same rule.
            if (auto da = ap.textAppearance()) {
                da->setFontNameTag(formFont->nameTag());
                ap.setTextAppearance(da);
            }
        });
    });
}

QColor GXPDFPageAnnot::textFontColor()
{
    auto da = apRead<std::shared_ptr<GXPDFDefaultAppearance>>([](GXPDFAP &ap) { return ap.textAppearance(); });
    return orClear(da ? da->strokeColor() : QColor());
}

void GXPDFPageAnnot::setTextFontColor(const QColor &color)
{
    const QColor value = normalised(color);
    setValueUndo(&GXPDFPageAnnot::setTextFontColor, "setTextFontColor:", false, textFontColor(), {.notify = false},
                 [&] {
                     apWrite([&](GXPDFAP &ap) {
                         if (auto da = ap.textAppearance()) {
                             da->setStrokeColor(value);
                             ap.setTextAppearance(da);
                         }
                     });
                 });
}

double GXPDFPageAnnot::textFontSize()
{
    auto da = apRead<std::shared_ptr<GXPDFDefaultAppearance>>([](GXPDFAP &ap) { return ap.textAppearance(); });
    return da ? da->fontSize() : 0;
}

void GXPDFPageAnnot::setTextFontSize(double size)
{
    setValue(&GXPDFPageAnnot::setTextFontSize, "setTextFontSize:", size, textFontSize(), {.notify = false}, [&] {
        apWrite([&](GXPDFAP &ap) {
            if (auto da = ap.textAppearance()) {
                da->setFontSize(size);
                ap.setTextAppearance(da);
            }
        });
    });
}

std::shared_ptr<GXPDFForm> GXPDFPageAnnot::overlayAppearance()
{
    return apRead<std::shared_ptr<GXPDFForm>>([](GXPDFAP &ap) { return ap.overlayAppearance(); });
}

void GXPDFPageAnnot::setOverlayAppearance(const std::shared_ptr<GXPDFForm> &form)
{
    // Written straight through apWrite(), with no setValueUndo() around it: unlike its neighbours
    // this setter passes on no old value.
    apWrite([&](GXPDFAP &ap) { ap.setOverlayAppearance(form); });
}

std::shared_ptr<GXPDFForm> GXPDFPageAnnot::normalAppearance()
{
    return apRead<std::shared_ptr<GXPDFForm>>([](GXPDFAP &ap) { return ap.normalAppearance(); });
}

// ---- drawing path ----

void GXPDFPageAnnot::setPath(const std::shared_ptr<cocoa::BezierPath> &path)
{
    if (path == m_path)
        return;
    // A copy is kept, so later changes to the caller's path don't reach the annotation. Passing
    // the same outside path again copies it afresh.
    m_path = path ? std::make_shared<cocoa::BezierPath>(*path) : nullptr;
}

namespace {
void appendHead(cocoa::BezierPath &path, quint32 style, bool atStart)
{
    const double w = path.lineWidth();
    const QRectF bounds = path.bounds();
    // The head grows with the line but has a base size: a width of 1 gives 14, a width of 3 gives
    // 22, and a width of 0 still gives 10.
    const double L = 4 * w + 10;
    // Arrow styles differ in the angle and in whether the outline is closed. Styles 2 and 4 share
    // 30 degrees, closed and open; 5 and 6 do the same with 150, which is 180 - 30.
    auto arrow = [&](double angle, bool closed) {
        cocoa::BezierPath head = atStart ? Arrow::bezierPathWithArrowHeadForStartOfLengthAngle(path, L, angle)
                                         : Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(path, L, angle);
        if (closed)
            head.closePath();
        return head;
    };
    cocoa::BezierPath head;
    switch (style) {
    case 0: head = arrow(90, false); break;
    case 1:
        head = atStart ? Arrow::bezierPathWithCircleHeadForStartOfLength(path, L)
                       : Arrow::bezierPathWithCircleHeadForEndOfLength(path, L);
        break;
    case 2: head = arrow(30, true); break;
    // Style 3 starts from the same rectangle as style 8 and turns it by 45 degrees into a diamond.
    case 3: {
        head = atStart ? Arrow::bezierPathWithRectangleHeadForStartOfLength(path, L)
                       : Arrow::bezierPathWithRectangleHeadForEndOfLength(path, L);
        Arrow::turnAboutPoint(head, QPointF(atStart ? bounds.left() : bounds.right(), bounds.center().y()), 45);
        break;
    }
    case 4: head = arrow(30, false); break;
    case 5: head = arrow(150, true); break;
    case 6: head = arrow(150, false); break;
    case 7:
        head = atStart ? Arrow::bezierPathWithSlashHeadForStartOfLength(path, L)
                       : Arrow::bezierPathWithSlashHeadForEndOfLength(path, L);
        break;
    case 8:
        head = atStart ? Arrow::bezierPathWithRectangleHeadForStartOfLength(path, L)
                       : Arrow::bezierPathWithRectangleHeadForEndOfLength(path, L);
        break;
    // An unknown style, 9 for example, returns before the append and leaves the path as it was.
    default: return;
    }
    // The head becomes part of the caller's path. A second call for the same end adds another head
    // and doesn't replace the first.
    path.appendPath(head);
}
} // namespace

void GXPDFPageAnnot::setBezierPathStartCapStyle(cocoa::BezierPath &path, quint32 style)
{
    appendHead(path, style, true);
}

void GXPDFPageAnnot::setBezierPathEndCapStyle(cocoa::BezierPath &path, quint32 style)
{
    appendHead(path, style, false);
}

void GXPDFPageAnnot::afterExecuteUndoRedo()
{
    // Undo and redo change stored values, so the page's annotation list is asked to update the
    // appearance of this one annotation. Without a list, or when no shared_ptr owns the object,
    // nothing happens.
    auto list = GXPDFPageAnnots::pdfObject(pdfPage());
    auto self = std::dynamic_pointer_cast<GXPDFPageAnnot>(weak_from_this().lock());
    if (list && self)
        list->updateAnnotsAppearance({self});
}
