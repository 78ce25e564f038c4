// The script bridge: managers and page settings written as field scripts,
// stored in a real field, saved, and read back after reopening; the rules
// by which a field's scripts make its format manager; real form files.

#include "FieldFixtures.h"

#include "FieldProperties/Formats/MVFormFormateCustom.h"
#include "FieldProperties/Formats/MVFormFormateDate.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/Formats/MVFormFormatePercentage.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "FieldProperties/Formats/MVFormFormateTime.h"
#include "FieldProperties/MVJavaScript.h"
#include "fieldscript/MVJavaScriptData.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace script_bridge_tests {

using namespace fieldfixtures;

MVJavaScript *bridge() { return MVJavaScript::share(); }

// The kind and every setting of a manager, in one line.
QString describe(const std::shared_ptr<MVFormFormateMgr> &mgr)
{
    // A missing manager gets a word of its own, so comparing two descriptions reports a readable
    // difference where a dereference would crash the whole run.
    if (!mgr)
        return QStringLiteral("nothing");
    QString out = QString::number(mgr->formateType());
    // The class may be null for a manager without settings. No branch below then matches and the
    // line is just the kind number, such as "100".
    const auto f = mgr->formateClass();
    // The first cast that succeeds wins, so a class derived from another has to be tried before
    // its base. Flags print as 0 or 1: a number manager with style 0, two places, symbol 1 and no
    // flags ends in "number 0 2 money 1 red 0 paren 0". The custom branch passes both scripts to a
    // single arg() call, so a percent sign followed by a digit in the first script is not taken
    // for a placeholder of the second.
    if (auto n = std::dynamic_pointer_cast<MVFormFormateNumber>(f))
        out += QStringLiteral(" number %1 %2 money %3 red %4 paren %5")
                   .arg(n->separatorStyle())
                   .arg(n->decimalPlaces())
                   .arg(n->moneySymbol())
                   .arg(n->hasRedColorWhenNegative())
                   .arg(n->hasParenthesesWhenNegative());
    else if (auto p = std::dynamic_pointer_cast<MVFormFormatePercentage>(f))
        out += QStringLiteral(" percent %1 %2").arg(p->separatorStyle()).arg(p->decimalPlaces());
    else if (auto t = std::dynamic_pointer_cast<MVFormFormateTime>(f))
        out += QStringLiteral(" time ") + t->dateFormat();
    else if (auto d = std::dynamic_pointer_cast<MVFormFormateDate>(f))
        out += QStringLiteral(" date ") + d->dateFormat();
    else if (auto s = std::dynamic_pointer_cast<MVFormFormateSpecial>(f))
        out += QStringLiteral(" special %1 [%2]").arg(s->specialStyle()).arg(s->arbitraryMask());
    else if (auto c = std::dynamic_pointer_cast<MVFormFormateCustom>(f))
        out += QStringLiteral(" custom [%1] [%2]").arg(c->formateScript(), c->keystrokeScript());
    else if (f)
        out += QStringLiteral(" other");
    return out;
}

// The kind given to the manager must fit the class built here, because scriptOf() chooses the
// bridge call by kind alone while describe() looks at the class. The money argument is a code from
// 0 to 10, as listed in the currency test below.
std::shared_ptr<MVFormFormateMgr> numberMgr(qint64 style, quint64 places, qint64 money, bool red, bool paren)
{
    auto f = std::make_shared<MVFormFormateNumber>();
    f->setSeparatorStyle(style);
    f->setDecimalPlaces(places);
    f->setMoneySymbol(money);
    f->setHasRedColorWhenNegative(red);
    f->setHasParenthesesWhenNegative(paren);
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeNumber, f);
}

// Besides its own rows, this serves as the manager of the wrong kind that numberJavaScriptData()
// has to refuse.
std::shared_ptr<MVFormFormateMgr> percentMgr(qint64 style, quint64 places)
{
    auto f = std::make_shared<MVFormFormatePercentage>();
    f->setSeparatorStyle(style);
    f->setDecimalPlaces(places);
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypePercent, f);
}

