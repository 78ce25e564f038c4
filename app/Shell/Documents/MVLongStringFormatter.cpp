/*
 * Caps the byte length of long PDF file names, measuring in UTF-8 while cutting at whole
 * characters.
 */
#include "MVLongStringFormatter.h"

#include <QFileInfo>

QString MVLongStringFormatter::stringForObjectValue(const QString &value)
{
    if (QFileInfo(value).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0
        || value.toUtf8().size() < 127)
        return value;
    QString start;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < value.size();) {
        // A surrogate pair is one character.
        const qsizetype width = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const qsizetype size = value.mid(i, width).toUtf8().size();
        // The seven bytes of "....pdf" bring the result to 127 at most; with 119 bytes taken, a
        // three-byte character ends the loop.
        if (bytes + size > 120)
            break;
        start += value.mid(i, width);
        bytes += size;
        i += width;
    }
    return start + QStringLiteral("....pdf");
}
