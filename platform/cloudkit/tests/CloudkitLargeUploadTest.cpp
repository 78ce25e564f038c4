// A file above the single-upload limit goes up in sessions of 8 MiB chunks
// read one at a time: progress never goes back and memory stays flat.

#include "CloudkitFixture.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace cloudkit;
using namespace cktest;

namespace {

// The second field of /proc/self/statm is the resident set in pages, hence the page size factor. A
// file that cannot be opened or a missing field gives 0.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

struct SamplingDelegate : RecordingDelegate {
    qint64 peak = 0;
    void clientUploadProgress(CKClient *c, double p, const QString &d, const QString &s) override
    {
        // The base runs first so that the progress list checked by the test is still filled;
        // memory is sampled at these calls alone.
        RecordingDelegate::clientUploadProgress(c, p, d, s);
        peak = std::max(peak, residentBytes());
    }
};

} // namespace

TEST_F(CloudkitTest, UploadAboveTheLimitStreamsInChunks)
{
    // The shipped sizes: 150 MB single limit, 8 MiB chunks.
    const CKSettings defaults;
    // The counts below are worked out from these defaults, so a changed default stops the test
    // here.
    ASSERT_EQ(defaults.singleUploadLimit, 150LL * 1000 * 1000);
    ASSERT_EQ(defaults.chunkSize, 8LL * 1024 * 1024);

    // 153,145,745 bytes: above the limit and no multiple of the chunk size, so the last chunk is
    // short.
    const qint64 size = defaults.singleUploadLimit + 3 * 1024 * 1024 + 17;
    const QString local = dir.filePath(QStringLiteral("large.pdf"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, 'q');
        // 146 full blocks, then one of 53,649 bytes; left ends below zero, so the loop tests for >
        // 0.
        for (qint64 left = size; left > 0; left -= block.size())
            ASSERT_EQ(f.write(block.constData(), std::min<qint64>(left, block.size())), std::min<qint64>(left, block.size()));
    }
    fake.discardBytes = true;
    SamplingDelegate sampler;
    client->setDelegate(&sampler);
    // Taken after the file is written, so that work does not count as growth.
    [[maybe_unused]] const qint64 before = residentBytes();

    client->uploadFile(QStringLiteral("large.pdf"), QStringLiteral("/"), local);
    ASSERT_TRUE(waitIdle(120000));
    ASSERT_TRUE(sampler.errors.isEmpty()) << sampler.errors[0].description().toStdString();
    ASSERT_EQ(sampler.uploaded.size(), 1);
    EXPECT_EQ(sampler.uploaded[0].size, size);
    // Rounds up: 18 full chunks and 2,150,801 bytes over make 19 requests, 17 of them appends.
    const qint64 chunks = (size + defaults.chunkSize - 1) / defaults.chunkSize;
    EXPECT_EQ(fake.seen.size(), chunks);
    EXPECT_EQ(fake.seenPaths().count("/2/files/upload_session/append_v2"), chunks - 2);
    EXPECT_TRUE(std::is_sorted(sampler.uploadProgress.begin(), sampler.uploadProgress.end()));
    EXPECT_DOUBLE_EQ(sampler.uploadProgress.last(), 1.0);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed chunks in quarantine: no figure there.
    EXPECT_LT(sampler.peak - before, 64LL * 1024 * 1024) << "resident grew by " << (sampler.peak - before);
#endif
}