// Date and time classes take their pattern through the same setter, so one template builds both. T
// and kind are separate arguments and nothing checks that they agree: a time class passed with the
// date kind would be sent to dateJavaScriptData() by scriptOf().
template <class T>
std::shared_ptr<MVFormFormateMgr> patternMgr(qint64 kind, const char *pattern)
{
    auto f = std::make_shared<T>();
    f->setDateFormat(QString::fromUtf8(pattern));
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(kind, f);
}

// Only the row with style 4 passes a mask. The other styles keep the empty default, which
// describe() prints as "[]", so a mask turning up on a zip or phone row would show as a
// difference.
std::shared_ptr<MVFormFormateMgr> specialMgr(qint64 style, const char *mask = "")
{
    auto f = std::make_shared<MVFormFormateSpecial>();
    f->setSpecialStyle(style);
    f->setArbitraryMask(QString::fromUtf8(mask));
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeSpecial, f);
}

// Only the format script is set. The keystroke script stays as the constructor leaves it, and the
// round trip has to bring back that same state.
std::shared_ptr<MVFormFormateMgr> customMgr(const char *script)
{
    auto f = std::make_shared<MVFormFormateCustom>();
    f->setFormateScript(QString::fromUtf8(script));
    return MVFormFormateMgr::formateMgrWithFormateTypeFormateClass(MVFormFormateTypeCustom, f);
}

// This is the writing half of the round trip, and formateMgr() is the reading half. Each bridge
// call accepts its own kind, so the choice has to be made here. A kind without a script gives
// null, which callers must test before using the result.
std::shared_ptr<MVJavaScriptData> scriptOf(const MVFormFormateMgr &mgr)
{
    switch (mgr.formateType()) {
    case MVFormFormateTypeNumber:
        return bridge()->numberJavaScriptData(mgr);
    case MVFormFormateTypePercent:
        return bridge()->percentJavaScriptData(mgr);
    case MVFormFormateTypeDate:
        return bridge()->dateJavaScriptData(mgr);
    case MVFormFormateTypeTime:
        return bridge()->timeJavaScriptData(mgr);
    case MVFormFormateTypeSpecial:
        return bridge()->specialJavaScriptData(mgr);
    case MVFormFormateTypeCustom:
        return bridge()->customJavaScriptData(mgr);
    default:
        return nullptr;
    }
}

