/*
 * Classifies an input file by the extension in its name and, for a PDF, opens it with the stored
 * password and hands back its bytes. The constructor reads the disk once to turn the size into a
 * string, while the extension tests look at the URL's path and not at the contents. getPDFData
 * opens the document anew at every call and passes lock, password and printing permission before
 * it asks for the data.
 */
#include "RPDFFileItemEntity.h"

#include "RPDFCreatorCodes.h"
#include "utils/MVUtils.h"

#include <pdfkit/PDFDocument.h>

#include <QDirIterator>
#include <QFileInfo>

namespace {

bool hasExtension(const QUrl &url, std::initializer_list<const char *> extensions)
{
    const QString suffix = QFileInfo(url.path()).suffix();
    for (const char *extension : extensions)
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A folder, such as an .rtfd package, counts as the sum of the files in it, hidden ones and
// subfolders included; a path that does not exist gives 0.
qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return info.size();
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += it.nextFileInfo().size();
    return total;
}

} // namespace

RPDFFileItemEntity::RPDFFileItemEntity(const QUrl &url, unsigned long dstExtension)
    : m_url(url)
    , m_fileName(QFileInfo(url.toLocalFile()).fileName())
    , m_fileSizeString(MVUtils::fileSizeToString(uint64_t(sizeOf(url.toLocalFile()))))
    , m_password(QStringLiteral(""))
    , m_dstExtension(dstExtension)
{
}

bool RPDFFileItemEntity::isPDFExtensionWithURL(const QUrl &url) { return hasExtension(url, {"pdf"}); }

bool RPDFFileItemEntity::isHtmlExtensionWithURL(const QUrl &url)
{
    return hasExtension(url, {"html", "htm", "webarchive"});
}

bool RPDFFileItemEntity::isRtfExtensionWithURL(const QUrl &url) { return hasExtension(url, {"rtf", "rtfd"}); }

bool RPDFFileItemEntity::isTxtExtensionWithURL(const QUrl &url) { return hasExtension(url, {"txt"}); }

bool RPDFFileItemEntity::isImageExtensionWithURL(const QUrl &url)
{
    return hasExtension(url, {"jpg", "jpeg", "png", "bmp", "tiff", "tif", "gif"});
}

// *errorCode is written on failure only, so the caller passes a valid pointer and sets a start
// value first.
QByteArray RPDFFileItemEntity::getPDFData(unsigned long *errorCode) const
{
    auto document = pdfkit::PDFDocument::openFile(m_url.toLocalFile());
    if (!document) {
        // Nothing can be made of it: no page, and the caller hears why.
        *errorCode = RPDFCreatorErrorNoPages;
        return {};
    }
    if (document->isLocked()) {
        if (m_password.isEmpty()) {
            *errorCode = RPDFCreatorErrorPasswordEmpty;
            return {};
        }
        if (!document->unlockWithPassword(m_password)) {
            *errorCode = RPDFCreatorErrorPasswordWrong;
            return {};
        }
    }
    if (!document->allowsPrinting()) {
        *errorCode = RPDFCreatorErrorNoPages;
        return {};
    }
    const QByteArray data = document->dataRepresentation();
    // An opened document that yields no bytes also counts as a failure, so an empty result comes
    // with a code.
    if (data.isEmpty())
        *errorCode = RPDFCreatorErrorNoPages;
    return data;
}
