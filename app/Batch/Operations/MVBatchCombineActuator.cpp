/*
 * Supplies the button title and the accepted input types of the combine operation, and a factory
 * that gives each caller its own shared instance.
 */
#include "MVBatchCombineActuator.h"

#include "localization/MVLocalization.h"

std::shared_ptr<MVBatchCombineActuator> MVBatchCombineActuator::batchActuator()
{
    return std::make_shared<MVBatchCombineActuator>();
}

QString MVBatchCombineActuator::controllerButtonTitle() const { return getLocalizedString(QStringLiteral("Combine")); }

// The extensions are lower case and carry no dot, so names have to be compared in that form.
QStringList MVBatchCombineActuator::supportedFileTypes() const
{
    return {QStringLiteral("pdf"),  QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("webarchive"),
            QStringLiteral("rtf"),  QStringLiteral("rtfd"), QStringLiteral("txt"),  QStringLiteral("jpeg"),
            QStringLiteral("jpg"),  QStringLiteral("png"),  QStringLiteral("bmp"),  QStringLiteral("gif"),
            QStringLiteral("tiff"), QStringLiteral("tif")};
}
