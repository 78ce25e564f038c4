// The script text written for each kind, byte for byte, and the texts that
// authoring tools write, each with the kind and parameters it must read as.

#include "ScriptDescription.h"

#include <quillcalc/QuillcalcCustomFormat.h>
#include <quillcalc/QuillcalcCustomizedCalculate.h>
#include <quillcalc/QuillcalcCustomizedValidate.h>
#include <quillcalc/QuillcalcDateFormat.h>
#include <quillcalc/QuillcalcEvaluate.h>
#include <quillcalc/QuillcalcNumberFormat.h>
#include <quillcalc/QuillcalcPercentFormat.h>
#include <quillcalc/QuillcalcPtr.h>
#include <quillcalc/QuillcalcSimplifiedField.h>
#include <quillcalc/QuillcalcSpecialFormat.h>
#include <quillcalc/QuillcalcTimeFormat.h>
#include <quillcalc/QuillcalcValidateRange.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

namespace script_text_tests {

using namespace nsQuillcalc;
using quillcalc_test::describe;
using quillcalc_test::utf8;
using quillcalc_test::wide;

using Held = scoped_ptr<Quillcalc, CallRelease>;

// Makes an object of interface T, lets set change it and passes the one reference from GetInstance
// on to the caller. T has to be named at the call, because a lambda with an auto parameter gives
// the compiler nothing to deduce it from; the std::function parameter then fixes the type of o.
template <class T> Quillcalc *made(const std::function<void(T *)> &set)
{
    T *object = T::GetInstance();
    set(object);
    return object;
}

// One row of the writing table. The object is made by a function and not stored ready-made, so it
// lives only while its own row is checked. Whoever calls make receives a reference and has to give
// it back.
struct Written {
    const char *label;
    std::function<Quillcalc *()> make;
    // The exact script as UTF-8, compared as a whole string.
    const char *text;
};

// Compares whole scripts, so a changed space, quote or number form fails the row.
// AFPercent_Format(2, 0); has a space after the comma, and new Array () has one before its
// parentheses. The rows cover both the defaults and values chosen to need escaping, sign or
// placement.
TEST(ScriptText, EachKindWritesItsText)
{
    // Used for both bounds of the infinite range row, where the script must spell it Infinity and
    // -Infinity.
    const float inf = std::numeric_limits<float>::infinity();
    const Written rows[] = {
        {"number default", [] { return QuillcalcNumberFormat::GetInstance(); },
         R"(AFNumber_Format(2, 0, 0, 0, "", true);)"},
        {"number dollar", [] { return made<QuillcalcNumberFormat>([](auto *o) { o->SetCurrencySymbol(L"$"); }); },
         R"(AFNumber_Format(2, 0, 0, 0, "$", true);)"},
        {"number keystroke DM",
         [] {
             // The comma operator runs the setters from left to right within one statement. DM is
             // expected as " DM" with false at the end: the last argument says whether the symbol
             // stands before the number, and the space keeps the two apart. By contrast $ is
             // written without a space and with true, while L. gets its space behind it and true.
             return made<QuillcalcNumberFormat>([](auto *o) {
                 o->SetCheckOnKeyStroke(true), o->SetDecimalPlaces(0), o->SetSeparatorStyle(2),
                     o->SetNegativeNumberStyle(3), o->SetParameter4(1), o->SetCurrencySymbol(L"DM");
             });
         },
         R"(AFNumber_Keystroke(0, 2, 3, 1, " DM", false);)"},
        {"number F", [] { return made<QuillcalcNumberFormat>([](auto *o) { o->SetCurrencySymbol(L"F"); }); },
         R"(AFNumber_Format(2, 0, 0, 0, " F", false);)"},
        {"number kr", [] { return made<QuillcalcNumberFormat>([](auto *o) { o->SetCurrencySymbol(L"kr"); }); },
         R"(AFNumber_Format(2, 0, 0, 0, " kr", false);)"},
        {"number Pts", [] { return made<QuillcalcNumberFormat>([](auto *o) { o->SetCurrencySymbol(L"Pts"); }); },
         R"(AFNumber_Format(2, 0, 0, 0, " Pts", false);)"},
        {"number lira", [] { return made<QuillcalcNumberFormat>([](auto *o) { o->SetCurrencySymbol(L"L."); }); },
         R"(AFNumber_Format(2, 0, 0, 0, "L. ", true);)"},
        {"number euro, negative places",
         [] {
             // Neither value is limited or corrected by the setters. 4000000000 is larger than a
             // signed 32-bit integer can hold, 2147483647, so this row also shows that the
             // separator style is written as an unsigned number.
             return made<QuillcalcNumberFormat>([](auto *o) {
                 o->SetCurrencySymbol(wide("€")), o->SetDecimalPlaces(-3), o->SetSeparatorStyle(4000000000u);
             });
         },
         "AFNumber_Format(-3, 4000000000, 0, 0, \"€\", true);"},
        {"percent default", [] { return QuillcalcPercentFormat::GetInstance(); }, "AFPercent_Format(2, 0);"},
        {"percent keystroke",
         [] {
             // The keystroke flag changes the function name alone; the arguments and their order
             // stay as in AFPercent_Format.
             return made<QuillcalcPercentFormat>(
                 [](auto *o) { o->SetCheckOnKeyStroke(true), o->SetDecimalPlaces(3), o->SetSeparatorStyle(1); });
         },
         "AFPercent_Keystroke(3, 1);"},
        {"date default", [] { return QuillcalcDateFormat::GetInstance(); }, R"(AFDate_FormatEx("mm/dd/yyyy");)"},
        {"date keystroke, quotes",
         [] {
             // In memory the pattern holds two quotes and one backslash. Each gets a backslash in
             // front in the script, and the raw string shows exactly those characters.
             return made<QuillcalcDateFormat>(
                 [](auto *o) { o->SetCheckOnKeyStroke(true), o->SetDateFormat(L"d \"of\" mmmm\\yy"); });
         },
         R"(AFDate_KeystrokeEx("d \"of\" mmmm\\yy");)"},
        {"time default", [] { return QuillcalcTimeFormat::GetInstance(); }, "AFTime_Format(0);"},
        {"time keystroke style 3",
         [] {
             // Style 3 is the last one written as a number; the next one up switches to the
             // pattern.
             return made<QuillcalcTimeFormat>([](auto *o) { o->SetCheckOnKeyStroke(true), o->SetTimeFormatStyle(3); });
         },
         "AFTime_Keystroke(3);"},
        {"time style 4",
         [] {
             // Style 4 writes the pattern in place of a number. Both setters just store their
             // value, so setting the pattern first makes no difference.
             return made<QuillcalcTimeFormat>(
                 [](auto *o) { o->SetTimeFormat(L"h:MM:ss tt"), o->SetTimeFormatStyle(4); });
         },
         R"(AFTime_FormatEx("h:MM:ss tt");)"},
        {"time keystroke style 4",
         [] {
             // Keystroke flag and style 4 together select the last of the four time functions.
             return made<QuillcalcTimeFormat>(
                 [](auto *o) { o->SetCheckOnKeyStroke(true), o->SetTimeFormat(L"HH:MM"), o->SetTimeFormatStyle(4); });
         },
         R"(AFTime_KeystrokeEx("HH:MM");)"},
        {"special default", [] { return QuillcalcSpecialFormat::GetInstance(); }, "AFSpecial_Format(0);"},
        {"special keystroke phone",
         [] {
             return made<QuillcalcSpecialFormat>(
                 [](auto *o) { o->SetCheckOnKeyStroke(true), o->SetSpecialFormatType(2); });
         },
         "AFSpecial_Keystroke(2);"},
        {"special mask",
         [] {
             // The mask is written with AFSpecial_KeystrokeEx although the keystroke flag is off
             // here. The next row turns it on and expects the same function, so the text alone
             // cannot tell the two objects apart.
             return made<QuillcalcSpecialFormat>(
                 [](auto *o) { o->SetArbitraryMask(L"(999) AAA-XXXX"), o->SetSpecialFormatType(4); });
         },
         R"(AFSpecial_KeystrokeEx("(999) AAA-XXXX");)"},
        {"special keystroke mask",
         [] {
             return made<QuillcalcSpecialFormat>(
                 [](auto *o) { o->SetCheckOnKeyStroke(true), o->SetArbitraryMask(L"99"), o->SetSpecialFormatType(4); });
         },
         R"(AFSpecial_KeystrokeEx("99");)"},
        {"custom format default", [] { return QuillcalcCustomFormat::GetInstance(); }, ""},
        {"custom format",
         [] { return made<QuillcalcCustomFormat>([](auto *o) { o->SetCustomScript(L"event.value = 1;\n"); }); },
         "event.value = 1;\n"},
        {"range default", [] { return QuillcalcValidateRange::GetInstance(); },
         "AFRange_Validate(false, 0, false, 0);"},
        {"range minimum",
         [] { return made<QuillcalcValidateRange>([](auto *o) { o->SetHasMinimum(true), o->SetMinimum(10); }); },
         "AFRange_Validate(true, 10, false, 0);"},
        {"range shortest floats",
         [] {
             // 10.1f is really about 10.10000038. Expecting 10.1 and 0.1 shows that the writer
             // picks the shortest text that gives the same float back, not the digits of the value
             // widened to double.
             return made<QuillcalcValidateRange>([](auto *o) {
                 o->SetHasMinimum(true), o->SetMinimum(10.1f), o->SetHasMaximum(true), o->SetMaximum(0.1f);
             });
         },
         "AFRange_Validate(true, 10.1, true, 0.1);"},
        {"range large and negative",
         [] { return made<QuillcalcValidateRange>([](auto *o) { o->SetMinimum(-0.5f), o->SetMaximum(FLT_MAX); }); },
         "AFRange_Validate(false, -0.5, false, 3.4028235e+38);"},
        {"range infinite",
         [inf] {
             return made<QuillcalcValidateRange>([inf](auto *o) {
                 o->SetHasMinimum(true), o->SetMinimum(-inf), o->SetHasMaximum(true), o->SetMaximum(inf);
             });
         },
         "AFRange_Validate(true, -Infinity, true, Infinity);"},
        {"validate script",
         [] {
             // A custom script is written just as it was set, with no call put around it.
             return made<QuillcalcCustomizedValidate>(
                 [](auto *o) { o->SetValidateScript(L"event.rc = event.value > 0;"); });
         },
         "event.rc = event.value > 0;"},
        {"evaluate default", [] { return QuillcalcEvaluate::GetInstance(); },
         R"(AFSimple_Calculate("SUM", new Array ());)"},
        {"evaluate sum", [] { return made<QuillcalcEvaluate>([](auto *o) {
                                  // Only the fields are set, so SUM comes from the default.
                                  o->SetFields({L"A", L"B"});
                              }); },
         R"(AFSimple_Calculate("SUM", new Array ("A", "B"));)"},
        {"evaluate minimum",
         [] { return made<QuillcalcEvaluate>([](auto *o) { o->SetEvaluateType(0), o->SetFields({L"A"}); }); },
         R"(AFSimple_Calculate("MIN", new Array ("A"));)"},
        {"evaluate product",
         [] { return made<QuillcalcEvaluate>([](auto *o) { o->SetEvaluateType(2), o->SetFields({L"a.b"}); }); },
         R"(AFSimple_Calculate("PRD", new Array ("a.b"));)"},
        {"evaluate average, escapes",
         [] {
             return made<QuillcalcEvaluate>([](auto *o) {
                 o->SetEvaluateType(3), o->SetFields({L"say \"hi\"", L"c:\\d", L"x*/y", L"tab\there"});
             });
         },
         R"(AFSimple_Calculate("AVG", new Array ("say \"hi\"", "c:\\d", "x*\/y", "tab\there"));)"},
        {"evaluate maximum",
         [] { return made<QuillcalcEvaluate>([](auto *o) { o->SetEvaluateType(4), o->SetFields({wide("Prix é")}); }); },
         "AFSimple_Calculate(\"MAX\", new Array (\"Prix é\"));"},
        {"simplified default", [] { return QuillcalcSimplifiedField::GetInstance(); },
         R"(/** BVCALC  EVCALC **/ /* fields: */ event.value = "";)"},
        {"simplified",
         [] {
             // Names in the expression become AFMakeNumber(getField("A").value) and the like,
             // while operators and the number 2 are copied. The field list is written as set:
             // Total appears in the comment although the expression doesn't use it.
             return made<QuillcalcSimplifiedField>(
                 [](auto *o) { o->SetExpression(L"A+B*2"), o->SetFields({L"Total"}); });
         },
         R"(/** BVCALC A+B*2 EVCALC **/ /* fields: "Total" */ event.value = AFMakeNumber(getField("A").value)+AFMakeNumber(getField("B").value)*2;)"},
        {"simplified escaped name",
         [] {
             return made<QuillcalcSimplifiedField>([](auto *o) {
                 o->SetExpression(L"(Price\\ Each * Qty) - 1.5"), o->SetFields({L"Total", L"Tax"});
             });
         },
         R"(/** BVCALC (Price\ Each * Qty) - 1.5 EVCALC **/ /* fields: "Total", "Tax" */ event.value = (AFMakeNumber(getField("Price Each").value) * AFMakeNumber(getField("Qty").value)) - 1.5;)"},
        {"simplified comment end",
         [] { return made<QuillcalcSimplifiedField>([](auto *o) { o->SetExpression(L"A*\\/B"); }); },
         R"(/** BVCALC A*\\/B EVCALC **/ /* fields: */ event.value = AFMakeNumber(getField("A").value)*AFMakeNumber(getField("/B").value);)"},
        {"calculate script",
         [] { return made<QuillcalcCustomizedCalculate>([](auto *o) { o->SetCalculateScript(L"event.value = 2;"); }); },
         "event.value = 2;"},
    };
    for (const Written &row : rows) {
        SCOPED_TRACE(row.label);
        // Takes the reference from make and gives it back at the end of the pass, before the next
        // row makes its object.
        Held object(row.make());
        // Both sides are compared as UTF-8 bytes, so the rows with € or é depend on the literals
        // being UTF-8 as well.
        EXPECT_EQ(utf8(object->GetJavaScript()), std::string(row.text));
    }
    // An object that outlived its row would show up here.
    EXPECT_EQ(LiveObjectCount(), 0);
}

