/*
 * Checks how text and bytes pass between Qt values and the engine's string and buffer objects. The
 * tests feed a wrapper either a QString or an engine string, ask it for the byte or wide kind, and
 * read the result back. Null and empty are kept apart throughout: null text yields no wrapper or a
 * null buffer, while empty text has a real buffer of length 0. Engine objects are held in adopted
 * references, so the tests can also count who owns them.
 */
#include "values/strings/GXPDFBufferImp.h"
#include "values/strings/GXPDFByteStringImp.h"
#include "values/strings/GXPDFString.h"
#include "values/strings/GXPDFWideStringImp.h"

#include <vellum/Ref.h>

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace string_tests {

using namespace nsVellum;

namespace {

// Engine-side wide text as raw units, including units that are not
// characters, as a damaged document can carry them.
class RawWideString final : public CPdfUnknown<IPDFWideString> {
public:
    explicit RawWideString(std::vector<uint32_t> units) : m_units(std::move(units))
    {
        // Stored little-endian whatever the host's byte order, the layout the other tests expect
        // of a wide buffer.
        for (uint32_t &u : m_units)
            u = qToLittleEndian(u);
    }
    // Points into the vector, so it is valid only while this object lives.
    const uint32_t *GetBuffer() override { return m_units.data(); }
    size_t GetLength() override { return m_units.size(); }

private:
    std::vector<uint32_t> m_units;
};

int64_t refCount(IPDFUnknown *object)
{
    // Release reports the count left after it, so the pair changes nothing: 2 goes to 3, back to
    // 2, and 2 is returned.
    object->AddRef();
    return object->Release();
}

} // namespace

TEST(Strings, TextCrossesTheBoundaryBothWays)
{
    // The literals are split before "b" because a hex escape swallows every hex digit after it:
    // \x80b would be one escape.
    const QString texts[] = {
        QStringLiteral(""),
        QStringLiteral("Plain"),
        QStringLiteral("Grüße, ČŘ"),
        QString::fromUtf8("a\xF0\x9F\x98\x80" "b"),               // emoji outside the basic plane
        QString::fromUtf8("\xF0\x9D\x84\x9E\xE4\xB8\xAD\xF0\x9F\x91\x8D"), // clef, CJK, thumbs up
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        auto s = GXPDFString::string(text);
        ASSERT_TRUE(s);

        IPDFWideString *wide = s->pdfWideString();
        // Code points, not QString units: "a", emoji, "b" is 3 here although the QString holds 4
        // units.
        const QList<uint> codes = text.toUcs4();
        ASSERT_EQ(size_t(codes.size()), wide->GetLength());
        ASSERT_NE(nullptr, wide->GetBuffer());
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // Copied out byte by byte so that the check covers the byte order in memory, not the
            // host's reading of it.
            uint8_t bytes[4];
            std::memcpy(bytes, wide->GetBuffer() + i, 4);
            EXPECT_EQ(codes[i], qFromLittleEndian<quint32>(bytes)) << "unit " << i;
        }

        IPDFByteString *narrow = s->pdfByteString();
        const QByteArray utf8 = text.toUtf8();
        ASSERT_NE(nullptr, narrow->GetBuffer());
        EXPECT_EQ(size_t(utf8.size()), narrow->GetLength());
        // The comparison runs to a terminating zero, so the buffer must have one beyond its
        // reported length.
        EXPECT_STREQ(utf8.constData(), narrow->GetBuffer());

        // What the engine hands back reads as the same text, by either kind.
        EXPECT_EQ(text, GXPDFString::wideString(wide)->string());
        EXPECT_EQ(text, GXPDFString::byteString(narrow)->string());
        EXPECT_FALSE(GXPDFString::wideString(wide)->string().isNull());
    }
}

