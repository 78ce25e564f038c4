// The facade over parsed scripts: dispatch to the typed wrapper of each
// kind, the string boundary, single-precision limits, a library object of
// a kind nobody knows, and the one reference each facade holds.

#include "fieldscript/MVFieldscriptException.h"
#include "fieldscript/MVJavaScriptData.h"
#include "fieldscript/strings/MVPDFExtensions.h"
#include "fieldscript/wrappers/MVQuillcalcCustomFormat.h"
#include "fieldscript/wrappers/MVQuillcalcCustomizedCalculate.h"
#include "fieldscript/wrappers/MVQuillcalcCustomizedValidate.h"
#include "fieldscript/wrappers/MVQuillcalcDateFormat.h"
#include "fieldscript/wrappers/MVQuillcalcEvaluate.h"
#include "fieldscript/wrappers/MVQuillcalcNumberFormat.h"
#include "fieldscript/wrappers/MVQuillcalcPercentFormat.h"
#include "fieldscript/wrappers/MVQuillcalcSimplifiedField.h"
#include "fieldscript/wrappers/MVQuillcalcSpecialFormat.h"
#include "fieldscript/wrappers/MVQuillcalcTimeFormat.h"
#include "fieldscript/wrappers/MVQuillcalcValidateRange.h"

#include <quillcalc/QuillcalcDateFormat.h>
#include <quillcalc/QuillcalcFormat.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <typeindex>

