/*
 * Converts a list of files to PDF data and merges the results into one PDF, off the main thread.
 * dataWithFileEntities clears the stop flag, has each file converted according to its kind, then
 * opens the results and lets RPDFCreatorView lay them out. The stop flag is looked at between
 * files and again at the end, and a stopped run returns empty data. Files that fail are reported
 * to the delegate and left out, while the others go on.
 */
#include "RPDFCreator.h"

#include "RPDFCreatorCodes.h"
#include "RPDFCreatorHtml.h"
#include "RPDFCreatorImageView.h"
#include "RPDFCreatorTextView.h"
#include "RPDFCreatorView.h"
#include "display/MVDisplayResolution.h"

#include <pdfkit/PDFDocument.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

RPDFCreatorThreadException::RPDFCreatorThreadException()
    : std::logic_error("禁止在主线程调用，请重新申请线程调用")
{
}

const char *RPDFCreatorThreadException::exceptionName() { return "线程异常"; }

RPDFCreator::RPDFCreator()
{
    // Read where the display is known (creators are made on the main thread).
    const double dpi = GetDeviceDPI();
    // Falls back to 72 when no positive resolution is reported.
    m_deviceDPI = dpi > 0 ? dpi : 72;
}

QByteArray RPDFCreator::dataWithFileEntity(const std::shared_ptr<RPDFFileItemEntity> &entity)
{
    if (!entity)
        return {};
    // Goes through the list version, so the thread rule and the stop handling hold here too.
    return dataWithFileEntities({entity});
}

QByteArray RPDFCreator::dataWithFileEntities(const QList<std::shared_ptr<RPDFFileItemEntity>> &entities)
{
    if (entities.isEmpty())
        return {};
    // An empty list has already returned, so only real work throws here. Without an application
    // object there is no main thread to compare with, and the check is passed over.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        throw RPDFCreatorThreadException();
    // Every run starts with the flag cleared, so a stop asked for before this call has no effect
    // on it.
    setStopCreator(false);
    const QList<QByteArray> datas = preProcessFileEntities(entities);
    const QByteArray merged = mergeFileWithPDFDatas(datas);
    // A stop that arrives during the merge still discards the finished result.
    return needStopCreator() ? QByteArray() : merged;
}

QRectF RPDFCreator::displayRect(const QSizeF &) const { return QRectF(QPointF(0, 0), drawingPaper()); }

void RPDFCreator::dataRepresentationProgressValue(double value)
{
    if (m_delegate)
        m_delegate->mergeFileWithProgressValue(value);
}

// Both sides must be above zero to count as a paper size; 595 x 0 keeps the page sizes.
bool RPDFCreator::keepsPageSizes() const { return !(m_paperSize.width() > 0 && m_paperSize.height() > 0); }

// Text, pictures and HTML need some page to be drawn on, so A4 stands in when no paper is set.
QSizeF RPDFCreator::drawingPaper() const { return keepsPageSizes() ? a4Size() : m_paperSize; }

QList<QByteArray> RPDFCreator::preProcessFileEntities(const QList<std::shared_ptr<RPDFFileItemEntity>> &entities)
{
    QList<QByteArray> datas;
    for (qsizetype i = 0; i < entities.size(); ++i) {
        if (needStopCreator())
            break;
        const auto &entity = entities.at(i);
        const unsigned long index = static_cast<unsigned long>(i);
        // A missing file is reported as finished, with its error code, and adds no data. The index
        // is the place in the input list, not in the returned one.
        if (!entity || !QFileInfo::exists(entity->previewItemURL().toLocalFile())) {
            if (m_delegate)
                m_delegate->preProcessFileAtIndexProgressValueErrorCode(index, 1.0, RPDFCreatorErrorFileMissing);
            continue;
        }
        if (m_delegate)
            m_delegate->preProcessFileAtIndexProgressValueErrorCode(index, 0.0, RPDFCreatorErrorNone);
        unsigned long code = RPDFCreatorErrorNone;
        datas << datasWithFileEntityErrorCode(*entity, &code);
        // After a stop the closing report is dropped, so a file cut short isn't shown as done.
        if (!needStopCreator() && m_delegate)
            m_delegate->preProcessFileAtIndexProgressValueErrorCode(index, 1.0, code);
    }
    return datas;
}

QList<QByteArray> RPDFCreator::datasWithFileEntityErrorCode(const RPDFFileItemEntity &entity, unsigned long *code)
{
    *code = RPDFCreatorErrorNone;
    const QUrl url = entity.previewItemURL();
    const QString path = url.toLocalFile();
    const QRectF frame = displayRect();
    // The order of the tests matters: PDF goes by extension, pictures by whether they load,
    // whatever their extension, then HTML, and whatever remains is drawn as text.
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        const QByteArray data = entity.getPDFData(code);
        return data.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{data};
    }
    QList<QByteArray> datas;
    if (RPDFFileItemEntity::isImageExtensionWithURL(url) && !RPDFCreatorImageView::loadsAsImage(path)) {
        // A damaged picture is not read as text.
    } else if (RPDFCreatorImageView::loadsAsImage(path)) {
        datas = RPDFCreatorImageView(frame, path, m_deviceDPI, this).dataRepresentations();
    } else if (RPDFFileItemEntity::isHtmlExtensionWithURL(url)) {
        datas = RPDFCreatorHtml(frame, url, this).dataRepresentations();
    } else {
        datas = RPDFCreatorTextView(frame, url, this).dataRepresentations();
    }
    // Also covers a damaged picture, which leaves the list empty.
    if (datas.isEmpty())
        *code = RPDFCreatorErrorNoPages;
    return datas;
}

QByteArray RPDFCreator::mergeFileWithPDFDatas(const QList<QByteArray> &datas)
{
    if (datas.isEmpty())
        return {};
    std::vector<std::unique_ptr<pdfkit::PDFDocument>> sources;
    for (const QByteArray &data : datas) {
        if (needStopCreator())
            return {};
        // Data that can't be opened or has no pages is skipped.
        if (auto document = pdfkit::PDFDocument::openData(data); document && document->pageCount() > 0)
            sources.push_back(std::move(document));
    }
    if (sources.empty())
        return {};
    // QSizeF() is -1 x -1, so it has no positive side and can't pass for a paper size.
    RPDFCreatorView view(keepsPageSizes() ? QSizeF() : m_paperSize, this);
    return view.dataRepresentation(sources);
}
