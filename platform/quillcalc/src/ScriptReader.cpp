/*
 * Parses script text by moving one cursor, m_at, forward towards m_end. The small readers skip
 * leading white space, consume what they recognise and answer false otherwise; readCall and
 * readStringList combine them and turn any false into an empty optional. A failed reader may leave
 * the cursor in the middle of a token, so after a failure the reader is not used further. The one
 * planned step back is in readValue, which rewinds over a word so that readNumber can look at it.
 */
#include "ScriptReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace nsQuillcalc {

namespace {

int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'a' && c <= L'f')
        return int(c - L'a') + 10;
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    return -1;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Whether a decimal literal out of a double's range is too large (else too small).
bool overflows(const std::string &literal)
{
    // Only asked once from_chars has reported the literal as out of range, so the exponent's sign
    // is enough to decide: 1e400 is too large, 1e-400 too small.
    const std::size_t e = literal.find_first_of("eE");
    if (e != std::string::npos)
        return e + 1 >= literal.size() || literal[e + 1] != '-';
    // Without an exponent, a nonzero digit before the point means too large; a literal such as
    // 0.000…1 has only zeros there and is too small.
    const std::size_t point = literal.find('.');
    return literal.substr(0, point).find_first_not_of('0') != std::string::npos;
}

bool isLineTerminator(wchar_t c) { return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029; }

} // namespace

// Only a reference to the text is kept, so the string must outlive the reader. An end beyond the
// text is cut back to its length, and a start at or past the end reads as empty text.
ScriptReader::ScriptReader(const std::wstring &text, std::size_t from, std::size_t to)
    : m_text(text), m_at(from), m_end(to == std::wstring::npos || to > text.size() ? text.size() : to)
{
}

