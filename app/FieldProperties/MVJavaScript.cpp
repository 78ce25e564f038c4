/*
 * Translates between the scripts stored on a form field and the formatter objects that the rest of
 * the program edits. formateMgr reads a field's format and keystroke actions and picks the builder
 * for the format found; the methods ending in JavaScriptData go the other way and answer null for
 * a manager of another kind. The validate and calculate methods work on script text alone,
 * building a script from settings or reading its kind back. The methods keep no state between
 * calls, so one shared object serves all callers.
 */
#include "MVJavaScript.h"

#include "FieldProperties/Formats/MVFormFormateCustom.h"
#include "FieldProperties/Formats/MVFormFormateDate.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/Formats/MVFormFormatePercentage.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "FieldProperties/Formats/MVFormFormateTime.h"
#include "action/GXPDFAction.h"
#include "fieldscript/MVJavaScriptData.h"
#include "form/GXPDFPageField.h"

namespace {

// Currency codes 1-10 as the script writes them.
const char16_t *const kMoneyTexts[] = {u"$", u"DM", u"€", u"fl", u"F", u"kr", u"L.", u"Pts", u"£", u"¥"};

// The position is the time style, 0 to 3. Both conversion functions below rely on this order and
// on there being four entries.
const char *const kTimeStrings[] = {"HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"};

// Negative style of a number script: 1 red, 2 parentheses, 3 both.
constexpr qint64 kNegativeRed = 1;
// The two styles act as bits, so red with parentheses is 1 | 2 = 3.
constexpr qint64 kNegativeParentheses = 2;

// Gives null if the manager is of another kind or its formatter is not a T. The kind has to be
// checked as well as the class: MVFormFormateTime derives from MVFormFormateDate, so the cast
// alone would take a time formatter for a date one.
template <class T>
std::shared_ptr<T> formatterOf(const MVFormFormateMgr &mgr, qint64 kind)
{
    return mgr.formateType() == kind ? std::dynamic_pointer_cast<T>(mgr.formateClass()) : nullptr;
}

bool isBlankScript(const QString &text) { return text.trimmed().isEmpty(); }

std::shared_ptr<MVJavaScriptData> parseFieldScript(const QString &script, qint64 type)
{
    return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(script, type, true);
}

} // namespace

// Created on first use and never deleted, so the pointer stays valid while other static objects
// are torn down at exit.
MVJavaScript *MVJavaScript::share()
{
    static MVJavaScript *shared = new MVJavaScript;
    return shared;
}

// A null field gives null. With neither a usable format script nor a keystroke action the answer
// is the None manager, and with a keystroke action alone it is a custom one. Otherwise the type
// parsed from the format script decides, and a type without a case below gives null.
std::shared_ptr<MVFormFormateMgr> MVJavaScript::formateMgr(GXPDFPageField *field) const
{
    if (!field)
        return nullptr;
    const auto formatActions = field->actions(MVFieldScriptSlotFormat);
    const auto keystrokeActions = field->actions(MVFieldScriptSlotKeystroke);
    const bool hasKeystroke = keystrokeActions && !keystrokeActions->isEmpty();
    bool hasFormat = formatActions && !formatActions->isEmpty();
    QString formatScript;
    if (hasFormat) {
        // The first action of the slot decides. If it is null or not JavaScript the script stays
        // empty, and the field counts as having no format.
        const auto &first = formatActions->first();
        if (first && first->isJavaScriptAction())
            formatScript = first->javaScript();
        // None is stored as an empty format script.
        if (isBlankScript(formatScript))
            hasFormat = false;
    }
    if (!hasFormat && !hasKeystroke)
        return noneFormateMgr();
    // With keystroke actions alone an empty script is parsed, which still yields the data object
    // that customFormateMgr takes. The keystroke script itself is not read here.
    const auto data = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
        hasFormat ? formatScript : QString(), MVFieldScriptTypeFormat, false);
    if (hasKeystroke && !hasFormat)
        return customFormateMgr(*data);
    switch (data->formatType()) {
    case MVFormFormateTypeNumber:
        return numberFormateMgr(*data);
    case MVFormFormateTypePercent:
        return percentFormateMgr(*data);
    case MVFormFormateTypeDate:
        return dateFormateMgr(*data);
    case MVFormFormateTypeTime:
        return timeFormateMgr(*data);
    case MVFormFormateTypeSpecial:
        return specialFormateMgr(*data);
    case MVFormFormateTypeCustom:
        return customFormateMgr(*data);
    default:
        return nullptr;
    }
}