// Every object of a qpdf JSON dump by its reference ("7 0 R").
class QpdfObjects {
public:
    // Version 2 of the JSON holds an array under "qpdf": a header first, then the map of objects.
    // Its keys look like "obj:7 0 R", and dropping four characters leaves the form in which
    // references appear as values. When the tool yields no output, each step of the chain gives an
    // empty value and isEmpty() reports it.
    explicit QpdfObjects(const QString &pdf)
    {
        QByteArray out;
        // Stream data is asked for inline and with general filters removed, because a script may
        // be stored as a compressed stream instead of a string.
        qwtest::runTool(QStringLiteral("qpdf"),
                        {"--json=2", "--json-key=qpdf", "--json-stream-data=inline", "--decode-level=generalized", pdf},
                        &out);
        const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
        const QJsonObject objects = top.size() > 1 ? top[1].toObject() : QJsonObject();
        for (auto it = objects.begin(); it != objects.end(); ++it)
            m_objects[it.key().mid(4)] = it.value().toObject();
    }
    bool isEmpty() const { return m_objects.isEmpty(); }
    QJsonValue resolve(const QJsonValue &v) const
    {
        // A direct value passes through unchanged, so callers need not know whether an entry was
        // written in place or as a reference. Text strings carry a prefix such as "u:", so a
        // string that happens to end in " R" is not found among the object keys. Only one
        // reference is followed.
        if (v.isString() && v.toString().endsWith(QLatin1String(" R")) && m_objects.contains(v.toString()))
            return m_objects.value(v.toString()).value("value");
        return v;
    }
    // The text of a string, or of a stream's data.
    QString text(const QJsonValue &v) const
    {
        // A reference can lead to a stream or to another value. Stream data arrives as base64 and
        // is read as one character for each byte; another value goes through this method again, so
        // an indirect string ends at the prefix handling below.
        if (v.isString() && v.toString().endsWith(QLatin1String(" R")) && m_objects.contains(v.toString())) {
            const QJsonObject o = m_objects.value(v.toString());
            if (o.contains("stream"))
                return QString::fromLatin1(
                    QByteArray::fromBase64(o.value("stream").toObject().value("data").toString().toLatin1()));
            return text(o.value("value"));
        }
        const QString s = v.toString();
        // The prefix "u:" marks Unicode text in the dump, so "u:event.value = 42;" becomes
        // "event.value = 42;". A value without it is returned as it stands.
        return s.startsWith(QLatin1String("u:")) ? s.mid(2) : s;
    }
    // The script under /AA /<trigger> of the field named `name`.
    QString fieldScript(const QString &name, const QString &trigger) const
    {
        for (const QJsonObject &o : m_objects) {
            const QJsonObject d = o.value("value").toObject();
            // The whole name is compared, prefix included, so looking for F1 does not stop at F10.
            if (d.value("/T").toString() != QStringLiteral("u:") + name)
                continue;
            // The action dictionary and the single action may each be direct or indirect, so both
            // are resolved. A missing trigger ends in an empty string, which fails the comparison
            // in the test instead of crashing it.
            const QJsonObject aa = resolve(d.value("/AA")).toObject();
            const QJsonObject action = resolve(aa.value(trigger)).toObject();
            return text(action.value("/JS"));
        }
        return QString();
    }

private:
    QMap<QString, QJsonObject> m_objects;
};

struct FormatCase {
    const char *name;
    // A factory and not a finished manager: it runs once to write the script and again to describe
    // what is expected, so the expectation comes from an object the bridge has never handled.
    std::function<std::shared_ptr<MVFormFormateMgr>()> make;
    const char *call; // the form function the stored script calls
};

