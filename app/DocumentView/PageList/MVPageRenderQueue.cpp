#include "MVPageRenderQueue.h"

#include "MVPageView.h"

#include "Shell/Documents/MVMemoryPolicy.h"

#include "render/GXPDFContentRender.h"
#include "core/GXPDFFactory.h"
#include "render/GXPDFRenderPause.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <utility>

#include <map>
#include <mutex>
#include <vector>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

struct MVPageRenderQueue::Job {
    quint64 id = 0;
    MVPageRenderRequester *requester = nullptr; // compared only, on the main thread
    int rank = 0; // the requester's class
    Request request;
    std::shared_ptr<GXPDFRenderPause> pause;
    std::atomic<bool> cancelled{false};
};

namespace {

// Page image buffers: mappings of their own, made present in one call, and
// kept when their image goes for the next image of about the same size.
// Fresh memory costs a fault per 4 KB page on first touch (some 26 us each
// on the virtual machines measured: a fifth of a thumbnail's render), and
// every unmapping interrupts each core the process runs on to flush its
// address cache: a reload that unmapped a thousand thumbnails held the main
// thread for most of a second and stalled every worker meanwhile. Images
// held by views would otherwise sit in the worker's heap, whose scratch
// memory then keeps landing on fresh pages as well.
class ImageBufferPool {
public:
    static ImageBufferPool &shared()
    {
        // Never destroyed: images may outlive every other static.
        static auto *pool = new ImageBufferPool;
        return *pool;
    }

    // A buffer of at least `bytes`; null when none can be had.
    void *take(size_t bytes, size_t *length)
    {
        const size_t want = roundToPages(bytes);
        const auto now = Clock::now();
        {
            std::lock_guard lock(m_mutex);
            releaseStaleLocked(now);
            // About the same size only: a large buffer is not spent on a
            // small image.
            const auto it = m_free.lower_bound(want);
            if (it != m_free.end() && it->first <= want + want / 4) {
                *length = it->first;
                void *data = it->second.data;
                m_freeBytes -= it->first;
                m_free.erase(it);
                return data;
            }
            if (m_mapped >= kMaxMappings)
                return nullptr;
            ++m_mapped;
        }
        void *data = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populateFlag(), -1, 0);
        if (data == MAP_FAILED) {
            std::lock_guard lock(m_mutex);
            --m_mapped;
            return nullptr;
        }
        *length = want;
        return data;
    }

    void give(void *data, size_t length)
    {
        std::vector<std::pair<void *, size_t>> unmap;
        {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            m_free.emplace(length, Spare{data, now});
            m_freeBytes += length;
            // Beyond the bound the oldest go.
            while (m_freeBytes > kMaxFreeBytes)
                unmap.push_back(dropOldestLocked());
            releaseStaleLocked(now, &unmap);
            scheduleSweepLocked();
        }
        for (const auto &[mapping, bytes] : unmap)
            munmap(mapping, bytes);
    }

    void releaseSpares()
    {
        std::vector<std::pair<void *, size_t>> unmap;
        {
            std::lock_guard lock(m_mutex);
            for (const auto &[bytes, spare] : m_free)
                unmap.emplace_back(spare.data, bytes);
            m_mapped -= int(m_free.size());
            m_free.clear();
            m_freeBytes = 0;
        }
        for (const auto &[mapping, bytes] : unmap)
            munmap(mapping, bytes);
    }

