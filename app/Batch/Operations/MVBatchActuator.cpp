#include "MVBatchActuator.h"

#include "localization/MVLocalization.h"

#include <QDir>
#include <QFileInfo>

MVBatchActuator::MVBatchActuator() = default;

MVBatchActuator::~MVBatchActuator() = default;

std::shared_ptr<MVBatchActuator> MVBatchActuator::batchActuator() { return std::make_shared<MVBatchActuator>(); }

QString MVBatchActuator::controllerButtonTitle() const { return getLocalizedString(QStringLiteral("OK")); }

QStringList MVBatchActuator::supportedFileTypes() const { return {QStringLiteral("pdf")}; }

void MVBatchActuator::processNextResult(const std::shared_ptr<MVBatchFileItem> &, MVBatchActuatorProtocol *) {}

QString MVBatchActuator::createSubfolderName(const QString &folder, const QString &name)
{
    QString candidate = folder + QLatin1Char('/') + name;
    for (long n = 1; QFileInfo(candidate).isDir(); ++n)
        candidate = QStringLiteral("%1/%2 (%3)").arg(folder, name).arg(n);
    if (!QDir().mkpath(candidate) || !QFileInfo(candidate).isDir())
        return {};
    return candidate;
}

#include "moc_MVBatchActuator.cpp"
