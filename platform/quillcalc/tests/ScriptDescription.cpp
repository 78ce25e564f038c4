/*
 * Turns a script object into one line of text that a test can compare with a string. describe()
 * finds the kind by trying one interface after another with dynamic_cast, then reads the values
 * through that interface's getters. Formats are tried first as a group because they share the
 * keystroke mark; the validate and calculate kinds follow. Strings, floats and field lists each go
 * through one helper, so they are spelled the same way in every description.
 */
#include "ScriptDescription.h"

#include <quillcalc/QuillcalcCustomFormat.h>
#include <quillcalc/QuillcalcCustomizedCalculate.h>
#include <quillcalc/QuillcalcCustomizedValidate.h>
#include <quillcalc/QuillcalcDateFormat.h>
#include <quillcalc/QuillcalcEvaluate.h>
#include <quillcalc/QuillcalcNumberFormat.h>
#include <quillcalc/QuillcalcPercentFormat.h>
#include <quillcalc/QuillcalcSimplifiedField.h>
#include <quillcalc/QuillcalcSpecialFormat.h>
#include <quillcalc/QuillcalcTimeFormat.h>
#include <quillcalc/QuillcalcValidateRange.h>

#include <QString>

#include <charconv>

namespace quillcalc_test {

using namespace nsQuillcalc;

std::string utf8(const std::wstring &text) { return QString::fromStdWString(text).toStdString(); }

std::wstring wide(const char *utf8Text) { return QString::fromUtf8(utf8Text).toStdWString(); }

namespace {

std::string number(float value)
{
    // to_chars adds no terminating zero, so the string ends at the returned pointer. It writes the
    // shortest text that reads back as the same float: 10.1f gives 10.1, and infinity gives inf.
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string list(const FieldList &fields)
{
    std::string out;
    // The bar goes before each name but the first, so A and B give A|B and an empty list gives an
    // empty string.
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? "|" : "") + utf8(fields[i]);
    return out;
}

} // namespace

std::string describe(const Quillcalc *object)
{
    // A null object fails this cast and all the later ones, and so reaches the last line.
    if (auto *f = dynamic_cast<const QuillcalcFormat *>(object)) {
        // Empty when the check is off, so the mark appears only for formats that have it on.
        const std::string k = f->IsCheckOnKeyStroke() ? " k" : "";
        if (auto *n = dynamic_cast<const QuillcalcNumberFormat *>(f))
            return "number" + k + " places=" + std::to_string(n->GetDecimalPlaces()) + " sep="
                + std::to_string(n->GetSeparatorStyle()) + " neg=" + std::to_string(n->GetNegativeNumberStyle())
                + " p4=" + std::to_string(n->GetParameter4()) + " cur=" + utf8(n->GetCurrencySymbol());
        if (auto *p = dynamic_cast<const QuillcalcPercentFormat *>(f))
            return "percent" + k + " places=" + std::to_string(p->GetDecimalPlaces())
                + " sep=" + std::to_string(p->GetSeparatorStyle());
        if (auto *d = dynamic_cast<const QuillcalcDateFormat *>(f))
            return "date" + k + " " + utf8(d->GetDateFormat());
        // The pattern is printed for numbered styles too, so style 2 without one ends in a space,
        // which the expected strings must contain.
        if (auto *t = dynamic_cast<const QuillcalcTimeFormat *>(f))
            return "time" + k + " style=" + std::to_string(t->GetTimeFormatStyle()) + " " + utf8(t->GetTimeFormat());
        if (auto *s = dynamic_cast<const QuillcalcSpecialFormat *>(f))
            return "special" + k + " kind=" + std::to_string(s->GetSpecialFormatType()) + " "
                + utf8(s->GetArbitraryMask());
        if (auto *c = dynamic_cast<const QuillcalcCustomFormat *>(f))
            return "custom" + k + " " + utf8(c->GetCustomScript());
    }
    if (auto *r = dynamic_cast<const QuillcalcValidateRange *>(object))
        return std::string("range min=") + (r->HasMinimum() ? "on:" : "off:") + number(r->GetMinimum())
            + " max=" + (r->HasMaximum() ? "on:" : "off:") + number(r->GetMaximum());
    if (auto *v = dynamic_cast<const QuillcalcCustomizedValidate *>(object))
        return "customized-validate " + utf8(v->GetValidateScript());
    if (auto *e = dynamic_cast<const QuillcalcEvaluate *>(object)) {
        FieldList fields;
        e->GetFields(fields);
        return "evaluate op=" + std::to_string(e->GetEvaluateType()) + " fields=" + list(fields);
    }
    if (auto *s = dynamic_cast<const QuillcalcSimplifiedField *>(object)) {
        FieldList fields;
        s->GetFields(fields);
        return "simplified expr=" + utf8(s->GetExpression()) + " fields=" + list(fields);
    }
    if (auto *c = dynamic_cast<const QuillcalcCustomizedCalculate *>(object))
        return "customized-calculate " + utf8(c->GetCalculateScript());
    // No interface matched: the type number is shown, or 99 for a null object.
    return "type " + std::to_string(object ? std::uint32_t(object->GetType()) : 99u);
}

} // namespace quillcalc_test
