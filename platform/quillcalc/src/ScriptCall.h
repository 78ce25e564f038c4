#pragma once
// One call of a form function as read from a script: its name and arguments.

#include <quillcalc/Quillcalc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nsQuillcalc {

struct ScriptValue {
    enum Kind { Number, String, Boolean, List };
    Kind kind = Number;
    double number = 0;
    // The number's literal, sign included, for reading it as a float.
    std::string literal;
    std::wstring text;
    bool boolean = false;
    FieldList list;
};

class ScriptCall {
public:
    std::wstring name;
    std::vector<ScriptValue> arguments;

    std::size_t count() const { return arguments.size(); }
    // Each answers false when argument `at` is not of the kind asked for.
    bool integer(std::size_t at, std::int64_t minimum, std::int64_t maximum, std::int64_t &out) const;
    // true, false, 1 or 0.
    bool flag(std::size_t at, bool &out) const;
    bool string(std::size_t at, std::wstring &out) const;
    // The nearest float to the literal.
    bool single(std::size_t at, float &out) const;
    // An array of strings, or one string of comma-separated names.
    bool fields(std::size_t at, FieldList &out) const;
};

} // namespace nsQuillcalc
