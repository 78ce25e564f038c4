/*
 * Converts between a plain expression over field names, such as `Price * 2`, and a script that
 * computes it. GetJavaScript writes the expression into a leading comment, the field names into a
 * second one, and then the code generated from the expression. fromScript takes the expression
 * back from the first comment and uses the code only to check that it is a single assignment to
 * event.value. Both namesOf and codeOf rest on `walk`, so they agree on what counts as a name.
 */
#include "SimplifiedFieldObject.h"

#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <algorithm>
#include <functional>

namespace nsQuillcalc {

namespace {

constexpr wchar_t Begin[] = L"BVCALC";
constexpr wchar_t End[] = L"EVCALC";
constexpr wchar_t FieldsLabel[] = L"fields:";

bool isNameCharacter(wchar_t c)
{
    // Characters beyond ASCII belong to names unless they are spaces, so accented letters need no
    // backslash.
    return ScriptReader::isIdentifierPart(c) || c == L'.' || (std::uint32_t(c) > 0x7F && !ScriptReader::isSpace(c));
}

bool isNumber(const std::wstring &token)
{
    std::size_t points = 0, digits = 0;
    for (wchar_t c : token) {
        if (c == L'.')
            ++points;
        else if (c >= L'0' && c <= L'9')
            ++digits;
        else
            return false;
    }
    // "1.5", "5." and ".5" are numbers; "1.2.3" and a lone "." are not, and so count as names.
    return digits > 0 && points <= 1;
}

// Walks an expression: `text` gets the runs between names and numbers,
// `name` each field name with its escapes undone.
void walk(const std::wstring &expression, const std::function<void(const std::wstring &)> &text,
          const std::function<void(const std::wstring &)> &name)
{
    std::size_t i = 0;
    while (i < expression.size()) {
        const wchar_t c = expression[i];
        if (c != L'\\' && !isNameCharacter(c)) {
            const std::size_t start = i;
            while (i < expression.size() && expression[i] != L'\\' && !isNameCharacter(expression[i]))
                ++i;
            text(expression.substr(start, i - start));
            continue;
        }
        const std::size_t start = i;
        std::wstring decoded;
        bool escaped = false;
        while (i < expression.size() && (expression[i] == L'\\' || isNameCharacter(expression[i]))) {
            // The character after a backslash joins the name whatever it is. A backslash at the
            // very end has nothing to escape and is kept as itself.
            if (expression[i] == L'\\' && i + 1 < expression.size()) {
                decoded.push_back(expression[i + 1]);
                escaped = true;
                i += 2;
            } else {
                decoded.push_back(expression[i++]);
            }
        }
        // A backslash marks a name even if only digits remain: `5` is a number, `\5` the field
        // called "5". Numbers are passed on in their source form.
        if (!escaped && isNumber(decoded))
            text(expression.substr(start, i - start));
        else
            name(decoded);
    }
}

// Inside the comment a "*/" would end it: after a "*", a run of backslashes
// before a "/" gets one more, and reading takes that one away.
std::wstring commentEscaped(const std::wstring &expression, bool escape)
{
    std::wstring out;
    for (std::size_t i = 0; i < expression.size(); ++i) {
        out.push_back(expression[i]);
        if (expression[i] != L'*')
            continue;
        std::size_t j = i + 1;
        while (j < expression.size() && expression[j] == L'\\')
            ++j;
        if (j >= expression.size() || expression[j] != L'/')
            continue;
        std::size_t slashes = j - i - 1;
        // With no backslash there is nothing to take away, and subtracting from the unsigned 0
        // below would wrap around.
        if (!escape && slashes == 0)
            continue;
        slashes = escape ? slashes + 1 : slashes - 1;
        out.append(slashes, L'\\');
        // Continues at the slash, as the backslashes before it have just been written.
        i = j - 1;
    }
    return out;
}

bool startsWith(const std::wstring &text, std::size_t at, const wchar_t *word)
{
    // `at` may equal the length of the text, where the comparison simply fails, but must not
    // exceed it, since compare then throws.
    return text.compare(at, std::wstring(word).size(), word) == 0;
}

std::size_t skipSpace(const std::wstring &text, std::size_t at)
{
    while (at < text.size() && ScriptReader::isSpace(text[at]))
        ++at;
    return at;
}

// Whether the code from `at` is one expression with at most one ";" after
// it. The code is rebuilt from the expression when the script is written,
// so a second statement, a comment or a comma expression would be lost;
// such a script stays the user's own. A line break between two operands
// counts as a statement break, as it does for a script engine.
bool isOneExpression(const std::wstring &script, std::size_t at)
{
    // Counts open brackets of all kinds together. Commas and semicolons matter only at depth 0, so
    // `f(a, b)` passes and `a, b` does not.
    int depth = 0;
    wchar_t last = 0; // the last character of code before a line break, 0 at the start
    bool lineBreak = false;
    auto endsOperand = [](wchar_t c) {
        return ScriptReader::isIdentifierPart(c) || c == L')' || c == L']' || c == L'"' || c == L'\'' || c == L'`';
    };
    auto startsOperand = [](wchar_t c) {
        return ScriptReader::isIdentifierPart(c) || c == L'"' || c == L'\'' || c == L'`' || c == L'{';
    };
    while (at < script.size()) {
        const wchar_t c = script[at];
        if (ScriptReader::isSpace(c)) {
            lineBreak = lineBreak || c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029;
            ++at;
            continue;
        }
        // "a" and "b" on separate lines are refused as two statements, while "a +" followed by "b"
        // on the next line goes on, because "+" ends no operand.
        if (depth == 0 && lineBreak && endsOperand(last) && startsOperand(c))
            return false;
        lineBreak = false;
        if (c == L'/' && at + 1 < script.size() && (script[at + 1] == L'/' || script[at + 1] == L'*'))
            return false;
        if (c == L'"' || c == L'\'' || c == L'`') {
            ++at;
            // Skips the string whole, so that brackets, commas and "//" inside it are not taken
            // for code. An escaped quote is stepped over together with its backslash.
            while (at < script.size() && script[at] != c) {
                if (script[at] == L'\\')
                    ++at;
                ++at;
            }
            if (at >= script.size())
                return false;
        } else if (c == L'(' || c == L'[' || c == L'{') {
            ++depth;
        } else if (c == L')' || c == L']' || c == L'}') {
            if (--depth < 0)
                return false;
        } else if (depth == 0 && c == L',') {
            return false;
        } else if (depth == 0 && c == L';') {
            // Only white space may follow the semicolon.
            return skipSpace(script, at + 1) == script.size();
        }
        last = c;
        ++at;
    }
    return depth == 0;
}

} // namespace

QuillcalcSimplifiedField *QuillcalcSimplifiedField::GetInstance() { return new SimplifiedFieldObject; }

void SimplifiedFieldObject::GetFields(FieldList &fields) const
{
    // Appends to the caller's list and keeps what it already holds.
    fields.insert(fields.end(), m_fields.begin(), m_fields.end());
}

FieldList SimplifiedFieldObject::namesOf(const std::wstring &expression)
{
    FieldList names;
    walk(
        expression, [](const std::wstring &) {},
        [&](const std::wstring &name) {
            // Each name is listed once, in order of first use: `A + B * A` gives A and B.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        });
    return names;
}

// The code that computes an expression: each field name a getField term.
static std::wstring codeOf(const std::wstring &expression)
{
    std::wstring code;
    walk(
        expression, [&](const std::wstring &text) { code += text; },
        [&](const std::wstring &name) {
            // `Price * 2` becomes `AFMakeNumber(getField("Price").value) * 2`; the operators and
            // numbers are copied as they stand.
            code += L"AFMakeNumber(getField(" + ScriptWriter::quoted(name) + L").value)";
        });
    // A blank expression would leave the assignment without a right-hand side, so an empty string
    // literal takes its place.
    if (code.find_first_not_of(L" \t\r\n") == std::wstring::npos)
        code = L"\"\"";
    return code;
}

std::wstring SimplifiedFieldObject::GetJavaScript() const
{
    const std::wstring code = codeOf(m_expression);
    std::wstring list;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        list += (i ? L", " : L" ") + ScriptWriter::quoted(m_fields[i]);
    return L"/** " + std::wstring(Begin) + L" " + commentEscaped(m_expression, true) + L" " + End + L" **/ /* "
        + FieldsLabel + list + L" */ event.value = " + code + L";";
}

// Returns null as soon as the script departs from the expected form. The object is created only
// after the last check, so the early returns have nothing to release.
SimplifiedFieldObject *SimplifiedFieldObject::fromScript(const std::wstring &script)
{
    std::size_t at = skipSpace(script, 0);
    if (!startsWith(script, at, L"/**"))
        return nullptr;
    at = skipSpace(script, at + 3);
    if (!startsWith(script, at, Begin))
        return nullptr;
    const std::size_t expressionStart = at + std::wstring(Begin).size();
    // The first EVCALC that closes the comment ends the expression.
    std::size_t expressionEnd = std::wstring::npos, after = 0;
    for (std::size_t e = script.find(End, expressionStart); e != std::wstring::npos; e = script.find(End, e + 1)) {
        const std::size_t close = skipSpace(script, e + std::wstring(End).size());
        if (startsWith(script, close, L"**/")) {
            expressionEnd = e;
            after = close + 3;
            break;
        }
    }
    if (expressionEnd == std::wstring::npos)
        return nullptr;
    std::wstring expression = script.substr(expressionStart, expressionEnd - expressionStart);
    // One blank on each side belongs to the comment.
    if (!expression.empty() && ScriptReader::isSpace(expression.front()))
        expression.erase(0, 1);
    // Only one blank is removed on each side, so further spaces in the user's expression survive a
    // round trip. It comes before the unescaping, as the reverse of the order used in writing.
    if (!expression.empty() && ScriptReader::isSpace(expression.back()))
        expression.pop_back();
    expression = commentEscaped(expression, false);

    at = skipSpace(script, after);
    // Stays empty when the script has no second comment; a list that is present but blank is a
    // different case and is kept as no fields.
    std::optional<FieldList> fields;
    if (startsWith(script, at, L"/*")) {
        const std::size_t label = skipSpace(script, at + 2);
        const std::size_t close = script.find(L"*/", at + 2);
        if (!startsWith(script, label, FieldsLabel) || close == std::wstring::npos)
            return nullptr;
        fields = ScriptReader(script, label + std::wstring(FieldsLabel).size(), close).readStringList();
        if (!fields)
            return nullptr;
        at = skipSpace(script, close + 2);
    }
    if (!startsWith(script, at, L"event.value"))
        return nullptr;
    // 11 is the length of "event.value".
    at = skipSpace(script, at + 11);
    // A second "=" would make this a comparison instead of an assignment.
    if (at >= script.size() || script[at] != L'=' || (at + 1 < script.size() && script[at + 1] == L'='))
        return nullptr;
    // Our own code for the expression, or one expression of another tool's.
    if (script.compare(at + 1, std::wstring::npos, L" " + codeOf(expression) + L";") != 0
        && !isOneExpression(script, at + 1))
        return nullptr;

    // Only the expression and the names are kept, so another tool's code is replaced by generated
    // code at the next GetJavaScript. A field list found in the script wins over the names in the
    // expression, even where they differ.
    auto *object = new SimplifiedFieldObject;
    object->m_expression = expression;
    object->m_fields = fields ? *fields : namesOf(expression);
    return object;
}

} // namespace nsQuillcalc