    MVPageRenderQueue::ImagePoolState state()
    {
        std::lock_guard lock(m_mutex);
        return {qint64(m_free.size()), qint64(m_freeBytes), m_mapped};
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Spare {
        void *data;
        Clock::time_point since;
    };
    // Enough for a reload of a thousand thumbnails, or a few screens of
    // pages on a large display; spares unused for a while go back.
    static constexpr size_t kMaxFreeBytes = MVMemoryPolicy::kSparePageImageBytes;
    static constexpr std::chrono::seconds kStaleAfter = MVMemoryPolicy::kSparePageImageLife;
    // Each mapping is one of the process's limited ones.
    static constexpr int kMaxMappings = 8192;

    static int populateFlag()
    {
#ifdef MAP_POPULATE
        return MAP_POPULATE;
#else
        return 0;
#endif
    }

    static size_t roundToPages(size_t bytes)
    {
        static const size_t page = size_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
        return (bytes + page - 1) / page * page;
    }

    // Spares are also given back when nothing asks for images any more
    // (every document closed), from the main thread's event loop.
    void scheduleSweepLocked()
    {
        if (m_sweepScheduled || m_free.empty())
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        m_sweepScheduled = true;
        QMetaObject::invokeMethod(
            app,
            [app] {
                QTimer::singleShot(kStaleAfter + std::chrono::seconds(1), app, [] { shared().sweep(); });
            },
            Qt::QueuedConnection);
    }

    void sweep()
    {
        std::vector<std::pair<void *, size_t>> unmap;
        {
            std::lock_guard lock(m_mutex);
            m_sweepScheduled = false;
            m_lastSweep = {};
            releaseStaleLocked(Clock::now(), &unmap);
            scheduleSweepLocked();
        }
        for (const auto &[mapping, bytes] : unmap)
            munmap(mapping, bytes);
    }

    std::pair<void *, size_t> dropOldestLocked()
    {
        auto oldest = std::min_element(m_free.begin(), m_free.end(), [](const auto &a, const auto &b) {
            return a.second.since < b.second.since;
        });
        const std::pair<void *, size_t> mapping{oldest->second.data, oldest->first};
        m_freeBytes -= oldest->first;
        m_free.erase(oldest);
        --m_mapped;
        return mapping;
    }

    void releaseStaleLocked(Clock::time_point now, std::vector<std::pair<void *, size_t>> *out = nullptr)
    {
        // Checked at most once a second: the walk is over every spare.
        if (now - m_lastSweep < std::chrono::seconds(1))
            return;
        m_lastSweep = now;
        for (auto it = m_free.begin(); it != m_free.end();) {
            if (now - it->second.since < kStaleAfter) {
                ++it;
                continue;
            }
            if (out)
                out->emplace_back(it->second.data, it->first);
            else
                munmap(it->second.data, it->first);
            m_freeBytes -= it->first;
            --m_mapped;
            it = m_free.erase(it);
        }
    }

    std::mutex m_mutex;
    std::multimap<size_t, Spare> m_free;
    size_t m_freeBytes = 0;
    int m_mapped = 0;
    Clock::time_point m_lastSweep;
    bool m_sweepScheduled = false;
};

// The calling thread's processor time: what a render cost, whatever else
// ran on its core meanwhile.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct PooledBuffer {
    void *data;
    size_t length;
};

} // namespace

QImage MVPageRenderQueue::newPageImage(const QSize &size)
{
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const bool fits = size.width() > 0 && size.height() > 0 && bytesPerLine <= std::numeric_limits<int>::max() / 4 &&
                      qint64(bytesPerLine) * size.height() <= std::numeric_limits<int>::max();
    if (!fits)
        return QImage();
    ImageBufferPool &pool = ImageBufferPool::shared();
    size_t length = 0;
    void *data = pool.take(size_t(bytesPerLine) * size_t(size.height()), &length);
    if (!data)
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    auto *buffer = new PooledBuffer{data, length};
    QImage image(
        static_cast<uchar *>(data), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
        [](void *info) {
            auto *b = static_cast<PooledBuffer *>(info);
            ImageBufferPool::shared().give(b->data, b->length);
            delete b;
        },
        buffer);
    if (image.isNull()) {
        // Qt refused the buffer and never calls the cleanup.
        pool.give(data, length);
        delete buffer;
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

MVPageRenderQueue::ImagePoolState MVPageRenderQueue::imagePoolState() { return ImageBufferPool::shared().state(); }

void MVPageRenderQueue::releaseSpareImages() { ImageBufferPool::shared().releaseSpares(); }

MVPageRenderQueue::MVPageRenderQueue(int workers, QObject *parent) : QObject(parent)
{
    // Workers draw pages of an unchanged document from copies of their own
    // and scale with the cores; four at most keep the copies' memory
    // bounded, and one core stays with the main thread.
    if (workers <= 0)
        workers = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
    // Renderers are made here, one per worker; the engine gives each thread
    // a context of its own.
    std::vector<std::shared_ptr<GXPDFContentRender>> renders;
    for (int i = 0; i < workers; ++i)
        if (std::shared_ptr<GXPDFContentRender> render = GXPDFFactory::shareFactory()->createRender())
            renders.push_back(std::move(render));
    m_holds.assign(renders.size(), 0);
    m_busy.assign(renders.size(), 0);
    m_asleep.assign(renders.size(), 0);
    for (size_t i = 0; i < renders.size(); ++i)
        m_wakes.push_back(std::make_unique<std::condition_variable>());
    for (size_t i = 0; i < renders.size(); ++i)
        m_workers.emplace_back([this, i, render = renders[i]] { work(int(i), render); });
}

MVPageRenderQueue::~MVPageRenderQueue() { shutdown(); }

void MVPageRenderQueue::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping && m_workers.empty())
            return;
        m_stopping = true;
        m_counters.cancelled += qint64(m_pending.size());
        for (const auto &job : m_pending)
            job->cancelled = true;
        m_pending.clear();
        for (const auto &job : m_running) {
            job->cancelled = true;
            job->pause->pause();
        }
        wakeLocked();
    }
    for (std::thread &t : m_workers)
        t.join();
    m_workers.clear();
    m_current.clear();
}

