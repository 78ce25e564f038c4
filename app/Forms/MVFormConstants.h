#pragma once
// Names shared by the field views and the page view's field layer.

#include <QString>
#include <QVariantMap>

class MVFieldBaseView;

// Width of an edit handle; a field view keeps half of it around its field.
inline constexpr double MVFormHandleWidth = 8.0;

// Keys of the event dictionaries a field view hands its delegate.
extern const QString MVFormViewKey;
extern const QString MVFormMouseEventKey;
extern const QString MVFormViewKeyDownEvent;
extern const QString MVFormViewListSelectedChangedEvent;
// Keys of the edit overlay's drag steps: the handle (0 a move), the step's
// QTransform, and on the last step only the end marker.
extern const QString MVFormViewDragHandleKey;
extern const QString MVFormViewDragTransformKey;
extern const QString MVFormViewIsDragEnd;

// Posted by a page view (the object) when its field selection or count changes.
extern const QString MVPageViewFieldSelectedChangeNotification;
extern const QString MVPageViewFieldCountChangeNotification;

// The view an event dictionary names, or null (also once it is gone).
MVFieldBaseView *MVFormViewFromEvent(const QVariantMap &event);

#include <QEvent>
#include <QMetaType>

#include <memory>

// Mouse and key events travel in the dictionaries as shared clones.
using MVFormEventRef = std::shared_ptr<QEvent>;
Q_DECLARE_METATYPE(MVFormEventRef)