TEST(ScriptBridge, EveryFormatValidateAndCalculateSurvivesSaveAndReopen)
{
    // The stored text is checked with a reader independent of the library under test, so without
    // that tool there is nothing to compare against.
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "qpdf not installed";
    // The number rows cover the currency codes 0 to 10. The four listed time patterns are stored
    // with a style number, while "hh:MM" is not among them and needs the Ex call that carries its
    // pattern. The mask row is stored in the format slot like the others, although the function it
    // calls is a keystroke one.
    const QList<FormatCase> formats = {
        {"number plain", [] { return numberMgr(0, 2, 0, false, false); }, "AFNumber_Format("},
        {"number style 2 euro red parentheses", [] { return numberMgr(2, 2, 3, true, true); }, "AFNumber_Format("},
        {"number style 1 no places dollar red", [] { return numberMgr(1, 0, 1, true, false); }, "AFNumber_Format("},
        {"number style 3 DM parentheses", [] { return numberMgr(3, 3, 2, false, true); }, "AFNumber_Format("},
        {"number fl", [] { return numberMgr(0, 1, 4, false, false); }, "AFNumber_Format("},
        {"number F", [] { return numberMgr(0, 1, 5, false, false); }, "AFNumber_Format("},
        {"number kr", [] { return numberMgr(0, 1, 6, false, false); }, "AFNumber_Format("},
        {"number lira", [] { return numberMgr(0, 2, 7, false, false); }, "AFNumber_Format("},
        {"number Pts", [] { return numberMgr(0, 2, 8, false, false); }, "AFNumber_Format("},
        {"number pound", [] { return numberMgr(0, 2, 9, false, false); }, "AFNumber_Format("},
        {"number yen", [] { return numberMgr(0, 0, 10, false, false); }, "AFNumber_Format("},
        {"percent", [] { return percentMgr(0, 2); }, "AFPercent_Format("},
        {"percent style 2 no places", [] { return percentMgr(2, 0); }, "AFPercent_Format("},
        {"date", [] { return patternMgr<MVFormFormateDate>(MVFormFormateTypeDate, "m/d/yyyy"); }, "AFDate_FormatEx("},
        {"date names", [] { return patternMgr<MVFormFormateDate>(MVFormFormateTypeDate, "dddd, mmmm d, yyyy"); },
         "AFDate_FormatEx("},
        {"time 0", [] { return patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "HH:MM"); }, "AFTime_Format("},
        {"time 1", [] { return patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "h:MM tt"); }, "AFTime_Format("},
        {"time 2", [] { return patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "HH:MM:ss"); }, "AFTime_Format("},
        {"time 3", [] { return patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "h:MM:ss tt"); },
         "AFTime_Format("},
        {"time own", [] { return patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "hh:MM"); },
         "AFTime_FormatEx("},
        {"zip", [] { return specialMgr(0); }, "AFSpecial_Format("},
        {"zip + 4", [] { return specialMgr(1); }, "AFSpecial_Format("},
        {"phone", [] { return specialMgr(2); }, "AFSpecial_Format("},
        {"ssn", [] { return specialMgr(3); }, "AFSpecial_Format("},
        {"mask", [] { return specialMgr(4, "999-AA"); }, "AFSpecial_KeystrokeEx("},
        {"custom", [] { return customMgr("event.value = event.value.toUpperCase();"); }, "toUpperCase"},
    };
    struct ScriptCase {
        const char *name;
        // The slot is how the library addresses the script, and the trigger is the key under which
        // the same script must appear in the file. Both have to point to the same place, and kind
        // is a validate or a calculate kind according to the slot.
        qint64 slot;
        QString script;
        const char *trigger;
        const char *call;
        qint64 kind;
    };
    // The limits are set even when their flag is false. The row with only a minimum passes 0 as
    // its maximum, and that 0 must not come back as a limit.
    auto range = [](bool hasMin, double min, bool hasMax, double max) {
        auto d = MVJavaScriptData::javaScriptDataWithValidateRange();
        d->setHasValidateRangeMin(hasMin);
        d->setValidateRangeMinValue(min);
        d->setHasValidateRangeMax(hasMax);
        d->setValidateRangeMaxValue(max);
        return d->javaScriptString();
    };
    // Positions in this list matter: the checks at the end of the test read rows 0, 1 and 4 by
    // number and expect the evaluate rows to start at 6. A row inserted among these six moves
    // those numbers.
    QList<ScriptCase> scripts = {
        {"range 0 to 0", MVFieldScriptSlotValidate, bridge()->setValidateType(MVValidateTypeRange), "/V",
         "AFRange_Validate(", MVValidateTypeRange},
        {"range min only", MVFieldScriptSlotValidate, range(true, -2.5, false, 0), "/V", "AFRange_Validate(",
         MVValidateTypeRange},
        {"range both", MVFieldScriptSlotValidate, range(true, 1, true, 99), "/V", "AFRange_Validate(",
         MVValidateTypeRange},
        {"custom validate", MVFieldScriptSlotValidate,
         bridge()->setCustomizedScriptStringValue(QStringLiteral("event.rc = event.value != 3;")), "/V", "event.rc",
         MVValidateTypeCustom},
        {"simplified", MVFieldScriptSlotCalculate,
         bridge()->setExpressionFieldName(QStringLiteral("A + B * 2"), QStringLiteral("S0")), "/C", "A + B * 2",
         MVCalculateTypeSimplifiedField},
        {"custom calculate", MVFieldScriptSlotCalculate,
         bridge()->setCustomizedScript(QStringLiteral("event.value = 42;")), "/C", "event.value = 42;",
         MVCalculateTypeCustom},
    };
    // The words only label failures. What is stored is the loop number, so the array needs one
    // entry for each code from 0 to 4.
    const char *operations[] = {"minimum", "sum", "product", "average", "maximum"};
    for (qint64 op = 0; op < 5; ++op)
        scripts << ScriptCase{operations[op], MVFieldScriptSlotCalculate, bridge()->setCalculateEvaluateType(op),
                              "/C", "AFSimple_Calculate(", MVCalculateTypeEvaluate};

    QStringList names;
    // Each row gets a field of its own, so no script overwrites another. With 26 formats and 11
    // scripts the names run from F0 to F36, formats first; script row 4 therefore belongs to field
    // F30.
    for (int i = 0; i < formats.size() + scripts.size(); ++i)
        names << QStringLiteral("F%1").arg(i);
    QTemporaryDir dir;
    const QString in = dir.filePath("fields.pdf"), out = dir.filePath("scripts.pdf");
    ASSERT_TRUE(writeFile(in, textFieldsPdf(names)));
    QStringList built;
    {
        // The document lives only in this block. It is gone before the file is examined, so what
        // is read later comes from the saved file and not from objects still in memory.
        auto doc = openDocument(in);
        ASSERT_TRUE(doc);
        for (int i = 0; i < formats.size(); ++i) {
            auto field = fieldNamed(*doc, names[i]);
            ASSERT_TRUE(field) << names[i].toStdString();
            const auto data = scriptOf(*formats[i].make());
            ASSERT_TRUE(data) << formats[i].name;
            // The text is kept exactly as generated, to be compared with the saved file character
            // by character.
            built << data->javaScriptString();
            field->setJavaScriptKind(built.last(), MVFieldScriptSlotFormat);
        }
        for (int i = 0; i < scripts.size(); ++i) {
            auto field = fieldNamed(*doc, names[formats.size() + i]);
            ASSERT_TRUE(field);
            field->setJavaScriptKind(scripts[i].script, scripts[i].slot);
        }
        ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    }
    qwtest::keepOutput(out, QStringLiteral("field-bridge-scripts.pdf"));

    const QpdfObjects saved(out);
    // An empty dump would make each row below fail for the same reason, so the test stops here
    // with one failure.
    ASSERT_FALSE(saved.isEmpty());
    auto doc = openDocument(out);
    ASSERT_TRUE(doc);
    for (int i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(formats[i].name);
        const QString stored = saved.fieldScript(names[i], QStringLiteral("/F"));
        EXPECT_EQ(stored, built[i]);
        // The equality above would also hold if the wrong script had been both built and stored.
        // Looking for the call by name catches that.
        EXPECT_TRUE(stored.contains(QString::fromLatin1(formats[i].call))) << stored.toStdString();
        auto field = fieldNamed(*doc, names[i]);
        ASSERT_TRUE(field);
        // The manager read from the reopened field is compared by its settings and not by its
        // script, which proves that parsing recovers what the script was made from.
        EXPECT_EQ(describe(bridge()->formateMgr(field.get())), describe(formats[i].make()));
    }
    for (int i = 0; i < scripts.size(); ++i) {
        const ScriptCase &s = scripts[i];
        SCOPED_TRACE(s.name);
        const QString stored = saved.fieldScript(names[formats.size() + i], QString::fromLatin1(s.trigger));
        EXPECT_EQ(stored, s.script);
        EXPECT_TRUE(stored.contains(QString::fromLatin1(s.call))) << stored.toStdString();
        auto field = fieldNamed(*doc, names[formats.size() + i]);
        ASSERT_TRUE(field);
        const QString reread = field->javaScript(s.slot);
        // The second argument tells the parser which family of script to expect: 1 for the
        // validate slot and 2 for the calculate slot. The read() helper below takes the same
        // numbers.
        const auto data = MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
            reread, s.slot == MVFieldScriptSlotValidate ? 1 : 2, true);
        if (s.slot == MVFieldScriptSlotValidate) {
            EXPECT_EQ(bridge()->validateType(reread), s.kind);
            if (s.kind == MVValidateTypeCustom) {
                EXPECT_EQ(bridge()->customizedScriptStringValue(reread),
                          QStringLiteral("event.rc = event.value != 3;"));
            }
        } else {
            EXPECT_EQ(bridge()->calculateType(reread), s.kind);
        }
        // Parsing and writing again must change nothing, otherwise opening and storing a field's
        // settings would alter its script each time.
        EXPECT_EQ(data->javaScriptString(), s.script) << "the settings read back write the same text";
    }
    // The settings of the range and evaluate rows.
    auto read = [&](int row, qint64 type) {
        // The row counts within the scripts list, so the number of formats is added to reach the
        // field. The type must fit the row's slot, as in the loop above.
        return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(
            fieldNamed(*doc, names[formats.size() + row])->javaScript(scripts[row].slot), type, true);
    };
    // A limit of zero is a real limit. Both flags must be set here, so a reader that took 0 to
    // mean "no limit" would fail.
    const auto zero = read(0, 1);
    EXPECT_TRUE(zero->hasValidateRangeMin() && zero->hasValidateRangeMax());
    EXPECT_EQ(zero->validateRangeMinValue(), 0);
    EXPECT_EQ(zero->validateRangeMaxValue(), 0);
    const auto minOnly = read(1, 1);
    EXPECT_TRUE(minOnly->hasValidateRangeMin());
    EXPECT_FALSE(minOnly->hasValidateRangeMax());
    // The value is negative and has a fraction, so losing the sign or rounding to a whole number
    // would show.
    EXPECT_EQ(minOnly->validateRangeMinValue(), -2.5);
    const auto simplified = read(4, 2);
    EXPECT_EQ(simplified->expression(), QStringLiteral("A + B * 2"));
    // S0 is not one of the fields F0 to F36 in this document, yet the name has to come back from
    // the script unchanged.
    EXPECT_EQ(simplified->simplelifieldFields(), QStringList{QStringLiteral("S0")});
    for (qint64 op = 0; op < 5; ++op) {
        // The evaluate rows follow the six fixed ones, so operation 3 is row 9. No fields were
        // chosen for them, and the list must come back empty instead of holding one empty name.
        const auto evaluate = read(6 + int(op), 2);
        EXPECT_EQ(evaluate->calculateEvaluateType(), op);
        EXPECT_TRUE(evaluate->evaluateFields().isEmpty());
    }
}

