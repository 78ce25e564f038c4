/*
 * Lets a print stopped part way be withdrawn from its CUPS queue. holdSubmittedJob() adds a hold
 * to the options before the job is submitted, and cancelHeldJobs() afterwards finds held jobs by
 * queue, age and title and cancels them.
 */
#include "MVPrintJobs.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <cups/cups.h>

namespace {

// Qt's key of the CUPS options its print engine passes with the job.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

bool MVPrintJobs::printsToQueue(const QPrinter *printer)
{
    return printer && printer->outputFormat() == QPrinter::NativeFormat && printer->outputFileName().isEmpty();
}

void MVPrintJobs::holdSubmittedJob(QPrinter *printer)
{
    if (!printsToQueue(printer) || !printer->printEngine())
        return;
    QPrintEngine *engine = printer->printEngine();
    // Name and value pairs; a hold chosen in the dialog gives way.
    QStringList options = engine->property(kCupsOptions).toStringList();
    // After a removal the next pair slides into place at i, so i advances only when a pair is
    // kept.
    for (qsizetype i = 0; i + 1 < options.size();) {
        if (options[i] == QStringLiteral("job-hold-until"))
            options.remove(i, 2);
        else
            i += 2;
    }
    options << QStringLiteral("job-hold-until") << QStringLiteral("indefinite");
    engine->setProperty(kCupsOptions, options);
}

int MVPrintJobs::cancelHeldJobs(const QString &printerName, const QString &title, const QDateTime &since)
{
    if (printerName.isEmpty())
        return 0;
    // A printer's instance ("queue/instance") prints on its queue.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray name = title.toLocal8Bit();
    cups_job_t *jobs = nullptr;
    // The 1 limits the list to the current user's jobs. On failure the count is negative, so the
    // loop is skipped and 0 is returned.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    int cancelled = 0;
    for (int i = 0; i < count; ++i) {
        const cups_job_t &job = jobs[i];
        // Times compare in whole seconds, so a job created in the same second as since still
        // qualifies.
        if (job.state != IPP_JSTATE_HELD || job.creation_time < since.toSecsSinceEpoch())
            continue;
        // An empty title matches every held job that is recent enough.
        if (!name.isEmpty() && (!job.title || name != job.title))
            continue;
        if (cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job.id, 0) == IPP_STATUS_OK)
            ++cancelled;
    }
    cupsFreeJobs(count, jobs);
    return cancelled;
}
