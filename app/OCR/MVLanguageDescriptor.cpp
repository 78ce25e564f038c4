#include "MVLanguageDescriptor.h"

#include "shared/MVOCRLanguages.h"

QString MVLanguageDescriptor::stringForObjectValue(qint64 index)
{
    // The descriptor names the first seventeen languages of the shared list,
    // the ones written in Latin, Greek and Cyrillic letters.
    constexpr qint64 kNamed = 17;
    if (index < 0 || index >= kNamed)
        return QStringLiteral("(Unknown)");
    return ocrShortLanguageNameList[index];
}