bool ScriptReader::isSpace(wchar_t c)
{
    switch (c) {
    case L' ':
    case L'\t':
    case L'\n':
    case L'\r':
    case L'\v':
    case L'\f':
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool ScriptReader::isIdentifierStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'$';
}

bool ScriptReader::isIdentifierPart(wchar_t c) { return isIdentifierStart(c) || isDigit(c); }

void ScriptReader::skipSpace()
{
    while (m_at < m_end && isSpace(m_text[m_at]))
        ++m_at;
}

bool ScriptReader::atEnd()
{
    skipSpace();
    return m_at >= m_end;
}

// White space is skipped even when the answer is false, but the character itself is consumed only
// on a match. Callers can thus try one character after another, such as the closing bracket and
// then the comma.
bool ScriptReader::take(wchar_t c)
{
    skipSpace();
    if (m_at < m_end && m_text[m_at] == c) {
        ++m_at;
        return true;
    }
    return false;
}

bool ScriptReader::readIdentifier(std::wstring &out)
{
    skipSpace();
    if (m_at >= m_end || !isIdentifierStart(m_text[m_at]))
        return false;
    const std::size_t start = m_at;
    while (m_at < m_end && isIdentifierPart(m_text[m_at]))
        ++m_at;
    // `out` is written only on success, after the full run of identifier characters has been
    // found.
    out.assign(m_text, start, m_at - start);
    return true;
}

// Decodes one quoted literal into `out`. On failure `out` may hold the part decoded so far, and
// the cursor stays where reading stopped.
bool ScriptReader::readString(std::wstring &out)
{
    skipSpace();
    if (m_at >= m_end || (m_text[m_at] != L'"' && m_text[m_at] != L'\''))
        return false;
    const wchar_t quote = m_text[m_at++];
    out.clear();
    while (m_at < m_end) {
        wchar_t c = m_text[m_at++];
        if (c == quote)
            return true;
        // A raw carriage return or line feed ends the attempt, while U+2028 and U+2029 are
        // ordinary characters inside a string, as in current JavaScript.
        if (isLineTerminator(c) && c != 0x2028 && c != 0x2029)
            return false; // a string literal cannot span lines
        if (c != L'\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character has nothing to escape, and the literal is unclosed.
        if (m_at >= m_end)
            return false;
        c = m_text[m_at++];
        switch (c) {
        case L'n':
            out.push_back(L'\n');
            break;
        case L'r':
            out.push_back(L'\r');
            break;
        case L't':
            out.push_back(L'\t');
            break;
        case L'b':
            out.push_back(L'\b');
            break;
        case L'f':
            out.push_back(L'\f');
            break;
        case L'v':
            out.push_back(L'\v');
            break;
        case L'\r':
            // A line continuation adds nothing.
            if (m_at < m_end && m_text[m_at] == L'\n')
                ++m_at;
            break;
        case L'\n':
        case 0x2028:
        case 0x2029:
            break;
        case L'x': {
            // The length is tested first, so both digits are known to lie inside the range before
            // they are looked at. "\x41" gives 0x41, the letter A.
            if (m_at + 2 > m_end || hexDigit(m_text[m_at]) < 0 || hexDigit(m_text[m_at + 1]) < 0)
                return false;
            out.push_back(wchar_t(hexDigit(m_text[m_at]) * 16 + hexDigit(m_text[m_at + 1])));
            m_at += 2;
            break;
        }
        case L'u': {
            std::uint32_t code = 0;
            if (m_at < m_end && m_text[m_at] == L'{') {
                ++m_at;
                int digits = 0;
                // Checking `code` on each turn stops a long run of digits before it can overflow
                // 32 bits: the largest value reached is 0x10FFFF * 16 + 15. Leading zeros are
                // harmless and may be as many as the script has.
                while (m_at < m_end && hexDigit(m_text[m_at]) >= 0 && code <= 0x10FFFF) {
                    code = code * 16 + std::uint32_t(hexDigit(m_text[m_at++]));
                    ++digits;
                }
                if (!digits || code > 0x10FFFF || m_at >= m_end || m_text[m_at] != L'}')
                    return false;
                ++m_at;
            } else {
                if (m_at + 4 > m_end)
                    return false;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(m_text[m_at + std::size_t(i)]);
                    if (d < 0)
                        return false;
                    code = code * 16 + std::uint32_t(d);
                }
                m_at += 4;
                // A surrogate pair written as two escapes is one character here.
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // Six characters are needed for the second half: the backslash, the u and four
                    // digits. They are only looked at here, and m_at moves past them once they
                    // prove to be a low surrogate. Otherwise the first half is stored alone and
                    // the next turn of the loop reads the following escape by itself.
                    if (m_at + 6 <= m_end && m_text[m_at] == L'\\' && m_text[m_at + 1] == L'u') {
                        std::uint32_t low = 0;
                        bool ok = true;
                        for (int i = 0; i < 4; ++i) {
                            const int d = hexDigit(m_text[m_at + 2 + std::size_t(i)]);
                            ok = ok && d >= 0;
                            low = low * 16 + std::uint32_t(d < 0 ? 0 : d);
                        }
                        if (ok && low >= 0xDC00 && low <= 0xDFFF) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            m_at += 6;
                        }
                    }
                }
            }
            out.push_back(wchar_t(code));
            break;
        }
        default:
            if (c >= L'0' && c <= L'7') {
                // Octal escapes of older scripts: up to three digits, at most 255.
                std::uint32_t code = std::uint32_t(c - L'0');
                for (int i = 0; i < 2 && m_at < m_end && m_text[m_at] >= L'0' && m_text[m_at] <= L'7'; ++i) {
                    const std::uint32_t next = code * 8 + std::uint32_t(m_text[m_at] - L'0');
                    // A digit that would pass 255 is left for the next turn as plain text. "\101"
                    // gives 65, the letter A, but "\400" stops after "\40", which is 32, a space,
                    // and the last 0 follows as its own character.
                    if (next > 255)
                        break;
                    code = next;
                    ++m_at;
                }
                out.push_back(wchar_t(code));
            } else {
                // Any other escaped character stands for itself, which covers quotes, the
                // backslash and the "\/" that ScriptWriter::quoted writes.
                out.push_back(c);
            }
        }
    }
    // The range ended before the closing quote.
    return false;
}