void MVPageRenderQueue::submit(MVPageRenderRequester *requester, Request request)
{
    cancel(requester);
    auto job = std::make_shared<Job>();
    job->requester = requester;
    job->rank = requester->renderClass();
    job->request = std::move(request);
    job->pause = GXPDFRenderPause::pdfObject();
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_workers.empty())
            return;
        job->id = m_nextId++;
        m_pending.push_back(job);
        ++m_counters.queued;
        wakeLocked();
    }
    m_current[requester] = job;
}

void MVPageRenderQueue::prepareDocument(nsVellum::IPDFDocument *document)
{
    if (!document)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_workers.empty())
            return;
        m_prepare = nsVellum::Ref<nsVellum::IPDFDocument>::retain(document);
        wakeLocked();
    }
}

void MVPageRenderQueue::cancel(MVPageRenderRequester *requester)
{
    const auto it = m_current.find(requester);
    if (it == m_current.end())
        return;
    const std::shared_ptr<Job> job = it->second;
    m_current.erase(it);
    job->cancelled = true;
    // A running render stops at the engine's next poll.
    job->pause->pause();
    std::lock_guard lock(m_mutex);
    const auto queued = std::find(m_pending.begin(), m_pending.end(), job);
    if (queued != m_pending.end()) {
        m_pending.erase(queued);
        ++m_counters.cancelled;
    }
}

void MVPageRenderQueue::cancelAll()
{
    while (!m_current.empty())
        cancel(m_current.begin()->first);
}

bool MVPageRenderQueue::hasJobFor(MVPageRenderRequester *requester, const QRectF &rect, const QSize &pixelSize) const
{
    const auto it = m_current.find(requester);
    return it != m_current.end() && it->second->request.rect == rect && it->second->request.pixelSize == pixelSize;
}

bool MVPageRenderQueue::hasJob(MVPageRenderRequester *requester) const { return m_current.count(requester) != 0; }

bool MVPageRenderQueue::mayTakeJobLocked(int worker) const
{
    if (m_pending.empty() || m_preparing > 0)
        return false;
    if (m_holds[size_t(worker)])
        return true;
    if (m_firstRenderBy >= 0)
        return false;
    for (size_t i = 0; i < m_holds.size(); ++i)
        if (m_holds[i] && !m_busy[i])
            return false;
    return true;
}

void MVPageRenderQueue::wakeLocked()
{
    if (m_stopping) {
        for (const auto &wake : m_wakes)
            wake->notify_one();
        return;
    }
    // As many sleepers as there is work they may take: a copy to open goes
    // to any, a job to a worker holding a copy before one that does not.
    size_t work = m_pending.size() + (m_prepare ? 1 : 0);
    for (int holders = 1; holders >= 0 && work > 0; --holders)
        for (size_t w = 0; w < m_wakes.size() && work > 0; ++w) {
            if (!m_asleep[w] || (m_holds[w] != 0) != (holders == 1))
                continue;
            if (!m_prepare && !mayTakeJobLocked(int(w)))
                continue;
            m_asleep[w] = 0; // not woken twice for the same work
            m_wakes[w]->notify_one();
            --work;
        }
}

std::shared_ptr<MVPageRenderQueue::Job> MVPageRenderQueue::takeNextLocked()
{
    // The focus page first, then by the requesters' class (page views
    // before thumbnails), in the order asked within a class (visible pages
    // only ever ask).
    const MVPageRenderRequester *focus = m_focus.load();
    auto pick = std::find_if(m_pending.begin(), m_pending.end(),
                             [focus](const std::shared_ptr<Job> &j) { return j->requester == focus; });
    if (pick == m_pending.end())
        pick = std::min_element(m_pending.begin(), m_pending.end(),
                                [](const std::shared_ptr<Job> &a, const std::shared_ptr<Job> &b) {
                                    return a->rank < b->rank;
                                });
    std::shared_ptr<Job> job = *pick;
    m_pending.erase(pick);
    return job;
}

