// The OCR task protocol's bytes: message images, the stream reader, requests
// and result names.

#include "OCR/MVOCRMessages.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace ocr_codec_tests {

// A packed message's field as a value: gtest binds references, and the
// replies' fields are not aligned.
template <typename T> T field(T value) { return value; }

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// One callback of the reader. A whole message fills bytes; a drop comes with a null message, so
// bytes stays empty and dropped holds the number of bytes thrown away.
struct Seen {
    int32_t code;
    QByteArray bytes;
    size_t dropped;
};

// Makes a new reader for each call and appends the reads one by one, so a test decides where the
// stream is split. Nothing held from an earlier feed carries over.
std::vector<Seen> feed(std::initializer_list<int32_t> handled, const QList<QByteArray> &reads)
{
    std::vector<Seen> seen;
    MVOCRMessages::StreamReader reader(handled, [&](int32_t code, const char *message, size_t dropped) {
        // The bytes are copied, so they can be checked after the reader is gone. The callback gets
        // no length for the message itself, so it is looked up from the code.
        seen.push_back({code, message ? QByteArray(message, qsizetype(MVOCRMessages::messageLength(code))) : QByteArray(),
                        dropped});
    });
    for (const QByteArray &read : reads)
        reader.append(read.constData(), size_t(read.size()));
    return seen;
}

} // namespace

