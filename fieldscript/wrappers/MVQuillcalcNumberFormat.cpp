/*
 * Wraps a library number format: currency symbol, negative number style and a fourth parameter, on
 * top of the settings inherited from the math format. The constructor and setQuillcalc pass the
 * object to adoptQuillcalc, which owns it from then on. Each accessor fetches it through
 * quillcalcNumberFormat(), so an empty wrapper reads as 0 or a null string and ignores writes.
 */
#include "MVQuillcalcNumberFormat.h"

#include <quillcalc/QuillcalcNumberFormat.h>

using nsQuillcalc::QuillcalcNumberFormat;

std::shared_ptr<MVQuillcalcNumberFormat>
MVQuillcalcNumberFormat::quillcalcNumberFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // This tests the object's class, not its reported kind, so a percent or date object gives null
    // even if called directly, with its reference left to the caller.
    if (!dynamic_cast<QuillcalcNumberFormat *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcNumberFormat>(quillcalc);
}

std::shared_ptr<MVQuillcalcNumberFormat> MVQuillcalcNumberFormat::defaultQuillcalcNumberFormat()
{
    return std::make_shared<MVQuillcalcNumberFormat>(QuillcalcNumberFormat::GetInstance());
}

MVQuillcalcNumberFormat::MVQuillcalcNumberFormat(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

void MVQuillcalcNumberFormat::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    adoptQuillcalc(quillcalc, dynamic_cast<QuillcalcNumberFormat *>(quillcalc) != nullptr);
}

QString MVQuillcalcNumberFormat::numberFormatCurrencySymbol() const
{
    QuillcalcNumberFormat *format = quillcalcNumberFormat();
    return format ? string(format->GetCurrencySymbol()) : QString();
}

void MVQuillcalcNumberFormat::setNumberFormatCurrencySymbol(const QString &symbol)
{
    if (QuillcalcNumberFormat *format = quillcalcNumberFormat())
        format->SetCurrencySymbol(wideString(symbol));
}

qint64 MVQuillcalcNumberFormat::numberFormatNegativeNumberStyle() const
{
    QuillcalcNumberFormat *format = quillcalcNumberFormat();
    return format ? qint64(format->GetNegativeNumberStyle()) : 0;
}

void MVQuillcalcNumberFormat::setNumberFormatNegativeNumberStyle(qint64 style)
{
    // Unsigned here, so -1 would be passed as 4294967295.
    if (QuillcalcNumberFormat *format = quillcalcNumberFormat())
        format->SetNegativeNumberStyle(quint32(style));
}

qint64 MVQuillcalcNumberFormat::numberFormatParameter4() const
{
    QuillcalcNumberFormat *format = quillcalcNumberFormat();
    return format ? qint64(format->GetParameter4()) : 0;
}

void MVQuillcalcNumberFormat::setNumberFormatParameter4(qint64 value)
{
    // Signed, unlike the style above: a negative value such as -1 reaches the library unchanged.
    if (QuillcalcNumberFormat *format = quillcalcNumberFormat())
        format->SetParameter4(qint32(value));
}

QuillcalcNumberFormat *MVQuillcalcNumberFormat::quillcalcNumberFormat() const
{
    return dynamic_cast<QuillcalcNumberFormat *>(quillcalc());
}
