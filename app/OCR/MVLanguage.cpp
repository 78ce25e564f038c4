/*
 * Gives a language row its names and keeps its look in step with its chosen state. An index also
 * travels as a font size: 3 is stored as 13 and read back as 3.
 */
#include "MVLanguage.h"

#include "colors/MVExtensions.h"

#include "transmute/DVTables.h"

MVLanguage::MVLanguage(qint64 index, qint64 chosen) : languageID(index), fontSize(index + 10)
{
    // An index outside the tables leaves both names empty.
    if (index >= 0 && index < DVOCRLanguageCount) {
        langName = ocrLanguageLongNameList()[size_t(index)];
        shortLangName = ocrLanguageNameList()[size_t(index)];
    }
    setChosen(chosen == 1);
}

void MVLanguage::setChosen(bool chosen)
{
    state = chosen ? 1 : 0;
    labelColor = chosen ? MVExtensions::blueColor38_165_252() : MVExtensions::grayColor209();
    statusImage = chosen ? QStringLiteral("checkbox-2_-down") : QStringLiteral("checkbox-2_unable");
    blueBorderHidden = !chosen;
}

int languageIndexOfButtonFont(double pointSize)
{
    return int(pointSize) - 10;
}