// No format is a manager without a formatter, which callers can tell from the null that formateMgr
// returns for a missing field or an unhandled type.
std::shared_ptr<MVFormFormateMgr> MVJavaScript::noneFormateMgr() const
{
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNone, nullptr);
}

std::shared_ptr<MVFormFormateMgr> MVJavaScript::numberFormateMgr(const MVJavaScriptData &data) const
{
    auto f = std::make_shared<MVFormFormateNumber>();
    f->setSeparatorStyle(data.formatSeparatorStyle());
    // Clamped before the cast, because -1 would turn into a huge unsigned count.
    f->setDecimalPlaces(quint64(std::max<qint64>(0, data.formatDecimalPlaces())));
    f->setMoneySymbol(NSStringToFormMoneySymbol(data.numberFormatCurrencySymbol()));
    const qint64 negative = data.numberFormatNegativeNumberStyle();
    // Style 1 sets red, 2 sets parentheses, 3 sets both, and any other value sets neither.
    f->setHasRedColorWhenNegative(negative == kNegativeRed || negative == (kNegativeRed | kNegativeParentheses));
    f->setHasParenthesesWhenNegative(negative == kNegativeParentheses
                                     || negative == (kNegativeRed | kNegativeParentheses));
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNumber, f);
}

std::shared_ptr<MVFormFormateMgr> MVJavaScript::percentFormateMgr(const MVJavaScriptData &data) const
{
    auto f = std::make_shared<MVFormFormatePercentage>();
    f->setSeparatorStyle(data.formatSeparatorStyle());
    // Replaces the one decimal place that the percentage constructor sets.
    f->setDecimalPlaces(quint64(std::max<qint64>(0, data.formatDecimalPlaces())));
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypePercent, f);
}

std::shared_ptr<MVFormFormateMgr> MVJavaScript::dateFormateMgr(const MVJavaScriptData &data) const
{
    auto f = std::make_shared<MVFormFormateDate>();
    f->setDateFormat(data.dateFormatString());
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeDate, f);
}

std::shared_ptr<MVFormFormateMgr> MVJavaScript::timeFormateMgr(const MVJavaScriptData &data) const
{
    auto f = std::make_shared<MVFormFormateTime>();
    const qint64 style = data.timeFormatStyle();
    const QString pattern = timeFormatStyleToTimeString(style);
    // A null pattern means the style is not one of the four fixed ones, so the pattern written in
    // the script is used. Style 1 gives "h:MM tt" whatever the script's own pattern says.
    f->setDateFormat(pattern.isNull() ? data.timeFormatString() : pattern);
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeTime, f);
}

std::shared_ptr<MVFormFormateMgr> MVJavaScript::specialFormateMgr(const MVJavaScriptData &data) const
{
    auto f = std::make_shared<MVFormFormateSpecial>();
    f->setSpecialStyle(data.specialFormatType());
    // The mask has a meaning for the mask style alone; for the others the formatter keeps its
    // empty one.
    if (data.specialFormatType() == MVFormFormateSpecialMask)
        f->setArbitraryMask(data.arbitraryMask());
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeSpecial, f);
}

// Serves scripts parsed as custom and also fields that have just a keystroke action.
std::shared_ptr<MVFormFormateMgr> MVJavaScript::customFormateMgr(const MVJavaScriptData &data) const
{
    auto f = std::make_shared<MVFormFormateCustom>();
    f->setFormateScript(data.customScript());
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeCustom, f);
}