TEST(ScriptBridge, FormatManagerOfAFieldFollowsItsSlots)
{
    const QString number = bridge()->numberJavaScriptData(*numberMgr(0, 2, 1, false, false))->javaScriptString();
    const struct {
        const char *name;
        // Null and empty differ here: null leaves the slot untouched, while an empty string is
        // stored as a script. The expected texts show that an empty or blank format script counts
        // as no format, but that a keystroke script without a usable format makes the manager
        // custom. Its own scripts then stay empty, because the keystroke text is not taken over.
        QString keystroke, format; // null: no action in the slot
        QString expected;
    } rows[] = {
        {"no scripts", QString(), QString(), QStringLiteral("100")},
        {"only a keystroke script", QStringLiteral("AFNumber_Keystroke(2, 0, 0, 0, \"$\", true);"), QString(),
         QStringLiteral("5 custom [] []")},
        {"an empty format script", QString(), QStringLiteral(""), QStringLiteral("100")},
        {"a blank format script", QString(), QStringLiteral("  \r\n"), QStringLiteral("100")},
        {"empty format, keystroke left", QStringLiteral("AFNumber_Keystroke(2, 0, 0, 0, \"$\", true);"),
         QStringLiteral(""), QStringLiteral("5 custom [] []")},
        {"a number format", QString(), number, describe(numberMgr(0, 2, 1, false, false))},
        {"plain code as format", QString(), QStringLiteral("event.value = 1;"),
         QStringLiteral("5 custom [event.value = 1;] []")},
    };
    QStringList names;
    for (size_t i = 0; i < std::size(rows); ++i)
        names << QStringLiteral("R%1").arg(i);
    QTemporaryDir dir;
    const QString in = dir.filePath("fields.pdf");
    ASSERT_TRUE(writeFile(in, textFieldsPdf(names)));
    auto doc = openDocument(in);
    ASSERT_TRUE(doc);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        auto field = fieldNamed(*doc, names[int(i)]);
        ASSERT_TRUE(field);
        // The test is for null and not for empty, otherwise the rows that store an empty script
        // would never write it.
        if (!rows[i].keystroke.isNull())
            field->setJavaScriptKind(rows[i].keystroke, MVFieldScriptSlotKeystroke);
        if (!rows[i].format.isNull())
            field->setJavaScriptKind(rows[i].format, MVFieldScriptSlotFormat);
        // This reads the live document without saving, so the result depends only on the slots
        // just filled for this row's own field.
        EXPECT_EQ(describe(bridge()->formateMgr(field.get())), rows[i].expected);
    }
    EXPECT_EQ(bridge()->formateMgr(nullptr), nullptr);
}

