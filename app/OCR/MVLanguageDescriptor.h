#pragma once
// Shows a language index as the language's own name; "(Unknown)" past the
// seventeen European languages it knows.

#include <QString>

class MVLanguageDescriptor {
public:
    static QString stringForObjectValue(qint64 index);
};