std::shared_ptr<MVJavaScriptData> MVJavaScript::numberJavaScriptData(const MVFormFormateMgr &mgr) const
{
    const auto f = formatterOf<MVFormFormateNumber>(mgr, MVFormFormateTypeNumber);
    if (!f)
        return nullptr;
    auto data = MVJavaScriptData::javaScriptDataWithNumberFormat();
    data->setFormatDecimalPlaces(qint64(f->decimalPlaces()));
    data->setFormatSeparatorStyle(f->separatorStyle());
    // Reverses the split in numberFormateMgr: red alone gives 1, parentheses alone 2, both 3 and
    // neither 0.
    data->setNumberFormatNegativeNumberStyle((f->hasRedColorWhenNegative() ? kNegativeRed : 0)
                                             | (f->hasParenthesesWhenNegative() ? kNegativeParentheses : 0));
    data->setNumberFormatCurrencySymbol(formMoneySymbolToNSString(f->moneySymbol()));
    return data;
}

std::shared_ptr<MVJavaScriptData> MVJavaScript::percentJavaScriptData(const MVFormFormateMgr &mgr) const
{
    const auto f = formatterOf<MVFormFormatePercentage>(mgr, MVFormFormateTypePercent);
    if (!f)
        return nullptr;
    auto data = MVJavaScriptData::javaScriptDataWithPercentageFormat();
    data->setFormatDecimalPlaces(qint64(f->decimalPlaces()));
    // separatorStyle returns the number as it was set, so a style above 3 goes back into the
    // script unchanged although the display never used it.
    data->setFormatSeparatorStyle(f->separatorStyle());
    return data;
}

std::shared_ptr<MVJavaScriptData> MVJavaScript::dateJavaScriptData(const MVFormFormateMgr &mgr) const
{
    const auto f = formatterOf<MVFormFormateDate>(mgr, MVFormFormateTypeDate);
    if (!f)
        return nullptr;
    auto data = MVJavaScriptData::javaScriptDataWithDateFormat();
    // The pattern is passed on as it stands, with no table of fixed styles as there is for times.
    data->setDateFormatString(f->dateFormat());
    return data;
}

std::shared_ptr<MVJavaScriptData> MVJavaScript::timeJavaScriptData(const MVFormFormateMgr &mgr) const
{
    const auto f = formatterOf<MVFormFormateTime>(mgr, MVFormFormateTypeTime);
    if (!f)
        return nullptr;
    auto data = MVJavaScriptData::javaScriptDataWithTimeFormat();
    const qint64 style = timeStringToTimeFormatStyle(f->dateFormat());
    // "HH:MM:ss" is style 2 and needs no text. A pattern outside the table, such as "HH.MM", is
    // style 4, and its text has to be stored too or it would be lost.
    if (style == 4)
        data->setTimeFormatString(f->dateFormat());
    data->setTimeFormatStyle(style);
    return data;
}

std::shared_ptr<MVJavaScriptData> MVJavaScript::specialJavaScriptData(const MVFormFormateMgr &mgr) const
{
    const auto f = formatterOf<MVFormFormateSpecial>(mgr, MVFormFormateTypeSpecial);
    if (!f)
        return nullptr;
    auto data = MVJavaScriptData::javaScriptDataWithSpecialFormat();
    // Mirrors specialFormateMgr: the mask is carried over for the mask style alone.
    if (f->specialStyle() == MVFormFormateSpecialMask)
        data->setArbitraryMask(f->arbitraryMask());
    data->setSpecialFormatType(f->specialStyle());
    return data;
}

std::shared_ptr<MVJavaScriptData> MVJavaScript::customJavaScriptData(const MVFormFormateMgr &mgr) const
{
    const auto f = formatterOf<MVFormFormateCustom>(mgr, MVFormFormateTypeCustom);
    if (!f)
        return nullptr;
    auto data = MVJavaScriptData::javaScriptDataWithCustomFormat();
    data->setCustomScript(f->formateScript());
    return data;
}

QString MVJavaScript::formMoneySymbolToNSString(qint64 code)
{
    // Codes start at 1 while the table starts at 0, so code 1 is "$" and code 10 is "¥". Any other
    // code gives an empty text.
    return code >= 1 && code <= 10 ? QString::fromUtf16(kMoneyTexts[code - 1]) : QStringLiteral("");
}

