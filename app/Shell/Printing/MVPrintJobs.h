#pragma once
// The print queue's side of a cancelled print. Qt hands the pages drawn so
// far to CUPS when the painter ends, whatever the print's outcome: a print
// stopped part way asks the queue to hold that job, and the job is then
// cancelled there, so that no part of it reaches the paper.

#include <QDateTime>
#include <QString>

class QPrinter;

namespace MVPrintJobs {

// Whether the printer prints through a queue (not to a file).
bool printsToQueue(const QPrinter *printer);

// Before the painter ends: the job the printer submits waits in the queue
// until it is released. On the printing thread, as it draws.
void holdSubmittedJob(QPrinter *printer);

// The jobs of this user on the printer's queue titled `title`, made at or
// after `since` and held: cancelled. Answers how many.
int cancelHeldJobs(const QString &printerName, const QString &title, const QDateTime &since);

} // namespace MVPrintJobs
