#include "FzStreamAdapter.h"

#include <chrono>
#include <thread>

namespace nsVellum::engine {
namespace {

struct InputState {
    IPDFStream *source = nullptr;
    int64_t pos = 0; // of the source, just past the buffered bytes
    int64_t bufferStart = 0;
    size_t buffered = 0;
    unsigned char buffer[8192];
};

int nextInput(fz_context *ctx, fz_stream *stm, size_t)
{
    auto *st = static_cast<InputState *>(stm->state);
    // Someone else may have moved the source (GetLength rewinds it); a seek on
    // a stdio file drops its buffer, so only seek when the position is off.
    if (st->source->Tell() != st->pos && st->source->Seek(st->pos, IPDFStream::SeekBegin) != 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in source stream");
    // MuPDF's size hint is often 1: always refill the whole buffer, or a
    // parse turns into one read call per byte.
    const size_t n = st->source->Read(st->buffer, sizeof st->buffer);
    st->bufferStart = st->pos;
    st->buffered = n;
    stm->rp = st->buffer;
    stm->wp = st->buffer + n;
    st->pos += int64_t(n);
    stm->pos += int64_t(n);
    if (n == 0)
        return EOF;
    return *stm->rp++;
}

void seekInput(fz_context *ctx, fz_stream *stm, int64_t offset, int whence)
{
    auto *st = static_cast<InputState *>(stm->state);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target = stm->pos - (stm->wp - stm->rp) + offset;
    else if (whence == SEEK_END)
        target = st->source->GetLength() + offset;
    if (target < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "seek before start of stream");
    // The parser seeks to every object it reads, mostly to one nearby: a
    // target inside the buffer costs no read.
    if (target >= st->bufferStart && target < st->bufferStart + int64_t(st->buffered)) {
        stm->rp = st->buffer + (target - st->bufferStart);
        stm->wp = st->buffer + st->buffered;
        stm->pos = st->bufferStart + int64_t(st->buffered);
        return;
    }
    st->buffered = 0;
    st->pos = target;
    stm->pos = target;
    stm->rp = stm->wp = st->buffer;
}

void dropInput(fz_context *ctx, void *state)
{
    auto *st = static_cast<InputState *>(state);
    st->source->Release();
    fz_free(ctx, st);
}

struct OutputState {
    IPDFStream *target = nullptr;
    IPDFProgress *progress = nullptr;
    int64_t written = 0;
    int64_t expected = 0;
    float from = 0;
    float to = 0;
};

// A cancel ends a pause too.
void waitWhilePaused(fz_context *ctx, IPDFProgress *progress)
{
    if (!progress)
        return;
    while (progress->NeedToPauseNow() && !progress->NeedToCancelNow())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (progress->NeedToCancelNow())
        fz_throw(ctx, FZ_ERROR_ABORT, "writing cancelled");
}

void writeOutput(fz_context *ctx, void *state, const void *data, size_t n)
{
    auto *st = static_cast<OutputState *>(state);
    waitWhilePaused(ctx, st->progress);
    const auto *bytes = static_cast<const unsigned char *>(data);
    while (n > 0) {
        const size_t done = st->target->Write(bytes, n);
        if (done == 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write to target stream");
        bytes += done;
        n -= done;
        st->written += int64_t(done);
    }
    if (st->progress && st->expected > 0) {
        const double part = st->written >= st->expected ? 1.0 : double(st->written) / double(st->expected);
        st->progress->SetPos(float(st->from + (st->to - st->from) * part));
    }
}

void closeOutput(fz_context *ctx, void *state)
{
    auto *st = static_cast<OutputState *>(state);
    if (!st->target->Flush())
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot flush target stream");
}

int64_t tellOutput(fz_context *, void *state) { return static_cast<OutputState *>(state)->written; }

void dropOutput(fz_context *ctx, void *state)
{
    auto *st = static_cast<OutputState *>(state);
    st->target->Release();
    if (st->progress)
        st->progress->Release();
    fz_free(ctx, st);
}

} // namespace

fz_stream *openInputStream(fz_context *ctx, IPDFStream *source)
{
    if (!source)
        fz_throw(ctx, FZ_ERROR_GENERIC, "no source stream");
    auto *st = static_cast<InputState *>(fz_calloc(ctx, 1, sizeof(InputState)));
    st->source = source;
    source->AddRef();
    // On failure fz_new_stream drops the state itself.
    fz_stream *stm = fz_new_stream(ctx, st, nextInput, dropInput);
    stm->seek = seekInput;
    return stm;
}

fz_output *newOutputStream(fz_context *ctx, IPDFStream *target, IPDFProgress *progress, int64_t expectedBytes,
                           float progressFrom, float progressTo)
{
    if (!target)
        fz_throw(ctx, FZ_ERROR_GENERIC, "no target stream");
    auto *st = static_cast<OutputState *>(fz_calloc(ctx, 1, sizeof(OutputState)));
    st->target = target;
    target->AddRef();
    st->progress = progress;
    if (progress)
        progress->AddRef();
    st->expected = expectedBytes;
    st->from = progressFrom;
    st->to = progressTo;
    // On failure fz_new_output drops the state itself.
    fz_output *out = fz_new_output(ctx, 8192, st, writeOutput, closeOutput, dropOutput);
    out->tell = tellOutput;
    return out;
}

int64_t outputStreamWritten(fz_context *ctx, fz_output *out) { return fz_tell_output(ctx, out); }

} // namespace nsVellum::engine
