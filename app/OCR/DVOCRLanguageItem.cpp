/*
 * Builds one OCR language row from its index and keeps its selected flag, label colour and tick
 * picture in step through a single status update.
 */
#include "DVOCRLanguageItem.h"

#include "Shell/DVExtensions.h"

#include "transmute/DVTables.h"

DVOCRLanguageItem::DVOCRLanguageItem(qint64 i, qint64 selected) : index(i), fontSize(i + 10)
{
    // An index outside the tables leaves both names empty.
    if (i >= 0 && i < DVOCRLanguageCount) {
        name = ocrLanguageNameList()[size_t(i)];
        longname = ocrLanguageLongNameList()[size_t(i)];
    }
    updateWithStatus(selected);
}

void DVOCRLanguageItem::updateWithStatus(qint64 status)
{
    static const QColor on = DVExtensions::ocrLangOnColor();
    static const QColor off = DVExtensions::ocrLangOffColor();
    isSelected = status ? 1 : 0;
    labelColor = isSelected ? on : off;
    image = isSelected ? QStringLiteral("check_down") : QStringLiteral("check_up");
}
