// The second branch of the opening road: a file of another kind (an image,
// a text, rich text or web file) is turned into PDF on a background thread,
// written beside the user's other created documents and opened.

#include "MVDocumentViewController.h"

#include "Batch/Creator/RPDFCreator.h"
#include "common/GXPDFCommon.h"
#include "display/MVDisplayResolution.h"
#include "log/GXPDFHeapLog.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QSaveFile>

#include <thread>

const QStringList &MVDocumentViewController::imageExtensions()
{
    static const QStringList extensions = {QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                           QStringLiteral("gif")};
    return extensions;
}

QString MVDocumentViewController::fileDirectoryPathForDocuments()
{
    const MVProduct *product = MVProduct::defaultProduct();
    const QString name = QStringLiteral("%1 %2").arg(product->productCompany(), product->productName());
    // Made when a created document is written into it.
    return QDir(QDir::homePath()).filePath(QStringLiteral("Documents/") + name);
}

QString MVDocumentViewController::targetPathForSourceInFolder(const QString &source, const QString &folder)
{
    const QString base = QFileInfo(source).completeBaseName();
    QString target = QStringLiteral("%1/%2.pdf").arg(folder, base);
    for (long n = 1; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1/%2(%3).pdf").arg(folder, base).arg(n);
    return target;
}

QStringList MVDocumentViewController::imageEntityFiles(const QUrl &url)
{
    // One file per frame (a TIFF's pages, a GIF's frames), each holding that
    // frame alone, for one page each.
    QStringList files;
    QImageReader reader(url.toLocalFile());
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        const QString file = GXPDFCommon::tempFilePath(QStringLiteral("tiff"));
        if (file.isEmpty() || !QImageWriter(file, "tiff").write(frame)) {
            QFile::remove(file);
            break;
        }
        files << file;
    }
    return files;
}

QByteArray MVDocumentViewController::createdDocumentData(const QUrl &url)
{
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    // Only an image of several frames is split: a single one is read as it
    // is, so that a JPEG keeps its own bytes.
    const bool split = imageExtensions().contains(extension) && QImageReader(url.toLocalFile()).imageCount() > 1;
    QStringList entities;
    if (split)
        entities = imageEntityFiles(url);
    else
        entities << url.toLocalFile();
    QList<std::shared_ptr<RPDFFileItemEntity>> list;
    for (const QString &file : entities)
        list << std::make_shared<RPDFFileItemEntity>(QUrl::fromLocalFile(file), 0);
    RPDFCreator creator;
    creator.setPaperSize(QSizeF(595.35, 841.95));
    const QByteArray data = creator.dataWithFileEntities(list);
    if (split)
        for (const QString &file : entities)
            QFile::remove(file);
    return data;
}

void MVDocumentViewController::createDocument()
{
    auto document = m_document.lock();
    if (!document)
        return;
    // The thread gets its own copy of the URL and touches nothing else of
    // the document: the new URL comes back with the result.
    const QUrl source = document->fileURL();
    const QString folder = fileDirectoryPathForDocuments();
    QPointer<MVDocumentViewController> self(this);
    // The display's resolution is measured once, here on the main thread.
    (void)GetDeviceDPI();
    std::thread([source, folder, self] {
        const QByteArray data = createdDocumentData(source);
        QUrl created;
        if (!data.isEmpty() && QDir().mkpath(folder)) {
            QSaveFile file(targetPathForSourceInFolder(source.toLocalFile(), folder));
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
                created = QUrl::fromLocalFile(file.fileName());
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, created] {
                if (self)
                    self->createDocumentFinish(!created.isEmpty(), created);
            },
            Qt::QueuedConnection);
    }).detach();
    GXPDFHeapLog::info(0, QStringLiteral("Create Document"), document->filePath());
}

void MVDocumentViewController::createDocumentFinish(bool created, const QUrl &url)
{
    auto document = m_document.lock();
    if (!document)
        return;
    if (created) {
        document->setFileURL(url);
        showDocument(doingOpenDocument());
        if (m_delegate)
            m_delegate->viewControllerCreateDocumentFinish(this, document.get());
        return;
    }
    MVMessageBox::showMessageBoxOkMessage(
        MVProduct::defaultProduct()->fullProductName(),
        getLocalizedString(
            QStringLiteral("The document \"%@\" could not be opened. It may be damaged or be a invalid PDF file."))
            .replace(QStringLiteral("%@"), document->filePath()));
    showDocument(1);
    // The tab goes last: closing it ends this controller.
    if (auto *window = dynamic_cast<MVDocumentWindowController *>(m_delegate))
        window->closeDocumentViewWithDocument(document.get());
}
