#pragma once
// Reads RTF into a text document: fonts, sizes, bold, italic, underline,
// colours, alignment, paragraphs, page breaks, Unicode and code-page
// characters, and PNG or JPEG pictures (inline or, for RTFD, files of the
// package folder).

#include <QByteArray>
#include <QString>

class QTextDocument;

class RPDFRtfReader
{
public:
    // `folder`: where attachments named by the text are found.
    explicit RPDFRtfReader(const QString &folder);
    // False for data that is not RTF.
    bool read(const QByteArray &rtf, QTextDocument &document);

private:
    QString m_folder;
};