// One row of the reading table: the three inputs of Quillcalc::GetInstance and the line that
// describe() must return for the result.
struct Read {
    const char *text;
    // Selects the family of calls that is looked for. AFRange_Validate reads as a range under
    // TypeValidate but stays custom text under TypeFormat.
    Quillcalc::Type type;
    // The mark comes from this flag and not from the function's name: AFNumber_Keystroke read with
    // false is described without the k.
    bool keystroke;
    // What the text reads as; empty: the type's custom kind holding the text.
    const char *expected;
};

// Reads texts in many spellings and checks the kind and parameters found. The refused rows matter
// as much as the accepted ones: a known kind writes only its own parameters, so a second call or a
// trailing comment would be lost. Such a text has to stay custom.
TEST(ScriptText, AuthoringToolTextsReadAsTheirKind)
{
    constexpr auto F = Quillcalc::TypeFormat;
    // Type of the validate rows. -1.5e1 is -1.5 times 10, so -15, and 0x10 is 16. 1e40 exceeds the
    // largest float, about 3.4e38, and is read as infinity instead of being refused. 1 and 0 pass
    // as flags, the string "true" does not, and a missing fourth argument makes the text custom.
    constexpr auto V = Quillcalc::TypeValidate;
    // Type of the calculate rows. Fields may come as new Array, in brackets, or as one string
    // split at its commas, so "A, B ,C" gives A|B|C. Operation names are case-sensitive. For the
    // simplified notation the value may run over several lines, as in the row that goes on with +
    // f(...), but a further statement, a comma expression or a trailing comment makes the text
    // custom.
    constexpr auto C = Quillcalc::TypeCalculate;
    const Read rows[] = {
        // number
        {R"(AFNumber_Format(2, 0, 0, 0, "$", true);)", F, false, "number places=2 sep=0 neg=0 p4=0 cur=$"},
        {"AFNumber_Format(2,0,0,0,\"$\",true)", F, true, "number k places=2 sep=0 neg=0 p4=0 cur=$"},
        {"\r\n  AFNumber_Format( 1 ,\t2 , 3 , 0 , '€' , true ) ;  \n", F, false,
         "number places=1 sep=2 neg=3 p4=0 cur=€"},
        {R"(AFNumber_Keystroke(2, 0, 0, 0, " DM", false);)", F, false, "number places=2 sep=0 neg=0 p4=0 cur=DM"},
        {R"(AFNumber_Format(0, 1, 2, 0, "L. ", true);)", F, false, "number places=0 sep=1 neg=2 p4=0 cur=L."},
        {R"(AFNumber_Format(2.0, 0x1, 0, -4, "", 1);)", F, false, "number places=2 sep=1 neg=0 p4=-4 cur="},
        {R"(AFNumber_Format(2, 0, 0, 0, "\u0024", false);)", F, false, "number places=2 sep=0 neg=0 p4=0 cur=$"},
        {R"(AFNumber_Format(2, 0, 0, 0, "");)", F, false, ""},
        {R"(AFNumber_Format(2.5, 0, 0, 0, "", true);)", F, false, ""},
        {R"(AFNumber_Format(2, -1, 0, 0, "", true);)", F, false, ""},
        {R"(AFNumber_Format(2, 0, 0, 0, "", 2);)", F, false, ""},
        {R"(AFNumber_Format(2, 0, 0, 0, "", true);;)", F, false, ""},
        {R"(AFNumber_Format(2, 0, 0, 0, "", true); AFPercent_Format(2, 0);)", F, false, ""},
        {R"(AFNumber_Format(2, 0, 0, 0, "", true); // two places)", F, false, ""},
        {R"(afnumber_format(2, 0, 0, 0, "", true);)", F, false, ""},
        // percent
        {"AFPercent_Format(2, 0);", F, false, "percent places=2 sep=0"},
        {"AFPercent_Keystroke(1,3)", F, true, "percent k places=1 sep=3"},
        {"AFPercent_Format(2, 0, false);", F, false, "percent places=2 sep=0"},
        {"AFPercent_Format(2, 0, true);", F, false, ""},
        // date
        {R"(AFDate_FormatEx("mm/dd/yyyy");)", F, false, "date mm/dd/yyyy"},
        {R"(AFDate_KeystrokeEx('d\'mmm');)", F, true, "date k d'mmm"},
        {"AFDate_Format(0);", F, false, "date m/d"},
        {"AFDate_Format(12)", F, false, "date m/d/yy h:MM tt"},
        {"AFDate_Keystroke(2);", F, true, "date k mm/dd/yy"},
        {"AFDate_Format(14);", F, false, ""},
        {R"(AFDate_FormatEx("\x6d\u006D/\171\171");)", F, false, "date mm/yy"},
        {"AFDate_FormatEx(\"yy\\\nyy\");", F, false, "date yyyy"},
        {R"(AFDate_FormatEx("\uD83D\uDE00 yyyy\u{1F4C5}");)", F, false, "date 😀 yyyy📅"},
        {"AFDate_FormatEx(\"mm\nyy\");", F, false, ""},
        {"AFDate_FormatEx(\"mm/yy);", F, false, ""},
        // time
        {"AFTime_Format(2);", F, false, "time style=2 "},
        {"AFTime_Keystroke(1);", F, true, "time k style=1 "},
        {R"(AFTime_FormatEx("h:MM tt");)", F, false, "time style=4 h:MM tt"},
        {R"(AFTime_KeystrokeEx("HH:MM");)", F, true, "time k style=4 HH:MM"},
        {"AFTime_Format(4);", F, false, ""},
        // special
        {"AFSpecial_Format(1);", F, false, "special kind=1 "},
        {"AFSpecial_Keystroke(3);", F, true, "special k kind=3 "},
        {R"(AFSpecial_KeystrokeEx("999-AAA");)", F, false, "special kind=4 999-AAA"},
        {R"(AFSpecial_KeystrokeEx("999-AAA");)", F, true, "special k kind=4 999-AAA"},
        {"AFSpecial_Format(4);", F, false, ""},
        // another family's call, garbage and nothing
        {"AFRange_Validate(true, 0, true, 5);", F, false, ""},
        {"AFSimple_Calculate(\"SUM\", new Array (\"A\"));", F, true, ""},
        {"AFNumber_Format(", F, false, ""},
        {"}{", F, false, ""},
        {"", F, false, ""},
        {"event.value = util.printd(\"yyyy\", new Date());", F, false, ""},
        // range
        {"AFRange_Validate(true, 10, false, 0);", V, false, "range min=on:10 max=off:0"},
        {"AFRange_Validate( 1 , -1.5e1 , 0 , .5 )", V, true, "range min=on:-15 max=off:0.5"},
        {"AFRange_Validate(true, 0x10, true, +7.);", V, false, "range min=on:16 max=on:7"},
        {"AFRange_Validate(true, 1e40, false, -Infinity);", V, false, "range min=on:inf max=off:-inf"},
        {"AFRange_Validate(true, 10.1, false, 0.1);", V, false, "range min=on:10.1 max=off:0.1"},
        {"AFRange_Validate(true, 0, true);", V, false, ""},
        {"AFRange_Validate(\"true\", 0, true, 1);", V, false, ""},
        {R"(AFNumber_Format(2, 0, 0, 0, "", true);)", V, false, ""},
        {"event.rc = event.value != 13;", V, false, ""},
        // evaluate
        {R"(AFSimple_Calculate("SUM", new Array("A","B"));)", C, false, "evaluate op=1 fields=A|B"},
        {"AFSimple_Calculate('AVG', ['A', 'B.1']);", C, false, "evaluate op=3 fields=A|B.1"},
        {R"(AFSimple_Calculate("PRD", "A, B ,C");)", C, false, "evaluate op=2 fields=A|B|C"},
        {R"(AFSimple_Calculate("MIN", new Array ()))", C, false, "evaluate op=0 fields="},
        {R"(AFSimple_Calculate("MAX", []);)", C, false, "evaluate op=4 fields="},
        {R"(AFSimple_Calculate("sum", new Array ("A"));)", C, false, ""},
        {R"(AFSimple_Calculate("SUM", new Array (1, 2));)", C, false, ""},
        {R"(AFSimple_Calculate("SUM", new Array ("A")); event.value += 1;)", C, false, ""},
        // simplified field notation
        {R"(/** BVCALC A+B*2 EVCALC **/ /* fields: "Total" */ event.value = AFMakeNumber(getField("A").value)+AFMakeNumber(getField("B").value)*2;)",
         C, false, "simplified expr=A+B*2 fields=Total"},
        {R"(/** BVCALC A+B*2 EVCALC **/ event.value = AFMakeNumber(getField("A").value)+AFMakeNumber(getField("B").value)*2;)",
         C, false, "simplified expr=A+B*2 fields=A|B"},
        {"/** BVCALC Price\\ Each * Qty + Price\\ Each - 2.5 EVCALC **/\nevent.value=0;", C, false,
         "simplified expr=Price\\ Each * Qty + Price\\ Each - 2.5 fields=Price Each|Qty"},
        {"/** BVCALC A EVCALC **/ app.alert(1);", C, false, ""},
        // code after the computed value would be dropped when the script is written again
        {"/** BVCALC A EVCALC **/ event.value = AFMakeNumber(getField(\"A\").value); app.alert(\"A\");", C, false, ""},
        {"/** BVCALC A EVCALC **/ event.value = 1\nthis.getField(\"B\").value = 2;", C, false, ""},
        {"/** BVCALC A EVCALC **/ event.value = 1, app.alert(1);", C, false, ""},
        {"/** BVCALC A EVCALC **/ event.value = 1; // note", C, false, ""},
        {"/** BVCALC A EVCALC **/ event.value = (1;", C, false, ""},
        {"/** BVCALC A EVCALC **/ event.value = \"1;", C, false, ""},
        {"/** BVCALC A+B EVCALC **/ event.value = AFMakeNumber(getField(\"A\").value)\n  + f(\"x, y; z\", [1, 2]);", C,
         false, "simplified expr=A+B fields=A|B"},
        {"/** BVCALC A EVCALC **/ /* a note */ event.value = 1;", C, false, ""},
        {"/** BVCALC A", C, false, ""},
        {"var s = 0; for (var i = 0; i < 3; i++) s += i; event.value = s;", C, false, ""},
    };
    for (const Read &row : rows) {
        SCOPED_TRACE(row.text);
        // Kept in a variable because the custom branch compares it with what the object writes.
        const std::wstring text = wide(row.text);
        Held object(Quillcalc::GetInstance(text, row.type, row.keystroke));
        // Text that isn't recognised must still give an object, so null is a failure even for
        // garbage. ASSERT ends the whole test here, since the lines below use the pointer.
        ASSERT_TRUE(object);
        // Holds for the custom kinds too: the type asked for is kept when the text is not
        // understood.
        EXPECT_EQ(object->GetType(), row.type);
        // An empty string can serve as the mark for custom text because describe() puts at least
        // the kind's name into each result.
        if (*row.expected) {
            EXPECT_EQ(describe(object.get()), row.expected);
            // What it writes reads back as the same call.
            Held again(Quillcalc::GetInstance(object->GetJavaScript(), row.type, row.keystroke));
            // Descriptions are compared and not scripts, since writing may change the spelling:
            // new Array("A","B") is written as new Array ("A", "B") but means the same fields.
            EXPECT_EQ(describe(again.get()), row.expected);
        } else {
            // Not recognised: the custom kind, the text unchanged.
            const std::string k = row.type == Quillcalc::TypeFormat && row.keystroke ? " k" : "";
            // These names have to match the ones describe() uses for the three custom kinds.
            const char *prefix = row.type == Quillcalc::TypeFormat ? "custom"
                : row.type == Quillcalc::TypeValidate              ? "customized-validate"
                                                                   : "customized-calculate";
            // The space is there even when the text is empty, so the row with "" expects "custom "
            // with the space at its end.
            EXPECT_EQ(describe(object.get()), prefix + k + " " + std::string(row.text));
            // Compared with the input itself, so trimming or changed line breaks would fail. The
            // row with a bare line break in its string must come back with that break.
            EXPECT_EQ(object->GetJavaScript(), text);
        }
    }
    // Also catches an object that a refused reading began and did not release.
    EXPECT_EQ(LiveObjectCount(), 0);
}

