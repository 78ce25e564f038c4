/*
 * Runs a sheet that swaps pages of an open document for pages taken from another PDF file. The
 * file arrives through the path chooser or a file panel; both lead to chooseFile and then
 * openSelectDocument, which holds the opened file in m_selectedDocument. OK checks both page
 * ranges and asks for confirmation, but changes nothing itself: it ends the sheet with code 1, and
 * the replacement runs after runSheet has returned that code. Both range editors must therefore
 * keep their contents until then.
 */
#include "MVReplacePagesWindowController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include "panels/FilePanel.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Turns the page numbers typed in an editor into page objects of the given document. A missing
// document or page manager gives an empty list, which performReplaceDocument treats as nothing to
// do.
QList<std::shared_ptr<GXPDFPage>> pagesOf(MVDocument *document, MVCustomPageRangeViewController *editor)
{
    auto manager = document ? document->pageManager() : nullptr;
    if (!manager)
        return {};
    QList<long> numbers;
    for (qint64 n : editor->customPageArray())
        numbers << long(n);
    return manager->pageWithNumbers(numbers);
}

} // namespace

MVReplacePagesWindowController::MVReplacePagesWindowController() = default;

// The chosen file was opened by this sheet alone, so it is closed here and not left to the
// document's own window.
MVReplacePagesWindowController::~MVReplacePagesWindowController()
{
    closeSource(m_selectedDocument);
}

// Builds two groups, one for the document being changed and one for the file that supplies pages.
// The empty container widgets are laid out first and then receive the views of the two range
// editors and the path chooser.
void MVReplacePagesWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    auto *original = new QGroupBox(getLocalizedString(QStringLiteral("Original")), body);
    auto *originalLayout = new QVBoxLayout(original);
    m_edtFilePath = new QLineEdit(original);
    m_edtFilePath->setObjectName(QStringLiteral("edtFilePath"));
    m_edtFilePath->setReadOnly(true);
    originalLayout->addWidget(m_edtFilePath);
    QWidget *customOriginalPageRangeView = new QWidget(original);
    customOriginalPageRangeView->setObjectName(QStringLiteral("customOriginalPageRangeView"));
    auto *originalRange = new QVBoxLayout(customOriginalPageRangeView);
    originalRange->setContentsMargins(0, 0, 0, 0);
    originalLayout->addWidget(customOriginalPageRangeView);
    layout->addWidget(original);

    auto *replacement = new QGroupBox(getLocalizedString(QStringLiteral("Replacement")), body);
    auto *replacementLayout = new QVBoxLayout(replacement);
    QWidget *pathChooserView = new QWidget(replacement);
    pathChooserView->setObjectName(QStringLiteral("pathChooserView"));
    auto *pathLayout = new QHBoxLayout(pathChooserView);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    replacementLayout->addWidget(pathChooserView);
    QWidget *customReplacePageRangeView = new QWidget(replacement);
    customReplacePageRangeView->setObjectName(QStringLiteral("customReplacePageRangeView"));
    auto *replaceRange = new QVBoxLayout(customReplacePageRangeView);
    replaceRange->setContentsMargins(0, 0, 0, 0);
    replacementLayout->addWidget(customReplacePageRangeView);
    layout->addWidget(replacement);
    body->setMinimumWidth(480);

    m_customOriginalPageRangeViewController = MVViewController::viewController<MVCustomPageRangeViewController>();
    originalRange->addWidget(m_customOriginalPageRangeViewController->view());
    m_customReplacePageRangeViewController = MVViewController::viewController<MVCustomPageRangeViewController>();
    replaceRange->addWidget(m_customReplacePageRangeViewController->view());
    m_pathChooser = MVPathChooser::allocWithDefaultPath(QString());
    m_pathChooser->setCanChooseFiles(true);
    m_pathChooser->setCanChooseDirectories(false);
    m_pathChooser->setAllowedFileTypes({QStringLiteral("pdf")});
    // From here on a path change in the chooser is reported to pathDidChangedByPathChooser.
    m_pathChooser->setPcDelegate(this);
    pathLayout->addWidget(m_pathChooser->view());
}

void MVReplacePagesWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Replace Pages")));
}

// Resets the fields for the document, runs the sheet and passes its end code on. A null document
// is stored but opens nothing.
void MVReplacePagesWindowController::showReplacePagesWindowDocument(QObject *, MVDocument *document)
{
    // Called before anything else because the fields and editors used below come from
    // buildContent.
    window();
    m_sourceDocument = document;
    if (!document)
        return;
    // A single blank stands for no file; checkParams trims the path, so it is refused like an
    // empty one.
    m_pathChooser->setPath(QStringLiteral(" "));
    m_edtFilePath->setText(document->filePath());
    m_customOriginalPageRangeViewController->setNumberOfPages(document->pageCount());
    // No replacement page can be named until a file is open; openSelectDocument then sets the real
    // count.
    m_customReplacePageRangeViewController->setNumberOfPages(0);
    m_customOriginalPageRangeViewController->clean();
    m_customReplacePageRangeViewController->clean();
    // A selection of two or more pages is offered as the range to replace: pages 3, 4 and 5 fill
    // the editor with those three numbers. A single selected page is not filled in. This follows
    // the clean() calls, which would otherwise wipe it.
    if (m_selectedPages.size() > 1) {
        QList<qint64> numbers;
        for (const auto &page : m_selectedPages)
            if (page)
                numbers << page->pageNum();
        m_customOriginalPageRangeViewController->addPageRangesWithItemCountClean(numbers, numbers.size(), true);
    }
    MVDocumentViewController *owner = document->documentViewController();
    const int code = runSheet(owner ? owner->window() : nullptr);
    replacePagesDelegateReturnCodeContextInfo(this, code, nullptr);
}

