#pragma once
// What every format object shares: its kind and the keystroke flag, which
// picks the function of the text (the _Keystroke form or the _Format form).

#include <quillcalc/QuillcalcFormat.h>

namespace nsQuillcalc {

template <class Interface, QuillcalcFormat::FormatType Kind> class FormatObject : public Interface {
public:
    Quillcalc::Type GetType() const override { return Quillcalc::TypeFormat; }
    QuillcalcFormat::FormatType GetFormatType() const override { return Kind; }
    bool IsCheckOnKeyStroke() const override { return m_keystroke; }
    void SetCheckOnKeyStroke(bool keystroke) override { m_keystroke = keystroke; }

protected:
    const wchar_t *form(const wchar_t *format, const wchar_t *keystroke) const
    {
        return m_keystroke ? keystroke : format;
    }

private:
    bool m_keystroke = false;
};

// Number and percent formats add decimal places and the separator style.
template <class Interface, QuillcalcFormat::FormatType Kind>
class MathFormatObject : public FormatObject<Interface, Kind> {
public:
    std::int32_t GetDecimalPlaces() const override { return m_places; }
    void SetDecimalPlaces(std::int32_t places) override { m_places = places; }
    std::uint32_t GetSeparatorStyle() const override { return m_separator; }
    void SetSeparatorStyle(std::uint32_t style) override { m_separator = style; }

private:
    std::int32_t m_places = 2;
    std::uint32_t m_separator = 0;
};

} // namespace nsQuillcalc
