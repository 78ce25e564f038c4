/*
 * Runs the stamp tool: it keeps the chosen stamp, shows a preview widget on the page under the
 * pointer and turns a click into a stamp annotation. A notification or setStampData supplies the
 * stamp; entering or moving over a page then builds the preview, which is also the condition for
 * placing. placeStampPageView creates and selects an empty annotation view, mouseDownPageView
 * fills that view's annotation and adds it to the page, and the page's list then shows whether it
 * worked. A static table links owners to their tools.
 */
#include "MVPageViewAnnotStamp.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "MVPageViewAnnotStampView.h"
#include "MVCustomStampData.h"
#include "MVStamProperityData.h"
#include "MVStampData.h"
#include "MVStampGraphicCreator.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"

#include <QHash>
#include <QMouseEvent>

#include <cmath>

const QString MVNotifySelectedStampType = QStringLiteral("MVNotifySelectedStampType");
const QString kWillSelectedStampData = QStringLiteral("kWillSelectedStampData");
const QString kIsDisplayStampList = QStringLiteral("kIsDisplayStampList");

namespace {
QHash<const void *, MVPageViewAnnotStamp *> &placers()
{
    // Created on first use and shared by the tools. It holds plain pointers, so the destructor has
    // to take its entry out.
    static QHash<const void *, MVPageViewAnnotStamp *> map;
    return map;
}

// The document's display scale, which the preview and the placed stamp share.
double displayScale(MVPageView *pageView)
{
    const auto page = pageView ? pageView->pdfPage() : nullptr;
    const double scale = page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    // A NaN, infinite, zero or negative scale becomes 1, so the stamp's size stays usable.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}
} // namespace

MVPageViewAnnotStamp::MVPageViewAnnotStamp(const void *owner) : m_owner(owner)
{
    if (m_owner)
        placers().insert(m_owner, this);
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, MVNotifySelectedStampType, [this](const cocoa::Notification &n) { selectedStampChangedNotification(n); });
}

MVPageViewAnnotStamp::~MVPageViewAnnotStamp()
{
    removeStampView();
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    // A later tool for the same owner replaces the entry, so an older tool must leave it alone
    // when it goes.
    if (m_owner && placers().value(m_owner) == this)
        placers().remove(m_owner);
}

MVPageViewAnnotStamp *MVPageViewAnnotStamp::placerOfOwner(const void *owner)
{
    return placers().value(owner);
}

void MVPageViewAnnotStamp::selectedStampChangedNotification(const cocoa::Notification &notification)
{
    // A missing key yields an invalid variant, which unpacks to a null pointer and leaves the tool
    // without a stamp.
    const QVariant chosen = notification.userInfo.value(kWillSelectedStampData);
    // A custom stamp may travel as its own class.
    if (chosen.metaType() == QMetaType::fromType<std::shared_ptr<MVCustomStampData>>())
        setStampData(chosen.value<std::shared_ptr<MVCustomStampData>>());
    else
        setStampData(chosen.value<std::shared_ptr<MVStampData>>());
}

void MVPageViewAnnotStamp::setStampData(const std::shared_ptr<MVStampData> &stampData)
{
    // Pointers are compared, not contents: choosing the same object again keeps the preview.
    if (stampData != m_stampData)
        removeStampView();
    m_stampData = stampData;
}

QRectF MVPageViewAnnotStamp::frameByMousePointStampSize(const QPointF &point, const QSizeF &size)
{
    return QRectF(point.x() - size.width() / 2, point.y() - size.height() / 2, size.width(), size.height());
}

void MVPageViewAnnotStamp::addStampView(MVPageView *pageView)
{
    // An existing preview stays as it is, so callers that need another page or a new scale remove
    // it first.
    if (m_stampView || !pageView || !m_stampData)
        return;
    auto creator = MVStampGraphicCreator::stampGraphicCreatorWithStampData(m_stampData);
    creator->setScale(displayScale(pageView));
    const QSizeF size = creator->stampSize();
    const QRectF frame = frameByMousePointStampSize(QPointF(), size);
    // The size is rounded up so that a fractional edge isn't cut: a width of 120.2 becomes 121.
    // The page view is the Qt parent and may delete the preview itself, in which case the QPointer
    // member turns null.
    auto *view = new MVPageViewAnnotStampView(
        QRect(qRound(frame.x()), qRound(frame.y()), int(std::ceil(size.width())), int(std::ceil(size.height()))),
        pageView);
    view->setStampGraphicCreator(creator);
    view->show();
    m_stampView = view;
}

void MVPageViewAnnotStamp::removeStampView()
{
    if (m_stampView)
        delete m_stampView.data();
    m_stampView = nullptr;
}

void MVPageViewAnnotStamp::centreStampViewOn(const QPointF &point)
{
    if (!m_stampView)
        return;
    const QSize size = m_stampView->size();
    m_stampView->move(qRound(point.x() - size.width() / 2.0), qRound(point.y() - size.height() / 2.0));
}