// Reads number formats whose spaces and last argument differ from what SetCurrencySymbol would
// choose, and expects the same text back. "DM" with true is one: setting DM on a new object gives
// " DM" with false.
TEST(ScriptText, CurrencyPlacementOfAFileIsKept)
{
    // A file's own placement survives; choosing a symbol again places it ours.
    const char *kept[] = {
        R"(AFNumber_Format(2, 0, 0, 0, "€", false);)",   R"(AFNumber_Format(2, 0, 0, 0, "DM", true);)",
        R"(AFNumber_Format(2, 0, 0, 0, " DM", true);)",  R"(AFNumber_Format(2, 0, 0, 0, "L.", false);)",
        R"(AFNumber_Format(2, 0, 0, 0, " kr", false);)",
    };
    for (const char *text : kept) {
        SCOPED_TRACE(text);
        // The cast gives null if the text was read as some other kind, and the ASSERT below then
        // stops the test.
        scoped_ptr<QuillcalcNumberFormat> number(
            dynamic_cast<QuillcalcNumberFormat *>(Quillcalc::GetInstance(wide(text), Quillcalc::TypeFormat, false)));
        ASSERT_TRUE(number);
        EXPECT_EQ(utf8(number->GetJavaScript()), text);
    }
    scoped_ptr<QuillcalcNumberFormat> number(dynamic_cast<QuillcalcNumberFormat *>(
        Quillcalc::GetInstance(wide(R"(AFNumber_Format(2, 0, 0, 0, "€", false);)"), Quillcalc::TypeFormat, false)));
    // Setting the symbol it already has still counts as a new choice: the placement is worked out
    // afresh and the last argument turns from false to true.
    number->SetCurrencySymbol(wide("€"));
    EXPECT_EQ(utf8(number->GetJavaScript()), R"(AFNumber_Format(2, 0, 0, 0, "€", true);)");
}

