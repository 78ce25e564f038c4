// Every accessor of the facade on every kind: the owning kind answers its
// value and takes a new one; every other kind gives the fixed wrong-kind
// result and stays exactly as it was.

#include "FacadeDescription.h"
#include "fieldscript/MVJavaScriptData.h"

#include <quillcalc/Quillcalc.h>

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace accessor_table_tests {

using Data = std::shared_ptr<MVJavaScriptData>;

// One row per kind: its label, a maker, and the answers the four kind queries must give. A query
// that belongs to another script type must answer -1, so percent is type 0 and format 1, with -1
// for validate and calculate.
struct Kind {
    const char *name;
    std::function<Data()> make;
    qint64 type, format, validate, calculate;
};

// The eleven kinds by their default constructors.
const std::vector<Kind> &kinds()
{
    // Built on the first call and then shared by both tests. The rows hold makers rather than
    // facades, so a value set on one facade cannot reach the next check.
    static const std::vector<Kind> all = {
        {"number", &MVJavaScriptData::javaScriptDataWithNumberFormat, 0, 0, -1, -1},
        {"percent", &MVJavaScriptData::javaScriptDataWithPercentageFormat, 0, 1, -1, -1},
        {"date", &MVJavaScriptData::javaScriptDataWithDateFormat, 0, 2, -1, -1},
        {"time", &MVJavaScriptData::javaScriptDataWithTimeFormat, 0, 3, -1, -1},
        {"special", &MVJavaScriptData::javaScriptDataWithSpecialFormat, 0, 4, -1, -1},
        {"custom", &MVJavaScriptData::javaScriptDataWithCustomFormat, 0, 5, -1, -1},
        {"range", &MVJavaScriptData::javaScriptDataWithValidateRange, 1, -1, 0, -1},
        {"customized validate", &MVJavaScriptData::javaScriptDataWithCustomizedValidate, 1, -1, 1, -1},
        {"evaluate", &MVJavaScriptData::javaScriptDataWithEvaluate, 2, -1, -1, 0},
        {"simplified", &MVJavaScriptData::javaScriptDataWithSimplifiedField, 2, -1, -1, 1},
        {"customized calculate", &MVJavaScriptData::javaScriptDataWithCustomizedCalculate, 2, -1, -1, 2},
    };
    return all;
}

// One row per property, with a getter and a setter reduced to common signatures so that a single
// loop can drive them all. The values are QVariant because the properties are flags, numbers,
// texts and lists.
struct Accessor {
    const char *name;
    // Matched against Kind::name as plain text, so the spelling must agree exactly. A misspelt
    // owner would be tested as a wrong kind.
    std::set<std::string> owners;
    std::function<QVariant(const MVJavaScriptData &)> get;
    std::function<void(MVJavaScriptData &)> set;
    QVariant defaultValue, wrongKind, afterSet;
    // The time pattern and the mask are written only with style or kind 4.
    bool written = true;
};

// Wraps a pointer to a const member function. T is deduced from its return type, and fromValue
// keeps that type inside the QVariant.
template <class T> std::function<QVariant(const MVJavaScriptData &)> getter(T (MVJavaScriptData::*g)() const)
{
    return [g](const MVJavaScriptData &d) { return QVariant::fromValue((d.*g)()); };
}

// T and V are deduced apart because the value in a row need not have the exact parameter type: a
// plain 4 is an int, while the setter may take a wider integer or a const reference. The value is
// copied into the closure, which outlives the call.
template <class T, class V> std::function<void(MVJavaScriptData &)> setter(void (MVJavaScriptData::*s)(T), V value)
{
    return [s, value](MVJavaScriptData &d) { (d.*s)(value); };
}

// The six kinds of script type 0, which share the keystroke flag. The five validate and calculate
// kinds must answer false for it and ignore its setter.
const std::set<std::string> Formats = {"number", "percent", "date", "time", "special", "custom"};

// Apart from parameter 6, each row sets a value that differs from its default, so a setter that
// does nothing is noticed. Where the default equals the wrong-kind answer, as with false, 0.0 or
// an empty text, reading alone cannot tell an owner from another kind; only the step after the
// setter does.
const std::vector<Accessor> &accessors()
{
    using D = MVJavaScriptData;
    // Empty but not null. QString's == treats the two alike, so the loop below tests for null
    // separately.
    const QString none = QStringLiteral("");
    static const std::vector<Accessor> all = {
        {"isCheckOnKeyStroke", Formats, getter(&D::isCheckOnKeyStroke), setter(&D::setIsCheckOnKeyStroke, true), false,
         false, true},
        {"formatDecimalPlaces",
         {"number", "percent"},
         getter(&D::formatDecimalPlaces),
         setter(&D::setFormatDecimalPlaces, 4),
         qint64(2),
         qint64(-1),
         qint64(4)},
        {"formatSeparatorStyle",
         {"number", "percent"},
         getter(&D::formatSeparatorStyle),
         setter(&D::setFormatSeparatorStyle, 3),
         qint64(0),
         qint64(-1),
         qint64(3)},
        {"numberFormatCurrencySymbol",
         {"number"},
         getter(&D::numberFormatCurrencySymbol),
         setter(&D::setNumberFormatCurrencySymbol, QString::fromUtf8("€")),
         none,
         none,
         QString::fromUtf8("€")},
        {"numberFormatNegativeNumberStyle",
         {"number"},
         getter(&D::numberFormatNegativeNumberStyle),
         setter(&D::setNumberFormatNegativeNumberStyle, 2),
         qint64(0),
         qint64(-1),
         qint64(2)},
        {"numberFormatParameter4",
         {"number"},
         getter(&D::numberFormatParameter4),
         setter(&D::setNumberFormatParameter4, 7),
         qint64(0),
         qint64(-1),
         qint64(7)},
        // The library keeps no sixth parameter: NO before and after.
        {"numberFormatParameter6",
         {"number"},
         getter(&D::numberFormatParameter6),
         setter(&D::setNumberFormatParameter6, true),
         false,
         false,
         false},
        {"dateFormatString",
         {"date"},
         getter(&D::dateFormatString),
         setter(&D::setDateFormatString, QStringLiteral("yyyy-mm-dd")),
         QStringLiteral("mm/dd/yyyy"),
         none,
         QStringLiteral("yyyy-mm-dd")},
        {"timeFormatStyle",
         {"time"},
         getter(&D::timeFormatStyle),
         setter(&D::setTimeFormatStyle, 4),
         qint64(0),
         qint64(-1),
         qint64(4)},
        {"timeFormatString",
         {"time"},
         getter(&D::timeFormatString),
         setter(&D::setTimeFormatString, QStringLiteral("h:MM")),
         none,
         none,
         QStringLiteral("h:MM"),
         false},
        {"specialFormatType",
         {"special"},
         getter(&D::specialFormatType),
         setter(&D::setSpecialFormatType, 2),
         qint64(0),
         qint64(-1),
         qint64(2)},
        {"arbitraryMask",
         {"special"},
         getter(&D::arbitraryMask),
         setter(&D::setArbitraryMask, QStringLiteral("999-AA")),
         none,
         none,
         QStringLiteral("999-AA"),
         false},
        {"customScript",
         {"custom"},
         getter(&D::customScript),
         setter(&D::setCustomScript, QStringLiteral("event.value = 1;")),
         none,
         none,
         QStringLiteral("event.value = 1;")},
        {"hasValidateRangeMin",
         {"range"},
         getter(&D::hasValidateRangeMin),
         setter(&D::setHasValidateRangeMin, true),
         false,
         false,
         true},
        {"validateRangeMinValue",
         {"range"},
         getter(&D::validateRangeMinValue),
         setter(&D::setValidateRangeMinValue, 2.5),
         0.0,
         0.0,
         2.5},
        {"hasValidateRangeMax",
         {"range"},
         getter(&D::hasValidateRangeMax),
         setter(&D::setHasValidateRangeMax, true),
         false,
         false,
         true},
        {"validateRangeMaxValue",
         {"range"},
         getter(&D::validateRangeMaxValue),
         setter(&D::setValidateRangeMaxValue, -7.25),
         0.0,
         0.0,
         -7.25},
        {"customizedScriptStringValue",
         {"customized validate"},
         getter(&D::customizedScriptStringValue),
         setter(&D::setCustomizedScriptStringValue, QStringLiteral("event.rc = false;")),
         none,
         none,
         QStringLiteral("event.rc = false;")},
        {"calculateEvaluateType",
         {"evaluate"},
         getter(&D::calculateEvaluateType),
         setter(&D::setCalculateEvaluateType, 4),
         qint64(1),
         qint64(-1),
         qint64(4)},
        {"evaluateFields",
         {"evaluate"},
         getter(&D::evaluateFields),
         setter(&D::setEvaluateFields, QStringList{"A", "B"}),
         QStringList(),
         QStringList(),
         QStringList({"A", "B"})},
        {"simplelifieldFields",
         {"simplified"},
         getter(&D::simplelifieldFields),
         setter(&D::setSimplelifieldFields, QStringList{"T"}),
         QStringList(),
         QStringList(),
         QStringList({"T"})},
        {"expression",
         {"simplified"},
         getter(&D::expression),
         setter(&D::setExpression, QStringLiteral("A*B")),
         none,
         none,
         QStringLiteral("A*B")},
        {"customizedScript",
         {"customized calculate"},
         getter(&D::customizedScript),
         setter(&D::setCustomizedScript, QStringLiteral("event.value = 2;")),
         none,
         none,
         QStringLiteral("event.value = 2;")},
    };
    return all;
}

// Every getter's answer, for checking that a setter touched nothing.
QVariantList everything(const MVJavaScriptData &d)
{
    // The kind queries and the script text come first, then one answer for each row of the table.
    // Comparing whole lists also shows a setter that leaves its own property alone but changes a
    // neighbour.
    QVariantList out{d.javaScriptType(), d.formatType(), d.validateType(), d.calculateType(), d.javaScriptString()};
    for (const Accessor &a : accessors())
        out << a.get(d);
    return out;
}

// Checks the kind queries alone on fresh facades; a wrong number here would also upset the
// accessor test, which reads them through everything().
TEST(FacadeAccessors, KindQueriesOfEveryKind)
{
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const Data d = kind.make();
        EXPECT_EQ(d->javaScriptType(), kind.type);
        EXPECT_EQ(d->formatType(), kind.format);
        EXPECT_EQ(d->validateType(), kind.validate);
        EXPECT_EQ(d->calculateType(), kind.calculate);
    }
}