TEST(Strings, EmojiCountsOnceInTheWideBuffer)
{
    auto s = GXPDFString::string(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
    // Two emoji take 8 bytes in UTF-8 and 4 units in UTF-16, but 2 wide units.
    EXPECT_EQ(2u, s->pdfWideString()->GetLength());
    EXPECT_EQ(0x1F600u, qFromLittleEndian(s->pdfWideString()->GetBuffer()[1]));
}

TEST(Strings, EngineWideTextDropsNulsAndNonCharacters)
{
    // 0xD800 is a lone surrogate and 0x110000 is one past the last code point; both vanish, as do
    // the zeros, and the text after them is still read.
    auto raw = Ref<IPDFWideString>::adopt(
        new RawWideString({'a', 0, 'b', 0xD800, 0x110000, 0x1F600, 0, 'c'}));
    EXPECT_EQ(QString::fromUtf8("ab\xF0\x9F\x98\x80" "c"), GXPDFString::wideString(raw.get())->string());

    // Dropping every unit leaves empty text, not null, because the engine did supply a string.
    auto onlyNuls = Ref<IPDFWideString>::adopt(new RawWideString({0, 0}));
    const QString empty = GXPDFString::wideString(onlyNuls.get())->string();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

TEST(Strings, NilStaysNil)
{
    EXPECT_FALSE(GXPDFString::string(QString()));
    EXPECT_FALSE(GXPDFString::byteString(nullptr));
    EXPECT_FALSE(GXPDFString::wideString(nullptr));
    EXPECT_TRUE(GXPDFString().string().isNull());

    auto nothing = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(QString()));
    EXPECT_EQ(nullptr, nothing->GetBuffer());
    EXPECT_EQ(0u, nothing->GetLength());
    EXPECT_TRUE(GXPDFString::byteString(nothing.get())->string().isNull());

    auto noWide = Ref<IPDFWideString>::adopt(new GXPDFWideStringImp(QString()));
    EXPECT_EQ(nullptr, noWide->GetBuffer());
    EXPECT_TRUE(GXPDFString::wideString(noWide.get())->string().isNull());

    auto s = GXPDFString::string(QStringLiteral("kept"));
    // Null text is ignored by the setter and does not clear the old text.
    s->setString(QString());
    EXPECT_EQ(QStringLiteral("kept"), s->string());
}

TEST(Strings, OtherKindIsBuiltOnceFromTheDecodedText)
{
    auto engine = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(QString::fromUtf8("\xF0\x9F\x98\x80!")));
    auto s = GXPDFString::byteString(engine.get());
    EXPECT_EQ(2, refCount(engine.get())); // ours and the wrapper's
    // The engine's own object is handed back, not a fresh encoding of its text.
    EXPECT_EQ(engine.get(), s->pdfByteString());

    IPDFWideString *wide = s->pdfWideString();
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(2u, wide->GetLength());
    // The same pointer twice shows that the wide kind is kept after its first building.
    EXPECT_EQ(wide, s->pdfWideString());

    // A new text replaces both kinds.
    s->setString(QStringLiteral("new"));
    EXPECT_NE(engine.get(), s->pdfByteString());
    // The count falls from 2 to 1: the wrapper has let go of the old engine string.
    EXPECT_EQ(1, refCount(engine.get()));
    EXPECT_EQ(QStringLiteral("new"), GXPDFString::wideString(s->pdfWideString())->string());
    EXPECT_EQ(0x9C000100u, GXPDFString::wstringEncoding());
    EXPECT_EQ(0x9C000100u, GXPDFWideStringImp::wstringEncoding());
}

TEST(Strings, ByteBlocksAndBuffersKeepTheirBytes)
{
    // The length is given because the block starts with a zero byte. Three bytes and "text" make
    // 7, which leaves the final zero out.
    const QByteArray block("\x00\x01\xFFtext\x00", 7);
    auto bytes = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(block));
    ASSERT_EQ(7u, bytes->GetLength());
    EXPECT_EQ(0, std::memcmp(block.constData(), bytes->GetBuffer(), 7));

    auto noBlock = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(QByteArray()));
    EXPECT_EQ(nullptr, noBlock->GetBuffer());
    auto emptyBlock = Ref<IPDFByteString>::adopt(new GXPDFByteStringImp(QByteArray("")));
    ASSERT_NE(nullptr, emptyBlock->GetBuffer());
    EXPECT_EQ(0u, emptyBlock->GetLength());

    auto buffer = Ref<IPDFBuffer>::adopt(new GXPDFBufferImp(block));
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(block.constData()), buffer->GetBytePtr()); // shared, not copied
    EXPECT_EQ(7u, buffer->Size());
    auto none = Ref<IPDFBuffer>::adopt(new GXPDFBufferImp);
    EXPECT_EQ(nullptr, none->GetBytePtr());
    EXPECT_EQ(0u, none->Size());
}

} // namespace string_tests