TEST(ScriptBridge, CurrencyNegativeAndTimeSettingsMapBothWays)
{
    // Surrounding white space is ignored, so " £ \n" still gives 9, but the rest has to match as a
    // whole: "€uro" gives 0 and not 3. The symbols outside ASCII are why the texts are converted
    // from UTF-8.
    const struct {
        const char *text;
        qint64 code;
    } money[] = {{"", 0},   {"$", 1},   {"DM", 2}, {"€", 3},       {"fl", 4},     {"F", 5},    {"kr", 6},
                 {"L.", 7}, {"Pts", 8}, {"£", 9},  {" £ \n", 9},   {"€uro", 0},   {"¥", 10},   {"L. ", 7}};
    for (const auto &r : money) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(MVJavaScript::NSStringToFormMoneySymbol(QString::fromUtf8(r.text)), r.code);
    }
    // Each code must produce a text that leads back to the same code, so no two codes may share a
    // symbol.
    for (qint64 code = 0; code <= 10; ++code)
        EXPECT_EQ(MVJavaScript::NSStringToFormMoneySymbol(MVJavaScript::formMoneySymbolToNSString(code)), code);
    // A code past the end gives an empty text. Comparing with an empty string does not tell null
    // from empty, so the checks further down that care about null ask isNull().
    EXPECT_EQ(MVJavaScript::formMoneySymbolToNSString(11), QStringLiteral(""));

    // Negative style 3 sets both flags; red alone writes 1.
    auto both = MVJavaScriptData::javaScriptDataWithNumberFormat();
    both->setNumberFormatNegativeNumberStyle(3);
    EXPECT_EQ(describe(bridge()->numberFormateMgr(*both)).contains(QStringLiteral("red 1 paren 1")), true);
    // From here the direction is reversed, from manager to script settings. Red counts 1 and
    // parentheses 2, so both together make the 3 used above.
    EXPECT_EQ(bridge()->numberJavaScriptData(*numberMgr(0, 2, 0, true, false))->numberFormatNegativeNumberStyle(), 1);
    EXPECT_EQ(bridge()->numberJavaScriptData(*numberMgr(0, 2, 0, false, true))->numberFormatNegativeNumberStyle(), 2);
    EXPECT_EQ(bridge()->numberJavaScriptData(*numberMgr(0, 2, 0, false, false))->numberFormatNegativeNumberStyle(), 0);
    EXPECT_EQ(bridge()->numberJavaScriptData(*percentMgr(0, 2)), nullptr) << "a manager of another kind";

    const char *patterns[] = {"HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"};
    for (qint64 style = 0; style < 4; ++style) {
        // The position in the array is the style number, and the lookup has to agree in both
        // directions.
        EXPECT_EQ(MVJavaScript::timeFormatStyleToTimeString(style), QString::fromLatin1(patterns[style]));
        EXPECT_EQ(MVJavaScript::timeStringToTimeFormatStyle(QString::fromLatin1(patterns[style])), style);
    }
    EXPECT_TRUE(MVJavaScript::timeFormatStyleToTimeString(4).isNull());
    // The comparison is case-sensitive. "hh:mm" differs from style 0, "HH:MM", only in case and
    // still counts as an unlisted pattern, which is style 4.
    EXPECT_EQ(MVJavaScript::timeStringToTimeFormatStyle(QStringLiteral("hh:mm")), 4);
    const auto listed = bridge()->timeJavaScriptData(*patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "h:MM tt"));
    EXPECT_EQ(listed->timeFormatStyle(), 1);
    // A listed pattern is carried by its style number alone and the string stays empty. Style 4
    // says nothing about the pattern, so there the string has to be kept.
    EXPECT_EQ(listed->timeFormatString(), QStringLiteral(""));
    const auto own = bridge()->timeJavaScriptData(*patternMgr<MVFormFormateTime>(MVFormFormateTypeTime, "hh:mm"));
    EXPECT_EQ(own->timeFormatStyle(), 4);
    EXPECT_EQ(own->timeFormatString(), QStringLiteral("hh:mm"));

    EXPECT_EQ(bridge()->validateType(QString()), MVFieldScriptKindNone);
    EXPECT_EQ(bridge()->validateType(QStringLiteral("")), MVFieldScriptKindNone);
    EXPECT_EQ(bridge()->calculateType(QStringLiteral("")), MVFieldScriptKindNone);
    EXPECT_EQ(bridge()->customizedScriptStringValue(QString()), QStringLiteral(""));
    // Choosing the custom kind yields no script, because its text has to come from the user. The
    // range kind, by contrast, yields a complete script at once, as the first test relies on.
    EXPECT_TRUE(bridge()->setValidateType(MVValidateTypeCustom).isNull());
    EXPECT_EQ(bridge()->noneFormateMgr()->formateType(), MVFormFormateTypeNone);
    EXPECT_EQ(bridge()->noneFormateMgr()->formateClass(), nullptr);
}

