#pragma once
// One file of a multi-file Bates run: what was read of it (pages, size,
// thumbnail, whether it opened) and the numbering of it into its output
// folder, or in place with a backup when there is no such folder.

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class GXPDFBatesNumber;
class MVDocument;

class MVBatesItem {
public:
    MVBatesItem();
    ~MVBatesItem();
    MVBatesItem(const MVBatesItem &) = delete;
    MVBatesItem &operator=(const MVBatesItem &) = delete;

    QString fullPath() const { return m_fullPath; }
    void setFullPath(const QString &path) { m_fullPath = path; }
    QString filename() const { return m_filename; }
    void setFilename(const QString &name) { m_filename = name; }
    // Kept in memory only, never logged.
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QString &folder) { m_outputFolder = folder; }
    std::shared_ptr<MVDocument> pdfDocument() const { return m_pdfDocument; }
    std::shared_ptr<MVDocument> bnPdfDocument() const { return m_pdfDocument; }
    void setPdfDocument(const std::shared_ptr<MVDocument> &document);
    long pageCount() const { return m_pageCount; }
    void setPageCount(long count) { m_pageCount = count; }
    long batesStartNumber() const { return m_batesStartNumber; }
    void setBatesStartNumber(long number) { m_batesStartNumber = number; }
    QList<long> batesPageNumbers() const { return m_batesPageNumbers; }
    QImage thumbImage() const { return m_thumbImage; }
    qint64 filesize() const { return m_filesize; }
    QString filesizeString() const { return m_filesizeString; }
    QString statusImage() const { return m_statusImage; }
    QString statusTooltip() const { return m_statusTooltip; }
    QString encryptedImage() const { return m_encryptedImage; }
    bool isNormal() const { return m_isNormal; }
    bool isUnencrypted() const { return m_isUnencrypted; }
    long index() const { return m_index; }
    void setIndex(long index) { m_index = index; }

    bool operator==(const MVBatesItem &other) const { return m_fullPath == other.m_fullPath; }

    void readInfoFromURL(const QUrl &url);
    bool decryptWithPassword(const QString &password);

    // What numbering wrote: the numbered file, and for a file numbered in
    // place the backup of the original.
    struct Written {
        QString path;
        QString backup;
    };
    // Numbers the file with a copy of `item` and writes it. Nothing is
    // written once `cancel` is set; answers whether the file was written.
    bool commitBatesNumber(const std::shared_ptr<GXPDFBatesNumber> &item, const std::atomic<bool> *cancel = nullptr,
                           Written *written = nullptr);
    // The first of name, name_(1), name_(2) ... that is free in the folder.
    static QString freeNameInFolder(const QString &folder, const QString &name);

private:
    QString m_fullPath;
    QString m_filename;
    QString m_password = QStringLiteral("");
    QString m_outputFolder;
    std::shared_ptr<MVDocument> m_pdfDocument;
    long m_pageCount = 0;
    long m_batesStartNumber = 1;
    QList<long> m_batesPageNumbers;
    QImage m_thumbImage;
    qint64 m_filesize = 0;
    QString m_filesizeString = QStringLiteral("0B");
    QString m_statusImage;
    QString m_statusTooltip;
    QString m_encryptedImage;
    bool m_isNormal = true;
    bool m_isUnencrypted = true;
    long m_index = 0;
};
