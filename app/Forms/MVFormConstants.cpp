/*
 * Defines the shared key and notification names, each with its own name as text so that they stay
 * distinct within one dictionary, and recovers the sending view from an event dictionary.
 */
#include "MVFormConstants.h"

#include "MVFieldBaseView.h"

#include <QPointer>

const QString MVFormViewKey = QStringLiteral("MVFormViewKey");
const QString MVFormMouseEventKey = QStringLiteral("MVFormMouseEventKey");
const QString MVFormViewKeyDownEvent = QStringLiteral("MVFormViewKeyDownEvent");
const QString MVFormViewListSelectedChangedEvent = QStringLiteral("MVFormViewListSelectedChangedEvent");
const QString MVFormViewDragHandleKey = QStringLiteral("MVFormViewDragHandleKey");
const QString MVFormViewDragTransformKey = QStringLiteral("MVFormViewDragTransformKey");
const QString MVFormViewIsDragEnd = QStringLiteral("MVFormViewIsDragEnd");

const QString MVPageViewFieldSelectedChangeNotification = QStringLiteral("MVPageViewFieldSelectedChangeNotification");
const QString MVPageViewFieldCountChangeNotification = QStringLiteral("MVPageViewFieldCountChangeNotification");

MVFieldBaseView *MVFormViewFromEvent(const QVariantMap &event)
{
    // A missing key yields an invalid QVariant, which fails the conversion test below and ends as
    // null.
    const QVariant v = event.value(MVFormViewKey);
    if (!v.canConvert<QPointer<MVFieldBaseView>>())
        return nullptr;
    // The guarded pointer turns null once the view is destroyed, so callers must test the result.
    return v.value<QPointer<MVFieldBaseView>>().data();
}
