#include "GetCurPageValue.h"

#include <climits>

int GetCurPageValue(const QString &text, qsizetype start, qsizetype end)
{
    // A bad range or an overlong number is "not a page", never a wrong read.
    if (start < 0 || end < start || end > text.size())
        return -1;
    long long value = 0;
    for (qsizetype i = start; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
        if (value > INT_MAX)
            return -1;
    }
    return int(value);
}
