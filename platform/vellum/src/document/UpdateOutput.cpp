// Reads copy from the buffer as it is then, so that its growing meanwhile
// never leaves a stale pointer.
#include "UpdateOutput.h"

#include <algorithm>
#include <cstring>

namespace nsVellum::engine {

namespace {

// pos can lie before the buffer's end after a seek, while written only grows and counts
// overwritten bytes again, so progress does not run backwards.
struct UpdateOutput {
    fz_buffer *buf;
    size_t pos;
    WriteWatch watch;
    size_t written;
    size_t nextLook; // the watch is asked at most once per step of bytes
};

// A look per 64 KB: a cancel is seen within a millisecond of writing, and
// the writer's many small writes cost no call each.
constexpr size_t kLookStep = size_t(1) << 16;

// Runs before the bytes are copied, so a cancel leaves the buffer as it was. With from 50 and to
// 90, half the expected bytes set the position to 70, and a file longer than expected stays at 90.
void lookAtWatch(fz_context *ctx, UpdateOutput *out)
{
    const WriteWatch &w = out->watch;
    // A look at 70000 bytes puts the next one at 135536.
    out->nextLook = out->written + kLookStep;
    if (w.progress->NeedToCancelNow())
        fz_throw(ctx, FZ_ERROR_ABORT, "writing cancelled");
    if (w.expected > 0) {
        const double part = std::min(1.0, double(out->written) / double(w.expected));
        w.progress->SetPos(float(w.from + (w.to - w.from) * part));
    }
}

struct UpdateReader {
    fz_buffer *buf;
    int64_t pos;
    unsigned char chunk[4096];
};

void updateWrite(fz_context *ctx, void *state, const void *data, size_t n)
{
    auto *out = static_cast<UpdateOutput *>(state);
    out->written += n;
    if (out->watch.progress && out->written >= out->nextLook)
        lookAtWatch(ctx, out);
    fz_buffer *buf = out->buf;
    // Only bytes past the end lengthen the buffer: 50 bytes written at 900 of 1000 replace what is
    // there.
    if (out->pos + n > buf->len) {
        // Growing by half keeps small writes from each resizing the buffer: at a capacity of 1000,
        // a need for 1001 gives 1500.
        if (out->pos + n > buf->cap)
            fz_resize_buffer(ctx, buf, std::max(out->pos + n, buf->cap + buf->cap / 2));
        buf->len = out->pos + n;
    }
    std::memcpy(buf->data + out->pos, data, n);
    out->pos += n;
}

void updateSeek(fz_context *ctx, void *state, int64_t offset, int whence)
{
    auto *out = static_cast<UpdateOutput *>(state);
    const int64_t base = whence == SEEK_END ? int64_t(out->buf->len) : whence == SEEK_CUR ? int64_t(out->pos) : 0;
    // A position past the end would let the next write leave a gap of unset bytes.
    if (base + offset < 0 || base + offset > int64_t(out->buf->len))
        fz_throw(ctx, FZ_ERROR_GENERIC, "seek outside the written bytes");
    out->pos = size_t(base + offset);
}

int64_t updateTell(fz_context *, void *state) { return int64_t(static_cast<UpdateOutput *>(state)->pos); }

void updateTruncate(fz_context *, void *state)
{
    auto *out = static_cast<UpdateOutput *>(state);
    out->buf->len = out->pos;
}

void updateDrop(fz_context *ctx, void *state)
{
    auto *out = static_cast<UpdateOutput *>(state);
    fz_drop_buffer(ctx, out->buf);
    fz_free(ctx, out);
}

int updateReadNext(fz_context *, fz_stream *stm, size_t max)
{
    auto *in = static_cast<UpdateReader *>(stm->state);
    const int64_t len = int64_t(in->buf->len);
    if (in->pos >= len)
        return EOF;
    // At least one byte is taken even when max is 0, since the return below hands out the first.
    // If max allows, 5000 bytes come as 4096 and then 904.
    const size_t n = std::min({sizeof in->chunk, size_t(len - in->pos), std::max<size_t>(max, 1)});
    std::memcpy(in->chunk, in->buf->data + in->pos, n);
    in->pos += int64_t(n);
    stm->rp = in->chunk;
    stm->wp = in->chunk + n;
    stm->pos = in->pos;
    return *stm->rp++;
}

void updateReadSeek(fz_context *ctx, fz_stream *stm, int64_t offset, int whence)
{
    auto *in = static_cast<UpdateReader *>(stm->state);
    // The stream's pos belongs to the end of the chunk, so unread bytes are taken off: 4096 with
    // 96 unread means 4000.
    const int64_t current = stm->pos - (stm->wp - stm->rp);
    const int64_t base = whence == SEEK_END ? int64_t(in->buf->len) : whence == SEEK_CUR ? current : 0;
    if (base + offset < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "seek before the start");
    in->pos = std::min<int64_t>(base + offset, int64_t(in->buf->len));
    stm->pos = in->pos;
    // Emptying the chunk makes the next read fetch from the new position.
    stm->rp = stm->wp = in->chunk;
}

void updateReadDrop(fz_context *ctx, void *state)
{
    auto *in = static_cast<UpdateReader *>(state);
    fz_drop_buffer(ctx, in->buf);
    fz_free(ctx, in);
}

fz_stream *updateAsStream(fz_context *ctx, void *state)
{
    auto *out = static_cast<UpdateOutput *>(state);
    auto *in = fz_malloc_struct(ctx, UpdateReader);
    // Its own reference lets the stream outlive the output. The struct comes zeroed, so reading
    // starts at the buffer's first byte.
    in->buf = fz_keep_buffer(ctx, out->buf);
    fz_stream *stm = nullptr;
    fz_var(stm);
    fz_try(ctx) stm = fz_new_stream(ctx, in, updateReadNext, updateReadDrop);
    fz_catch(ctx)
    {
        updateReadDrop(ctx, in);
        fz_rethrow(ctx);
    }
    stm->seek = updateReadSeek;
    return stm;
}

} // namespace

fz_output *newUpdateOutput(fz_context *ctx, fz_buffer *buf, const WriteWatch *watch)
{
    auto *state = fz_malloc_struct(ctx, UpdateOutput);
    state->buf = fz_keep_buffer(ctx, buf);
    // Writing starts after what the buffer already holds.
    state->pos = buf->len;
    // Without a watch the zeroed struct leaves progress null, and updateWrite skips the look.
    if (watch)
        state->watch = *watch;
    fz_output *out = nullptr;
    fz_var(out);
    // Size 0 means no buffering in between, so buf is up to date whenever the writer seeks or
    // reads back.
    fz_try(ctx) out = fz_new_output(ctx, 0, state, updateWrite, nullptr, updateDrop);
    fz_catch(ctx)
    {
        updateDrop(ctx, state);
        fz_rethrow(ctx);
    }
    out->seek = updateSeek;
    out->tell = updateTell;
    out->as_stream = updateAsStream;
    out->truncate = updateTruncate;
    return out;
}

} // namespace nsVellum::engine
