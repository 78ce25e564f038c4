/*
 * Gathers the batch's files into a list of Bates items instead of writing output for each one.
 * startProcess clears the list and prepares a subfolder, processNextResult has gather add one file
 * on the worker, and endProcess passes the whole list and the folder to the shared Bates
 * controller. The list is shared between threads under m_itemsLock. cancelProcess empties it,
 * removes the subfolder and posts a single false result.
 */
#include "MVBatchBatesNumberActuator.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "PageTools/Bates/MVBatesController.h"
#include "PageTools/Bates/MVBatesItem.h"
#include "localization/MVLocalization.h"

#include "operations/OperationQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

MVBatchBatesNumberActuator::MVBatchBatesNumberActuator() = default;

MVBatchBatesNumberActuator::~MVBatchBatesNumberActuator()
{
    // The flag goes first so that work not yet begun returns early. The join belongs here because
    // gather uses the list and its lock, which are gone by the time the base destructor runs.
    m_cancelled = true;
    joinWorker();
}

std::shared_ptr<MVBatchBatesNumberActuator> MVBatchBatesNumberActuator::batchActuator()
{
    return std::make_shared<MVBatchBatesNumberActuator>();
}

QString MVBatchBatesNumberActuator::controllerButtonTitle() const { return getLocalizedString(QStringLiteral("Next")); }

QList<std::shared_ptr<MVBatesItem>> MVBatchBatesNumberActuator::batesItems() const
{
    std::lock_guard<std::mutex> guard(m_itemsLock);
    return m_batesItems;
}

void MVBatchBatesNumberActuator::startProcess()
{
    // A worker left from an earlier run could otherwise add its item after the list is cleared.
    joinWorker();
    // Closing a document reaches the main queue; it is made here, on its thread.
    cocoa::OperationQueue::mainQueue();
    m_cancelled = false;
    m_handedOver = false;
    {
        std::lock_guard<std::mutex> guard(m_itemsLock);
        m_batesItems.clear();
    }
    const QString chosen = delegate() ? delegate()->outputFolder(this) : QString();
    const QString sub = createSubfolderName(chosen, QStringLiteral("Bates Numbering"));
    // Remembers whether the folder is this run's own. If none could be made, the chosen folder is
    // used, and cancelProcess must not remove that one.
    m_madeSubfolder = !sub.isEmpty();
    setOutputFolder(m_madeSubfolder ? sub : chosen);
}

bool MVBatchBatesNumberActuator::gather(const std::shared_ptr<MVBatchFileItem> &item)
{
    if (!item || item->isEncrypted() || item->isDamaged() || m_cancelled)
        return false;
    const QString path = item->srcFilePath();
    QString name = delegate() ? delegate()->outputFileNameOrigion(this, QFileInfo(path).fileName())
                              : QFileInfo(path).fileName();
    auto bates = std::make_shared<MVBatesItem>();
    bates->setFullPath(path);
    bates->setPassword(item->password());
    bates->setOutputFolder(outputFolder());
    bates->readInfoFromURL(QUrl::fromLocalFile(path));
    if (!item->password().isEmpty())
        bates->decryptWithPassword(item->password());
    // Held from the name check to the append, so the name stays free until it is taken. The mutex
    // is not recursive, so `taken` reads m_batesItems directly; calling batesItems() here would
    // deadlock.
    std::lock_guard<std::mutex> guard(m_itemsLock);
    // Two files of one name get "name_(1).pdf" and so on, as in the folder.
    const auto taken = [this](const QString &candidate) {
        for (const auto &other : std::as_const(m_batesItems))
            if (other->filename().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (taken(name)) {
        const QFileInfo info(name);
        const QString ext = info.suffix();
        // For "report.pdf" the suffix has 3 letters, so left(10 - 3 - 1) keeps "report", and a
        // second such file becomes "report_(1).pdf".
        const QString base = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
        for (long n = 1;; ++n) {
            const QString candidate = ext.isEmpty() ? QStringLiteral("%1_(%2)").arg(base).arg(n)
                                                    : QStringLiteral("%1_(%2).%3").arg(base).arg(n).arg(ext);
            if (!taken(candidate) && !QFileInfo::exists(outputFolder() + QLatin1Char('/') + candidate)) {
                name = candidate;
                break;
            }
        }
    }
    bates->setFilename(name);
    m_batesItems << bates;
    return true;
}

void MVBatchBatesNumberActuator::processNextResult(const std::shared_ptr<MVBatchFileItem> &item,
                                                   MVBatchActuatorProtocol *receiver)
{
    processOnWorker(item, receiver, [this](const std::shared_ptr<MVBatchFileItem> &file) { return gather(file); });
}

void MVBatchBatesNumberActuator::endProcess()
{
    // The last file's item must be in the list before it is handed over.
    joinWorker();
    m_handedOver = MVBatesController::sharedBatesController()->initWithBatesItemsOutputFolder(
        batesItems(), QUrl::fromLocalFile(outputFolder()));
}

void MVBatchBatesNumberActuator::cancelProcess()
{
    m_cancelled = true;
    joinWorker();
    // An answer may already be queued on the main thread. The next startProcess resets
    // m_cancelled, so the changed generation is what keeps that answer out of a later run.
    forgetWorker();
    {
        std::lock_guard<std::mutex> guard(m_itemsLock);
        m_batesItems.clear();
    }
    // Nothing was written: only the fresh, empty subfolder goes.
    if (m_madeSubfolder)
        QDir().rmdir(outputFolder());
    // The result is posted only if the delegate also implements the receiver interface. It is
    // queued so that cancelProcess returns first, and the delegate is checked again on arrival.
    if (auto *receiver = dynamic_cast<MVBatchActuatorProtocol *>(delegate())) {
        QPointer<MVBatchBatesNumberActuator> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, receiver] {
                if (self && self->delegate())
                    receiver->processResult(false);
            },
            Qt::QueuedConnection);
    }
}

#include "moc_MVBatchBatesNumberActuator.cpp"
