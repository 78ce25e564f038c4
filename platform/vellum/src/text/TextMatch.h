#pragma once
// Our own matching over a page's text: Unicode simple case folding unless
// the case must match, whole words bounded by no letter or digit, and a
// space of the search string matching the line feed between two lines, and
// a word hyphenated at a line end matching the word whole.

#include "PageText.h"

#include <optional>
#include <string>

namespace nsVellum::engine::text {

struct Hit {
    int firstChar = 0;
    int endChar = 0; // one past the last
    int unit = 0;
    int length = 0; // in UTF-16 units
};

class TextMatcher {
public:
    TextMatcher(std::u32string needle, bool matchCase, bool wholeWord);
    bool empty() const { return m_needle.empty(); }
    // The first hit starting at or after the char index.
    std::optional<Hit> findForward(const PageText &text, int fromChar) const;
    // The last hit starting before the char index.
    std::optional<Hit> findBackward(const PageText &text, int beforeChar) const;

private:
    bool matchesAt(const PageText &text, int at) const;
    int matchLengthAt(const PageText &text, int at) const;
    Hit hitAt(const PageText &text, int at) const;

    std::u32string m_needle;
    bool m_matchCase;
    bool m_wholeWord;
};

} // namespace nsVellum::engine::text
