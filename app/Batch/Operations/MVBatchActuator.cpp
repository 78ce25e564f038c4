/*
 * Runs one file's work at a time on a worker thread and posts its result back to the main thread.
 * Each start takes a new generation number, which lets a late answer be recognised and dropped. It
 * also finds and makes fresh output subfolders.
 */
#include "MVBatchActuator.h"

#include "localization/MVLocalization.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

MVBatchActuator::MVBatchActuator() = default;

// Subclasses join their worker first: its work reads their members.
MVBatchActuator::~MVBatchActuator() { joinWorker(); }

std::shared_ptr<MVBatchActuator> MVBatchActuator::batchActuator() { return std::make_shared<MVBatchActuator>(); }

QString MVBatchActuator::controllerButtonTitle() const { return getLocalizedString(QStringLiteral("OK")); }

QStringList MVBatchActuator::supportedFileTypes() const { return {QStringLiteral("pdf")}; }

void MVBatchActuator::processNextResult(const std::shared_ptr<MVBatchFileItem> &, MVBatchActuatorProtocol *) {}

void MVBatchActuator::joinWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

void MVBatchActuator::processOnWorker(const std::shared_ptr<MVBatchFileItem> &item, MVBatchActuatorProtocol *receiver,
                                      std::function<bool(const std::shared_ptr<MVBatchFileItem> &)> work)
{
    // Waits for the previous file's work to end; assigning to a std::thread that is still joinable
    // would end the program.
    joinWorker();
    const long generation = ++m_generation;
    QPointer<MVBatchActuator> self(this);
    m_thread = std::thread([this, self, item, receiver, generation, work = std::move(work)] {
        const bool ok = work(item);
        QMetaObject::invokeMethod(
            this,
            [self, receiver, generation, ok] {
                // Checked when the call runs, not when it is posted, since a cancel or a newer
                // file may come between the two.
                if (self && self->delegate() && generation == self->m_generation && !self->m_cancelled && receiver)
                    receiver->processResult(ok);
            },
            Qt::QueuedConnection);
    });
}

QString MVBatchActuator::createSubfolderName(const QString &folder, const QString &name)
{
    QString candidate = folder + QLatin1Char('/') + name;
    // With "Out" and "Out (1)" present this gives "Out (2)". A plain file of that name is not
    // skipped; mkpath then fails and the result is empty.
    for (long n = 1; QFileInfo(candidate).isDir(); ++n)
        candidate = QStringLiteral("%1/%2 (%3)").arg(folder, name).arg(n);
    if (!QDir().mkpath(candidate) || !QFileInfo(candidate).isDir())
        return {};
    return candidate;
}

#include "moc_MVBatchActuator.cpp"
