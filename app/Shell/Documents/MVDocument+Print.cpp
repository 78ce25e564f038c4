/*
 * Prints through one QPrinter that is made on first use and then reused. printDocument builds an
 * operation over that printer, which also posts the menu notification, and runs it before the
 * temporary operation is destroyed.
 */
#include "MVDocument.h"

#include "Shell/Printing/MVPrintOperation.h"
#include "notifications/NotificationCenter.h"

#include <QPrinter>
#include <QFileInfo>
#include <QVariantMap>

QPrinter *MVDocument::printInfo()
{
    if (!m_printInfo) {
        m_printInfo = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printInfo->setFullPage(true);
        // Only the last suffix is dropped: report.v2.pdf gives the job name report.v2.
        m_printInfo->setDocName(QFileInfo(filePath()).completeBaseName());
    }
    return m_printInfo.get();
}

std::unique_ptr<MVPrintOperation> MVDocument::printOperationWithSettings(QWidget *parent)
{
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("MVNotifyClickMenuItem"), nullptr, QVariantMap{{QStringLiteral("kMenuItemType"), QStringLiteral("Print")}});
    return std::make_unique<MVPrintOperation>(this, printInfo(), parent);
}

bool MVDocument::printDocument(QWidget *parent)
{
    return printOperationWithSettings(parent)->runOperation();
}
