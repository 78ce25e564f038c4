#pragma once
// The stamp placement tool of one document view: the chosen stamp (from the
// notification every open document hears), a preview following the pointer
// over the page, and a click that places the stamp centred on it as one
// undoable addition.

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <memory>

class MVPageView;
class MVPageViewAnnotStampView;
class MVStampData;
class QMouseEvent;

namespace cocoa {
struct Notification;
}

extern const QString MVNotifySelectedStampType;
extern const QString kWillSelectedStampData;
extern const QString kIsDisplayStampList;

class MVPageViewAnnotStamp {
public:
    // `owner` is the document view the tool serves; the document view finds
    // its tool again through it (placerOfOwner).
    explicit MVPageViewAnnotStamp(const void *owner = nullptr);
    ~MVPageViewAnnotStamp();
    MVPageViewAnnotStamp(const MVPageViewAnnotStamp &) = delete;
    MVPageViewAnnotStamp &operator=(const MVPageViewAnnotStamp &) = delete;

    static MVPageViewAnnotStamp *placerOfOwner(const void *owner);

    void selectedStampChangedNotification(const cocoa::Notification &notification);
    const std::shared_ptr<MVStampData> &stampData() const { return m_stampData; }
    // Another stamp, or none, takes the old stamp's preview with it.
    void setStampData(const std::shared_ptr<MVStampData> &stampData);

    // Event positions are in the page view's coordinates.
    void mouseEnteredPageView(QMouseEvent *event, MVPageView *pageView);
    void mouseMovedPageView(QMouseEvent *event, MVPageView *pageView);
    void mouseExitedPageView(QMouseEvent *event, MVPageView *pageView);
    // Sets up the page view's only selected annotation view, a new empty
    // stamp, and adds it; nothing without a preview.
    void mouseDownPageView(QMouseEvent *event, MVPageView *pageView);
    void rightMouseDownPageView(QMouseEvent *, MVPageView *) {}

    // What the annotation handler does around mouseDownPageView for a stamp:
    // with a preview, a new stamp annotation as the only selected view, the
    // placement, and its appearance drawn. Answers whether a stamp was placed.
    bool placeStampPageView(QMouseEvent *event, MVPageView *pageView);

    static QRectF frameByMousePointStampSize(const QPointF &point, const QSizeF &size);
    void addStampView(MVPageView *pageView);
    MVPageViewAnnotStampView *stampView() const;

private:
    void removeStampView();
    void centreStampViewOn(const QPointF &point);

    const void *m_owner;
    std::shared_ptr<MVStampData> m_stampData;
    QPointer<MVPageViewAnnotStampView> m_stampView;
};
