#include "MenuConfinement.h"

#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>

namespace cocoa {

namespace {
// The application's style, except that menus scroll: a QMenu otherwise cuts
// off what exceeds its maximum height instead of scrolling to it.
class ScrollingMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *scrollingMenuStyle()
{
    // Owned by the application, so it outlives every menu that uses it.
    static QStyle *style = [] {
        auto *s = new ScrollingMenuStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}
} // namespace

void popUpConfinedMenu(QMenu *menu, const QPoint &globalTopLeft, int maxHeight)
{
    if (menu->style() != scrollingMenuStyle())
        menu->setStyle(scrollingMenuStyle());
    menu->setMaximumHeight(maxHeight);
    menu->popup(globalTopLeft);
    // The menu places itself by its whole height; at the limit it may fit
    // where it was asked to be after all.
    const QRect wanted(globalTopLeft, menu->size());
    const QScreen *screen = QGuiApplication::screenAt(globalTopLeft);
    if (screen && screen->availableGeometry().contains(wanted) && menu->pos() != globalTopLeft)
        menu->move(globalTopLeft);
}

} // namespace cocoa
