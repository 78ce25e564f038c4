#include "TextMatch.h"

#include <QChar>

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

bool isWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return QChar::isLetterOrNumber(c);
}

} // namespace

TextMatcher::TextMatcher(std::u32string needle, bool matchCase, bool wholeWord)
    : m_matchCase(matchCase), m_wholeWord(wholeWord)
{
    for (char32_t c : needle)
        m_needle.push_back(normalized(c, matchCase));
}

bool TextMatcher::matchesAt(const PageText &text, int at) const
{
    const int n = int(m_needle.size());
    if (at < 0 || at + n > int(text.chars.size()))
        return false;
    for (int i = 0; i < n; ++i) {
        if (normalized(text.chars[size_t(at + i)].c, m_matchCase) != m_needle[size_t(i)])
            return false;
    }
    if (m_wholeWord) {
        if (at > 0 && isWordChar(text.chars[size_t(at - 1)].c))
            return false;
        if (at + n < int(text.chars.size()) && isWordChar(text.chars[size_t(at + n)].c))
            return false;
    }
    return true;
}

Hit TextMatcher::hitAt(const PageText &text, int at) const
{
    Hit hit;
    hit.firstChar = at;
    hit.endChar = at + int(m_needle.size());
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
    const int last = int(text.chars.size()) - int(m_needle.size());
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
