// New documents: a blank A4 page, the clipboard's content, a screen capture
// or a web page. Every source but the blank page becomes a temporary file
// (PNG, text or HTML) in this user's private temporary folder, opened like
// any file.

#include "MVDocumentController.h"

#include "panels/FilePanel.h"
#include "Batch/Operations/MVBatchCombineActuator.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocInformation.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "MVDocument.h"
#include "MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "MVPasteboardReader.h"
#include "Shell/MVProduct.h"
#include "MVScreenReader.h"
#include "utils/MVUtils.h"
#include "MVWebPageDownloader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace {

// QSaveFile writes to a scratch file and puts it in place only on commit(). A failed open, a short
// write or a failed commit stops the chain, and the destructor then discards the scratch file, so
// path never receives half of the data.
bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Links the pieces of a pasted text may be.
bool looksLikeLink(const QString &piece)
{
    return piece.startsWith(QLatin1String("http://")) || piece.startsWith(QLatin1String("https://"))
           || piece.startsWith(QLatin1String("ftp://"));
}

QString escaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

// Counts up from 1 until no such file exists: with Plan.pdf and Plan(1).pdf in the folder, Plan
// gives Plan(2). The answer carries no extension, so the caller has to append .pdf again.
QString MVDocumentController::panelUserEnteredFilenameConfirmed(const QString &folder, const QString &name)
{
    QString path = folder + u'/' + name + QStringLiteral(".pdf");
    for (long n = 1; QFileInfo::exists(path); ++n)
        path = folder + u'/' + name + u'(' + QString::number(n) + QStringLiteral(").pdf");
    // completeBaseName() cuts at the last dot only, so v1.2.pdf gives v1.2, where baseName() would
    // give v1.
    return QFileInfo(path).completeBaseName();
}

void MVDocumentController::createEmptyDocument()
{
    // A member, not a local, because the completion handler below reads the panel and may run
    // after this function has returned. Another call replaces the panel of the one before.
    m_blankPanel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::SavePanel);
    m_blankPanel->setCanCreateDirectories(true);
    m_blankPanel->setNameFieldStringValue(QStringLiteral("Blank Document"));
    m_blankPanel->setAllowedFileTypes({QStringLiteral("pdf")});
    // The free-name rule runs on the chosen name: the panel never asks to replace.
    m_blankPanel->setConfirmsOverwrite(false);
    if (!MVProduct::isAppStore())
        m_blankPanel->setDirectory(MVUtils::userDocumentDir());
    MVDocumentWindowController *main = currentDocumentWindowController();
    m_blankPanel->beginSheetModalForWindow(main ? main->window() : nullptr, [this](int result) {
        m_blankPanel->orderOut();
        if (result != cocoa::FilePanel::OK)
            return;
        const QFileInfo chosen(m_blankPanel->path());
        // The extension is taken off in any letter case because panelUserEnteredFilenameConfirmed
        // adds its own: Plan.PDF becomes Plan, not Plan.PDF.pdf.
        QString name = chosen.fileName();
        if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            name.chop(4);
        const QString folder = chosen.absolutePath();
        const QString free = panelUserEnteredFilenameConfirmed(folder, name);
        createBlankDocument(QUrl::fromLocalFile(folder + u'/' + free + QStringLiteral(".pdf")));
    });
}

// Builds the PDF, saves and closes it, and only then has it opened like any other file. A missing
// engine document, a missing page and a failed save all leave written false and end in the same
// message; a URL that is empty or not local is refused without one.
bool MVDocumentController::createBlankDocument(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    bool written = false;
    if (auto document = GXPDFDocument::newDocument(); document && document->create()) {
        const QString company = MVProduct::defaultProduct()->productCompany();
        if (auto information = document->docInformation()) {
            information->setAuthor(MVUtils::homeUserName());
            information->setCreator(company);
            information->setKeywords(QString());
            information->setProducer(company);
        }
        if (auto page = document->pageManager()->createPageAtIndex(0)) {
            // Boxes are in points of 1/72 inch: 210 mm / 25.4 * 72 is about 595, and 297 mm / 25.4
            // * 72 about 842.
            page->setMediaBox(QRectF(0, 0, 595, 842));
            page->setCropBox(QRectF(0, 0, 595, 842));
            // Written beside the target first: a failed write leaves nothing there.
            written = document->saveToPathSecurityProgress(path, nullptr, nullptr);
        }
        document->close();
    }
    if (!written) {
        MVMessageBox::showMessageBoxOkMessage(
            MVProduct::defaultProduct()->fullProductName(),
            getLocalizedString(QStringLiteral("This folder is not writable. You can save to another location.")));
        return false;
    }
    // The answer true tells that the file was written, not that it has opened. With this as the
    // timer's context, the call is dropped if the controller is destroyed within that second.
    QTimer::singleShot(1000, this, [this, url] { openAndShowPDFFile(url); });
    return true;
}

