#include "MVPageRenderQueue.h"

#include "MVPageView.h"

#include "GXPDFContentRender.h"
#include "GXPDFFactory.h"
#include "GXPDFRenderPause.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <utility>

#include <sys/mman.h>

struct MVPageRenderQueue::Job {
    quint64 id = 0;
    MVPageRenderRequester *requester = nullptr; // compared only, on the main thread
    int rank = 0; // the requester's class
    Request request;
    std::shared_ptr<GXPDFRenderPause> pause;
    std::atomic<bool> cancelled{false};
};

namespace {

// Page images in mappings of their own, at most this many at once: each is
// one of the process's limited mappings.
constexpr int kMaxMappedImages = 4096;
std::atomic<int> g_mappedImages{0};

// A page image whose memory is made present in one call. Fresh memory
// otherwise costs a fault per 4 KB page on first touch (some 26 us each on
// the virtual machines measured: a fifth of a thumbnail's render), and
// images kept by their views would sit in the worker's heap, whose scratch
// memory then keeps landing on fresh pages as well.
QImage newPageImage(const QSize &size)
{
#ifdef MAP_POPULATE
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const bool fits = size.width() > 0 && size.height() > 0 && bytesPerLine <= std::numeric_limits<int>::max() / 4;
    if (fits && g_mappedImages.fetch_add(1) < kMaxMappedImages) {
        const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
        void *data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (data != MAP_FAILED) {
            auto *mapping = new std::pair<void *, size_t>(data, bytes);
            QImage image(
                static_cast<uchar *>(data), size.width(), size.height(), bytesPerLine,
                QImage::Format_ARGB32_Premultiplied,
                [](void *info) {
                    auto *m = static_cast<std::pair<void *, size_t> *>(info);
                    munmap(m->first, m->second);
                    delete m;
                    --g_mappedImages;
                },
                mapping);
            if (!image.isNull())
                return image;
            // Qt refused the buffer and never calls the cleanup.
            munmap(data, bytes);
            delete mapping;
        }
        --g_mappedImages;
    } else if (fits) {
        --g_mappedImages;
    }
#endif
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

MVPageRenderQueue::MVPageRenderQueue(int workers, QObject *parent) : QObject(parent)
{
    // Workers draw pages of an unchanged document from copies of their own
    // and scale with the cores; four at most keep the copies' memory
    // bounded, and one core stays with the main thread.
    if (workers <= 0)
        workers = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
    // Renderers are made here, one per worker; the engine gives each thread
    // a context of its own.
    for (int i = 0; i < workers; ++i) {
        std::shared_ptr<GXPDFContentRender> render = GXPDFFactory::shareFactory()->createRender();
        if (!render)
            continue;
        m_workers.emplace_back([this, render] { work(render); });
    }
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
    }
    m_wake.notify_all();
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
    }
    m_current[requester] = job;
    m_wake.notify_one();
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

void MVPageRenderQueue::work(std::shared_ptr<GXPDFContentRender> render)
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                break;
            job = takeNextLocked();
            if (job->cancelled) {
                ++m_counters.cancelled;
                continue;
            }
            m_running.push_back(job);
            ++m_counters.started;
            m_threads.insert(std::this_thread::get_id());
        }
        const Request &r = job->request;
        const auto started = std::chrono::steady_clock::now();
        QImage image = takeSpare(r.pixelSize);
        if (image.isNull())
            image = newPageImage(r.pixelSize);
        long status = nsVellum::IPDFRender::StatusFailed;
        if (!image.isNull())
            status = render->renderEnginePageContentKindMatrixIntoImageRenderPause(r.page.get(), r.contentKind,
                                                                                   r.matrix, &image, job->pause);
        const bool done = status == nsVellum::IPDFRender::StatusFinished;
        {
            std::lock_guard lock(m_mutex);
            m_counters.renderSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            m_running.erase(std::find(m_running.begin(), m_running.end(), job));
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
    if (m_deliveredHook)
        if (auto *view = dynamic_cast<MVPageView *>(job->requester))
            m_deliveredHook(view);
    if (m_requesterHook)
        m_requesterHook(job->requester);
}

namespace {
// Two cover a scroll: a page leaving sight gives its buffer to one coming in.
constexpr size_t kSpareImages = 2;
} // namespace

void MVPageRenderQueue::recycle(QImage image)
{
    // Only a buffer nobody else reads (a copy may still be painting).
    if (image.isNull() || !image.isDetached() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    if (m_spare.size() >= kSpareImages)
        m_spare.erase(m_spare.begin());
    m_spare.push_back(std::move(image));
}

QImage MVPageRenderQueue::takeSpare(const QSize &size)
{
    // Fresh memory is paid for page by page on first touch: for a full
    // page at twice its size that costs a third of a render.
    std::lock_guard lock(m_mutex);
    const auto it =
        std::find_if(m_spare.begin(), m_spare.end(), [&](const QImage &image) { return image.size() == size; });
    if (it == m_spare.end())
        return QImage();
    QImage image = std::move(*it);
    m_spare.erase(it);
    return image;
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
