#pragma once
// The batch window's PDF helpers: a decrypted private copy of an encrypted
// PDF, the joining of PDF data onto one paper size, and tests of a file's
// kind by its extension.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>

// A decrypted copy, or the file itself. The copy (owner-only, in the private
// temporary folder) is deleted when the last handle goes.
class MVDecryptedPDFFile
{
public:
    explicit MVDecryptedPDFFile(const QUrl &url, bool ownsCopy);
    ~MVDecryptedPDFFile();
    MVDecryptedPDFFile(const MVDecryptedPDFFile &) = delete;
    MVDecryptedPDFFile &operator=(const MVDecryptedPDFFile &) = delete;

    QUrl url() const { return m_url; }
    bool isCopy() const { return m_ownsCopy; }

private:
    QUrl m_url;
    bool m_ownsCopy;
};

class MVBatchProcessor
{
public:
    static std::shared_ptr<MVDecryptedPDFFile> decryptPDFFilePassword(const QUrl &url, const QString &password);
    // Every page of every data item, in order, on `paperSize`; a zero size
    // keeps each page's own size. Null for an empty list.
    static QByteArray combinePDFPaperSize(const QList<QByteArray> &datas, const QSizeF &paperSize);
    static bool isPDFExtensionWithURL(const QUrl &url);
    static bool isImageExtensionWithURL(const QUrl &url);
};

// Where a page goes on the paper when joined: scaled by the smaller ratio,
// at the left edge, centred vertically, rounded outward to whole points.
class MVBPPageView
{
public:
    static QRectF drawingRect(const QSizeF &page, const QRectF &bounds);
};
