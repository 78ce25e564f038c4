#pragma once
// Gathers the listed PDFs for a multi-file Bates run: each good file is read
// on the worker into a Bates item with its output name, and at the end the
// items and the fresh "Bates Numbering" output folder go to the shared run.
// Nothing is written here; the window then closes.

#include "MVBatchActuator.h"

#include <QList>

#include <atomic>
#include <mutex>

class MVBatesItem;

class MVBatchBatesNumberActuator : public MVBatchActuator {
    Q_OBJECT
public:
    MVBatchBatesNumberActuator();
    ~MVBatchBatesNumberActuator() override;

    static std::shared_ptr<MVBatchBatesNumberActuator> batchActuator();

    QString controllerButtonTitle() const override;
    void startProcess() override;
    void processNextResult(const std::shared_ptr<MVBatchFileItem> &item, MVBatchActuatorProtocol *receiver) override;
    void endProcess() override;
    void cancelProcess() override;
    bool closesWindowAfterRun() const override { return true; }

    QList<std::shared_ptr<MVBatesItem>> batesItems() const;
    // Whether the last hand-over was taken (a run in progress refuses it).
    bool handedOver() const { return m_handedOver; }

private:
    bool gather(const std::shared_ptr<MVBatchFileItem> &item);

    mutable std::mutex m_itemsLock;
    QList<std::shared_ptr<MVBatesItem>> m_batesItems;
    bool m_madeSubfolder = false;
    bool m_handedOver = false;
};
