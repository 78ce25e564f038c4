/*
 * Reads what the list needs to know about one PDF and later writes a Bates-numbered version of it.
 * Reading opens the file through the document controller and sorts it into usable, password needed
 * or failed; a password that opens it is kept for later. Numbering does not use that open
 * document: it opens the path afresh with the stored password, adds the numbers and saves. The
 * result goes to a free name in the output folder, or replaces the source, whose original is moved
 * to a backup. Path, password and start number must therefore be set before numbering.
 */
#include "MVBatesItem.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "common/GXPDFCommon.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFBatesNumber.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFTaggedText.h"
#include "localization/MVLocalization.h"
#include "resources/GXPDFFontManager.h"
#include "utils/MVUtils.h"
#include "values/strings/GXPDFStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

MVBatesItem::MVBatesItem() = default;

// Goes through the setter so that the open document is closed, not just released.
MVBatesItem::~MVBatesItem() { setPdfDocument(nullptr); }

// Closes the document it replaces, so other holders of that pointer are left with a closed one.
// Passing the current document again does nothing; without that test it would be closed and then
// kept.
void MVBatesItem::setPdfDocument(const std::shared_ptr<MVDocument> &document)
{
    if (m_pdfDocument == document)
        return;
    if (m_pdfDocument)
        m_pdfDocument->close();
    m_pdfDocument = document;
}

void MVBatesItem::readInfoFromURL(const QUrl &url)
{
    m_thumbImage = MVUtils::allocThumbnailByURLWithSize(url, QSizeF(48, 56));
    m_fullPath = url.toLocalFile();
    // A name given beforehand wins over the one taken from the path.
    if (m_filename.isEmpty())
        m_filename = MVUtils::shortenStringToLength(QFileInfo(m_fullPath).fileName(), 24);
    m_filesize = QFileInfo(m_fullPath).size();
    m_filesizeString = MVUtils::fileSizeToString1024(m_filesize);
    setPdfDocument(MVDocumentController::share()->openPDFFilePassword(url, m_password));
    // No document at all is treated like a failed open.
    const long status = m_pdfDocument ? m_pdfDocument->openStatus() : long(GXPDFDocument::OpenFailed);
    // Zero for a file that did not open, so it uses up no numbers when the start numbers are
    // handed out along the list.
    m_pageCount = status == GXPDFDocument::Opened ? m_pdfDocument->pageCount() : 0;
    if (status == GXPDFDocument::Opened) {
        m_isNormal = true;
        m_isUnencrypted = true;
    } else if (status == GXPDFDocument::OpenNeedPassword) {
        m_isNormal = false;
        m_isUnencrypted = false;
        m_statusImage = QStringLiteral("Tools-converter_tips_info");
        m_statusTooltip =
            getLocalizedString(QStringLiteral("Please remove protected files from the list or  enter the password."));
        m_encryptedImage = QStringLiteral("XButtonLockNormal");
    } else {
        m_isNormal = false;
        m_isUnencrypted = true;
        m_statusImage = QStringLiteral("XFileItemFailNormal");
        m_statusTooltip = getLocalizedString(QStringLiteral("Please remove problem files from the list."));
    }
}

// The earlier document is replaced even when the password is wrong, but the stored password, flags
// and page count change only on success. The password must be stored because numbering opens the
// file again with it.
bool MVBatesItem::decryptWithPassword(const QString &password)
{
    setPdfDocument(MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(m_fullPath), password));
    if (!m_pdfDocument || m_pdfDocument->openStatus() != GXPDFDocument::Opened)
        return false;
    m_isNormal = true;
    m_isUnencrypted = true;
    m_password = password;
    m_pageCount = m_pdfDocument->pageCount();
    return true;
}

