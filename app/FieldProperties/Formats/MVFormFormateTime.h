#pragma once
// A time format: reads only a text that holds a time.

#include "MVFormFormateDate.h"

class MVFormFormateTime : public MVFormFormateDate {
public:
    QString formatStringWithString(const QString &text) override;
};