void MVPageRenderQueue::work(int worker, std::shared_ptr<GXPDFContentRender> render)
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            // Jobs wait while a copy is being opened, then go first to the
            // worker that opened it.
            for (;;) {
                while (!m_stopping && !m_prepare && !mayTakeJobLocked(worker)) {
                    m_asleep[size_t(worker)] = 1;
                    m_wakes[size_t(worker)]->wait(lock);
                }
                m_asleep[size_t(worker)] = 0;
                if (m_stopping || !m_prepare)
                    break;
                nsVellum::Ref<nsVellum::IPDFDocument> document = std::move(m_prepare);
                ++m_preparing;
                std::fill(m_holds.begin(), m_holds.end(), 0);
                m_holds[size_t(worker)] = 1;
                m_firstRenderBy = worker;
                lock.unlock();
                nsVellum::PrepareRenderCopy(document.get());
                // The last reference of a document goes on the main thread.
                QMetaObject::invokeMethod(this, [document = std::move(document)] {}, Qt::QueuedConnection);
                lock.lock();
                --m_preparing;
                wakeLocked();
            }
            if (m_stopping)
                break;
            job = takeNextLocked();
            if (job->cancelled) {
                ++m_counters.cancelled;
                continue;
            }
            m_running.push_back(job);
            m_holds[size_t(worker)] = 1;
            m_busy[size_t(worker)] = 1;
            // The others may now take what waits.
            if (!m_pending.empty())
                wakeLocked();
            ++m_counters.started;
            m_threads.insert(std::this_thread::get_id());
        }
        const Request &r = job->request;
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = threadCpuSeconds();
        QImage image = newPageImage(r.pixelSize);
        long status = nsVellum::IPDFRender::StatusFailed;
        render->setSkippedWidgets(r.skippedWidgets);
        if (!image.isNull())
            status = render->renderEnginePageContentKindMatrixIntoImageRenderPause(r.page.get(), r.contentKind,
                                                                                   r.matrix, &image, job->pause);
        const bool done = status == nsVellum::IPDFRender::StatusFinished;
        // Cleared to opaque white, a finished page is opaque throughout:
        // painted as an opaque image it is copied rather than blended.
        if (done) {
            image.reinterpretAsFormat(QImage::Format_RGB32);
            // Here, while the image is not shared: later it would be copied.
            image.setDevicePixelRatio(r.devicePixelRatio);
        }
        {
            std::lock_guard lock(m_mutex);
            m_counters.renderSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            m_counters.renderCpuSeconds += threadCpuSeconds() - cpuStarted;
            m_running.erase(std::find(m_running.begin(), m_running.end(), job));
            m_busy[size_t(worker)] = 0;
            if (m_firstRenderBy == worker) {
                m_firstRenderBy = -1;
                wakeLocked();
            }
            if (done)
                ++m_counters.finished;
            else if (status == nsVellum::IPDFRender::StatusPaused)
                ++m_counters.stopped;
            else
                ++m_counters.failed;
        }
        if (status == nsVellum::IPDFRender::StatusPaused)
            continue;
        if (!done) {
            if (image.isNull())
                qWarning("page image of %dx%d pixels could not be allocated", r.pixelSize.width(),
                         r.pixelSize.height());
            else
                qWarning("page render failed");
            image = QImage();
        }
        // The job (and its engine page) travels back to the main thread.
        QMetaObject::invokeMethod(this, [this, job, image] { deliver(job, image); }, Qt::QueuedConnection);
    }
}

void MVPageRenderQueue::deliver(const std::shared_ptr<Job> &job, const QImage &image)
{
    const auto it = m_current.find(job->requester);
    if (job->cancelled || it == m_current.end() || it->second != job) {
        std::lock_guard lock(m_mutex);
        ++m_counters.dropped;
        return;
    }
    m_current.erase(it);
    if (image.isNull())
        return; // the view keeps its old image; the worker logged it
    {
        std::lock_guard lock(m_mutex);
        ++m_counters.delivered;
    }
    job->requester->receivePageImage(image, job->request.rect, job->request.frameSize);
    emit imageDelivered();
    if (m_deliveredHook)
        if (auto *view = dynamic_cast<MVPageView *>(job->requester))
            m_deliveredHook(view);
    if (m_requesterHook)
        m_requesterHook(job->requester);
}

void MVPageRenderQueue::imageBytesChanged(qint64 before, qint64 after)
{
    m_bytesHeld += after - before;
    m_peakBytes = std::max(m_peakBytes, m_bytesHeld);
}

MVPageRenderQueue::Counters MVPageRenderQueue::counters() const
{
    std::lock_guard lock(m_mutex);
    return m_counters;
}

void MVPageRenderQueue::resetCounters()
{
    std::lock_guard lock(m_mutex);
    m_counters = {};
    m_threads.clear();
}

std::set<std::thread::id> MVPageRenderQueue::renderThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_threads;
}

int MVPageRenderQueue::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_pending.size());
}

int MVPageRenderQueue::runningCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_running.size());
}