// Runs each property against each kind. An owner must show the default, take the new value, put it
// in its script text and keep it through a new parse; any other kind must give the wrong-kind
// answer and ignore the setter.
TEST(FacadeAccessors, EveryAccessorOnEveryKind)
{
    for (const Accessor &a : accessors()) {
        for (const Kind &kind : kinds()) {
            SCOPED_TRACE(std::string(a.name) + " on " + kind.name);
            // A new facade for each pair, so defaultValue still holds and no earlier setter has
            // had a say.
            const Data d = kind.make();
            // Must be taken before the setter runs; it is the yardstick for the kinds that do not
            // own the property.
            const QVariantList before = everything(*d);
            const bool owner = a.owners.count(kind.name) > 0;
            const QVariant got = a.get(*d);
            EXPECT_EQ(got, owner ? a.defaultValue : a.wrongKind);
            // The empty string of a wrong kind is an empty text, not a null one.
            if (!owner && got.typeId() == QMetaType::QString) {
                EXPECT_FALSE(got.toString().isNull());
            }
            const QString textBefore = d->javaScriptString();
            // Called on wrong kinds too, where it must return quietly without throwing.
            a.set(*d);
            if (owner) {
                EXPECT_EQ(a.get(*d), a.afterSet);
                // A new time or special facade stands at 0, so its pattern or mask can be read
                // back from the facade but does not appear in the script text. Both checks below
                // would then fail, and the loop moves on to the next kind.
                if (!a.written)
                    continue;
                // The script text follows the change at once (parameter 6 has
                // none to follow, and a custom script is its own text).
                if (a.afterSet != a.defaultValue && std::string(kind.name) != "custom") {
                    // For instance, raising the decimal places of a number from 2 to 4 has to
                    // alter the text. Equal default and new values, as for parameter 6, are left
                    // out by the condition above.
                    EXPECT_NE(d->javaScriptString(), textBefore);
                }
                // And it survives being written and read again.
                const Data again = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
                    d->javaScriptString(), d->javaScriptType(), d->isCheckOnKeyStroke());
                // The type and the keystroke flag were handed to the parser again, so the two
                // descriptions can differ only through what the text itself carries.
                EXPECT_EQ(fieldscript_test::describe(*again), fieldscript_test::describe(*d));
            } else {
                // Equal lists mean that the kind, the text and all the properties in the table are
                // as they were.
                EXPECT_EQ(everything(*d), before);
            }
        }
    }
    // The facades of each pass are gone by now, so a count above 0 means that a library object was
    // not given back. The other suites test the same count, and an object left here could upset
    // them in a shared process.
    EXPECT_EQ(nsQuillcalc::LiveObjectCount(), 0);
}

} // namespace accessor_table_tests
