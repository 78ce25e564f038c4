#pragma once
// Pictures by name among the program's resources. A picture "Name" is the
// SVG file ":/images/Name.svg" in a Qt resource file linked into the program
// (a trailing ".png" or ".tif" of the name is ignored). It is rendered at the
// application's device pixel ratio into a QImage whose text "name" keeps the
// name, so code that derives picture names from a picture can read it back.

#include <QImage>
#include <QString>

namespace cocoa {

// Null image for an unknown name.
QImage imageNamed(const QString &name);
// The name a picture from imageNamed carries; null for any other picture.
QString imageName(const QImage &image);

} // namespace cocoa
