#pragma once
// What every value formatter of a field offers: the display text of a typed
// value, or a null text when the value does not fit the format.

#include <QString>

class MVFormFormatter {
public:
    virtual ~MVFormFormatter() = default;
    virtual QString formatStringWithString(const QString &text) = 0;
};
