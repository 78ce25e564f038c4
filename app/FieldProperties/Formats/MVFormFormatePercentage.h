#pragma once
// A percent format: the typed value times 100 with a trailing "%"; text
// that is no number shows as 0.

#include "MVFormFormateNumberBase.h"

class MVFormFormatePercentage : public MVFormFormateNumberBase {
public:
    MVFormFormatePercentage() { setDecimalPlaces(1); }
    QString formatStringWithString(const QString &text) override;
};
