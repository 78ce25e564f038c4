/*
 * Builds script text from values, one function for each kind of argument, with `call` joining the
 * finished pieces. The strings use only escapes that ScriptReader decodes, so quoted text reads
 * back unchanged.
 */
#include "ScriptWriter.h"

#include <charconv>
#include <cmath>

namespace nsQuillcalc {

namespace {

// Widens character by character, which is enough for the plain ASCII that to_chars produces.
std::wstring widened(const char *first, const char *last) { return std::wstring(first, last); }

void appendHex4(std::wstring &out, std::uint32_t code)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    out += L"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(code >> shift) & 0xF]);
}

} // namespace

std::wstring ScriptWriter::quoted(const std::wstring &text)
{
    std::wstring out;
    out.reserve(text.size() + 2);
    out.push_back(L'"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        switch (c) {
        case L'"':
            out += L"\\\"";
            break;
        case L'\\':
            out += L"\\\\";
            break;
        case L'\n':
            out += L"\\n";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\t':
            out += L"\\t";
            break;
        case L'/':
            out += (i > 0 && text[i - 1] == L'*') ? L"\\/" : L"/";
            break;
        default:
            // The cast to unsigned keeps a negative wchar_t, where that type is signed, from
            // counting as a control character.
            if (std::uint32_t(c) < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029)
                appendHex4(out, std::uint32_t(c));
            else
                out.push_back(c);
        }
    }
    out.push_back(L'"');
    return out;
}

std::wstring ScriptWriter::integer(std::int64_t value)
{
    // The longest 64-bit value takes 20 characters, sign included.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widened(buffer, result.ptr);
}

std::wstring ScriptWriter::single(float value)
{
    // to_chars would write "nan" and "inf", which are not the names a script uses.
    if (std::isnan(value))
        return L"NaN";
    if (std::isinf(value))
        return value > 0 ? L"Infinity" : L"-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widened(buffer, result.ptr);
}

std::wstring ScriptWriter::boolean(bool value) { return value ? L"true" : L"false"; }

std::wstring ScriptWriter::array(const FieldList &fields)
{
    std::wstring out = L"new Array (";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += L", ";
        out += quoted(fields[i]);
    }
    out += L")";
    return out;
}

// Arguments go in exactly as given, so a string has to pass through `quoted` first.
std::wstring ScriptWriter::call(const wchar_t *name, std::initializer_list<std::wstring> arguments)
{
    std::wstring out = name;
    out += L"(";
    bool first = true;
    for (const std::wstring &a : arguments) {
        if (!first)
            out += L", ";
        out += a;
        first = false;
    }
    out += L");";
    return out;
}

} // namespace nsQuillcalc