qint64 MVJavaScript::NSStringToFormMoneySymbol(const QString &text)
{
    // Spaces around the symbol are ignored, so " kr " gives 6, but case counts. A symbol outside
    // the table gives 0, which formMoneySymbolToNSString turns into an empty text.
    const QString trimmed = text.trimmed();
    for (qint64 code = 1; code <= 10; ++code)
        if (trimmed == QString::fromUtf16(kMoneyTexts[code - 1]))
            return code;
    return 0;
}

QString MVJavaScript::timeFormatStyleToTimeString(qint64 style)
{
    // The result for other styles is null rather than merely empty, since timeFormateMgr tests
    // isNull to fall back on the script's pattern.
    return style >= 0 && style < 4 ? QString::fromLatin1(kTimeStrings[style]) : QString();
}

qint64 MVJavaScript::timeStringToTimeFormatStyle(const QString &pattern)
{
    // The match is exact, so a pattern with an extra space or other case falls through to 4.
    for (qint64 style = 0; style < 4; ++style)
        if (pattern == QLatin1String(kTimeStrings[style]))
            return style;
    // The fifth entry of the list, "Customize", and any other pattern.
    return 4;
}

QString MVJavaScript::setValidateType(qint64 kind) const
{
    // Any kind but a range gives a null text. A new range starts with both limits switched on and
    // set to 0, to be filled in later.
    if (kind != MVValidateTypeRange)
        return QString();
    auto data = MVJavaScriptData::javaScriptDataWithValidateRange();
    data->setHasValidateRangeMin(true);
    data->setHasValidateRangeMax(true);
    data->setValidateRangeMinValue(0);
    data->setValidateRangeMaxValue(0);
    return data->javaScriptString();
}

qint64 MVJavaScript::validateType(const QString &script) const
{
    // An empty script means no validation and is answered without parsing.
    if (script.isEmpty())
        return MVFieldScriptKindNone;
    return parseFieldScript(script, MVFieldScriptTypeValidate)->validateType();
}

QString MVJavaScript::setCustomizedScriptStringValue(const QString &script) const
{
    auto data = MVJavaScriptData::javaScriptDataWithCustomizedValidate();
    data->setCustomizedScriptStringValue(script);
    return data->javaScriptString();
}

QString MVJavaScript::customizedScriptStringValue(const QString &script) const
{
    // Returns early as validateType does, with an empty text for an empty script.
    if (script.isEmpty())
        return QStringLiteral("");
    return parseFieldScript(script, MVFieldScriptTypeValidate)->customizedScriptStringValue();
}

qint64 MVJavaScript::calculateType(const QString &script) const
{
    // Reads the kind of a calculate script; the type argument is what sets this parse apart from
    // the one in validateType.
    if (script.isEmpty())
        return MVFieldScriptKindNone;
    return parseFieldScript(script, MVFieldScriptTypeCalculate)->calculateType();
}

QString MVJavaScript::setCalculateEvaluateType(qint64 operation) const
{
    auto data = MVJavaScriptData::javaScriptDataWithEvaluate();
    data->setCalculateEvaluateType(operation);
    // The script starts with the chosen operation and no fields to apply it to.
    data->setEvaluateFields({});
    return data->javaScriptString();
}

QString MVJavaScript::setExpressionFieldName(const QString &expression, const QString &fieldName) const
{
    auto data = MVJavaScriptData::javaScriptDataWithSimplifiedField();
    data->setExpression(expression);
    // The data object takes a list of names, so the single field name is wrapped in one.
    data->setSimplelifieldFields({fieldName});
    return data->javaScriptString();
}

QString MVJavaScript::setCustomizedScript(const QString &script) const
{
    // The calculate counterpart of setCustomizedScriptStringValue, which wraps a validate script.
    auto data = MVJavaScriptData::javaScriptDataWithCustomizedCalculate();
    data->setCustomizedScript(script);
    return data->javaScriptString();
}