void MVDocumentController::createFileWithDocumentController()
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(true);
    panel.setCanCreateDirectories(false);
    panel.setResolvesAliases(false);
    panel.setAllowedFileTypes(MVBatchCombineActuator::batchActuator()->supportedFileTypes());
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    for (const QString &path : panel.paths()) {
        const QUrl url = QUrl::fromLocalFile(path);
        bool found = false;
        if (documentForURL(url)) {
            found = true;
            if (MVDocumentWindowController *window = currentDocumentWindowController()) {
                window->window()->raise();
                window->window()->activateWindow();
            }
        }
        // Other kinds are opened inside the loop, while PDFs wait for the event loop. The lambda
        // holds its own copy of url because the loop variable is gone by then.
        if (QFileInfo(path).suffix().toLower() != QLatin1String("pdf"))
            openAndShowPDFFile(url);
        else if (!found)
            QTimer::singleShot(0, this, [this, url] { openAndShowPDFFile(url); });
    }
}

void MVDocumentController::createFileWithDocumentControllerFromURLAndOpen(const QUrl &url, bool)
{
    openAndShowPDFFile(url);
}

QString MVDocumentController::clipboardTempPath(const QString &extension)
{
    return GXPDFCommon::tempPathByNameAndTypeWithToken(QStringLiteral("From Clipboard"), extension, QString());
}

void MVDocumentController::createDocumentFromClipboradInsert(bool insert)
{
    MVPasteboardReader *reader = MVPasteboardReader::sharedPasteboardReader();
    // The delegate is set before the reload, so the answer reaches this controller through one of
    // the pasteboardReader methods below; those that write a file finish in handOff.
    reader->setDelegate(this);
    reader->reloadWithFlag(insert);
}

// Last step of a clipboard read that gave a file. With show the file gets a tab through the normal
// opening path; without it m_dcDelegate, if set, is told the path, and no entry is made in the
// document list.
void MVDocumentController::handOff(const QString &path, bool show)
{
    if (show) {
        createFileWithDocumentControllerFromURLAndOpen(QUrl::fromLocalFile(path), true);
        return;
    }
    // Opened without a window and dropped again: only its path is wanted.
    const auto document = openButNotShowDocument(QUrl::fromLocalFile(path));
    // The delegate is called even when no document could be made; it then receives an empty path.
    const QString created = document ? document->filePath() : QString();
    if (m_dcDelegate)
        m_dcDelegate->documentControllerCreatedDocumentAtPath(created);
}

void MVDocumentController::pasteboardReaderReadNothing()
{
    QApplication::beep();
}

void MVDocumentController::pasteboardReaderReadSingleImageIsShow(const QImage &image, bool show)
{
    const QString path = clipboardTempPath(QStringLiteral("png"));
    if (path.isNull())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        QFile::remove(path);
        return;
    }
    handOff(path, show);
}

// With at least one link the pieces go on as a mixed list and become HTML; with none the text is
// stored unsplit as UTF-8. This method and pasteboardReaderReadArrayOfObjectsIsShow can call each
// other, but not without end: a piece holds no separator any more, so splitting it again yields
// one piece, stored as text or passed on as a lone URL.
void MVDocumentController::pasteboardReaderReadSingleStringIsShow(const QString &string, bool show)
{
    QVariantList pieces;
    bool anyLink = false;
    for (const QString &piece : string.split(QStringLiteral("\n\r"))) {
        if (looksLikeLink(piece)) {
            pieces << QUrl(piece);
            anyLink = true;
        } else {
            pieces << piece;
        }
    }
    if (anyLink) {
        pasteboardReaderReadArrayOfObjectsIsShow(pieces, show);
        return;
    }
    const QString path = clipboardTempPath(QStringLiteral("txt"));
    if (path.isNull())
        return;
    if (!writeAtomically(path, string.toUtf8())) {
        QFile::remove(path);
        return;
    }
    handOff(path, show);
}

