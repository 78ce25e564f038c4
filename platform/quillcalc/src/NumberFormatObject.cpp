/*
 * Converts between the six-argument number format call and an object. The currency is held bare,
 * and its spacing and side are worked out again on writing from a small symbol table. A side that
 * differs from the table's is remembered apart, so a parsed script keeps it when written back.
 */
#include "NumberFormatObject.h"

#include "ScriptWriter.h"

#include <limits>

namespace nsQuillcalc {

namespace {

// Symbols shown after the digits (with a space before them) and "L." (with
// a space after it), as the number display writes them.
struct SpacedSymbol {
    const wchar_t *bare;
    const wchar_t *written;
    bool prepend;
};
constexpr SpacedSymbol SpacedSymbols[] = {
    {L"DM", L" DM", false},   {L"F", L" F", false},  {L"kr", L" kr", false},
    {L"Pts", L" Pts", false}, {L"L.", L"L. ", true},
};

const SpacedSymbol *spacedByBare(const std::wstring &bare)
{
    for (const SpacedSymbol &s : SpacedSymbols)
        if (bare == s.bare)
            return &s;
    return nullptr;
}

bool placedBefore(const std::wstring &bare)
{
    const SpacedSymbol *s = spacedByBare(bare);
    // A symbol outside the table, the empty one included, goes before the digits.
    return !s || s->prepend;
}

} // namespace

QuillcalcNumberFormat *QuillcalcNumberFormat::GetInstance() { return new NumberFormatObject; }

void NumberFormatObject::SetCurrencySymbol(const std::wstring &symbol)
{
    m_currency = symbol;
    // A remembered side belonged to the old symbol; the new one takes its default.
    m_prepend.reset();
}

std::wstring NumberFormatObject::GetJavaScript() const
{
    const bool prepend = m_prepend.value_or(placedBefore(m_currency));
    const SpacedSymbol *spaced = spacedByBare(m_currency);
    // The spaced form fits only its own side: "DM" after the digits is written " DM", but "DM"
    // forced in front stays "DM".
    const std::wstring written = spaced && spaced->prepend == prepend ? std::wstring(spaced->written) : m_currency;
    return ScriptWriter::call(form(L"AFNumber_Format", L"AFNumber_Keystroke"),
                              {ScriptWriter::integer(GetDecimalPlaces()), ScriptWriter::integer(GetSeparatorStyle()),
                               ScriptWriter::integer(m_negative), ScriptWriter::integer(m_parameter4),
                               ScriptWriter::quoted(written), ScriptWriter::boolean(prepend)});
}

NumberFormatObject *NumberFormatObject::fromCall(const ScriptCall &call)
{
    if ((call.name != L"AFNumber_Format" && call.name != L"AFNumber_Keystroke") || call.count() != 6)
        return nullptr;
    constexpr std::int64_t intMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t intMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t unsignedMax = std::numeric_limits<std::uint32_t>::max();
    std::int64_t places, separator, negative, parameter4;
    std::wstring currency;
    bool prepend;
    // The ranges match the member types, so the narrowing casts below cannot change a value.
    if (!call.integer(0, intMin, intMax, places) || !call.integer(1, 0, unsignedMax, separator)
        || !call.integer(2, 0, unsignedMax, negative) || !call.integer(3, intMin, intMax, parameter4)
        || !call.string(4, currency) || !call.flag(5, prepend))
        return nullptr;
    auto *object = new NumberFormatObject;
    object->SetDecimalPlaces(std::int32_t(places));
    object->SetSeparatorStyle(std::uint32_t(separator));
    object->m_negative = std::uint32_t(negative);
    object->m_parameter4 = std::int32_t(parameter4);
    // The spaced forms read back bare.
    for (const SpacedSymbol &s : SpacedSymbols)
        if (currency == s.written && prepend == s.prepend)
            currency = s.bare;
    object->m_currency = currency;
    // Only a departure from the default is stored. "DM" with true is kept as an override, while "
    // DM" with false becomes plain "DM" and needs none. The test must follow the loop above, since
    // it looks up the bare symbol.
    if (prepend != placedBefore(currency))
        object->m_prepend = prepend;
    return object;
}

} // namespace nsQuillcalc
