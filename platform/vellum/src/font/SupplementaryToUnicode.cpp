/*
 * Rewrites a ToUnicode CMap line by line, turning destinations beyond the basic plane into
 * surrogate pairs. Lines outside bfrange and bfchar blocks pass through. Inside a block, lines
 * that need no change are collected and written back with a new count, while rewritten ones wait
 * as single mappings until endcmap. The input is returned as it was when nothing needed rewriting
 * or when no endcmap came to take the new mappings.
 */
#include "SupplementaryToUnicode.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace nsVellum::engine::fonts {
namespace {

struct Hex {
    unsigned long value = 0;
    size_t digits = 0;
};

// "<hex>" tokens of a line; empty when the line has anything else.
std::vector<Hex> hexTokens(const std::string &line)
{
    std::vector<Hex> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] != '<')
            return {};
        const size_t end = line.find('>', i);
        // One to eight digits are accepted, which fit 32 bits. Anything else empties the result,
        // so the caller keeps the line as it stands.
        if (end == std::string::npos || end - i - 1 == 0 || end - i - 1 > 8)
            return {};
        const std::string digits = line.substr(i + 1, end - i - 1);
        if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return {};
        tokens.push_back({std::strtoul(digits.c_str(), nullptr, 16), digits.size()});
        i = end + 1;
    }
    return tokens;
}

// A bare code point beyond the basic plane, as MuPDF writes it.
bool isBareSupplementary(const Hex &h)
{
    // Eight digits are two UTF-16 units, not one code point: <00010041> is U+0001 and U+0041,
    // although its value lies in the range.
    return h.value > 0xFFFF && h.value <= 0x10FFFF && h.digits < 8;
}

std::string pairFor(unsigned long code, size_t codeDigits, unsigned long unicode)
{
    // For U+1D400, v is 0xD400: the upper bits give 0x35 and the lower ten 0, so the pair is D835
    // DC00. The code keeps its digit count, since that tells readers how many bytes it has.
    const unsigned long v = unicode - 0x10000;
    char text[48];
    std::snprintf(text, sizeof text, "<%0*lX> <%04lX%04lX>\n", int(codeDigits), code, 0xD800 + (v >> 10),
                  0xDC00 + (v & 0x3FF));
    return text;
}

} // namespace

std::string repairSupplementaryToUnicode(const std::string &cmap)
{
    std::istringstream in(cmap);
    std::string out;
    std::vector<std::string> singles; // rewritten mappings
    std::vector<std::string> block;   // kept lines of the open block
    std::string blockKind;            // "bfrange" or "bfchar" while one is open
    bool changed = false;
    std::string line;
    auto flushBlock = [&] {
        if (!block.empty()) {
            // The count is taken from the kept lines, as rewritten ones have left the block. A
            // block with no lines left is not written at all.
            out += std::to_string(block.size()) + " begin" + blockKind + "\n";
            for (const auto &l : block)
                out += l;
            out += "end" + blockKind + "\n";
        }
        block.clear();
        blockKind.clear();
    };
    while (std::getline(in, line)) {
        const std::string whole = line + "\n";
        if (blockKind.empty()) {
            const size_t at = line.find(" begin");
            const std::string kind = at == std::string::npos ? std::string() : line.substr(at + 6);
            if (kind == "bfrange" || kind == "bfchar") {
                blockKind = kind;
                continue;
            }
            if (line == "endcmap" && !singles.empty()) {
                // A CMap block may hold at most 100 entries, so 250 mappings become blocks of 100,
                // 100 and 50.
                for (size_t i = 0; i < singles.size(); i += 100) {
                    const size_t n = std::min<size_t>(100, singles.size() - i);
                    out += std::to_string(n) + " beginbfchar\n";
                    for (size_t j = i; j < i + n; ++j)
                        out += singles[j];
                    out += "endbfchar\n";
                }
                singles.clear();
            }
            out += whole;
            continue;
        }
        if (line == "end" + blockKind) {
            flushBlock();
            continue;
        }
        const std::vector<Hex> t = hexTokens(line);
        if (blockKind == "bfrange" && t.size() == 3 && isBareSupplementary(t[2]) && t[0].value <= t[1].value
            && t[1].value - t[0].value < 0x10000) {
            // <01e9> <01ff> <1d400> gives 23 mappings, the last from 01FF to U+1D416. Codes whose
            // target would pass U+10FFFF get none.
            for (unsigned long c = t[0].value; c <= t[1].value; ++c)
                if (t[2].value + (c - t[0].value) <= 0x10FFFF)
                    singles.push_back(pairFor(c, t[0].digits, t[2].value + (c - t[0].value)));
            changed = true;
            continue;
        }
        if (blockKind == "bfchar" && t.size() == 2 && isBareSupplementary(t[1])) {
            singles.push_back(pairFor(t[0].value, t[0].digits, t[1].value));
            changed = true;
            continue;
        }
        block.push_back(whole);
    }
    // A block left open keeps its lines; no endcmap keeps the mappings out.
    if (!changed || !singles.empty())
        return cmap;
    flushBlock();
    return out;
}

} // namespace nsVellum::engine::fonts
