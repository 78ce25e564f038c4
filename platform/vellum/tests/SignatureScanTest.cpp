// Finding the ByteRange and Contents texts in a signature object's bytes.

#include "signature/EngineSignature.h"

#include <gtest/gtest.h>

#include <string>

namespace signature_scan_tests {

using nsVellum::TPDFByteSpan;

// Each row gives a text and the exact places the scan must report in it, or says that it must find
// nothing. A missing key, a value of the wrong kind and an array without its end all count as not
// found.
TEST(SignatureScan, FindsTheTextsOfTheObject)
{
    struct Row {
        const char *name;
        std::string text;
        bool found;
        // Offsets from the start of the text, with the brackets included: in the first row "[0 1 2
        // 3]" starts at 30 and is 9 bytes long.
        TPDFByteSpan range, contents;
    };
    const Row rows[] = {
        {"plain", "7 0 obj\n<</Type/Sig/ByteRange [0 1 2 3]/Contents <00ab>>>\nendobj", true, {30, 9}, {49, 6}},
        {"contents first, white space", "1 0 obj << /Contents\n <0 0> /ByteRange\t[0 9999999999 9999999999 9999999999] >>",
         true, {39, 36}, {22, 5}},
        {"a longer name is not the key", "<< /ByteRangeX [1] /ByteRange [0 1 2 3] /Contents <00> >>", true, {30, 9},
         {50, 4}},
        {"no contents", "<< /ByteRange [0 1 2 3] >>", false, {}, {}},
        {"contents not hexadecimal", "<< /ByteRange [0 1 2 3] /Contents (abc) >>", false, {}, {}},
        {"unterminated array", "<< /Contents <00> /ByteRange [0 1 2 3", false, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TPDFByteSpan range, contents;
        const bool found = nsVellum::engine::signature::scanSignatureText(
            reinterpret_cast<const unsigned char *>(row.text.data()), row.text.size(), &range, &contents);
        ASSERT_EQ(found, row.found);
        // Rows that expect nothing have no places to compare.
        if (!found)
            continue;
        EXPECT_EQ(range.location, row.range.location);
        EXPECT_EQ(range.length, row.range.length);
        EXPECT_EQ(contents.location, row.contents.location);
        EXPECT_EQ(contents.length, row.contents.length);
        EXPECT_EQ(row.text[size_t(range.location)], '[');
        // The last byte is at location + length - 1, in the first row 49 + 6 - 1 = 54.
        EXPECT_EQ(row.text[size_t(contents.location + contents.length - 1)], '>');
    }
}

} // namespace signature_scan_tests