// Only looks for a name and creates nothing. The counter goes before the last suffix: if
// report.pdf and report_(1).pdf exist, the answer is report_(2).pdf. A name without a suffix gets
// the counter at its end.
QString MVBatesItem::freeNameInFolder(const QString &folder, const QString &name)
{
    if (!QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QFileInfo info(name);
    const QString ext = info.suffix();
    // Cuts off the suffix and its dot: for report.pdf, 10 - 3 - 1 leaves the 6 characters of
    // "report".
    const QString base = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    for (long n = 1;; ++n) {
        const QString candidate = ext.isEmpty() ? QStringLiteral("%1_(%2)").arg(base).arg(n)
                                                : QStringLiteral("%1_(%2).%3").arg(base).arg(n).arg(ext);
        if (!QFileInfo::exists(folder + QLatin1Char('/') + candidate))
            return candidate;
    }
}

namespace batesitem {

// Builds the text of one Bates number as three parts in reading order: prefix, number, suffix.
// Answers null if the factory or one of the parts cannot be made.
std::shared_ptr<GXPDFTaggedText> batesContainer(const GXPDFBatesNumber &item, long start)
{
    auto shared = GXPDFFactory::shareFactory();
    auto factory = shared ? shared->createTaggedFactory() : nullptr;
    auto container = factory ? factory->createTaggedTextBatesNumberContainer() : nullptr;
    auto prefix = factory ? factory->createTaggedTextString() : nullptr;
    auto number = factory ? factory->createTaggedTextNumber(0) : nullptr;
    auto suffix = factory ? factory->createTaggedTextString() : nullptr;
    if (!container || !prefix || !number || !suffix)
        return nullptr;
    prefix->setString(item.prefix());
    number->setWidth(item.numberOfDigits());
    number->setNumber(start);
    suffix->setString(item.suffix());
    container->setTexts({prefix, number, suffix});
    return container;
}

// Renames, undoing nothing; false when the target is taken or the move fails.
bool moveFile(const QString &from, const QString &to) { return QFile::rename(from, to); }

} // namespace batesitem

// Runs on the worker during a run. The cancel flag is read on entry, before saving, and after the
// temporary file is written, while the source is still untouched. `written` is filled in only when
// the answer is true, so the caller can undo exactly what was reported.
bool MVBatesItem::commitBatesNumber(const std::shared_ptr<GXPDFBatesNumber> &item, const std::atomic<bool> *cancel,
                                    Written *written)
{
    if (!item || (cancel && *cancel))
        return false;
    auto document = GXPDFDocument::newDocument();
    // Read only: a missing file is not created.
    if (!document || document->openPassword(GXPDFStream::pdfObjectMode(m_fullPath, 0), m_password) != 1) {
        if (document)
            document->close();
        return false;
    }
    // Closes the document on each return below; the failed open above has to do it by hand because
    // this object does not exist yet.
    struct Closer {
        std::shared_ptr<GXPDFDocument> d;
        ~Closer() { d->close(); }
    } closer{document};
    // Pages, start number and elements are changed on this copy, so the item shared by all files
    // of the run keeps its settings.
    auto clone = std::static_pointer_cast<GXPDFBatesNumber>(item->clone());
    auto manager = document->batesNumberManager();
    if (!clone || !manager || !manager->initialize(nullptr))
        return false;
    // Every page, from the file as it is now.
    const long count = document->pageCount();
    m_batesPageNumbers.clear();
    // Page indexes count from 0 and are listed from the last to the first: three pages give 2, 1,
    // 0.
    for (long i = count - 1; i >= 0; --i)
        m_batesPageNumbers << i;
    clone->setPages(m_batesPageNumbers);
    clone->setStartNumber(m_batesStartNumber);
    auto fonts = GXPDFFontManager::pdfObject(document.get());
    // Goes through the positions 0 to 8 and skips those the item does not use.
    for (long pos = 0; pos < 9; ++pos) {
        if (!clone->containsPosition(pos))
            continue;
        auto element = clone->taggedElement(pos);
        if (!element)
            continue;
        // Replaces the element's contents with a number that begins at this file's own start.
        element->setContents(batesitem::batesContainer(*clone, m_batesStartNumber));
        if (fonts) {
            // The font is looked up again through this document's font manager, by the name of the
            // element's present font or by the default family if it has none. When nothing is
            // found the element keeps its font.
            const QString name = fonts->fontWithPDFFont(element->font());
            if (auto bound = fonts->fontWithNSFont(name.isEmpty() ? GXPDFFontManager::defaultFont().family() : name))
                element->setFont(bound);
        }
        clone->setTaggedElementPos(element, pos);
    }
    if (!manager->add(clone))
        return false;
    if (cancel && *cancel)
        return false;

    // An empty or vanished output folder, or a path that is not a folder, leads to numbering in
    // place below.
    const QFileInfo folder(m_outputFolder);
    if (!m_outputFolder.isEmpty() && folder.isDir()) {
        const QString target =
            m_outputFolder + QLatin1Char('/') + freeNameInFolder(m_outputFolder, m_filename.isEmpty()
                                                                                      ? QFileInfo(m_fullPath).fileName()
                                                                                      : m_filename);
        if (!document->saveToPathSecurityProgress(target, nullptr, nullptr))
            return false;
        // The empty backup tells the caller that undoing means just removing this file.
        if (written)
            *written = {target, QString()};
        return true;
    }

    // In place: the numbered file is written beside the source first; the
    // source moves to its backup only then, and comes back if the numbered
    // file cannot take its place.
    const QString sourceFolder = QFileInfo(m_fullPath).absolutePath();
    QString temp;
    {
        // Reserves a unique name in the source's own folder, so the later renames stay within one
        // folder; report.pdf gives .report.XXXXXX.pdf with the X's replaced. The inner block
        // closes the handle before the document is saved to that path.
        QTemporaryFile reserve(sourceFolder + QStringLiteral("/.%1.XXXXXX.pdf").arg(QFileInfo(m_fullPath).completeBaseName()));
        // The file must outlive this object, so from here each failing path removes it itself.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        temp = reserve.fileName();
    }
    // Last look at the cancel flag; past this point the swap is carried through.
    if (!document->saveToPathSecurityProgress(temp, nullptr, nullptr) || (cancel && *cancel)) {
        QFile::remove(temp);
        return false;
    }
    const QString backup =
        GXPDFCommon::pathFromFilenameToDirectoryWithTypeFillToken(m_fullPath, sourceFolder, QStringLiteral("pdf"),
                                                                    QStringLiteral("bak"));
    // The source path has to be empty before the numbered file can move there, as the rename does
    // not overwrite.
    if (!batesitem::moveFile(m_fullPath, backup)) {
        QFile::remove(temp);
        return false;
    }
    if (!batesitem::moveFile(temp, m_fullPath)) {
        batesitem::moveFile(backup, m_fullPath);
        QFile::remove(temp);
        return false;
    }
    // Both paths are reported, so a cancelled run can delete the numbered file and move the backup
    // to its old name.
    if (written)
        *written = {m_fullPath, backup};
    return true;
}