TEST(ScriptBridgeCorpus, EveryFormFieldOfTheCorpusAnswers)
{
    QStringList files;
    {
        QFile f(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
        // A manifest that cannot be opened leaves the list empty, which skips the test below
        // instead of failing it. Entries without fields are left out, as they would add nothing.
        if (f.open(QIODevice::ReadOnly))
            for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
                if (v.toObject().value("fields").toInt() > 0)
                    files << qwtest::corpusPath(QStringLiteral("pdf/") + v.toObject().value("name").toString());
    }
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    int fieldsSeen = 0;
    QStringList wrong;
    for (const QString &path : files) {
        auto doc = openDocument(path);
        // A file that does not open is passed over. The count of fields at the end keeps the test
        // from succeeding when this happens to all of them.
        if (!doc)
            continue;
        const QString name = QFileInfo(path).fileName();
        // For these two files a stricter rule holds: a field may only come out as custom or as
        // having no format, and a null manager counts as wrong too.
        const bool scriptsOnly
            = name == QLatin1String("pdfjs-evaljs.pdf") || name == QLatin1String("pdfjs-listbox_actions.pdf");
        for (long p = 0; p < doc->pageCount(); ++p)
            for (const auto &field : pageFields(*doc, p)) {
                ++fieldsSeen;
                const auto mgr = bridge()->formateMgr(field.get());
                // The results are dropped on purpose. What is tested is that scripts from real
                // forms can be classified without a crash, whatever they contain.
                bridge()->validateType(field->javaScript(MVFieldScriptSlotValidate));
                bridge()->calculateType(field->javaScript(MVFieldScriptSlotCalculate));
                if (mgr)
                    mgr->stringValueIsValid(QStringLiteral("12/3/2014 10:20"));
                if (scriptsOnly && (!mgr || (mgr->formateType() != MVFormFormateTypeCustom
                                             && mgr->formateType() != MVFormFormateTypeNone)))
                    wrong << name + ": " + describe(mgr);
            }
    }
    EXPECT_GT(fieldsSeen, 0);
    // Mismatches are collected over the whole corpus and reported together, each with its file
    // name and description.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}

} // namespace script_bridge_tests