namespace facade_tests {

using nsQuillcalc::LiveObjectCount;
using Data = std::shared_ptr<MVJavaScriptData>;

// Shortens the long factory name for the tests below. Most of them parse without the keystroke
// flag, hence its default.
Data parsed(const QString &text, qint64 type, bool keystroke = false)
{
    return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(text, type, keystroke);
}

// Checks that the requested type and the text together choose the wrapper class, and that just one
// of the three kind queries then answers.
TEST(Facade, ParsedTextGetsTheWrapperOfItsKind)
{
    // The wrapper is held as a type_index because that can be copied and compared, while a
    // type_info cannot be copied. The last member is the answer of the query that belongs to the
    // row's type.
    struct Row {
        const char *text;
        qint64 type;
        std::type_index wrapper;
        qint64 kind;
    };
    // The type outranks the text: the AFNumber_Format call is a number format under type 0 but
    // must become a customized validate script under type 1.
    const Row rows[] = {
        {R"(AFNumber_Format(2, 0, 0, 0, "$", true);)", 0, typeid(MVQuillcalcNumberFormat), 0},
        {"AFPercent_Keystroke(2, 0);", 0, typeid(MVQuillcalcPercentFormat), 1},
        {R"(AFDate_FormatEx("yyyy");)", 0, typeid(MVQuillcalcDateFormat), 2},
        {"AFTime_Format(1);", 0, typeid(MVQuillcalcTimeFormat), 3},
        {"AFSpecial_Format(2);", 0, typeid(MVQuillcalcSpecialFormat), 4},
        {"event.value = 'x';", 0, typeid(MVQuillcalcCustomFormat), 5},
        {"AFRange_Validate(true, 1, true, 2);", 1, typeid(MVQuillcalcValidateRange), 0},
        {"AFNumber_Format(2, 0, 0, 0, \"\", true);", 1, typeid(MVQuillcalcCustomizedValidate), 1},
        {R"(AFSimple_Calculate("SUM", ["A"]);)", 2, typeid(MVQuillcalcEvaluate), 0},
        {"/** BVCALC A*2 EVCALC **/ event.value = AFMakeNumber(getField(\"A\").value)*2;", 2,
         typeid(MVQuillcalcSimplifiedField), 1},
        {"event.value = 3;", 2, typeid(MVQuillcalcCustomizedCalculate), 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const Data d = parsed(QString::fromUtf8(row.text), row.type);
        // ASSERT rather than EXPECT, because the next line dereferences the wrapper to learn its
        // dynamic class.
        ASSERT_TRUE(d->quillcalc());
        EXPECT_EQ(std::type_index(typeid(*d->quillcalc())), row.wrapper);
        EXPECT_EQ(d->javaScriptType(), row.type);
        // Indexed by script type. For the range row, of type 1 and kind 0, the three answers must
        // be -1, 0 and -1.
        const qint64 kinds[] = {d->formatType(), d->validateType(), d->calculateType()};
        for (qint64 t = 0; t < 3; ++t)
            EXPECT_EQ(kinds[t], t == row.type ? row.kind : -1);
    }
    EXPECT_EQ(LiveObjectCount(), 0);
}

// Covers all six pairs of type and keystroke flag, because a null QString leaves the wide string
// alone during conversion and so takes another path than an empty one.
TEST(Facade, NullTextParsesLikeEmptyText)
{
    for (qint64 type : {0, 1, 2}) {
        for (bool keystroke : {false, true}) {
            // Gives each pair its own number from 0 to 5; 5 is type 2 with the keystroke flag.
            SCOPED_TRACE(type * 2 + keystroke);
            const Data fromNull = parsed(QString(), type, keystroke);
            const Data fromEmpty = parsed(QStringLiteral(""), type, keystroke);
            EXPECT_EQ(std::type_index(typeid(*fromNull->quillcalc())),
                      std::type_index(typeid(*fromEmpty->quillcalc())));
            EXPECT_EQ(fromNull->javaScriptString(), QStringLiteral(""));
            // Needed beside the comparison above, since a null QString also equals an empty one.
            EXPECT_FALSE(fromNull->javaScriptString().isNull());
            EXPECT_EQ(fromNull->isCheckOnKeyStroke(), fromEmpty->isCheckOnKeyStroke());
        }
    }
}

// A QString holds U+1F600 as two UTF-16 units, while the wide string needs one. The euro sign
// takes one unit in both, so the text mixes the two cases.
TEST(Facade, TextBeyondTheBasicPlaneCrossesOneUnitPerCharacter)
{
    const QString text = QString::fromUtf8("event.value = \"\xf0\x9f\x98\x80 \xe2\x82\xac \xf0\x90\x8d\x88\";");
    // Starts with other text to show that the conversion replaces what was there and does not
    // append to it.
    std::wstring wide = L"left as it was";
    fieldscript::MVPDFExtensions::NSStringToSTLWStringDestWString(text, wide);
    EXPECT_EQ(wide, std::wstring(L"event.value = \"\U0001F600 \u20AC \U00010348\";"));
    EXPECT_EQ(fieldscript::MVPDFExtensions::wstringToNSString(wide), text);

    // The same text now goes through the parser and the custom wrapper, so both directions of the
    // boundary are used inside the facade as well.
    const Data custom = parsed(text, 0);
    EXPECT_EQ(custom->customScript(), text);
    const Data date = MVJavaScriptData::javaScriptDataWithDateFormat();
    // Here the character enters through a setter, is written into a script and is read out of it
    // again, so quoting must keep it whole too.
    date->setDateFormatString(QString::fromUtf8("\xf0\x9f\x93\x85 yyyy"));
    EXPECT_EQ(parsed(date->javaScriptString(), 0)->dateFormatString(), QString::fromUtf8("\xf0\x9f\x93\x85 yyyy"));
}

// Pins down what separates null, empty and malformed input, which callers of the conversions can
// depend on.
TEST(Facade, StringConversionsAtTheBoundary)
{
    std::wstring wide = L"kept";
    // Null means no text was given, so the old content stays; the empty string two lines on does
    // clear it.
    fieldscript::MVPDFExtensions::NSStringToSTLWStringDestWString(QString(), wide);
    EXPECT_EQ(wide, L"kept");
    fieldscript::MVPDFExtensions::NSStringToSTLWStringDestWString(QStringLiteral(""), wide);
    EXPECT_TRUE(wide.empty());
    EXPECT_FALSE(fieldscript::MVPDFExtensions::wstringToNSString(std::wstring()).isNull());

    // Bytes that are no whole number of characters stop the conversion.
    wide = L"kept";
    try {
        // Six bytes make one character and a half, which must throw instead of dropping the rest.
        fieldscript::MVPDFExtensions::STLWStringWithUTF32Data(QByteArray("abcdef", 6), wide);
        ADD_FAILURE() << "no exception";
    } catch (const MVFieldscriptException &e) {
        EXPECT_EQ(e.operation(), QStringLiteral("NSStringToSTLWString:destWString:"));
        EXPECT_NE(std::string(e.what()).find("[pStrData length] % sizeof(wchar_t) == 0"), std::string::npos);
    }
    // The length is tested before the target is cleared, so a failed conversion costs the caller
    // nothing.
    EXPECT_EQ(wide, L"kept");
    // The explicit length is needed because the bytes contain zeros; without it QByteArray would
    // stop after the "A". The last four bytes, 00 f6 01 00, read from the low end as 0x0001F600.
    fieldscript::MVPDFExtensions::STLWStringWithUTF32Data(QByteArray("A\0\0\0\x00\xf6\x01\0", 8), wide);
    EXPECT_EQ(wide, L"A\U0001F600");
}

// The setters and getters use double but the limit is kept as a float, so a value read back may
// differ from the one set.
TEST(Facade, RangeLimitsGoThroughSinglePrecision)
{
    const Data d = MVJavaScriptData::javaScriptDataWithValidateRange();
    d->setValidateRangeMinValue(0.1);
    // The double nearest 0.1 has no exact float; this is the float closest to it, widened again.
    EXPECT_EQ(d->validateRangeMinValue(), 0.10000000149011612);
    // Twice the largest float does not fit and must turn into infinity, not be cut back to
    // FLT_MAX. The same holds on the negative side for -1e300.
    d->setValidateRangeMaxValue(double(FLT_MAX) * 2);
    EXPECT_EQ(d->validateRangeMaxValue(), std::numeric_limits<double>::infinity());
    d->setValidateRangeMaxValue(-1e300);
    EXPECT_EQ(d->validateRangeMaxValue(), -std::numeric_limits<double>::infinity());
    // The largest float itself fits and must come back exact.
    d->setValidateRangeMinValue(double(FLT_MAX));
    EXPECT_EQ(d->validateRangeMinValue(), double(FLT_MAX));
    // A non-zero flag reads back as YES.
    const int nonZero = 5;
    d->setHasValidateRangeMin(nonZero);
    EXPECT_TRUE(d->hasValidateRangeMin());
    // Infinity and FLT_MAX must also survive as script text. The minimum is now above the maximum,
    // which must not keep the call from being recognised as a range.
    const Data again = parsed(d->javaScriptString(), 1);
    EXPECT_TRUE(again->hasValidateRangeMin());
    EXPECT_EQ(again->validateRangeMinValue(), double(FLT_MAX));
    EXPECT_EQ(again->validateRangeMaxValue(), -std::numeric_limits<double>::infinity());
}

TEST(Facade, EvaluateChangedAndWrittenReadsBack)
{
    const Data d = MVJavaScriptData::javaScriptDataWithEvaluate();
    // The default operation is 1, so setting 0 shows that zero is stored as a real value.
    d->setCalculateEvaluateType(0);
    // A space, a letter outside ASCII and embedded quotes test how names are quoted in the written
    // script.
    d->setEvaluateFields({QStringLiteral("Line 1"), QString::fromUtf8("Men\xc3\xbc \"A\"")});
    const Data again = parsed(d->javaScriptString(), 2);
    EXPECT_EQ(again->calculateType(), 0);
    EXPECT_EQ(again->calculateEvaluateType(), 0);
    EXPECT_EQ(again->evaluateFields(), d->evaluateFields());
    EXPECT_TRUE(again->simplelifieldFields().isEmpty());
    // Emptying the list must read back as no names, not as one empty name.
    d->setEvaluateFields({});
    EXPECT_TRUE(parsed(d->javaScriptString(), 2)->evaluateFields().isEmpty());
}

// A format object that reports a kind nobody knows.
class UnknownKindFormat final : public nsQuillcalc::QuillcalcFormat {
public:
    Type GetType() const override { return TypeFormat; }
    std::wstring GetJavaScript() const override { return L"unknown"; }
    // Format kinds run from 0 to 5, so 9 matches no typed wrapper.
    FormatType GetFormatType() const override { return FormatType(9); }
    bool IsCheckOnKeyStroke() const override { return true; }
    void SetCheckOnKeyStroke(bool) override { }
};

// A format object whose reported kind is not the interface it has.
class MislabelledFormat final : public nsQuillcalc::QuillcalcFormat {
public:
    Type GetType() const override { return TypeFormat; }
    std::wstring GetJavaScript() const override { return L"mislabelled"; }
    // Claims to be a date format without deriving from QuillcalcDateFormat, so the reported kind
    // alone is not enough to choose a wrapper.
    FormatType GetFormatType() const override { return FormatDate; }
    bool IsCheckOnKeyStroke() const override { return false; }
    void SetCheckOnKeyStroke(bool) override { }
};

// States how a facade behaves with no wrapper behind it: getters must give the answers below
// without failing, and setters must do nothing. Type and format are both 0, so callers see a
// number format and have to ask quillcalc() to tell the difference.
void expectNoWrapperAnswers(MVJavaScriptData &d)
{
    EXPECT_FALSE(d.quillcalc());
    EXPECT_EQ(d.javaScriptType(), 0);
    EXPECT_EQ(d.formatType(), 0);
    // Null here, unlike the empty text that a parsed null script gives.
    EXPECT_TRUE(d.javaScriptString().isNull());
    // As a number format whose every value is 0, NO or nil...
    EXPECT_FALSE(d.isCheckOnKeyStroke());
    // Not the 2 of a default number format, nor the -1 of a wrong kind.
    EXPECT_EQ(d.formatDecimalPlaces(), 0);
    EXPECT_EQ(d.formatSeparatorStyle(), 0);
    EXPECT_TRUE(d.numberFormatCurrencySymbol().isNull());
    EXPECT_EQ(d.numberFormatNegativeNumberStyle(), 0);
    EXPECT_EQ(d.numberFormatParameter4(), 0);
    EXPECT_FALSE(d.numberFormatParameter6());
    // ...and the other kinds' wrong-kind results.
    EXPECT_EQ(d.validateType(), -1);
    EXPECT_EQ(d.calculateType(), -1);
    EXPECT_EQ(d.dateFormatString(), QStringLiteral(""));
    // The number getter for the currency symbol gives null above, while a getter of another kind
    // gives an empty text.
    EXPECT_FALSE(d.dateFormatString().isNull());
    EXPECT_EQ(d.timeFormatStyle(), -1);
    EXPECT_EQ(d.specialFormatType(), -1);
    EXPECT_EQ(d.validateRangeMinValue(), 0.0);
    EXPECT_EQ(d.calculateEvaluateType(), -1);
    EXPECT_TRUE(d.evaluateFields().isEmpty());
    // The getters are asked again after the setters, because a setter could otherwise store its
    // value without being noticed.
    d.setFormatDecimalPlaces(3);
    d.setNumberFormatCurrencySymbol(QStringLiteral("$"));
    d.setIsCheckOnKeyStroke(true);
    EXPECT_EQ(d.formatDecimalPlaces(), 0);
    EXPECT_FALSE(d.isCheckOnKeyStroke());
    EXPECT_TRUE(d.javaScriptString().isNull());
}

// Tries an unknown kind, a mislabelled object, no wrapper at all, and last a script type outside
// the known three.
TEST(Facade, ObjectOfAnUnknownKindOrTypeGetsNoWrapper)
{
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // Declared outside the inner block so that it outlives the untyped wrapper, which may hold
        // the last reference to the object.
        auto d = std::make_shared<MVJavaScriptData>();
        {
            // What parsing does, with the library's answer replaced.
            auto untyped
                = MVQuillcalc::quillcalcWithJavaScriptFormatTypeCheckOnKeyStroke(QStringLiteral("x"), 0, false);
            // The new object is handed over, not shared: the wrapper gives back the one it got
            // from parsing, so the count below is 1 in all three passes.
            if (which == 0)
                untyped->setQuillcalc(new UnknownKindFormat);
            else if (which == 1)
                untyped->setQuillcalc(new MislabelledFormat);
            EXPECT_EQ(LiveObjectCount(), 1);
            // Pass 2 skips the typed lookup and sets a null wrapper directly, which must look the
            // same from outside.
            d->setQuillcalc(which == 2 ? nullptr : untyped->quillcalcWithJavaScript());
        }
        // The object nobody took went with the untyped wrapper.
        EXPECT_EQ(LiveObjectCount(), 0);
        expectNoWrapperAnswers(*d);
    }
    // A script type outside the three: the library keeps the type, no leaf takes it.
    const Data other = parsed(QStringLiteral("event.value = 1;"), 7, true);
    // The facade is still alive here, so a count of 0 shows that it holds no library object.
    EXPECT_EQ(LiveObjectCount(), 0);
    expectNoWrapperAnswers(*other);
}

// Covers the default makers and parsed text alike, since parsing goes through a temporary untyped
// wrapper whose reference must be gone too.
TEST(Facade, DestroyingAFacadeGivesBackItsOneReference)
{
    const std::function<Data()> makers[] = {
        &MVJavaScriptData::javaScriptDataWithNumberFormat,
        &MVJavaScriptData::javaScriptDataWithPercentageFormat,
        &MVJavaScriptData::javaScriptDataWithDateFormat,
        &MVJavaScriptData::javaScriptDataWithTimeFormat,
        &MVJavaScriptData::javaScriptDataWithSpecialFormat,
        &MVJavaScriptData::javaScriptDataWithCustomFormat,
        &MVJavaScriptData::javaScriptDataWithValidateRange,
        &MVJavaScriptData::javaScriptDataWithCustomizedValidate,
        &MVJavaScriptData::javaScriptDataWithEvaluate,
        &MVJavaScriptData::javaScriptDataWithSimplifiedField,
        &MVJavaScriptData::javaScriptDataWithCustomizedCalculate,
        [] { return parsed(QStringLiteral("AFNumber_Format(2, 0, 0, 0, \"\", true);"), 0); },
        [] { return parsed(QStringLiteral("AFTime_Format(1);"), 0, true); },
        [] { return parsed(QStringLiteral("AFRange_Validate(true, 1, true, 2);"), 1); },
        [] { return parsed(QStringLiteral("if (x) y();"), 1); },
        [] { return parsed(QStringLiteral("AFSimple_Calculate(\"SUM\", \"A\");"), 2); },
        [] { return parsed(QStringLiteral("/** BVCALC A EVCALC **/ event.value = 1;"), 2); },
        [] { return parsed(QString(), 2); },
    };
    for (const auto &make : makers) {
        Data d = make();
        // One, not two: the temporary parse wrapper must have let go by the time the maker
        // returns. This also relies on earlier tests leaving the count at 0.
        EXPECT_EQ(LiveObjectCount(), 1);
        d.reset();
        EXPECT_EQ(LiveObjectCount(), 0);
    }
}

// Follows ownership through setQuillcalc: an accepted object replaces the old one, which is
// released, and a refused object is released at once. The caller gives up its reference in both
// cases.
TEST(Facade, LeafTakesANewObjectAndGivesBackTheOld)
{
    auto leaf = MVQuillcalcDateFormat::defaultQuillcalcDateFormat();
    // A bare pointer kept only to compare identity. It dangles once the second object has been set
    // and must not be used after that.
    nsQuillcalc::Quillcalc *first = leaf->quillcalc();
    leaf->setQuillcalc(first); // the object held already: nothing changes
    EXPECT_EQ(leaf->quillcalc(), first);
    EXPECT_EQ(LiveObjectCount(), 1);
    // Not released by the test, because the leaf takes over this reference. The count of 1 after
    // the change shows that the first object went.
    auto *second = nsQuillcalc::QuillcalcDateFormat::GetInstance();
    second->SetDateFormat(L"yy");
    leaf->setQuillcalc(second);
    EXPECT_EQ(LiveObjectCount(), 1);
    EXPECT_EQ(leaf->dateFormatString(), QStringLiteral("yy"));
    // An object of another kind is given back, the held one kept.
    leaf->setQuillcalc(new UnknownKindFormat);
    // The caller has nothing to clean up after a refusal; a count of 2 below would mean that the
    // refused object was still alive.
    EXPECT_EQ(leaf->quillcalc(), second);
    EXPECT_EQ(LiveObjectCount(), 1);
    auto range = MVQuillcalcValidateRange::defaultQuillcalcValidateRange();
    // A format object offered to a validate leaf is refused as well. The total of 2 is one date
    // object in leaf and the default range object in range.
    range->setQuillcalc(nsQuillcalc::QuillcalcDateFormat::GetInstance());
    EXPECT_TRUE(range->quillcalc());
    EXPECT_EQ(LiveObjectCount(), 2);
    leaf.reset();
    range.reset();
    EXPECT_EQ(LiveObjectCount(), 0);
}

} // namespace facade_tests
