#pragma once
// The text style of a paragraph: font name, fill colour, size.

#include <QColor>
#include <QString>

struct GXPDFParagraphFont {
    QString fontName;
    QColor color;
    double fontSize = 0;
};
