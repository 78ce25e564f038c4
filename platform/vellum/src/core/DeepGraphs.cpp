/*
 * Measures how deeply a document's object graph nests, and runs recursive work on a thread with a
 * larger stack. The measuring walk keeps its own stack on the heap, so a long chain does not use
 * up the caller's. Recursive work over a graph should pass graphFits first and then go through
 * runOnLargeStack, which brings its result and error back in a Job.
 */
#include "DeepGraphs.h"

#include "EngineContext.h"

#include "vellum/Unknown.h"

#include <pthread.h>

namespace nsVellum::engine {
namespace {

struct Job {
    const std::function<bool(fz_context *)> *work;
    bool ok = false;
    int32_t error = 0;
};

// The context and the last error belong to the thread that asks for them, so both are fetched
// here, and the error is copied into the Job before the thread ends.
void *runJob(void *arg)
{
    auto *job = static_cast<Job *>(arg);
    setLastError(Result::Ok);
    fz_context *ctx = threadContext();
    if (!ctx) {
        job->error = Result::TypeInitialization;
        return nullptr;
    }
    job->ok = (*job->work)(ctx);
    job->error = lastError();
    return nullptr;
}

struct Frame {
    pdf_obj *container;
    int next;
};

} // namespace

bool runOnLargeStack(const std::function<bool(fz_context *)> &work)
{
    Job job;
    job.work = &work;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        setLastError(Result::OutOfMemory);
        return false;
    }
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attr, kLargeStackBytes) == 0
                         && pthread_create(&thread, &attr, runJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) {
        setLastError(Result::OutOfMemory);
        return false;
    }
    // The Job lives on this function's stack and points to the caller's work, so the thread must
    // end before this function returns.
    pthread_join(thread, nullptr);
    setLastError(job.ok ? Result::Ok : job.error);
    return job.ok;
}

bool graphDepthWithin(fz_context *ctx, pdf_document *doc, pdf_obj *const *starts, int count, int limit)
{
    const int len = pdf_xref_len(ctx, doc);
    unsigned char *reached = nullptr;
    Frame *stack = nullptr;
    int capacity = 0;
    int depth = 0;
    bool within = true;
    fz_var(reached);
    fz_var(stack);
    fz_var(capacity);
    fz_var(depth);
    fz_var(within);
    fz_try(ctx)
    {
        reached = static_cast<unsigned char *>(fz_calloc(ctx, size_t(len > 0 ? len : 1), 1));
        for (int s = 0; s < count && within; ++s) {
            pdf_obj *obj = starts[s];
            depth = 0;
            do {
                // A reference is followed once, wherever it is met first.
                while (obj && pdf_is_indirect(ctx, obj)) {
                    const int num = pdf_to_num(ctx, obj);
                    // Marking numbers ends cycles and keeps shared objects from being walked
                    // twice. The marks last across the starts, so an object counts at the depth of
                    // its first visit.
                    if (num <= 0 || num >= len || reached[num]) {
                        obj = nullptr;
                        break;
                    }
                    reached[num] = 1;
                    obj = pdf_resolve_indirect(ctx, obj);
                }
                if (obj && (pdf_is_dict(ctx, obj) || pdf_is_array(ctx, obj))) {
                    // Only dictionaries and arrays count. With limit 2, a chain A to B to C pushes
                    // A and B, then finds depth 2 at C and fails.
                    if (depth == limit) {
                        within = false;
                        break;
                    }
                    if (depth == capacity) {
                        const int grown = capacity ? capacity * 2 : 256;
                        stack = static_cast<Frame *>(fz_realloc(ctx, stack, size_t(grown) * sizeof(Frame)));
                        capacity = grown;
                    }
                    stack[depth++] = Frame{obj, 0};
                }
                // The next value of the innermost container not yet done.
                obj = nullptr;
                // Finished containers are popped until one yields a value; an outer container then
                // resumes at its own next index.
                while (depth > 0 && !obj) {
                    Frame &top = stack[depth - 1];
                    const bool dict = pdf_is_dict(ctx, top.container);
                    const int n = dict ? pdf_dict_len(ctx, top.container) : pdf_array_len(ctx, top.container);
                    if (top.next >= n) {
                        --depth;
                        continue;
                    }
                    const int i = top.next++;
                    obj = dict ? pdf_dict_get_val(ctx, top.container, i) : pdf_array_get(ctx, top.container, i);
                }
            } while (obj);
        }
    }
    fz_always(ctx)
    {
        fz_free(ctx, stack);
        fz_free(ctx, reached);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return within;
}

bool graphFits(fz_context *ctx, pdf_document *doc, pdf_obj *const *starts, int count)
{
    // Stays -1 when the walk throws, so the error from reportFzError is kept and StackOverflow is
    // set only for a walk that went too deep.
    int within = -1;
    fz_var(within);
    fz_try(ctx) within = graphDepthWithin(ctx, doc, starts, count, kMaxGraphDepth) ? 1 : 0;
    fz_catch(ctx) reportFzError(ctx);
    if (within == 0)
        setLastError(Result::StackOverflow);
    return within == 1;
}

} // namespace nsVellum::engine