void MVReplacePagesWindowController::clickSelectPath(QObject *)
{
    // The panel is a member because the callback reads the path from it after this method may have
    // returned.
    m_panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_panel->setCanChooseFiles(true);
    m_panel->setCanChooseDirectories(false);
    m_panel->setAllowsMultipleSelection(false);
    m_panel->setResolvesAliases(false);
    m_panel->setAllowedFileTypes({QStringLiteral("pdf")});
    // The answer can come after this controller is gone; the QPointer is then null and the
    // callback does nothing.
    QPointer<MVReplacePagesWindowController> self(this);
    m_panel->beginSheetModalForWindow(sheet(), [self](int response) {
        if (self && response == cocoa::FilePanel::OK)
            self->chooseFile(self->m_panel->path(), false);
    });
}

void MVReplacePagesWindowController::pathDidChangedByPathChooser(MVPathChooser *chooser)
{
    chooseFile(chooser->path(), true);
}

// Common end of both ways to pick a file; the second argument is not used. The test against the
// source document comes before opening, so the document being changed is not opened again as its
// own supplier.
void MVReplacePagesWindowController::chooseFile(const QString &path, bool)
{
    if (isOpenDocumentFile(path, m_sourceDocument)) {
        showMessage(QString(), getLocalizedString(QStringLiteral(
                                   "A document cannot be replaced by itself. Please select a different document.")));
        return;
    }
    openSelectDocument(QUrl::fromLocalFile(path));
}

// Closes the file chosen earlier before opening the next, so one supplying file is held at a time.
// A URL that is not local, or a file that does not open, leaves no document, an empty path and a
// page count of 0, and checkParams then refuses the OK.
void MVReplacePagesWindowController::openSelectDocument(const QUrl &url)
{
    closeSource(m_selectedDocument);
    m_selectedDocument = url.isLocalFile() ? openSourceFile(url.toLocalFile()) : nullptr;
    m_pathChooser->setPath(m_selectedDocument ? url.toLocalFile() : QString());
    m_customReplacePageRangeViewController->setNumberOfPages(m_selectedDocument ? m_selectedDocument->pageCount() : 0);
}

// Tests in the order of the sheet and stops at the first problem, so the user sees one message at
// a time. The file is tested before the replacement range because that range is measured against
// the file's page count.
bool MVReplacePagesWindowController::checkParams()
{
    if (!m_customOriginalPageRangeViewController->isValidPages()) {
        showRangeMessage();
        return false;
    }
    const QString path = m_pathChooser->path();
    // Three cases share one message: no path entered, a path that is not an existing file, and a
    // file that could not be opened.
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile() || !m_selectedDocument) {
        showMessage(getLocalizedString(QStringLiteral("Note:")), getLocalizedString(QStringLiteral("Please choose a file.")));
        return false;
    }
    if (!m_customReplacePageRangeViewController->isValidPages()) {
        showRangeMessage();
        return false;
    }
    return true;
}

void MVReplacePagesWindowController::clickOKButton(QObject *)
{
    if (!checkParams())
        return;
    const int answer = MVMessageBox::showMessageBoxOkCancelMessage(
        MVProduct::defaultProduct()->fullProductName(),
        getLocalizedString(QStringLiteral("Really replace these pages\uFF1F")));
    // Another answer leaves the sheet open with its entries, so the user can correct them and
    // press OK again.
    if (answer == 1000)
        endWithCode(1);
}

// Code 1 is what clickOKButton ends the sheet with after the confirmation. Other codes leave the
// document as it was.
void MVReplacePagesWindowController::replacePagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    if (returnCode == 1)
        performReplaceDocument();
}

// Both lists are fetched before the document is touched, since page numbers would shift once pages
// are removed or inserted. The two lists are not compared in length here, and an empty one ends
// the method without a message.
void MVReplacePagesWindowController::performReplaceDocument()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager || !m_selectedDocument)
        return;
    const auto oldPages = pagesOf(m_sourceDocument, m_customOriginalPageRangeViewController.get());
    const auto newPages = pagesOf(m_selectedDocument.get(), m_customReplacePageRangeViewController.get());
    if (oldPages.isEmpty() || newPages.isEmpty())
        return;
    // One undo step; a refused deletion inserts nothing.
    if (!manager->replacePagesRemovePagesProgress(newPages, oldPages, nullptr)) {
        showMessage(QString(), getLocalizedString(QStringLiteral("This document does not permit changing its pages.")));
        return;
    }
    // Reached only after a successful replacement; the log entry names the old pages first and
    // then the new ones, the reverse of the call above.
    GXPDFHeapLog::info(1, QStringLiteral("Replace Page"), QVariantList{pagesLogValue(oldPages), pagesLogValue(newPages)});
}

#include "moc_MVReplacePagesWindowController.cpp"
