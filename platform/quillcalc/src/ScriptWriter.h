#pragma once
// Writes the pieces of form-function calls the way authoring tools do.

#include <quillcalc/Quillcalc.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace nsQuillcalc {

class ScriptWriter {
public:
    ScriptWriter() = delete;

    // A double-quoted literal; quotes, backslashes, control characters and
    // the "*/" that would end a comment are escaped.
    static std::wstring quoted(const std::wstring &text);
    static std::wstring integer(std::int64_t value);
    // The shortest text that reads back as the same float.
    static std::wstring single(float value);
    static std::wstring boolean(bool value);
    // new Array ("A", "B")
    static std::wstring array(const FieldList &fields);
    // name(a, b, c);
    static std::wstring call(const wchar_t *name, std::initializer_list<std::wstring> arguments);
};

} // namespace nsQuillcalc
