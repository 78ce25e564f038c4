// Seeded random parameters of every kind survive being written as script
// text and parsed again with the same type and flag.

#include "FacadeDescription.h"
#include "fieldscript/MVJavaScriptData.h"

#include <quillcalc/Quillcalc.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace round_trip_tests {

using Data = std::shared_ptr<MVJavaScriptData>;

// Source of all random parameters. Values depend on the order of the draws, so adding or moving
// one changes every case after it. The engine's sequence is fixed by the C++ standard but the
// distributions are not, so a case number found with one standard library may mean other data with
// another.
class Random {
public:
    explicit Random(unsigned seed) : m_engine(seed) { }

    // Both ends are included, and low must not exceed high.
    qint64 between(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(m_engine); }
    bool coin() { return between(0, 1) == 1; }

    // Characters that scripts must escape or keep: quotes, backslashes,
    // comment ends, control characters, accents, characters beyond the
    // basic plane.
    QString text(int longest = 12)
    {
        // Held as 32-bit code points because two of them need a surrogate pair in a QString.
        static const char32_t pool[]
            = {U'a',  U'Z',  U'7',      U' ',      U'"',      U'\'',         U'\\',         U'*',     U'/',
               U'\n', U'\t', U'\r',     U'\x01',   U'\x7f',   U'(',          U')',          U',',     U';',
               U'%',  U'$',  U'\u00e9', U'\u20ac', U'\u2028', U'\U0001F600', U'\U00010348', U'\u00a0'};
        QString out;
        // The length counts code points and may be 0; twelve characters beyond the basic plane
        // make a QString of size 24.
        for (qint64 i = between(0, longest); i > 0; --i) {
            const char32_t c = pool[between(0, qint64(std::size(pool)) - 1)];
            out += QString::fromUcs4(&c, 1);
        }
        return out;
    }

    // Gives none to five names; a name may be empty or occur twice.
    QStringList names()
    {
        QStringList out;
        for (qint64 i = between(0, 5); i > 0; --i)
            out << text(8);
        return out;
    }