TEST(OcrCodec, MessageImages)
{
    MVIPCMsg_OCRTaskRequest_t request;
    ASSERT_TRUE(MVOCRMessages::fillRequest(&request, 0x0102, QStringLiteral("/a.pdf"), QStringLiteral("pw"), {5, 7, 6}));
    const QByteArray add = MVOCRMessages::add(request);
    // Code 3 is at offset 0, the serial number at 4, the path length at 12, the languages from 20,
    // the path at 120 and the password at 1144. All other bytes must be zero, so the unused tail
    // of a field counts too.
    QByteArray addImage(1188, '\0');
    // These 32 bytes are 4 for the code, 8 for the serial number, 8 for the path length and three
    // languages of 4. Numbers are little-endian: 0x0102 is stored as 02 01. The languages keep the
    // order given, 5, 7, 6, and are not sorted.
    std::memcpy(addImage.data(), hex("03000000" "0201000000000000" "0600000000000000" "05000000" "07000000" "06000000").constData(), 32);
    std::memcpy(addImage.data() + 120, "/a.pdf", 6);
    std::memcpy(addImage.data() + 1144, "pw", 2);
    const struct {
        const char *name;
        QByteArray bytes;
        QByteArray image;
    } cases[] = {
        {"ready", MVOCRMessages::ready(4321), hex("02000000e1100000")},
        {"add", add, addImage},
        {"cancel", MVOCRMessages::cancel(9), hex("040000000900000000000000")},
        {"clear", MVOCRMessages::clear(), hex("05000000")},
        {"exit", MVOCRMessages::exitServer(), hex("06000000")},
        {"reply", MVOCRMessages::reply({3, MVOCRTaskStatusRunning, 37}),
         hex("07000000" "0300000000000000" "01000000" "2500000000000000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes.toHex(), c.image.toHex());
        int32_t code;
        std::memcpy(&code, c.bytes.constData(), 4);
        // The size looked up for a code must equal the size of the message built with it, or a
        // reader would cut the stream in the wrong place.
        EXPECT_EQ(MVOCRMessages::messageLength(code), size_t(c.bytes.size()));
    }
}

TEST(OcrCodec, StreamReaderTakesWholeMessagesAndDropsUnknownCodes)
{
    const QByteArray one = MVOCRMessages::reply({1, MVOCRTaskStatusRunning, 10});
    const QByteArray two = MVOCRMessages::reply({2, MVOCRTaskStatusSuccess, 0});
    // The add request, code 3, is not in this list; the last case below relies on that.
    const std::initializer_list<int32_t> app = {MVIPC_STATUS_OCR_SERVER_READY, MVIPC_REPLY_OCR_TASK_UPDATED};

    // 48 bytes in one read: two reports, in order.
    std::vector<Seen> seen = feed(app, {one + two});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(field(MVOCRMessages::readReply(seen[0].bytes.constData()).serialNumber), 1);
    EXPECT_EQ(field(MVOCRMessages::readReply(seen[1].bytes.constData()).serialNumber), 2);

    // 10 and then 14 bytes: one report, when whole.
    seen = feed(app, {one.left(10)});
    EXPECT_TRUE(seen.empty());
    seen = feed(app, {one.left(10), one.mid(10)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].bytes, one);

    // A code this side does not handle drops everything held, then reads on.
    seen = feed(app, {hex("03000000") + one, two});
    // The 28 bytes dropped are the 4 of the code and the 24 of the good reply behind it in the
    // same read. The second reply comes in a later read and so survives.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, 3);
    EXPECT_TRUE(seen[0].bytes.isEmpty());
    EXPECT_EQ(seen[0].dropped, 28u);
    EXPECT_EQ(seen[1].bytes, two);
}

TEST(OcrCodec, RequestsCarryPathsPasswordsAndLanguagesWhole)
{
    const QString path = QStringLiteral("/home/zoë/Dokumente/Übersicht 東京.pdf");
    const QString password = QStringLiteral("pässwört€");
    QList<int> all;
    // Gives 1 to 19 and then 100 to 105, since i = 20 becomes 80 + 20. That is 25 values, which
    // fill every language slot and leave no zero to mark the end.
    for (int i = 1; i <= 25; ++i)
        all << (i <= 19 ? i : 80 + i);
    const struct {
        const char *name;
        QList<int> languages;
    } cases[] = {{"25 languages", all}, {"one language", {5}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MVIPCMsg_OCRTaskRequest_t request;
        ASSERT_TRUE(MVOCRMessages::fillRequest(&request, 7, path, password, c.languages));
        const QByteArray message = MVOCRMessages::add(request);
        // Slots after the last language must be zero. With {5}, slot 0 holds 5 and the other 24
        // hold 0, and decoding must give back just the one language.
        for (qsizetype i = 0; i < 25; ++i) {
            int32_t value;
            std::memcpy(&value, message.constData() + 20 + 4 * i, 4);
            EXPECT_EQ(value, i < c.languages.size() ? c.languages[i] : 0) << i;
        }
        const MVOCRMessages::DecodedRequest decoded = MVOCRMessages::decodeRequest(message.constData());
        EXPECT_TRUE(decoded.error.isEmpty());
        EXPECT_EQ(field(decoded.serialNumber), 7);
        EXPECT_EQ(decoded.path, path);
        EXPECT_EQ(decoded.password, password);
        EXPECT_EQ(decoded.languages, c.languages);
        // The length counts UTF-8 bytes, not characters, so this path is longer in the message
        // than in the QString.
        EXPECT_EQ(int64_t(path.toUtf8().size()), request.pathLength);
    }
}

TEST(OcrCodec, RequestsThatCannotBeCarriedOrReadAreRefused)
{
    // The fields hold 1023 and 39 bytes: nothing is cut.
    const QString longPath = QLatin1Char('/') + QString(1023, QLatin1Char('a'));
    // One slash and 1022 letters make 1023 bytes, the longest path that fits; the path above has
    // 1024 and is refused.
    const QString fullPath = QLatin1Char('/') + QString(1022, QLatin1Char('a'));
    EXPECT_FALSE(MVOCRMessages::fitsRequest(longPath, QString()));
    EXPECT_TRUE(MVOCRMessages::fitsRequest(fullPath, QString()));
    EXPECT_FALSE(MVOCRMessages::fitsRequest(QStringLiteral("/a.pdf"), QString(40, QLatin1Char('p'))));
    EXPECT_TRUE(MVOCRMessages::fitsRequest(QStringLiteral("/a.pdf"), QString(39, QLatin1Char('p'))));
    // "é" is two bytes: 20 of them do not fit.
    EXPECT_FALSE(MVOCRMessages::fitsRequest(QStringLiteral("/a.pdf"), QString(20, QChar(0xe9))));

    MVIPCMsg_OCRTaskRequest_t request;
    ASSERT_TRUE(MVOCRMessages::fillRequest(&request, 4, QStringLiteral("/a.pdf"), QString(), {5}));
    // The first two bad messages are made by patching good ones, so that just one thing is wrong
    // in each.
    QByteArray length = MVOCRMessages::add(request);
    const int64_t tooLong = 5000;
    std::memcpy(length.data() + 12, &tooLong, 8);
    QByteArray unterminated = MVOCRMessages::add(request);
    // Overwrites all 1024 bytes of the path field, so no zero is left inside it, while the length
    // field still holds a valid 6.
    std::memset(unterminated.data() + 120, 'x', 1024);
    // Filling accepts a relative path; it is the decoding side that refuses it.
    ASSERT_TRUE(MVOCRMessages::fillRequest(&request, 4, QStringLiteral("relative.pdf"), QString(), {5}));
    const QByteArray relative = MVOCRMessages::add(request);
    const struct {
        const char *name;
        QByteArray message;
        const char *error;
    } cases[] = {{"length 5000", length, "path length 5000 over 1023"},
                 {"no terminator", unterminated, "path without terminator"},
                 {"relative", relative, "path not absolute"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MVOCRMessages::DecodedRequest decoded = MVOCRMessages::decodeRequest(c.message.constData());
        EXPECT_EQ(decoded.error.toStdString(), c.error);
        // The serial number is read even from a refused message, so the error can still be matched
        // to its task.
        EXPECT_EQ(field(decoded.serialNumber), 4);
    }
}

TEST(OcrCodec, HintsNameTheResult)
{
    const struct {
        int64_t hint;
        const char *name;
    } cases[] = {{0, "Report_OCR.pdf"}, {3, "Report_OCR_3.pdf"}, {-1, "Report_OCR.pdf"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint);
        // The folder comes from the first argument and just the base name from the source path, so
        // "/x" does not appear. Zero and negative hints add no number.
        EXPECT_EQ(MVOCRMessages::resultPath(QStringLiteral("/home/u/Documents"), QStringLiteral("/x/Report.pdf"), c.hint),
                  QStringLiteral("/home/u/Documents/") + QString::fromLatin1(c.name));
    }
}

} // namespace ocr_codec_tests
