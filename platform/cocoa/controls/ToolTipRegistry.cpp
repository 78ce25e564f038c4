#include "ToolTipRegistry.h"

#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QToolTip>

namespace cocoa {

namespace {
const char *const kRegistryName = "cocoa.ToolTipRegistry";

// View to registry. A search of the view's children would cost as much as
// the view has children, and a page view can have tens of thousands.
QHash<const QWidget *, ToolTipRegistry *> &registries()
{
    // Never destroyed: a registry may go after static destruction.
    static auto *map = new QHash<const QWidget *, ToolTipRegistry *>;
    return *map;
}
} // namespace

ToolTipRegistry::ToolTipRegistry(QWidget *view) : QObject(view), m_view(view), m_key(view)
{
    setObjectName(QLatin1String(kRegistryName));
    view->installEventFilter(this);
    registries().insert(view, this);
}

ToolTipRegistry::~ToolTipRegistry()
{
    registries().remove(m_key);
}

ToolTipRegistry *ToolTipRegistry::of(QWidget *view, bool make)
{
    if (!view)
        return nullptr;
    if (ToolTipRegistry *r = registries().value(view))
        return r;
    return make ? new ToolTipRegistry(view) : nullptr;
}

int ToolTipRegistry::add(QWidget *view, Tip tip)
{
    ToolTipRegistry *r = of(view);
    if (!r)
        return 0;
    const int tag = r->m_nextTag++;
    // Tags only grow: each goes at the end of the map.
    r->m_tips.emplace_hint(r->m_tips.end(), tag, std::move(tip));
    return tag;
}

int ToolTipRegistry::addToolTipRect(QWidget *view, const QRectF &rect, const QString &text)
{
    return add(view, Tip{rect, text, {}});
}

int ToolTipRegistry::addToolTipRect(QWidget *view, const QRectF &rect, std::function<QString()> text)
{
    return add(view, Tip{rect, QString(), std::move(text)});
}

void ToolTipRegistry::removeToolTip(QWidget *view, int tag)
{
    if (ToolTipRegistry *r = of(view, false))
        r->m_tips.erase(tag);
}

QString ToolTipRegistry::toolTipAt(const QPointF &point) const
{
    for (auto it = m_tips.rbegin(); it != m_tips.rend(); ++it) {
        const Tip &tip = it->second;
        if (!tip.rect.contains(point))
            continue;
        if (!tip.lazyText)
            return tip.text;
        if (QString text = tip.lazyText(); !text.isEmpty())
            return text;
    }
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
