/*
 * Turns a default-appearance string into separate font, colour and matrix fields, and turns those
 * fields back into a string. Parsing splits the text into tokens, collects operands until an
 * operator arrives, then either fills a field or appends the whole instruction to the leftover
 * text. Writing emits the fields in a fixed order with the leftover text last, so a round trip can
 * reorder instructions: "0 g /Helv 12 Tf" comes back as "/Helv 12 Tf 0 g". Numbers pass through
 * the file's own reader and formatter in both directions, which keeps a decimal comma out of the
 * output.
 */
#include "DefaultAppearanceString.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nsVellum::engine {
namespace {

bool isDelimiter(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']'; }

// Splits on white space, and also before a slash or bracket, so "/Helv 12 Tf[" gives "/Helv",
// "12", "Tf" and "[". Scanning starts one past the first character, which lets a name keep its own
// leading slash.
std::vector<std::string> tokens(const std::string &text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (c == '(') { // a string operand: kept whole, nesting and escapes respected
            int depth = 1;
            for (; j < text.size() && depth > 0; ++j) {
                if (text[j] == '\\')
                    ++j;
                else if (text[j] == '(')
                    ++depth;
                else if (text[j] == ')')
                    --depth;
            }
        } else if (c != '[' && c != ']') {
            while (j < text.size() && !isDelimiter(text[j]))
                ++j;
        }
        // A backslash as the last character of an unclosed string moves j past the end, hence the
        // clamp; the outer loop then stops.
        out.push_back(text.substr(i, std::min(j, text.size()) - i));
        i = j;
    }
    return out;
}

// Locale-independent number reading.
std::optional<float> number(const std::string &token)
{
    // Exponents are not accepted, so "1e3" is not a number, and neither is a lone sign or point,
    // because at least one digit is required.
    if (token.empty() || token.size() > 64)
        return std::nullopt;
    bool digit = false;
    for (char c : token) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c != '-' && c != '+' && c != '.')
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    const bool negative = token[0] == '-';
    // A scale of 0 means no point has been seen; after the point it grows tenfold per digit.
    // "12.5" gives value 125 and scale 10, hence 12.5. A second point rejects the token.
    double value = 0, scale = 0;
    for (char c : token) {
        if (c == '.') {
            if (scale != 0)
                return std::nullopt;
            scale = 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + (c - '0');
            if (scale != 0)
                scale *= 10;
        }
    }
    if (scale != 0)
        value /= scale;
    const float f = float(negative ? -value : value);
    // A value too large for a float is reported as no number, so infinity never reaches a field.
    return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
}

// Rounds to four decimals, then trims: 0.5 becomes "0.5000" and then "0.5", 12 becomes "12.0000",
// "12." and then "12". A tiny negative such as -0.00001 ends as "-0" and is written as "0".
std::string format(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", double(v));
    std::string s(buf);
    // snprintf follows the C locale, which the engine never changes; strip zeros.
    for (char &c : s)
        if (c == ',')
            c = '.';
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string colour(const std::vector<float> &c, bool stroke)
{
    // Indexed by component count; the empty slots at 0 and 2 are never reached because of the size
    // check below. {1, 0, 0} as a fill gives "1 0 0 rg".
    static const char *fillOps[] = {"", "g", "", "rg", "k"};
    static const char *strokeOps[] = {"", "G", "", "RG", "K"};
    if (c.size() != 1 && c.size() != 3 && c.size() != 4)
        return {};
    std::string out;
    for (float v : c)
        out += format(v) + ' ';
    return out + (stroke ? strokeOps : fillOps)[c.size()];
}

} // namespace

DefaultAppearanceString DefaultAppearanceString::parse(const std::string &text)
{
    DefaultAppearanceString da;
    std::vector<std::string> operands;
    for (const std::string &t : tokens(text)) {
        // Operators are recognised by a leading letter, so the three keyword operands that also
        // start with one have to be excluded.
        const bool isOperator = !t.empty() && std::isalpha(static_cast<unsigned char>(t[0])) && t != "true"
            && t != "false" && t != "null";
        if (!isOperator) {
            operands.push_back(t);
            continue;
        }
        std::vector<float> nums;
        for (const std::string &o : operands)
            if (auto v = number(o))
                nums.push_back(*v);
        // Equal sizes mean that no operand was skipped as a non-number. An instruction with a
        // wrong operand or count, such as "1 0 rg", falls through to the last branch and is kept
        // as text.
        const bool allNumbers = nums.size() == operands.size();
        if (t == "Tf" && operands.size() == 2 && operands[0].size() > 1 && operands[0][0] == '/' && number(operands[1])) {
            da.fontTag = operands[0].substr(1);
            da.fontSize = *number(operands[1]);
        } else if ((t == "g" || t == "G") && allNumbers && nums.size() == 1) {
            (t == "g" ? da.fill : da.stroke) = nums;
        } else if ((t == "rg" || t == "RG") && allNumbers && nums.size() == 3) {
            (t == "rg" ? da.fill : da.stroke) = nums;
        } else if ((t == "k" || t == "K") && allNumbers && nums.size() == 4) {
            (t == "k" ? da.fill : da.stroke) = nums;
        } else if (t == "Tm" && allNumbers && nums.size() == 6) {
            da.textMatrix = TPDFMatrix<float>{nums[0], nums[1], nums[2], nums[3], nums[4], nums[5]};
        } else {
            for (const std::string &o : operands)
                da.others += o + ' ';
            da.others += t + ' ';
        }
        // Operands belong to one operator only. When an operator repeats, the later one replaces
        // the field.
        operands.clear();
    }
    if (!da.others.empty())
        da.others.pop_back();
    return da;
}

std::string DefaultAppearanceString::write() const
{
    std::vector<std::string> parts;
    if (fontTag)
        parts.push_back('/' + *fontTag + ' ' + format(fontSize) + " Tf");
    if (!fill.empty())
        parts.push_back(colour(fill, false));
    if (!stroke.empty())
        parts.push_back(colour(stroke, true));
    if (textMatrix) {
        const TPDFMatrix<float> &m = *textMatrix;
        parts.push_back(format(m.a) + ' ' + format(m.b) + ' ' + format(m.c) + ' ' + format(m.d) + ' ' + format(m.e)
                        + ' ' + format(m.f) + " Tm");
    }
    if (!others.empty())
        parts.push_back(others);
    std::string out;
    for (const std::string &p : parts) {
        // A colour with an unsupported component count comes back empty and must not add a stray
        // space.
        if (p.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += p;
    }
    return out;
}

} // namespace nsVellum::engine
