#include "ToolTipRegistry.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace cocoa {

namespace {
const char *const kRegistryName = "cocoa.ToolTipRegistry";
}

ToolTipRegistry::ToolTipRegistry(QWidget *view) : QObject(view), m_view(view)
{
    setObjectName(QLatin1String(kRegistryName));
    view->installEventFilter(this);
}

ToolTipRegistry *ToolTipRegistry::of(QWidget *view, bool make)
{
    if (!view)
        return nullptr;
    if (auto *r = view->findChild<ToolTipRegistry *>(QLatin1String(kRegistryName), Qt::FindDirectChildrenOnly))
        return r;
    return make ? new ToolTipRegistry(view) : nullptr;
}

int ToolTipRegistry::addToolTipRect(QWidget *view, const QRectF &rect, const QString &text)
{
    ToolTipRegistry *r = of(view);
    if (!r)
        return 0;
    const int tag = r->m_nextTag++;
    r->m_tips[tag] = Tip{rect, text};
    return tag;
}

void ToolTipRegistry::removeToolTip(QWidget *view, int tag)
{
    if (ToolTipRegistry *r = of(view, false))
        r->m_tips.erase(tag);
}

QString ToolTipRegistry::toolTipAt(const QPointF &point) const
{
    for (auto it = m_tips.rbegin(); it != m_tips.rend(); ++it)
        if (it->second.rect.contains(point))
            return it->second.text;
    return QString();
}

bool ToolTipRegistry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || event->type() != QEvent::ToolTip)
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QString text = toolTipAt(help->pos());
    if (text.isNull())
        return false;
    QToolTip::showText(help->globalPos(), text, m_view);
    return true;
}

} // namespace cocoa