    // Any float, from its bits (NaN and the infinities among them), or a
    // double that the facade narrows.
    double limit()
    {
        if (coin()) {
            // Uniform bits reach every exponent, tiny and huge alike, which a uniform range of
            // values would hardly do.
            const quint32 bits = quint32(between(0, std::numeric_limits<quint32>::max()));
            float f;
            // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a
            // pointer cast would.
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        // Such a double usually has more digits than a float holds.
        return std::uniform_real_distribution<double>(-1e6, 1e6)(m_engine);
    }

    // An expression of names (some escaped), numbers and operators.
    QString expression()
    {
        // Both tables have eight entries, and the index bounds below are written as 7; they must
        // change together with the tables.
        static const char *names[]
            = {"A", "Total", "Price\\ Each", "x.1", "B\\*\\/C", "Qty2", "\\+", "\xc3\xa9t\xc3\xa9"};
        static const char *operators[] = {"+", "-", "*", "/", " + ", " * ", "*\\/", "*\\\\/"};
        QString out;
        // Counts down to 0, so there are one to five operands. Starting from 2 gives three
        // operands and two operators.
        for (qint64 i = between(0, 4); i >= 0; --i) {
            // The opening and closing brackets are drawn independently, so they need not balance.
            // That is fine here: the expression is only written and read back, not calculated.
            if (coin())
                out += '(';
            out += coin() ? QString::fromUtf8(names[between(0, 7)]) : QString::number(between(0, 999));
            if (coin())
                out += ')';
            // The last operand has i at 0 and gets no operator after it.
            if (i)
                out += QString::fromUtf8(operators[between(0, 7)]);
        }
        return out;
    }

private:
    std::mt19937_64 m_engine;
};

// One row of the table: the name labels failures, the type is what the parser is told, and make
// builds an object with fresh random parameters.
struct Kind {
    const char *name;
    qint64 type;
    std::function<Data(Random &)> make;
};

const QString SpacedSymbols[] = {QStringLiteral(" DM"), QStringLiteral(" F"), QStringLiteral(" kr"),
                                 QStringLiteral(" Pts"), QStringLiteral("L. ")};

// Half the time a known symbol, the empty one included, otherwise up to five random characters. A
// random text equal to a spaced form would lose its space on the way back and fail the comparison,
// so it gets an x appended.
QString currency(Random &r)
{
    static const char *symbols[]
        = {"", "$", "DM", "\xe2\x82\xac", "fl", "F", "kr", "L.", "Pts", "\xc2\xa3", "\xc2\xa5"};
    if (r.coin())
        return QString::fromUtf8(symbols[r.between(0, 10)]);
    // The spaced forms read back bare: a symbol of one's own is none of them.
    QString own = r.text(5);
    for (const QString &spaced : SpacedSymbols)
        if (own == spaced)
            own += 'x';
    return own;
}

// The table is built on the first call and kept. Its order matters: each kind is seeded by its
// position, so a new kind is best added at the end, where it leaves the data of the others as it
// was.
const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        {"number", 0,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithNumberFormat();
             d->setFormatDecimalPlaces(
                 r.between(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
             // The small values get half of the draws, because a draw from the full 32-bit range
             // would hardly ever hit them.
             d->setFormatSeparatorStyle(r.coin() ? r.between(0, 3) : r.between(0, std::numeric_limits<quint32>::max()));
             d->setNumberFormatNegativeNumberStyle(r.coin() ? r.between(0, 3)
                                                            : r.between(0, std::numeric_limits<quint32>::max()));
             d->setNumberFormatParameter4(
                 r.between(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
             d->setNumberFormatCurrencySymbol(currency(r));
             return d;
         }},
        {"percent", 0,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithPercentageFormat();
             d->setFormatDecimalPlaces(r.between(-5, 20));
             d->setFormatSeparatorStyle(r.between(0, std::numeric_limits<quint32>::max()));
             return d;
         }},
        {"date", 0,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithDateFormat();
             d->setDateFormatString(r.text());
             return d;
         }},
        {"time", 0,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithTimeFormat();
             const qint64 style = r.between(0, 4);
             // The pattern belongs to style 4 only.
             if (style == 4)
                 d->setTimeFormatString(r.text());
             d->setTimeFormatStyle(style);
             return d;
         }},
        {"special", 0,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithSpecialFormat();
             const qint64 kind = r.between(0, 4);
             // Only kind 4 is given a mask.
             if (kind == 4)
                 d->setArbitraryMask(r.text());
             d->setSpecialFormatType(kind);
             return d;
         }},
        {"custom", 0,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithCustomFormat();
             d->setCustomScript(r.text(40));
             return d;
         }},
        {"range", 1,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithValidateRange();
             // Each limit is set whether or not its flag is on, and the flags are drawn
             // separately, so scripts with both limits, one or none come up.
             d->setHasValidateRangeMin(r.coin());
             d->setValidateRangeMinValue(r.limit());
             d->setHasValidateRangeMax(r.coin());
             d->setValidateRangeMaxValue(r.limit());
             return d;
         }},
        {"customized validate", 1,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithCustomizedValidate();
             d->setCustomizedScriptStringValue(r.text(40));
             return d;
         }},
        {"evaluate", 2,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithEvaluate();
             d->setCalculateEvaluateType(r.between(0, 4));
             d->setEvaluateFields(r.names());
             return d;
         }},
        {"simplified", 2,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithSimplifiedField();
             d->setExpression(r.expression());
             d->setSimplelifieldFields(r.names());
             return d;
         }},
        {"customized calculate", 2,
         [](Random &r) {
             Data d = MVJavaScriptData::javaScriptDataWithCustomizedCalculate();
             d->setCustomizedScript(r.text(40));
             return d;
         }},
    };
    return all;
}

TEST(ScriptRoundTrip, RandomParametersSurviveWritingAndParsing)
{
    unsigned seed = 70;
    // The seed is raised before use, so the first kind runs on 71 and the eleventh on 81. An own
    // generator per kind keeps a change in one from altering the data of the next.
    for (const Kind &kind : kinds()) {
        Random r(++seed);
        int failures = 0;
        // Stops after three failures of a kind, so that one broken kind does not flood the output.
        for (int i = 0; i < 200 && failures < 3; ++i) {
            const Data d = kind.make(r);
            if (kind.type == 0)
                d->setIsCheckOnKeyStroke(r.coin());
            const QString text = d->javaScriptString();
            // The parser is told the type and the flag but not the kind: which of the six format
            // kinds a text is, it has to find out from the text.
            const Data again = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
                text, kind.type, d->isCheckOnKeyStroke());
            const QString want = fieldscript_test::describe(*d);
            const QString got = fieldscript_test::describe(*again);
            // Limits are compared through their descriptions, as text, since a NaN would not equal
            // itself as a number. The name lists are compared item by item, because names may
            // contain commas and other separators.
            const bool same = got == want && again->evaluateFields() == d->evaluateFields()
                && again->simplelifieldFields() == d->simplelifieldFields();
            if (!same) {
                ++failures;
                // Does not end the test, so the remaining cases and kinds still run.
                ADD_FAILURE() << kind.name << " #" << i << "\n  text: " << text.toStdString()
                              << "\n  want: " << want.toStdString() << "\n  got:  " << got.toStdString();
            }
        }
    }
    // All the objects made above have gone out of scope by now, so anything still counted is a
    // reference that was not released.
    EXPECT_EQ(nsQuillcalc::LiveObjectCount(), 0);
}

} // namespace round_trip_tests
