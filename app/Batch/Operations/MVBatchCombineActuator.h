#pragma once
// The combine operation of the batch window: every listed file into one PDF.
// For now its title and the file types it takes.

#include <QString>
#include <QStringList>

#include <memory>

class MVBatchCombineActuator
{
public:
    static std::shared_ptr<MVBatchCombineActuator> batchActuator();

    QString controllerButtonTitle() const;
    QStringList supportedFileTypes() const;
};
