/*
 * Holds a format script verbatim: the text set is the text written back, unparsed, and the
 * keystroke flag has no effect on it.
 */
#pragma once

#include "FormatObject.h"

#include <quillcalc/QuillcalcCustomFormat.h>

namespace nsQuillcalc {

class CustomFormatObject final : public FormatObject<QuillcalcCustomFormat, QuillcalcFormat::FormatCustom> {
public:
    std::wstring GetJavaScript() const override { return m_script; }
    std::wstring GetCustomScript() const override { return m_script; }
    void SetCustomScript(const std::wstring &script) override { m_script = script; }

private:
    std::wstring m_script;
};

} // namespace nsQuillcalc