// Stores the value as a double in `number` and, for finite numbers, a text in `literal` from which
// ScriptCall::single can round straight to a float.
bool ScriptReader::readNumber(ScriptValue &out)
{
    skipSpace();
    bool negative = false;
    if (m_at < m_end && (m_text[m_at] == L'-' || m_text[m_at] == L'+')) {
        negative = m_text[m_at] == L'-';
        ++m_at;
        // White space may stand between the sign and the digits, so "- 5" is -5. `start` is taken
        // after it, which keeps the blank out of the literal.
        skipSpace();
    }
    if (m_at >= m_end)
        return false;
    out = ScriptValue();
    out.kind = ScriptValue::Number;
    std::wstring word;
    const std::size_t start = m_at;
    if (isIdentifierStart(m_text[m_at])) {
        if (!readIdentifier(word))
            return false;
        // `literal` stays empty for these two, since ScriptCall::single settles NaN and infinity
        // from the double before it looks at the literal.
        if (word == L"Infinity")
            out.number = std::numeric_limits<double>::infinity();
        else if (word == L"NaN")
            out.number = std::numeric_limits<double>::quiet_NaN();
        else
            return false;
        if (negative)
            out.number = -out.number;
        return true;
    }
    if (m_text[m_at] == L'0' && m_at + 1 < m_end && (m_text[m_at + 1] == L'x' || m_text[m_at + 1] == L'X')) {
        m_at += 2;
        double value = 0;
        int digits = 0;
        while (m_at < m_end && hexDigit(m_text[m_at]) >= 0) {
            // Summing in a double cannot wrap around as an integer would; a very long literal
            // loses low digits instead. 0x1F gives 1 * 16 + 15 = 31.
            value = value * 16 + hexDigit(m_text[m_at++]);
            ++digits;
        }
        if (!digits || (m_at < m_end && isIdentifierPart(m_text[m_at])))
            return false;
        out.number = negative ? -value : value;
        // A marker that from_chars cannot read as a decimal number, so ScriptCall::single rounds
        // the double instead. An actual "0x1F" here would be read as 0 with text left over.
        out.literal = "hex";
        return true;
    }
    // Digits on both sides of the point go into one count, so "5." and ".5" pass while a lone "."
    // is refused.
    std::size_t digits = 0;
    while (m_at < m_end && isDigit(m_text[m_at]))
        ++m_at, ++digits;
    if (m_at < m_end && m_text[m_at] == L'.') {
        ++m_at;
        while (m_at < m_end && isDigit(m_text[m_at]))
            ++m_at, ++digits;
    }
    if (!digits)
        return false;
    if (m_at < m_end && (m_text[m_at] == L'e' || m_text[m_at] == L'E')) {
        ++m_at;
        if (m_at < m_end && (m_text[m_at] == L'+' || m_text[m_at] == L'-'))
            ++m_at;
        std::size_t exponent = 0;
        while (m_at < m_end && isDigit(m_text[m_at]))
            ++m_at, ++exponent;
        // An "e" needs at least one digit after it and its optional sign; "1e" and "1e+" are
        // refused.
        if (!exponent)
            return false;
    }
    // A number running straight into a name, as in "12px", is refused here rather than read as 12
    // with a rest.
    if (m_at < m_end && isIdentifierPart(m_text[m_at]))
        return false;
    std::string literal;
    if (negative)
        literal.push_back('-');
    // Narrowing to char loses nothing: the scan above let through only digits, a point, an "e" or
    // "E" and a sign.
    for (std::size_t i = start; i < m_at; ++i)
        literal.push_back(char(m_text[i]));
    // from_chars takes no leading point: "5." and ".5" read as 5.0 and 0.5.
    std::string digitsOnly = literal.substr(negative ? 1 : 0);
    if (digitsOnly.front() == '.')
        digitsOnly.insert(0, "0");
    double value = 0;
    const auto [end, error] = std::from_chars(digitsOnly.data(), digitsOnly.data() + digitsOnly.size(), value);
    if (error == std::errc::result_out_of_range)
        value = overflows(digitsOnly) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc() || end != digitsOnly.data() + digitsOnly.size())
        return false;
    // The sign is applied last because it was parsed apart from the digits. For "-.5" the number
    // is -0.5 and the stored literal "-0.5", with the zero that from_chars is given.
    out.number = negative ? -value : value;
    out.literal = negative ? "-" + digitsOnly : digitsOnly;
    return true;
}

