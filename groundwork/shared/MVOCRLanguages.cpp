/*
 * Two parallel tables of 25 slots pair an engine identifier with a language name by position. The
 * first 20 slots are filled, and the count constant gives the array length, not the number of
 * languages.
 */
#include "MVOCRLanguages.h"

const long mMaxSupportedOCRLanguages20 = 25;

// Slot 2, for example, pairs identifier 6 with the French name, so an entry must be added or moved
// in both tables alike. The slots without an initialiser become 0.
const int32_t ocrLanguageRealIDList[25] = {
    5, 7, 6, 9, 11, 15, 8, 16, 13, 10, 3, 14, 17, 1, 4, 12, 2, 102, 101, 100,
};

// The Greek, Russian and Ukrainian names mix in one Latin letter each (E, P, a);
// the lists show them that way.
const QString ocrShortLanguageNameList[25] = {
    QStringLiteral("English"),
    QStringLiteral("Deutsch"),
    QStringLiteral("Fran\u00e7ais"),
    QStringLiteral("Italiano"),
    QStringLiteral("Portugu\u00eas"),
    QStringLiteral("Espa\u00f1ol"),
    QStringLiteral("E\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"),
    QStringLiteral("T\u00fcrk\u00e7e"),
    QStringLiteral("P\u0443\u0441\u0441\u043a\u0438\u0439"),
    QStringLiteral("Polski"),
    QStringLiteral("\u010ce\u0161tina"),
    QStringLiteral("Sloven\u010dina"),
    QStringLiteral("\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043aa"),
    QStringLiteral("\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438"),
    QStringLiteral("Hrvatski"),
    QStringLiteral("Rom\u00e2n\u0103"),
    QStringLiteral("Catal\u00e0"),
    QStringLiteral("\u65e5\u672c\u8a9e"),
    QStringLiteral("\u7e41\u9ad4\u4e2d\u6587"),
    QStringLiteral("\u7b80\u4f53\u4e2d\u6587"),
};