// Each setter first gets a valid value that differs from the default, then one past the end of its
// list. A setter that fell back to the default on bad input would therefore fail as well, not only
// one that stored the value.
TEST(ScriptText, ChoicesOutsideTheirListAreIgnored)
{
    scoped_ptr<QuillcalcTimeFormat> time(QuillcalcTimeFormat::GetInstance());
    time->SetTimeFormatStyle(2);
    // 5 is the first number past the last style, so this tests the limit itself.
    time->SetTimeFormatStyle(5);
    EXPECT_EQ(time->GetTimeFormatStyle(), 2u);
    scoped_ptr<QuillcalcSpecialFormat> special(QuillcalcSpecialFormat::GetInstance());
    special->SetSpecialFormatType(3);
    special->SetSpecialFormatType(9);
    EXPECT_EQ(special->GetSpecialFormatType(), 3u);
    scoped_ptr<QuillcalcEvaluate> evaluate(QuillcalcEvaluate::GetInstance());
    evaluate->SetEvaluateType(4);
    // Also one past the end: the operations run from 0 for MIN to 4 for MAX.
    evaluate->SetEvaluateType(5);
    EXPECT_EQ(evaluate->GetEvaluateType(), 4u);
    // The script is checked too, so the number kept and the name written must agree. No fields
    // were set, which gives an empty array.
    EXPECT_EQ(utf8(evaluate->GetJavaScript()), R"(AFSimple_Calculate("MAX", new Array ());)");
}

// A type number without a name still gives an object that keeps the text and reports the number.
TEST(ScriptText, TypeOutsideTheThreeKeepsTextAndType)
{
    Held object(Quillcalc::GetInstance(L"x = 1;", Quillcalc::Type(7), true));
    ASSERT_TRUE(object);
    // Compared as a plain number, since 7 has no name in the enumeration.
    EXPECT_EQ(std::uint32_t(object->GetType()), 7u);
    EXPECT_EQ(object->GetJavaScript(), L"x = 1;");
    // The keystroke flag was passed as true, yet the result must not become a format because of
    // it.
    EXPECT_FALSE(dynamic_cast<QuillcalcFormat *>(object.get()));
}

} // namespace script_text_tests
