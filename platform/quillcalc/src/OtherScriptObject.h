#pragma once

#include <quillcalc/Quillcalc.h>

namespace nsQuillcalc {

// A script asked for with a type outside the three: it keeps its text and
// reports the type it was asked for.
class OtherScriptObject final : public Quillcalc {
public:
    OtherScriptObject(const std::wstring &script, Type type) : m_script(script), m_type(type) { }

    Type GetType() const override { return m_type; }
    std::wstring GetJavaScript() const override { return m_script; }

private:
    std::wstring m_script;
    Type m_type;
};

} // namespace nsQuillcalc
