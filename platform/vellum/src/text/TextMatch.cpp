#include "TextMatch.h"

#include <QChar>

#include <algorithm>

namespace nsVellum::engine::text {
namespace {

// Plain ASCII, most of what is searched, is settled here without the
// Unicode tables.
char32_t normalized(char32_t c, bool matchCase)
{
    if (c < 0x80) {
        if (c == U'\n' || c == U'\t' || c == U'\r')
            return U' ';
        return !matchCase && c >= U'A' && c <= U'Z' ? c + 32 : c;
    }
    if (c == 0xA0)
        return U' ';
    return matchCase ? c : char32_t(QChar::toCaseFolded(c));
}

bool isHyphen(char32_t c) { return c == U'-' || c == 0xAD || c == 0x2010; }

bool isWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return QChar::isLetterOrNumber(c);
}

// A hyphen closing a line inside a word: a letter or digit on both sides, so
// a dash standing alone at a line end ("and -") joins nothing.
bool isLineEndHyphen(const PageText &text, int at)
{
    const int size = int(text.chars.size());
    return at > 0 && at + 2 < size && isHyphen(text.chars[size_t(at)].c) && text.chars[size_t(at + 1)].c == U'\n'
           && isWordChar(text.chars[size_t(at - 1)].c) && isWordChar(text.chars[size_t(at + 2)].c);
}

} // namespace

TextMatcher::TextMatcher(std::u32string needle, bool matchCase, bool wholeWord)
    : m_matchCase(matchCase), m_wholeWord(wholeWord)
{
    for (char32_t c : needle)
        m_needle.push_back(normalized(c, matchCase));
}

// A word broken at a line end ("SEC-" then "RET") reads as one: the hyphen
// and the line feed after it are passed over. Answers the chars matched, 0
// for no match.
int TextMatcher::matchLengthAt(const PageText &text, int at) const
{
    const int n = int(m_needle.size());
    const int size = int(text.chars.size());
    if (at < 0 || n == 0 || at >= size)
        return 0;
    int t = at;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && m_needle[size_t(i)] != U'-' && isLineEndHyphen(text, t))
            t += 2;
        if (t >= size || normalized(text.chars[size_t(t)].c, m_matchCase) != m_needle[size_t(i)])
            return 0;
        // A word written with its hyphen ("well-known") also meets it broken
        // after the hyphen.
        if (m_needle[size_t(i)] == U'-' && i + 1 < n && isLineEndHyphen(text, t))
            ++t;
        ++t;
    }
    if (m_wholeWord) {
        if (at > 0 && isWordChar(text.chars[size_t(at - 1)].c))
            return 0;
        if (t < size && isWordChar(text.chars[size_t(t)].c))
            return 0;
    }
    return t - at;
}

bool TextMatcher::matchesAt(const PageText &text, int at) const { return matchLengthAt(text, at) > 0; }

Hit TextMatcher::hitAt(const PageText &text, int at) const
{
    Hit hit;
    hit.firstChar = at;
    hit.endChar = at + std::max(matchLengthAt(text, at), int(m_needle.size()));
    hit.unit = text.chars[size_t(at)].unit;
    const int endUnit = hit.endChar < int(text.chars.size()) ? text.chars[size_t(hit.endChar)].unit
                                                              : int(text.units.size());
    hit.length = endUnit - hit.unit;
    return hit;
}

std::optional<Hit> TextMatcher::findForward(const PageText &text, int fromChar) const
{
    if (m_needle.empty())
        return std::nullopt;
    const int last = int(text.chars.size()) - 1;
    for (int at = std::max(fromChar, 0); at <= last; ++at) {
        if (matchesAt(text, at))
            return hitAt(text, at);
    }
    return std::nullopt;
}

std::optional<Hit> TextMatcher::findBackward(const PageText &text, int beforeChar) const
{
    if (m_needle.empty())
        return std::nullopt;
    for (int at = std::min(beforeChar, int(text.chars.size())) - 1; at >= 0; --at) {
        if (matchesAt(text, at))
            return hitAt(text, at);
    }
    return std::nullopt;
}

} // namespace nsVellum::engine::text
