#pragma once
// One input file of PDF creation: what it is and, for a PDF, the password
// that opens it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

class RPDFFileItemEntity
{
public:
    RPDFFileItemEntity(const QUrl &url, unsigned long dstExtension);

    QUrl previewItemURL() const { return m_url; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    QString fileSizeString() const { return m_fileSizeString; }
    void setFileSizeString(const QString &text) { m_fileSizeString = text; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    unsigned long dstExtension() const { return m_dstExtension; }
    void setDstExtension(unsigned long value) { m_dstExtension = value; }
    long pageCount() const { return m_pageCount; }
    QImage imgSrcFile() const { return m_image; }
    void setImgSrcFile(const QImage &image) { m_image = image; }

    static bool isPDFExtensionWithURL(const QUrl &url);
    static bool isHtmlExtensionWithURL(const QUrl &url);
    static bool isRtfExtensionWithURL(const QUrl &url);
    static bool isTxtExtensionWithURL(const QUrl &url);
    static bool isImageExtensionWithURL(const QUrl &url);

    // The PDF input's data. Null when it cannot be opened (code 4), when a
    // password is needed and none is given (2), when the given one does not
    // unlock it (3) or when it forbids printing (4).
    QByteArray getPDFData(unsigned long *errorCode) const;

private:
    QUrl m_url;
    QString m_fileName;
    QString m_fileSizeString;
    QString m_password;
    unsigned long m_dstExtension = 0;
    long m_pageCount = 0;
    QImage m_image;
};
