// The MuPDF stream over our streams keeps a buffer across seeks: every read
// after any seek must still give the file's own bytes.

#include "DocTestSupport.h"

#include "io/FzStreamAdapter.h"

#include <mupdf/fitz.h>

#include <QRandomGenerator>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace stream_adapter_tests {

using namespace nsVellum;
using namespace nsVellum::engine;

namespace {

fz_stream *openOver(fz_context *ctx, IPDFStream *source)
{
    fz_stream *stm = nullptr;
    fz_var(stm);
    fz_try(ctx) stm = openInputStream(ctx, source);
    fz_catch(ctx) stm = nullptr;
    return stm;
}

// The position after the seek and the bytes read from there (fewer on failure).
bool seekAndRead(fz_context *ctx, fz_stream *stm, int64_t offset, int whence, int64_t *tell, QByteArray *got)
{
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        fz_seek(ctx, stm, offset, whence);
        *tell = fz_tell(ctx, stm);
        const size_t n = fz_read(ctx, stm, reinterpret_cast<unsigned char *>(got->data()), size_t(got->size()));
        ok = n == size_t(got->size());
    }
    fz_catch(ctx) ok = false;
    return ok;
}

} // namespace

TEST(StreamAdapter, ReadsAfterSeeksGiveTheFilesBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bytes.bin"));
    QByteArray bytes(40000, '\0');
    QRandomGenerator random(7);
    for (char &b : bytes)
        b = char(random.bounded(256));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    Ref<IPDFStream> source = doctest::FileStream::open(path, "rb");
    ASSERT_TRUE(source);

    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_stream *stm = openOver(ctx, source.get());
    ASSERT_TRUE(stm);

    struct Step {
        const char *name;
        int64_t offset;
        int whence;
        int64_t at; // where the read starts
        size_t length;
    };
    const Step steps[] = {
        {"from the start", 0, SEEK_SET, 0, 100},
        {"forward inside the buffer", 5000, SEEK_SET, 5000, 50},
        {"back inside the buffer", 20, SEEK_SET, 20, 30},
        {"relative, inside the buffer", 1000, SEEK_CUR, 1050, 10},
        {"past the buffer", 30000, SEEK_SET, 30000, 9000},
        {"back before the buffer", 8190, SEEK_SET, 8190, 20},
        {"across the buffer's end", 16380, SEEK_SET, 16380, 20},
        {"from the end", -16, SEEK_END, 40000 - 16, 16},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        QByteArray got(int(s.length), '\0');
        int64_t tell = -1;
        ASSERT_TRUE(seekAndRead(ctx, stm, s.offset, s.whence, &tell, &got));
        EXPECT_EQ(tell, s.at);
        EXPECT_EQ(got, bytes.mid(int(s.at), int(s.length)));
        // Another user of the source moving it between reads changes nothing.
        source->Seek(0, IPDFStream::SeekBegin);
    }
    fz_drop_stream(ctx, stm);
    fz_drop_context(ctx);
}

} // namespace stream_adapter_tests
