#pragma once
// Renders page images off the main thread for one document view. The main
// thread computes the rectangle and matrix and queues a job; a few workers,
// each with a renderer of its own, render it into a premultiplied ARGB image
// and hand it back by a queued call. A requester has at most one job: a new
// one supersedes (and stops) the old, and a stale result is dropped.

#include "MVPageRenderRequester.h"

#include <vellum/DocPage.h>
#include <vellum/Document.h>
#include <vellum/Ref.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class GXPDFContentRender;
class GXPDFRenderPause;
class MVPageView;

// Page images of one document view stay within this many bytes.
constexpr qint64 kMVPageImageBudget = qint64(256) * 1024 * 1024;

class MVPageRenderQueue : public QObject {
    Q_OBJECT
public:
    struct Request {
        nsVellum::Ref<nsVellum::IPDFDocPage> page;
        long contentKind = 5;
        QTransform matrix; // page space to image pixels
        QSize pixelSize;
        QRectF rect; // the part of the page view the image covers
        QSizeF frameSize; // the page view's size the rect belongs to
        double devicePixelRatio = 1; // given to the image: its pixels per point
        QList<quint64> skippedWidgets; // widgets that field views draw over the image
    };
    struct Counters {
        qint64 queued = 0, started = 0, finished = 0, stopped = 0, cancelled = 0, delivered = 0, dropped = 0,
               failed = 0;
        double renderSeconds = 0; // summed over the workers
        double renderCpuSeconds = 0; // their processor time
    };

    explicit MVPageRenderQueue(int workers = 0, QObject *parent = nullptr);
    ~MVPageRenderQueue() override;

    // Queues the requester's job, superseding its queued or running one.
    void submit(MVPageRenderRequester *requester, Request request);
    // Stops and forgets the requester's job (it left the visible list or
    // goes away).
    void cancel(MVPageRenderRequester *requester);
    void cancelAll();
    // Whether the requester has a job that will cover rect at the pixel size.
    bool hasJobFor(MVPageRenderRequester *requester, const QRectF &rect, const QSize &pixelSize) const;
    bool hasJob(MVPageRenderRequester *requester) const;
    // Jobs of this requester start before any other.
    void setFocusRequester(MVPageRenderRequester *requester) { m_focus = requester; }
    // Has a worker open its own copy of the document at once, while the
    // main thread lays out the pages, so that the first render finds it
    // ready. Jobs wait for that worker meanwhile: it is ready before any
    // other could open a copy. The others open theirs on their first job.
    // Until that worker has finished its first render, jobs wait for it:
    // the first page has the processor to itself, and a page beside it is
    // drawn next from the same copy. Later, jobs go to an idle worker that
    // already rendered for the document before one that did not: each copy
    // costs memory with every page, so only as many are opened as renders
    // ran at once.
    void prepareDocument(nsVellum::IPDFDocument *document);
    // Stops every job and joins the workers; later submissions are refused.
    void shutdown();

    // Bytes of the page images held by the views of this queue.
    void imageBytesChanged(qint64 before, qint64 after);
    // A page image a view let go of: its buffer goes back to the pool of
    // page image buffers once its last copy goes.
    void recycle(QImage image) { image = QImage(); }
    // A premultiplied ARGB image whose buffer comes from that pool (reused
    // for an image of about the same size, so it needs no fresh memory).
    static QImage newPageImage(const QSize &size);
    struct ImagePoolState {
        qint64 spares = 0, spareBytes = 0;
        int mappings = 0; // spares and buffers in use
    };
    static ImagePoolState imagePoolState();
    // Unmaps every spare buffer of that pool (no document is open any more).
    static void releaseSpareImages();
    qint64 bytesHeld() const { return m_bytesHeld; }
    qint64 peakBytesHeld() const { return m_peakBytes; }
    qint64 budget() const { return m_budget; }
    void setBudget(qint64 bytes) { m_budget = bytes; }

    Counters counters() const;
    void resetCounters();
    // The threads the engine rendered on.
    std::set<std::thread::id> renderThreads() const;
    int pendingCount() const;
    int runningCount() const;
    // A hook for tests and benchmarks: called on the main thread after each
    // delivery.
    void setDeliveredHook(std::function<void(MVPageView *)> hook) { m_deliveredHook = std::move(hook); }
    // The same for every requester.
    void setRequesterDeliveredHook(std::function<void(MVPageRenderRequester *)> hook)
    {
        m_requesterHook = std::move(hook);
    }

signals:
    // After a requester took a delivered image (main thread).
    void imageDelivered();

private:
    struct Job;
    void work(int worker, std::shared_ptr<GXPDFContentRender> render);
    bool mayTakeJobLocked(int worker) const;
    void wakeLocked();
    void deliver(const std::shared_ptr<Job> &job, const QImage &image);
    std::shared_ptr<Job> takeNextLocked();

    mutable std::mutex m_mutex;
    // Each worker sleeps on its own: a job wakes one worker that may take
    // it, not every core the workers last ran on.
    std::vector<std::unique_ptr<std::condition_variable>> m_wakes;
    std::vector<char> m_asleep;
    std::deque<std::shared_ptr<Job>> m_pending;
    std::vector<std::shared_ptr<Job>> m_running;
    std::vector<std::thread> m_workers;
    std::atomic<MVPageRenderRequester *> m_focus{nullptr};
    nsVellum::Ref<nsVellum::IPDFDocument> m_prepare; // a copy to open, not yet taken
    int m_preparing = 0; // workers opening a copy
    // Per worker: whether it rendered or prepared since the last prepare
    // (it then holds a copy), and whether it is rendering now.
    std::vector<char> m_holds, m_busy;
    int m_firstRenderBy = -1; // the worker whose first render the others wait for
    bool m_stopping = false;
    quint64 m_nextId = 1;
    // Main thread only: the current job of each requester.
    std::map<MVPageRenderRequester *, std::shared_ptr<Job>> m_current;
    Counters m_counters;
    std::set<std::thread::id> m_threads;
    qint64 m_bytesHeld = 0;
    qint64 m_peakBytes = 0;
    qint64 m_budget = kMVPageImageBudget;
    std::function<void(MVPageView *)> m_deliveredHook;
    std::function<void(MVPageRenderRequester *)> m_requesterHook;
};
