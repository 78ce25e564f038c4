/*
 * Turns an RTF bundle, an RTF file or plain text into one PDF blob with selectable page content.
 * The constructor runs it all: the file is read into a text document by the reader its kind calls
 * for, the document is laid out at the paper size, and each page is painted through a PDF writer.
 * An unreadable file, data that is not text, or a stop request leaves the result list empty.
 */
#include "RPDFCreatorTextView.h"

#include "RPDFCreator.h"
#include "RPDFRtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextFrame>

RPDFCreatorTextView::RPDFCreatorTextView(const QRectF &frame, const QUrl &url, const RPDFCreatorStopSource *delegate)
    : m_frame(frame)
    , m_url(url)
    , m_delegate(delegate)
{
    QTextDocument document;
    if (!loadInto(document))
        return;
    const QByteArray data = pagesOfDocument(document);
    if (!data.isEmpty())
        m_pdfDatas << data;
}

bool RPDFCreatorTextView::needStopCreator() const { return m_delegate && m_delegate->needStopCreator(); }

std::optional<QString> RPDFCreatorTextView::decodePlainText(const QByteArray &bytes)
{
    // A mark whose encoding does not fit the rest of the data is not trusted, and the checks below
    // decide instead.
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    // Tested only after the mark, since marked UTF-16 text is full of zero bytes: "A" is stored as
    // 41 00 in little-endian order.
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless: a sequence cut off at the end is an error, not a pending state.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Has to come last because Latin-1 accepts every byte. A lone E9 byte before a space is
    // invalid UTF-8 and becomes "é" here.
    return QString::fromLatin1(bytes);
}

bool RPDFCreatorTextView::loadInto(QTextDocument &document) const
{
    const QString path = m_url.toLocalFile();
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // Checked before the path is opened as a file, because a bundle is a folder. A folder holding
    // TXT.rtf counts as one whatever its suffix.
    if (suffix == QLatin1String("rtfd") || (info.isDir() && QFileInfo::exists(path + QStringLiteral("/TXT.rtf")))) {
        QFile file(path + QStringLiteral("/TXT.rtf"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The reader gets the bundle's own path here, but the containing folder for a single RTF
        // file below.
        return RPDFRtfReader(path).read(file.readAll(), document);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The signature catches RTF saved under another suffix, which would otherwise print its
    // control words as text.
    if (suffix == QLatin1String("rtf") || bytes.startsWith("{\\rtf"))
        return RPDFRtfReader(info.absolutePath()).read(bytes, document);
    const std::optional<QString> text = decodePlainText(bytes);
    if (!text)
        return false;
    document.setPlainText(*text);
    return true;
}

QByteArray RPDFCreatorTextView::pagesOfDocument(QTextDocument &document) const
{
    const QSizeF paper = m_frame.size();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Resolution and page layout are set before the painter starts, as starting it opens the
        // first page with the values then in force.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setCreator(QStringLiteral("Quireworks"));
        // Laid out in the writer's units: one unit is one point.
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(paper);
        QTextFrameFormat root = document.rootFrame()->frameFormat();
        // setMargin sets all four sides, so it has to precede the left and right values. A4 paper
        // 595.35 wide leaves lines of 585.35.
        root.setMargin(0);
        root.setLeftMargin(5);
        root.setRightMargin(5);
        root.setPadding(0);
        document.rootFrame()->setFrameFormat(root);
        // At least one page is written, so an empty text gives one blank sheet.
        const int pages = std::max(1, document.pageCount());
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (needStopCreator()) {
                painter.end();
                return {};
            }
            if (i > 0)
                writer.newPage();
            // Restoring afterwards undoes both the shift and the clip that drawContents sets, so
            // each page starts from the same origin.
            painter.save();
            painter.translate(0, -i * paper.height());
            // The document is one tall strip. With paper 800 high, the page at index 2 is shifted
            // up by 1600 and shows the strip from 1600 to 2400.
            document.drawContents(&painter, QRectF(0, i * paper.height(), paper.width(), paper.height()));
            painter.restore();
        }
        // Ending the painter writes the closing parts of the PDF into the buffer; the data is
        // complete only after this.
        painter.end();
    }
    return data;
}
