#include "MVLanguageDescriptor.h"

QString MVLanguageDescriptor::stringForObjectValue(qint64 index)
{
    // Greek starts with a Latin E, Russian with a Latin P, and Ukrainian
    // ends in a Latin a, as the lists have always shown them.
    static const QString names[] = {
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
    };
    if (index < 0 || index >= qint64(std::size(names)))
        return QStringLiteral("(Unknown)");
    return names[index];
}