void MVPageViewAnnotStamp::mouseEnteredPageView(QMouseEvent *event, MVPageView *pageView)
{
    // Rebuilding on entry picks up the page's current scale.
    removeStampView();
    addStampView(pageView);
    if (event)
        centreStampViewOn(event->position());
}

void MVPageViewAnnotStamp::mouseMovedPageView(QMouseEvent *event, MVPageView *pageView)
{
    // A preview on another page moves to this one.
    if (m_stampView && m_stampView->parentWidget() != pageView)
        removeStampView();
    addStampView(pageView);
    if (event)
        centreStampViewOn(event->position());
}

void MVPageViewAnnotStamp::mouseExitedPageView(QMouseEvent *, MVPageView *)
{
    removeStampView();
}

void MVPageViewAnnotStamp::mouseDownPageView(QMouseEvent *event, MVPageView *pageView)
{
    if (!m_stampView || !pageView || !m_stampData)
        return;
    // The preview goes before the annotation is looked up, so a click uses it up even when nothing
    // is placed. The next enter or move builds a new one.
    removeStampView();
    MVStampGraphicCreator creator(m_stampData);
    creator.setScale(displayScale(pageView));
    MVAnnotBaseView *view = pageView->selectedAnnotViews().value(0);
    const auto annot = view ? view->pdfPageAnnot() : nullptr;
    if (!annot)
        return;
    const QPointF p = event ? event->position() : QPointF();
    const QSizeF size = creator.stampSize();
    // Half the stamp's size is taken off to put its centre on the click: a 120 by 40 stamp clicked
    // at (200, 100) starts at (140, 80).
    const QVariantMap description =
        creator.stampDescriptionAtPoint(QPointF(p.x() - size.width() / 2, p.y() - size.height() / 2));

    annot->setRect(description.value(GXPDFGraphicBounds).toRectF());
    QString subject = m_stampData->stampSubject();
    // Only the first line of a dynamic stamp's text becomes the subject.
    if (m_stampData->isDynamicStamp())
        subject = subject.section(QLatin1Char('\n'), 0, 0);
    annot->setSubject(subject);
    annot->setAuthor(MVPageView::annotationsAuthor());
    annot->setName(MVStampData::defaultStampNameWithStampType(m_stampData->stampType()));
    annot->setBorderWidth(1);
    MVStamProperityData *properties = MVStamProperityData::share();
    annot->setBorderColor(properties->stampColor());
    annot->setFillColor(properties->stampColor());
    annot->setBorderStyle(0);
    const QVariantList lines = description.value(GXPDFGraphicPathAndColorArray).toList();
    // The first path's fill alpha decides the opacity; the shared setting counts only when the
    // description has no paths.
    const double opacity = lines.isEmpty() ? properties->stampOpacity()
                                           : lines.first().toMap().value(GXPDFGraphicFillColor).value<QColor>().alphaF();
    // The model reads a missing /CA as 1 and skips writing an equal value;
    // the stamp keeps its opacity in the file even when it is 1.
    if (opacity == annot->opacity())
        annot->setOpacity(opacity > 0.5 ? 0.0 : 1.0);
    // The value set just before lies far from the target, 0 for an opacity of 1 and 1 for 0.3, so
    // this call is a real change.
    annot->setOpacity(opacity);
    annot->setStampInfo(std::make_shared<QVariantMap>(description));

    if (const auto &graphic = view->graphicObject()) {
        graphic->setPoints(std::make_shared<QVariantList>(annot->annotPoints()));
        graphic->setBounds(annot->rect());
        graphic->setComplete(true);
    }
    // The addition is the one undo step of the placement.
    annot->openUndoRedo();
    // A page without an annotation list gets nothing added; placeStampPageView notices that
    // through hasAnnot.
    if (const auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage()))
        list->addAnnot(annot);
}

bool MVPageViewAnnotStamp::placeStampPageView(QMouseEvent *event, MVPageView *pageView)
{
    // Without a preview nothing is made, not even a detached view.
    if (!m_stampView || !m_stampData || !pageView)
        return false;
    MVAnnotBaseView *view = pageView->newAnnotBaseView(17);
    if (!view)
        return false;
    // mouseDownPageView works on the first selected view, so the new one must be the only
    // selection before the call.
    pageView->removeAllSelectedAnnotViews();
    pageView->addSelectedAnnotView(view);
    const auto annot = view->pdfPageAnnot();
    mouseDownPageView(event, pageView);
    const auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
    // mouseDownPageView returns nothing, so the list is asked instead. On failure the new view is
    // deselected and removed again; the earlier selection isn't restored.
    if (!list || !list->hasAnnot(annot)) {
        pageView->removeAllSelectedAnnotViews();
        pageView->removeAnnotSubview(view);
        return false;
    }
    list->updateAnnotsAppearance({annot});
    return true;
}

MVPageViewAnnotStampView *MVPageViewAnnotStamp::stampView() const
{
    return m_stampView;
}
