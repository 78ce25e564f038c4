#pragma once
// Puts a watermark on every listed PDF, or with no watermark takes every
// watermark off, writing one file per input into a fresh "Watermark"
// subfolder of the chosen folder. A cancel waits for the file in progress,
// then removes what this run wrote.

#include "MVBatchActuator.h"

#include <QStringList>

#include <atomic>
#include <mutex>

class GXPDFDocument;
class GXPDFWatermark;

class MVBatchWatermarkActuator : public MVBatchActuator {
    Q_OBJECT
public:
    MVBatchWatermarkActuator();
    ~MVBatchWatermarkActuator() override;

    static std::shared_ptr<MVBatchWatermarkActuator> batchActuator();

    std::shared_ptr<GXPDFWatermark> watermarkItem() const { return m_watermarkItem; }
    void setWatermarkItem(const std::shared_ptr<GXPDFWatermark> &item) { m_watermarkItem = item; }
    bool isBatchAdd() const { return m_watermarkItem != nullptr; }

    QString controllerButtonTitle() const override;
    void startProcess() override;
    void processNextResult(const std::shared_ptr<MVBatchFileItem> &item, MVBatchActuatorProtocol *receiver) override;
    void endProcess() override;
    void cancelProcess() override;

    // The pages of a page-range choice on a document of `count` pages: 1 the
    // indexes 1, 3 ..., 2 the indexes 0, 2 ..., anything else every page.
    static QList<long> resetPageRange(long option, long count);
    // Whether the run made its own subfolder (else it writes into the chosen one).
    bool madeSubfolder() const { return m_madeSubfolder; }

private:
    bool processFile(const std::shared_ptr<MVBatchFileItem> &item);
    bool addWatermark(GXPDFDocument *target);

    std::shared_ptr<GXPDFWatermark> m_watermarkItem;
    // Results of earlier runs or of a cancelled file are not delivered.
    bool m_madeSubfolder = false;
    std::mutex m_writtenLock;
    QStringList m_written;
};
