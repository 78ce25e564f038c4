#pragma once
// One input file of the converter: what opening it found out, and what the
// user chose for its output.

#include "collections/IndexSet.h"

#include <QString>

#include <memory>

class DVConvertObject;
namespace transmute {
class ConvertRun;
}

class DVFileItem {
public:
    // Opens path on the calling thread (any thread) and reads its facts. New
    // items take the output format and image format from DVConfig::share()
    // and choose every page.
    static std::shared_ptr<DVFileItem> fileItemWithFile(const QString &path);

    const QString &srcFilePath() const { return m_srcFilePath; }
    QString outputExtensionName() const;
    long pageCount() const { return m_pageCount; }
    qint64 fileSize() const { return m_fileSize; }
    bool isDamaged() const { return m_isDamaged; }
    bool isEncrypted() const { return m_isEncrypted; }
    const QString &password() const { return m_password; }
    bool isOCRDocument() const { return m_isOCRDocument; }

    // Format 9: the folder of the images; 6: Index.html inside its folder.
    // Empty: beside the source, named after it.
    const QString &destFilePath() const { return m_destFilePath; }
    void setDestFilePath(const QString &path) { m_destFilePath = path; }
    int outFormat() const { return m_outFormat; }
    void setOutFormat(int format) { m_outFormat = format; }
    int imageFormat() const { return m_imageFormat; }
    void setImageFormat(int format) { m_imageFormat = format; }
    // 1-based pages to convert.
    const cocoa::IndexSet &pageIndexes() const { return m_pageIndexes; }
    void setPageIndexes(const cocoa::IndexSet &pages) { m_pageIndexes = pages; }
    bool needOCR() const { return m_needOCR; }
    void setNeedOCR(bool need) { m_needOCR = need; }
    // 1 once converted, else 0.
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    // Why the last run skipped the file; empty when it did not.
    const QString &skipReason() const { return m_skipReason; }

    // YES when the password opens the file (it is kept in password()).
    bool tryPassword(const QString &password);

private:
    friend class DVConvertObject;
    friend class transmute::ConvertRun;
    DVFileItem() = default;

    QString m_srcFilePath;
    long m_pageCount = 0;
    qint64 m_fileSize = 0;
    bool m_isDamaged = false;
    bool m_isEncrypted = false;
    bool m_isOCRDocument = false;
    QString m_password;
    QString m_destFilePath;
    int m_outFormat = 0;
    int m_imageFormat = 0;
    cocoa::IndexSet m_pageIndexes;
    bool m_needOCR = false;
    int m_status = 0;
    QString m_skipReason;
};
