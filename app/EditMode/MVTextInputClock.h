#pragma once
// The delayed calls of typed text (the hold after an insertion, the held
// text's insertion). Single-shot timers on the main loop; tests put a clock
// of their own in its place.

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

class MVTextInputClock {
public:
    // Runs `call` after `ms` milliseconds unless `context` is gone by then.
    using Scheduler = std::function<void(QObject *context, int ms, std::function<void()> call)>;

    static void setScheduler(Scheduler scheduler) { scheduler_() = std::move(scheduler); }
    static void schedule(QObject *context, int ms, std::function<void()> call)
    {
        if (scheduler_())
            scheduler_()(context, ms, std::move(call));
        else
            QTimer::singleShot(ms, context, std::move(call));
    }

private:
    static Scheduler &scheduler_()
    {
        static Scheduler scheduler;
        return scheduler;
    }
};
