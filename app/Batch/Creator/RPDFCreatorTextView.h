#pragma once
// A text input (RTF, RTFD, plain text) flowed through pages of the paper
// size and written as PDF, text kept as text. The only inset is 5 points of
// padding at each side of a line.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QUrl>

#include <optional>

class QTextDocument;
class RPDFCreatorStopSource;

class RPDFCreatorTextView
{
public:
    RPDFCreatorTextView(const QRectF &frame, const QUrl &url, const RPDFCreatorStopSource *delegate);

    // The pages as PDF data: one blob of every page, or none when the file
    // cannot be read or is not text.
    QList<QByteArray> dataRepresentations() const { return m_pdfDatas; }
    bool needStopCreator() const;

    // Plain text: a byte-order mark names the encoding, else UTF-8, else
    // Latin-1. No value for data holding NUL bytes outside a UTF-16/32 text.
    static std::optional<QString> decodePlainText(const QByteArray &bytes);
    // Lays the document out on pages of `paper` and writes them; empty when a
    // stop was asked for.
    QByteArray pagesOfDocument(QTextDocument &document) const;

private:
    bool loadInto(QTextDocument &document) const;

    QRectF m_frame;
    QUrl m_url;
    const RPDFCreatorStopSource *m_delegate;
    QList<QByteArray> m_pdfDatas;
};
