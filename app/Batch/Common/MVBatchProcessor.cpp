/*
 * Turns an encrypted PDF into a decrypted temporary copy, joins PDF data onto one paper size, and
 * tells files apart by extension. Decrypting returns a handle on every path: to the copy once each
 * step has succeeded, otherwise to the input file. Joining opens one item at a time, asks
 * drawingRect where a page lands on the paper and appends it there to a single output document.
 */
#include "MVBatchProcessor.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include <pdfkit/PDFDocument.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>

MVDecryptedPDFFile::MVDecryptedPDFFile(const QUrl &url, bool ownsCopy)
    : m_url(url)
    , m_ownsCopy(ownsCopy)
{
}

MVDecryptedPDFFile::~MVDecryptedPDFFile()
{
    // The flag protects the user's own file: a handle to the original is made with false, so its
    // end deletes nothing.
    if (m_ownsCopy)
        QFile::remove(m_url.toLocalFile());
}

std::shared_ptr<MVDecryptedPDFFile> MVBatchProcessor::decryptPDFFilePassword(const QUrl &url,
                                                                             const QString &password)
{
    const QString path = url.toLocalFile();
    const auto original = std::make_shared<MVDecryptedPDFFile>(url, false);
    bool error = false;
    // Only a file known to be encrypted goes on; a plain file, or one whose check reported an
    // error, is handed back as it is.
    if (!GXPDFDocument::isEncryptPDFFileError(path, &error) || error)
        return original;
    auto document = GXPDFDocument::newDocument();
    if (!document)
        return original;
    const auto stream = GXPDFStream::pdfObjectMode(path, 0);
    if (!stream
        || document->openPassword(stream, password.isNull() ? QStringLiteral("") : password)
               != GXPDFDocument::Opened) {
        document->close();
        return original;
    }
    // Made owner-only in this user's private folder before anything is written.
    const QString copy = GXPDFCommon::tempFilePath(QStringLiteral("pdf"));
    bool written = false;
    if (!copy.isEmpty()) {
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto security = document->docSecurity();
        if (security && security->removePassword())
            written = document->saveToPathSecurityProgress(copy, security, nullptr);
    }
    document->close();
    // The owner-only permissions are set again once the file is saved, and a copy that can't get
    // them counts as not written.
    if (written)
        written = QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!written) {
        // A partly written copy has no handle to delete it, so it is removed here.
        if (!copy.isEmpty())
            QFile::remove(copy);
        return original;
    }
    return std::make_shared<MVDecryptedPDFFile>(QUrl::fromLocalFile(copy), true);
}

QRectF MVBPPageView::drawingRect(const QSizeF &page, const QRectF &bounds)
{
    const double scale = std::min(bounds.width() / page.width(), bounds.height() / page.height());
    const QSizeF drawn = page * scale;
    QRectF rect(bounds.topLeft(), drawn);
    if (drawn != bounds.size())
        rect.moveTop((bounds.height() - drawn.height()) * 0.5 + bounds.y());
    // Rounded outward to whole points.
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    return QRectF(left, top, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - top);
}

QByteArray MVBatchProcessor::combinePDFPaperSize(const QList<QByteArray> &datas, const QSizeF &paperSize)
{
    if (datas.isEmpty())
        return {};
    auto output = pdfkit::PDFDocument::create();
    if (!output)
        return {};
    // One side of zero or less is enough to keep the pages' own sizes.
    const bool keepSizes = !(paperSize.width() > 0 && paperSize.height() > 0);
    for (const QByteArray &data : datas) {
        auto source = pdfkit::PDFDocument::openData(data);
        // Data that doesn't open is left out and the rest is still joined.
        if (!source)
            continue;
        if (keepSizes) {
            output->appendPagesOf(*source);
            continue;
        }
        for (int i = 0; i < source->pageCount(); ++i) {
            const pdfkit::PDFPage page = source->pageAtIndex(i);
            const QSizeF size = page.boundsSize();
            // A page without a usable size can't be scaled, so a blank sheet takes its place and
            // the page count stays the same.
            if (!(size.width() > 0 && size.height() > 0)) {
                output->appendBlankPage(paperSize);
                continue;
            }
            // The view is not flipped: its y goes up from the paper's lower left.
            const QRectF rect = MVBPPageView::drawingRect(size, QRectF(QPointF(0, 0), paperSize));
            // Taken again from the rounded rectangle: for 500 x 188 and a 200 x 75 page, min(2.5,
            // 2.507) keeps 2.5.
            const double scale = std::min(rect.width() / size.width(), rect.height() / size.height());
            output->appendPlacedPage(page, paperSize, scale, rect.topLeft());
        }
    }
    return output->dataRepresentation();
}

bool MVBatchProcessor::isPDFExtensionWithURL(const QUrl &url)
{
    // Only the text after the last dot counts, in upper or lower case; the file isn't opened.
    return QFileInfo(url.path()).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

bool MVBatchProcessor::isImageExtensionWithURL(const QUrl &url)
{
    static const char *const extensions[] = {"jpg", "jpeg", "png", "bmp", "tiff", "tif", "gif"};
    const QString suffix = QFileInfo(url.path()).suffix();
    for (const char *extension : extensions)
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
