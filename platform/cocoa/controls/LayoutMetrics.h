#pragma once
// Font sizes the way the toolkit's text system measures them. A toolkit
// point is one of Qt's device-independent pixels, so sizes are pixel sizes.

#include <QFont>

namespace cocoa {

// The default height of one line of text in the font: its line spacing
// (ascent, descent and leading).
double defaultLineHeightForFont(const QFont &font);

// The font's face at a size; a size below 1 (0, -1, not a number) gives the
// application font's default size, as the toolkit's font look-up does.
QFont fontWithSize(const QFont &font, double size);

} // namespace cocoa
