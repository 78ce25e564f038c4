/*
 * Runs one batch in which each PDF is opened, given or stripped of watermarks, and saved under the
 * output folder. startProcess settles the folder, processNextResult hands a file to the worker,
 * and endProcess or cancelProcess joins that worker before turning to the results. The calling
 * thread and the worker share the list of written paths, guarded by m_writtenLock, and
 * m_cancelled, which makes files not yet begun fail at once. One watermark item serves the whole
 * batch, so addWatermark fits it to each document and restores it afterwards.
 */
#include "MVBatchWatermarkActuator.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "document/GXPDFDocument.h"
#include "localization/MVLocalization.h"
#include "resources/GXPDFFontManager.h"
#include "resources/GXPDFImage.h"
#include "resources/GXPDFImageManager.h"
#include "values/strings/GXPDFStream.h"

#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

MVBatchWatermarkActuator::MVBatchWatermarkActuator() = default;

// The flag makes files that have not begun return at once, and the join keeps the worker from
// using members while they are destroyed.
MVBatchWatermarkActuator::~MVBatchWatermarkActuator()
{
    m_cancelled = true;
    joinWorker();
}

std::shared_ptr<MVBatchWatermarkActuator> MVBatchWatermarkActuator::batchActuator()
{
    return std::make_shared<MVBatchWatermarkActuator>();
}

QString MVBatchWatermarkActuator::controllerButtonTitle() const
{
    return getLocalizedString(isBatchAdd() ? QStringLiteral("OK") : QStringLiteral("Remove"));
}

// With a count of 5, option 1 yields 1 and 3, option 2 yields 0, 2 and 4, and another option 0 to
// 4. A count of 0 gives an empty list.
QList<long> MVBatchWatermarkActuator::resetPageRange(long option, long count)
{
    QList<long> pages;
    const long first = option == 1 ? 1 : 0;
    const long step = option == 1 || option == 2 ? 2 : 1;
    for (long i = first; i < count; i += step)
        pages << i;
    return pages;
}

void MVBatchWatermarkActuator::startProcess()
{
    // An earlier worker must end before the flag and the list are reset, or it would find itself
    // uncancelled and add its paths to the new run.
    joinWorker();
    m_cancelled = false;
    {
        std::lock_guard<std::mutex> guard(m_writtenLock);
        m_written.clear();
    }
    const QString chosen = delegate() ? delegate()->outputFolder(this) : QString();
    const QString sub = createSubfolderName(chosen, QStringLiteral("Watermark"));
    // An empty name means there is no subfolder of our own, and a cancel must then delete file by
    // file.
    m_madeSubfolder = !sub.isEmpty();
    setOutputFolder(m_madeSubfolder ? sub : chosen);
}

void MVBatchWatermarkActuator::processNextResult(const std::shared_ptr<MVBatchFileItem> &item,
                                                 MVBatchActuatorProtocol *receiver)
{
    processOnWorker(item, receiver, [this](const std::shared_ptr<MVBatchFileItem> &file) { return processFile(file); });
}

bool MVBatchWatermarkActuator::addWatermark(GXPDFDocument *target)
{
    auto element = m_watermarkItem->element();
    auto manager = target->watermarkManager();
    if (!element || !manager)
        return false;
    // The element is bound to this target while it is added, then given back.
    const auto oldFont = element->kind() == 0 ? element->font() : nullptr;
    const auto oldImage = element->kind() == 2 ? element->image() : nullptr;
    if (element->kind() == 0) {
        if (auto fonts = GXPDFFontManager::pdfObject(target)) {
            const QString name = fonts->fontWithPDFFont(oldFont);
            if (auto bound = fonts->fontWithNSFont(name.isEmpty() ? GXPDFFontManager::defaultFont().family() : name))
                element->setFont(bound);
        }
    } else if (element->kind() == 2 && oldImage) {
        if (auto images = GXPDFImageManager::pdfObject(target))
            if (auto added = images->add(oldImage->image()))
                element->setImage(added);
    }
    // The page list depends on the length of this document, so it is worked out again for each
    // file.
    m_watermarkItem->setPages(resetPageRange(m_watermarkItem->pageRangeOption(), target->pageCount()));
    const bool added = manager->add(m_watermarkItem) != nullptr;
    // Restored whether or not the add worked, so the next file starts from the original font or
    // image and not from one taken from this target.
    if (oldFont)
        element->setFont(oldFont);
    if (oldImage)
        element->setImage(oldImage);
    return added;
}

bool MVBatchWatermarkActuator::processFile(const std::shared_ptr<MVBatchFileItem> &item)
{
    // A refused file returns before a document is opened or a path is recorded.
    if (!item || item->isEncrypted() || item->isDamaged() || m_cancelled)
        return false;
    const QString path = item->srcFilePath();
    auto document = GXPDFDocument::newDocument();
    if (!document || document->openPassword(GXPDFStream::pdfObjectMode(path, 0), item->password()) != 1) {
        if (document)
            document->close();
        return false;
    }
    if (m_watermarkItem)
        addWatermark(document.get());
    else if (auto manager = document->watermarkManager())
        manager->removeAll();
    const QString name = delegate() ? delegate()->outputFileNameOrigion(this, QFileInfo(path).fileName())
                                    : QFileInfo(path).fileName();
    const QString target = outputFolder() + QLatin1Char('/') + name;
    {
        // Recorded before the save, so a cancel also removes what a failed save left behind.
        std::lock_guard<std::mutex> guard(m_writtenLock);
        m_written << target;
    }
    const bool saved = document->saveToPathSecurityProgress(target, nullptr, nullptr);
    document->close();
    return saved;
}

void MVBatchWatermarkActuator::endProcess()
{
    joinWorker();
    cocoa::Workspace::sharedWorkspace().openFile(outputFolder());
}

void MVBatchWatermarkActuator::cancelProcess()
{
    m_cancelled = true;
    // The file in progress ends first, so nothing reappears after the removal.
    joinWorker();
    forgetWorker();
    // A subfolder made for this run can go whole. In the chosen folder only the recorded paths are
    // deleted, because the user's other files may be there.
    if (m_madeSubfolder) {
        QDir(outputFolder()).removeRecursively();
    } else {
        std::lock_guard<std::mutex> guard(m_writtenLock);
        for (const QString &file : std::as_const(m_written))
            QFile::remove(file);
    }
    {
        std::lock_guard<std::mutex> guard(m_writtenLock);
        m_written.clear();
    }
    // Queued, so the receiver hears of the cancel after this call has returned. The guarded
    // pointer and the delegate check drop the message if the actuator is destroyed or detached by
    // then.
    if (auto *receiver = dynamic_cast<MVBatchActuatorProtocol *>(delegate())) {
        QPointer<MVBatchWatermarkActuator> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, receiver] {
                if (self && self->delegate())
                    receiver->processResult(false);
            },
            Qt::QueuedConnection);
    }
}

#include "moc_MVBatchWatermarkActuator.cpp"