bool ScriptReader::readStrings(wchar_t close, FieldList &out)
{
    out.clear();
    // Tested before the loop so that an empty list is accepted. Inside the loop a string must
    // follow each comma, so a trailing comma fails.
    if (take(close))
        return true;
    while (true) {
        std::wstring s;
        if (!readString(s))
            return false;
        out.push_back(std::move(s));
        if (take(close))
            return true;
        if (!take(L','))
            return false;
    }
}

bool ScriptReader::readValue(ScriptValue &out)
{
    skipSpace();
    if (m_at >= m_end)
        return false;
    // The first character decides the kind: a quote, a bracket or a word; whatever is left must be
    // a number.
    const wchar_t c = m_text[m_at];
    if (c == L'"' || c == L'\'') {
        out = ScriptValue();
        out.kind = ScriptValue::String;
        return readString(out.text);
    }
    if (c == L'[') {
        ++m_at;
        out = ScriptValue();
        out.kind = ScriptValue::List;
        return readStrings(L']', out.list);
    }
    if (isIdentifierStart(c)) {
        const std::size_t mark = m_at;
        std::wstring word;
        readIdentifier(word);
        if (word == L"true" || word == L"false") {
            out = ScriptValue();
            out.kind = ScriptValue::Boolean;
            out.boolean = word == L"true";
            return true;
        }
        // `new Array("A", "B")` yields the same List value as `["A", "B"]`. The round bracket is
        // required, and the elements can only be strings.
        if (word == L"new") {
            std::wstring array;
            if (!readIdentifier(array) || array != L"Array" || !take(L'('))
                return false;
            out = ScriptValue();
            out.kind = ScriptValue::List;
            return readStrings(L')', out.list);
        }
        // The word may be Infinity or NaN, which readNumber knows, so the cursor goes back to let
        // it read the word again. Any other name is refused there, which keeps variables and
        // nested calls out of the arguments.
        m_at = mark;
    }
    return readNumber(out);
}

std::optional<ScriptCall> ScriptReader::readCall()
{
    ScriptCall call;
    if (!readIdentifier(call.name) || !take(L'('))
        return std::nullopt;
    // An empty argument list is settled here; after a comma a value must follow, so `F(1, 2)` is
    // read but `F(1,)` is not.
    if (!take(L')')) {
        while (true) {
            ScriptValue v;
            if (!readValue(v))
                return std::nullopt;
            call.arguments.push_back(std::move(v));
            if (take(L')'))
                break;
            if (!take(L','))
                return std::nullopt;
        }
    }
    // The semicolon is optional, so the result is ignored. Anything but white space after it, such
    // as the "+ 2" in `F(1) + 2`, makes the whole script count as no call.
    take(L';');
    if (!atEnd())
        return std::nullopt;
    return call;
}

std::optional<FieldList> ScriptReader::readStringList()
{
    FieldList out;
    // Here the end of the range closes the list, not a bracket. Blank text gives an empty list,
    // which the caller can tell apart from the empty optional of a failed read.
    if (atEnd())
        return out;
    while (true) {
        std::wstring s;
        if (!readString(s))
            return std::nullopt;
        out.push_back(std::move(s));
        if (atEnd())
            return out;
        if (!take(L','))
            return std::nullopt;
    }
}

} // namespace nsQuillcalc
