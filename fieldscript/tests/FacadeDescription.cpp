/*
 * Renders a facade as one line of text, so that tests can compare two facades with a plain string
 * comparison. The kind queries are asked in turn, format first, and the first known kind decides
 * which getters are read.
 */
#include "FacadeDescription.h"

#include "fieldscript/MVJavaScriptData.h"

#include <cmath>

namespace fieldscript_test {

namespace {

// Seventeen significant digits tell any two different doubles apart, so 0.1 stored as a float
// shows as 0.10000000149011612.
QString single(double value)
{
    // Range limits are floats: NaN is the one value unequal to itself.
    return std::isnan(value) ? QStringLiteral("nan") : QString::number(value, 'g', 17);
}

} // namespace

QString describe(const MVJavaScriptData &d)
{
    // Concatenated, not arg(): a parameter may itself hold "%1".
    const QString k = d.isCheckOnKeyStroke() ? QStringLiteral(" k") : QString();
    auto n = [](qint64 v) { return QString::number(v); };
    // An answer of -1 falls through to the validate and then the calculate switch. A facade
    // without a wrapper answers 0 here and so reads as a number format.
    switch (d.formatType()) {
    case 0:
        return "number" + k + " places=" + n(d.formatDecimalPlaces()) + " sep=" + n(d.formatSeparatorStyle())
            + " neg=" + n(d.numberFormatNegativeNumberStyle()) + " p4=" + n(d.numberFormatParameter4())
            + " cur=" + d.numberFormatCurrencySymbol();
    case 1:
        return "percent" + k + " places=" + n(d.formatDecimalPlaces()) + " sep=" + n(d.formatSeparatorStyle());
    case 2:
        return "date" + k + " " + d.dateFormatString();
    case 3:
        return "time" + k + " style=" + n(d.timeFormatStyle()) + " " + d.timeFormatString();
    case 4:
        return "special" + k + " kind=" + n(d.specialFormatType()) + " " + d.arbitraryMask();
    case 5:
        return "custom" + k + " " + d.customScript();
    default:
        break;
    }
    switch (d.validateType()) {
    case 0:
        return QStringLiteral("range min=") + (d.hasValidateRangeMin() ? "on:" : "off:")
            + single(d.validateRangeMinValue()) + " max=" + (d.hasValidateRangeMax() ? "on:" : "off:")
            + single(d.validateRangeMaxValue());
    case 1:
        return "customized-validate " + d.customizedScriptStringValue();
    default:
        break;
    }
    switch (d.calculateType()) {
    case 0:
        // The unit separator keeps list boundaries visible: the fields "A" and "B" differ from one
        // field named "A B".
        return "evaluate op=" + n(d.calculateEvaluateType()) + " fields=" + d.evaluateFields().join(QChar(0x1F));
    case 1:
        return "simplified expr=" + d.expression() + " fields=" + d.simplelifieldFields().join(QChar(0x1F));
    case 2:
        return "customized-calculate " + d.customizedScript();
    default:
        return "type " + n(d.javaScriptType());
    }
}

} // namespace fieldscript_test
