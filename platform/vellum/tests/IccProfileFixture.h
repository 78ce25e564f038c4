/*
 * Assembles ICC profiles byte by byte, without a colour library. The tag builders return the raw
 * data of one tag, and profile() places header, tag table and data into one buffer, filling in
 * offsets and sizes as it goes. The two linear profiles are ready-made uses of it.
 */
#pragma once
// Small ICC profiles built in memory for tests: a matrix/TRC RGB display
// profile with sRGB primaries (adapted to D50) and linear curves, a gray one,
// and a header-only variant of any class and colour space.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace iccfixture {

// Writes big-endian, as ICC requires, over existing bytes; the buffer must already reach at + 4.
inline void put32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    v[at] = uint8_t(x >> 24);
    v[at + 1] = uint8_t(x >> 16);
    v[at + 2] = uint8_t(x >> 8);
    v[at + 3] = uint8_t(x);
}

// Reads exactly four characters, so shorter names need their trailing space: "RGB " becomes
// 0x52474220.
inline uint32_t sig(const char *s)
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
        | uint32_t(uint8_t(s[3]));
}

inline std::vector<uint8_t> xyzTag(double x, double y, double z)
{
    std::vector<uint8_t> t(20, 0);
    put32(t, 0, sig("XYZ "));
    // Signed 16.16 fixed point: 0.9642 is stored as 63190. Adding 0.5 rounds correctly for the
    // non-negative values used here.
    put32(t, 8, uint32_t(int32_t(x * 65536 + 0.5)));
    put32(t, 12, uint32_t(int32_t(y * 65536 + 0.5)));
    put32(t, 16, uint32_t(int32_t(z * 65536 + 0.5)));
    return t;
}

// A curve with no entries is the identity.
inline std::vector<uint8_t> linearCurveTag()
{
    std::vector<uint8_t> t(12, 0);
    put32(t, 0, sig("curv"));
    return t;
}

inline std::vector<uint8_t> descTag(const std::string &text)
{
    std::vector<uint8_t> t(12 + text.size() + 1 + 12 + 67, 0);
    put32(t, 0, sig("desc"));
    // The stored length includes the terminating zero, so "rgb" records 4.
    put32(t, 8, uint32_t(text.size() + 1));
    std::copy(text.begin(), text.end(), t.begin() + 12);
    return t;
}

inline std::vector<uint8_t> profile(const char *deviceClass, const char *colorSpace,
                                    const std::vector<std::pair<const char *, std::vector<uint8_t>>> &tags)
{
    const size_t tableEnd = 128 + 4 + 12 * tags.size();
    std::vector<uint8_t> v(tableEnd, 0);
    put32(v, 4, 0);
    put32(v, 8, 0x02100000); // version 2.1
    put32(v, 12, sig(deviceClass));
    put32(v, 16, sig(colorSpace));
    put32(v, 20, sig("XYZ "));
    put32(v, 36, sig("acsp"));
    // D50 illuminant of the connection space.
    put32(v, 68, uint32_t(0.9642 * 65536 + 0.5));
    put32(v, 72, uint32_t(1.0 * 65536));
    put32(v, 76, uint32_t(0.8249 * 65536 + 0.5));
    put32(v, 128, uint32_t(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) {
        // Tag data starts on a four-byte boundary. A description of "rgb" takes 95 bytes, so one
        // zero goes before the next tag.
        while (v.size() % 4)
            v.push_back(0);
        const size_t entry = 132 + 12 * i;
        put32(v, entry, sig(tags[i].first));
        put32(v, entry + 4, uint32_t(v.size()));
        put32(v, entry + 8, uint32_t(tags[i].second.size()));
        v.insert(v.end(), tags[i].second.begin(), tags[i].second.end());
    }
    // The total size is known only after the last tag has been appended.
    put32(v, 0, uint32_t(v.size()));
    return v;
}

// The colorant columns add up to the D50 white, for Y 0.2225 + 0.7169 + 0.0606 = 1, so RGB (1, 1,
// 1) is white.
inline std::vector<uint8_t> linearRgbProfile()
{
    return profile("mntr", "RGB ",
                   {{"desc", descTag("linear sRGB")},
                    {"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
                    {"rXYZ", xyzTag(0.4361, 0.2225, 0.0139)},
                    {"gXYZ", xyzTag(0.3851, 0.7169, 0.0971)},
                    {"bXYZ", xyzTag(0.1431, 0.0606, 0.7141)},
                    {"rTRC", linearCurveTag()},
                    {"gTRC", linearCurveTag()},
                    {"bTRC", linearCurveTag()}});
}

inline std::vector<uint8_t> linearGrayProfile()
{
    return profile("mntr", "GRAY",
                   {{"desc", descTag("linear gray")},
                    {"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
                    {"kTRC", linearCurveTag()}});
}

} // namespace iccfixture
