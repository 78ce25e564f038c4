/*
 * Gives typed access to the arguments of a parsed call. Each accessor checks the index and the
 * kind before it converts anything, and leaves `out` untouched when it answers false. A caller can
 * therefore test the arguments one after another and give up on the call at the first mismatch.
 */
#include "ScriptCall.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace nsQuillcalc {

bool ScriptCall::integer(std::size_t at, std::int64_t minimum, std::int64_t maximum, std::int64_t &out) const
{
    if (at >= arguments.size() || arguments[at].kind != ScriptValue::Number)
        return false;
    const double n = arguments[at].number;
    // Both bounds are inclusive: for a range of 0 to 4, the values 0 and 4 pass while 5, 2.5, NaN
    // and the infinities are refused. The test works on the double, before the cast below drops
    // its type.
    if (!std::isfinite(n) || n != std::trunc(n) || n < double(minimum) || n > double(maximum))
        return false;
    out = std::int64_t(n);
    return true;
}

bool ScriptCall::flag(std::size_t at, bool &out) const
{
    if (at >= arguments.size())
        return false;
    const ScriptValue &v = arguments[at];
    if (v.kind == ScriptValue::Boolean) {
        out = v.boolean;
        return true;
    }
    // Scripts may write flags as numbers, but only 0 and 1 count; 2 is refused rather than taken
    // as true.
    if (v.kind == ScriptValue::Number && (v.number == 0 || v.number == 1)) {
        out = v.number == 1;
        return true;
    }
    return false;
}

bool ScriptCall::string(std::size_t at, std::wstring &out) const
{
    if (at >= arguments.size() || arguments[at].kind != ScriptValue::String)
        return false;
    out = arguments[at].text;
    return true;
}

bool ScriptCall::single(std::size_t at, float &out) const
{
    if (at >= arguments.size() || arguments[at].kind != ScriptValue::Number)
        return false;
    const ScriptValue &v = arguments[at];
    const double n = v.number;
    if (std::isnan(n)) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (std::isinf(n)) {
        out = n > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return true;
    }
    // A decimal literal is read straight to the nearest float: through a
    // double it could round twice.
    const char *first = v.literal.data();
    const char *last = first + v.literal.size();
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and put back on the
    // result.
    if (first != last && (*first == '-' || *first == '+')) {
        negative = *first == '-';
        ++first;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole literal must be consumed. The reader's "hex" marker is no decimal number, so it
    // fails here and falls through to the conversion from the double at the end.
    if (error == std::errc() && end == last) {
        out = negative ? -value : value;
        return true;
    }
    // For example, 1e39 is a finite double above the largest float and becomes infinity, while
    // 1e-50 becomes 0.
    if (error == std::errc::result_out_of_range) {
        // Beyond the largest float: infinity; below the smallest: the
        // double's value, rounded once more.
        if (std::fabs(n) > double(std::numeric_limits<float>::max()))
            out = n > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        else
            out = float(n);
        return true;
    }
    // Hexadecimal integers: exact as a double below 2^53, then one rounding.
    if (std::fabs(n) > double(std::numeric_limits<float>::max()))
        out = n > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        out = float(n);
    return true;
}

bool ScriptCall::fields(std::size_t at, FieldList &out) const
{
    if (at >= arguments.size())
        return false;
    const ScriptValue &v = arguments[at];
    if (v.kind == ScriptValue::List) {
        out = v.list;
        return true;
    }
    if (v.kind != ScriptValue::String)
        return false;
    // Readers split the one string at commas, spaces around them dropped.
    out.clear();
    const std::wstring &s = v.text;
    // A blank string means no fields at all, not one field with an empty name.
    if (s.find_first_not_of(L' ') == std::wstring::npos)
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = s.find(L',', start);
        std::wstring part = s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        const std::size_t b = part.find_first_not_of(L' ');
        const std::size_t e = part.find_last_not_of(L' ');
        // Empty parts are kept: "A, B" gives A and B, while "A,,B" gives A, an empty name and B.
        out.push_back(b == std::wstring::npos ? std::wstring() : part.substr(b, e - b + 1));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return true;
}

} // namespace nsQuillcalc
