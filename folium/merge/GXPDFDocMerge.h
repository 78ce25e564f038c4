#pragma once
// Copies chosen pages of several documents into one new file with an
// outline item per source, through the engine's document merge.

#include "core/GXPDFObject.h"

#include <vellum/DocMerge.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class GXPDFDocument;
class GXPDFProgress;
class GXPDFStream;

class GXPDFDocMerge : public GXPDFObject {
public:
    explicit GXPDFDocMerge(nsVellum::IPDFDocMerge *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFDocMerge *docMergeObject() const { return pdfObjectAs<nsVellum::IPDFDocMerge>(); }

    bool start(const std::shared_ptr<GXPDFStream> &target);
    // Starts a merge into the file at `path`: written beside it and renamed
    // over it by finish only when whole.
    bool startPath(const QString &path);
    // Page numbers count from 1; a null bookmark passes no title.
    bool addPageNumsBookmarkProgress(const std::shared_ptr<GXPDFDocument> &source, const QList<long> &pageNums,
                                     const QString &bookmark, const std::shared_ptr<GXPDFProgress> &progress);
    bool finish(const std::shared_ptr<GXPDFObject> &unused = nullptr);

    bool setTitle(const QString &text);
    bool setAuthor(const QString &text);
    bool setSubject(const QString &text);
    bool setKeywords(const QString &text);
    bool setCreator(const QString &text);
    bool setProducer(const QString &text);
    // The value's description text: a date as "yyyy-MM-dd HH:mm:ss +0000".
    bool setCreationDate(const QVariant &value);
    bool setModifyDate(const QVariant &value);

    static QString descriptionOf(const QVariant &value);

private:
    bool setText(bool (nsVellum::IPDFDocMerge::*setter)(nsVellum::IPDFWideString *), const QString &text);
    bool setDate(bool (nsVellum::IPDFDocMerge::*setter)(nsVellum::IPDFByteString *), const QVariant &value);

    QString m_partialPath;
    QString m_targetPath;
};
