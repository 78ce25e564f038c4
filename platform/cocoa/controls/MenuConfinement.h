#pragma once
// Menus held to a height: entries past the limit scroll, with the arrows and
// wheel a menu taller than its screen already has.

#include <QPoint>

class QMenu;

namespace cocoa {

// Opens `menu` with its top-left corner at `globalTopLeft`, at most
// `maxHeight` tall; the screen still limits it further when it is smaller.
void popUpConfinedMenu(QMenu *menu, const QPoint &globalTopLeft, int maxHeight);

} // namespace cocoa