void MVDocumentController::pasteboardReaderReadSingleURLIsShow(const QUrl &url, bool show)
{
    // Percent-encoding comes first, HTML escaping second: an ampersand between query items stays
    // part of the address and is written as an entity in the page.
    const QString address = escaped(url.toString(QUrl::FullyEncoded));
    const QString html = QStringLiteral("<html>\n<body>\n<br><a href=\"") + address + QStringLiteral("\">") + address
                         + QStringLiteral("</a>\n</body>\n</html>");
    const QString path = clipboardTempPath(QStringLiteral("html"));
    if (path.isNull())
        return;
    if (!writeAtomically(path, html.toUtf8())) {
        QFile::remove(path);
        return;
    }
    handOff(path, show);
}

// Unless the first text stands for the whole list, writes one HTML line for each string or URL, in
// list order; variants of other types add nothing.
void MVDocumentController::pasteboardReaderReadArrayOfObjectsIsShow(const QVariantList &objects, bool show)
{
    if (objects.isEmpty())
        return;
    // A text that already lists the links as its lines stands for all of them.
    if (objects.first().typeId() == QMetaType::QString) {
        const QString first = objects.first().toString();
        long links = 0;
        for (qsizetype i = 1; i < objects.size(); ++i)
            if (objects.at(i).typeId() == QMetaType::QUrl)
                ++links;
        // split() keeps empty parts: two lines that each end in a carriage return give 3 parts,
        // which matches 2 links + 1. A text without a carriage return gives 1 part and is ruled
        // out by lines > 1, even when no link follows.
        const qsizetype lines = first.split(QLatin1Char('\r')).size();
        if (lines > 1 && lines == links + 1) {
            pasteboardReaderReadSingleStringIsShow(first, show);
            return;
        }
    }
    QStringList html{QStringLiteral("<html>"), QStringLiteral("<body>")};
    for (const QVariant &object : objects) {
        if (object.typeId() == QMetaType::QString) {
            html << QStringLiteral("<br>") + escaped(object.toString());
        } else if (object.typeId() == QMetaType::QUrl) {
            const QUrl url = object.toUrl();
            if (url.isLocalFile()) {
                html << QStringLiteral("<br>") + escaped(url.toLocalFile());
            } else {
                const QString address = escaped(url.toString(QUrl::FullyEncoded));
                html << QStringLiteral("<br><a href=\"") + address + QStringLiteral("\">") + address
                            + QStringLiteral("</a>");
            }
        }
    }
    html << QStringLiteral("</body>") << QStringLiteral("</html>");
    const QString path = clipboardTempPath(QStringLiteral("html"));
    if (path.isNull())
        return;
    if (!writeAtomically(path, html.join(QLatin1Char('\n')).toUtf8())) {
        QFile::remove(path);
        return;
    }
    handOff(path, show);
}

void MVDocumentController::createDocumentFromScreenArea(int kind)
{
    static const QString names[] = {QStringLiteral("From Screen Capture"), QStringLiteral("From Window Capture"),
                                    QStringLiteral("From Selection Capture")};
    // Kinds other than 1 and 2 fall back to 0, so 7 or -1 captures the whole screen and names[] is
    // not read out of bounds.
    const int index = kind == 1 || kind == 2 ? kind : 0;
    const QString path = GXPDFCommon::tempPathByNameAndTypeWithToken(names[index], QStringLiteral("png"), QString());
    if (path.isNull())
        return;
    const int status = MVScreenReader::captureScreenAreaToFile(index, path);
    // A cancelled capture may answer 0 and leave the reserved file empty.
    if (status != 0 || QFileInfo(path).size() == 0) {
        // size() is also 0 for a file that does not exist, so a capture that wrote nothing at all
        // ends here as well.
        QFile::remove(path);
        return;
    }
    createFileWithDocumentControllerFromURLAndOpen(QUrl::fromLocalFile(path), true);
}

void MVDocumentController::createDocumentFromWebPage()
{
    MVWebPageDownloader *downloader = MVWebPageDownloader::sharedDownloader();
    // The delegate is set before the start because the result comes back through
    // webPageDownloaderDoneWithPath, not as a return value.
    downloader->setWpdDelegate(this);
    downloader->start();
}

void MVDocumentController::webPageDownloaderDoneWithPath(const QString &path)
{
    createFileWithDocumentControllerFromURLAndOpen(QUrl::fromLocalFile(path), true);
}
