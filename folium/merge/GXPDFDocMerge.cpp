/*
 * Builds one PDF from pages of several open documents by passing them to the engine's merge
 * object. A merge runs from start or startPath through one add per source to finish. With
 * startPath the output goes into a partial file, and a non-empty m_partialPath marks that this
 * file still has to be renamed or removed. The document info setters go through two helpers that
 * make an engine string and call the setter handed to them.
 */
#include "GXPDFDocMerge.h"

#include "files/AtomicFile.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "progress/GXPDFProgress.h"
#include "values/strings/GXPDFStream.h"
#include "values/strings/GXPDFString.h"

#include <QDateTime>
#include <QFile>

#include <vector>

// A null target counts as a failed start, so startPath can pass on whatever stream it got without
// checking it first.
bool GXPDFDocMerge::start(const std::shared_ptr<GXPDFStream> &target)
{
    nsVellum::IPDFDocMerge *merge = docMergeObject();
    return merge && target && merge->Start(target->pdfObject());
}

bool GXPDFDocMerge::addPageNumsBookmarkProgress(const std::shared_ptr<GXPDFDocument> &source,
                                                const QList<long> &pageNums, const QString &bookmark,
                                                const std::shared_ptr<GXPDFProgress> &progress)
{
    nsVellum::IPDFDocMerge *merge = docMergeObject();
    if (!merge || !source)
        return false;
    // The engine takes a scratch stream; the file stays behind.
    const QString scratchPath = GXPDFCommon::tempFilePath(QStringLiteral("pdf"));
    // Without a scratch path or stream the merge still goes ahead: Add then gets a null scratch
    // object.
    const auto scratch = scratchPath.isNull() ? nullptr : GXPDFStream::pdfObjectMode(scratchPath, 2);
    // The engine reads a plain array of 32-bit numbers. Order and repeats are kept: 3, 1, 3
    // arrives as three entries.
    std::vector<int32_t> numbers;
    numbers.reserve(size_t(pageNums.size()));
    for (long n : pageNums)
        numbers.push_back(int32_t(n));
    // The local keeps the wide string alive until Add has returned.
    const auto title = GXPDFString::string(bookmark);
    const bool ok = merge->Add(source->pdfDocumentObject(), numbers.data(), numbers.size(),
                               scratch ? scratch->pdfObject() : nullptr, title ? title->pdfWideString() : nullptr,
                               progress ? progress->pdfObjectAs<nsVellum::IPDFProgress>() : nullptr);
    if (!ok)
        logEngineFailure("add:pageNums:bookmark:progress:");
    return ok;
}

bool GXPDFDocMerge::startPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A merge begun earlier and not finished is given up here; its target file has not been
    // touched.
    if (!m_partialPath.isEmpty())
        QFile::remove(m_partialPath);
    m_partialPath = cocoa::partialPathBeside(path);
    m_targetPath = path;
    if (start(GXPDFStream::pdfObjectMode(m_partialPath, 1)))
        return true;
    // Clearing the path as well keeps a later finish from renaming or removing anything for a
    // merge that did not start.
    QFile::remove(m_partialPath);
    m_partialPath.clear();
    return false;
}

bool GXPDFDocMerge::finish(const std::shared_ptr<GXPDFObject> &)
{
    nsVellum::IPDFDocMerge *merge = docMergeObject();
    // The engine lets go of its target when it finishes, closing the file.
    bool ok = merge && merge->Finish();
    // Empty after a plain start, where the caller's stream is the output and there is nothing to
    // rename. Otherwise the result also depends on the rename.
    if (!m_partialPath.isEmpty()) {
        if (ok)
            ok = cocoa::replaceWithPartial(m_partialPath, m_targetPath);
        else
            QFile::remove(m_partialPath);
        m_partialPath.clear();
    }
    return ok;
}

bool GXPDFDocMerge::setText(bool (nsVellum::IPDFDocMerge::*setter)(nsVellum::IPDFWideString *), const QString &text)
{
    nsVellum::IPDFDocMerge *merge = docMergeObject();
    const auto s = GXPDFString::string(text);
    return merge && s && (merge->*setter)(s->pdfWideString());
}

bool GXPDFDocMerge::setDate(bool (nsVellum::IPDFDocMerge::*setter)(nsVellum::IPDFByteString *), const QVariant &value)
{
    nsVellum::IPDFDocMerge *merge = docMergeObject();
    const auto s = GXPDFString::string(descriptionOf(value));
    return merge && s && (merge->*setter)(s->pdfByteString());
}

QString GXPDFDocMerge::descriptionOf(const QVariant &value)
{
    // Converted to UTC first, since the offset in the text is fixed: 14:30:00 at two hours ahead
    // of UTC becomes 12:30:00 +0000.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    // A value that QVariant cannot turn into text gives an empty string.
    return value.toString();
}

bool GXPDFDocMerge::setTitle(const QString &text) { return setText(&nsVellum::IPDFDocMerge::SetTitle, text); }
bool GXPDFDocMerge::setAuthor(const QString &text) { return setText(&nsVellum::IPDFDocMerge::SetAuthor, text); }
bool GXPDFDocMerge::setSubject(const QString &text) { return setText(&nsVellum::IPDFDocMerge::SetSubject, text); }
bool GXPDFDocMerge::setKeywords(const QString &text) { return setText(&nsVellum::IPDFDocMerge::SetKeywords, text); }
bool GXPDFDocMerge::setCreator(const QString &text) { return setText(&nsVellum::IPDFDocMerge::SetCreator, text); }
bool GXPDFDocMerge::setProducer(const QString &text) { return setText(&nsVellum::IPDFDocMerge::SetProducer, text); }
bool GXPDFDocMerge::setCreationDate(const QVariant &value)
{
    return setDate(&nsVellum::IPDFDocMerge::SetCreationDate, value);
}
bool GXPDFDocMerge::setModifyDate(const QVariant &value)
{
    return setDate(&nsVellum::IPDFDocMerge::SetModifyDate, value);
}
