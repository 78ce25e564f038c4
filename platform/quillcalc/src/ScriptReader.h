#pragma once
// Reads form-function calls in script syntax: white space anywhere, strings
// in single or double quotes with backslash escapes, numbers as scripts
// write them, booleans, and arrays of strings.

#include "ScriptCall.h"

#include <optional>
#include <string>

namespace nsQuillcalc {

class ScriptReader {
public:
    explicit ScriptReader(const std::wstring &text, std::size_t from = 0, std::size_t to = std::wstring::npos);

    // The text is exactly one call with at most one ";" after it.
    std::optional<ScriptCall> readCall();
    // The text is string literals separated by commas, or nothing.
    std::optional<FieldList> readStringList();

    static bool isSpace(wchar_t c);
    static bool isIdentifierStart(wchar_t c);
    static bool isIdentifierPart(wchar_t c);

private:
    void skipSpace();
    bool atEnd();
    bool take(wchar_t c);
    bool readIdentifier(std::wstring &out);
    bool readString(std::wstring &out);
    bool readNumber(ScriptValue &out);
    bool readValue(ScriptValue &out);
    bool readStrings(wchar_t close, FieldList &out);

    const std::wstring &m_text;
    std::size_t m_at;
    std::size_t m_end;
};

} // namespace nsQuillcalc
