// The Tools panel's page actions: the thumbnails panel, the split, which
// splits the file as stored, and the decoration commands (watermark,
// background, header and footer, Bates numbers).

#include "DocumentView/MVDocumentViewController.h"

#include "PageTools/Bates/MVBatesController.h"
#include "PageTools/Decorations/MVBackgroundWindowController.h"
#include "PageTools/Decorations/MVHeaderAndFooterWindowController.h"
#include "PageTools/Decorations/MVWatermarkWindowController.h"
#include "PageTools/Pages/MVSplitPagesWindowController.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "Batch/Common/MVBatchProcessor.h"
#include "Batch/Operations/MVBatchBatesNumberActuator.h"
#include "Batch/Operations/MVBatchWatermarkActuator.h"

#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProgressWidget.h"
#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPageManager.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

namespace {

// Handles the Tools panel's page commands: splitting the document, and adding, editing, removing
// or batch-applying decorations. A decoration command reads its kind from the triggering action's
// data, and that number selects the log module, the manager, the question and the edit window.
// Adding asks first when the document already has an item of that kind, and the answer decides
// between replacing and adding. Bates numbering first gathers files in a batch window, and the
// gathered items are shared through the Bates controller. Splitting works on a separately opened
// copy of the stored file, or on the open document once it has been saved.
enum DecorationKind : long { KindWatermark = 0, KindBackground = 2, KindHeaderFooter = 3, KindBates = 4 };
// These numbers are separate from the decoration kinds: background is kind 2 but logs under 10.
// logKind does the mapping.
enum LogModule : long { LogWatermark = 7, LogBates = 8, LogHeaderFooter = 9, LogBackground = 10 };

// A null action and an action without data both give 0, which is the watermark kind.
long kindOf(QAction *sender) { return sender ? sender->data().toLongLong() : long(KindWatermark); }

// The caller passes one text per kind and only the matching one is logged. An unknown kind, such
// as 1, logs nothing.
void logKind(long kind, const char *watermark, const char *background, const char *headerFooter, const char *bates,
             const QVariant &param)
{
    switch (kind) {
    case KindWatermark: GXPDFHeapLog::info(LogWatermark, QString::fromLatin1(watermark), param); break;
    case KindBackground: GXPDFHeapLog::info(LogBackground, QString::fromLatin1(background), param); break;
    case KindHeaderFooter: GXPDFHeapLog::info(LogHeaderFooter, QString::fromLatin1(headerFooter), param); break;
    case KindBates: GXPDFHeapLog::info(LogBates, QString::fromLatin1(bates), param); break;
    default: break;
    }
}

// The batch window with the watermark operation and the document's file first.
void runWatermarkBatch(MVDocument *document, const std::shared_ptr<GXPDFWatermark> &item)
{
    auto actuator = MVBatchWatermarkActuator::batchActuator();
    // A null item is allowed here: the batch remove command passes one, while the batch add
    // command passes the item it has just edited.
    actuator->setWatermarkItem(item);
    auto processor = MVBatchProcessor::batchProcessor(actuator);
    // A document without a path has no file to offer, so the batch window then opens with an empty
    // list.
    if (document && !document->filePath().isEmpty())
        processor->addFileItem(std::make_shared<MVBatchFileItem>(document->filePath()));
    processor->showWindow(nullptr);
}

// The batch window gathering files for a Bates run, the document's file
// first; answers whether it ended with files handed over.
bool gatherBatesFiles(MVDocument *document)
{
    // Kept in a local because its handedOver state is read after the window has ended.
    auto actuator = MVBatchBatesNumberActuator::batchActuator();
    auto processor = MVBatchProcessor::batchProcessor(actuator);
    if (document && !document->filePath().isEmpty())
        processor->addFileItem(std::make_shared<MVBatchFileItem>(document->filePath()));
    const int answer = processor->showWindow(nullptr);
    // All three must hold. An answer of 1 with an empty Bates list still gives false, so the
    // caller never opens the numbering window for zero files.
    return answer == 1 && actuator->handedOver() &&
           !MVBatesController::sharedBatesController()->batesItems().isEmpty();
}

} // namespace

void MVDocumentViewController::clickThumbnailButton(QAction *)
{
    if (m_leftSideBarController)
        m_leftSideBarController->selectType(0);
}

void MVDocumentViewController::clickSplitDocumentButton(QAction *sender)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // The prompt's answer picks the path: 1001 stops, 1000 saves first and splits the open
    // document, and anything else goes on with the file as it is on disk.
    const long answer = runUnsavedChangesPrompt();
    if (answer == 1001)
        return;
    if (answer == 1000) {
        saveDocumentAndSplitDocument(sender);
        return;
    }
    // Don't Save, or nothing to save: a second, unshown copy of the stored file.
    auto *split = MVWindowController::shareWindowController<MVSplitPagesWindowController>();
    split->setSelectedPages(selectPages());
    const QString path = document->filePath();
    // Checked before opening, so a moved or deleted file gets the not-found message instead of the
    // general read failure.
    if (!QFileInfo(path).isFile()) {
        MVDocumentController::showFileNotFound(path);
        return;
    }
    // The open document's password is passed on, so a protected file can be opened again without
    // asking.
    auto stored = MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(path), document->password());
    if (!stored || stored->openStatus() != GXPDFDocument::Opened) {
        // A copy can come back without having been opened; it still has to be closed before
        // leaving.
        if (stored)
            stored->close();
        MVPageSheetWindowController::showMessage(
            QString(), getLocalizedString(QStringLiteral("Read file failed.\n Make sure file is exist and readable.")));
        return;
    }
    // The split window controller is a shared instance, so the host window is set only around this
    // call and cleared again for the next use.
    split->setHostWindow(window());
    split->showSplitPagesWindowDocument(nullptr, stored.get());
    split->setHostWindow(nullptr);
    GXPDFHeapLog::info(0, QStringLiteral("Split Document"), stored->description());
    // The split window and the log line both use the copy, so it is closed only after them.
    stored->close();
    makePagesFirstResponder();
}

void MVDocumentViewController::saveDocumentAndSplitDocument(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // A failed or cancelled save stops the command.
    saveDocument();
    // The document is fetched again after saving instead of relying on the earlier pointer.
    // Changes still pending mean the save did not go through.
    document = m_document.lock();
    if (!document || document->hasModify())
        return;
    auto *split = MVWindowController::shareWindowController<MVSplitPagesWindowController>();
    auto manager = document->pageManager();
    auto first = manager ? manager->pageAtIndex(0) : nullptr;
    // Preselects the first page only, unlike the other path, which passes on the view's selection.
    // Without a first page the list is empty.
    split->setSelectedPages(first ? QList<std::shared_ptr<GXPDFPage>>{first} : QList<std::shared_ptr<GXPDFPage>>());
    split->showSplitPagesWindowDocument(nullptr, document.get());
    makePagesFirstResponder();
}

namespace {

// The one place where a kind is turned into its manager. Callers must expect null, both for a
// missing document and for a number outside the four kinds.
std::shared_ptr<GXPDFDecorationManager> managerOfKind(MVDocument *document, long kind)
{
    if (!document)
        return nullptr;
    switch (kind) {
    case KindWatermark: return document->watermarkManager();
    case KindBackground: return document->backgroundManager();
    case KindHeaderFooter: return document->headerFooterManager();
    case KindBates: return document->batesNumberManager();
    default: return nullptr;
    }
}

} // namespace

long MVDocumentViewController::countWithTaggedType(long kind) const
{
    auto document = m_document.lock();
    auto manager = managerOfKind(document.get(), kind);
    if (!manager)
        return 0;
    // initialize comes before the count is read. Since firstTaggedItemWithTaggedKind calls this
    // method, its item lookup also follows an initialize.
    manager->initialize(nullptr);
    return manager->count();
}

std::shared_ptr<GXPDFTagged> MVDocumentViewController::firstTaggedItemWithTaggedKind(long kind) const
{
    auto document = m_document.lock();
    auto manager = managerOfKind(document.get(), kind);
    // The count test guards index 0, so a document without such a decoration gives null.
    if (!manager || countWithTaggedType(kind) == 0)
        return nullptr;
    return manager->taggedAtIndex(0);
}

void MVDocumentViewController::clickTaggedAddMenuItem(QAction *sender)
{
    auto document = m_document.lock();
    if (!document)
        return;
    const long kind = kindOf(sender);
    // Count and first item are read before any question is shown; both describe the document as it
    // was when the command began.
    const long count = countWithTaggedType(kind);
    const auto first = firstTaggedItemWithTaggedKind(kind);
    logKind(kind, "Add Watermark", "Add Background", "Add Header Footer", "Add Bates Number", document->description());
    bool replace = false;
    if (count > 0) {
        if (kind == KindBackground) {
            const int answer = MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
                getLocalizedString(QStringLiteral("Note:")),
                getLocalizedString(QStringLiteral(
                    "There is already a background in this file. Would you like to replace it with a new one?")),
                getLocalizedString(QStringLiteral("Replace Existing")), getLocalizedString(QStringLiteral("Cancel")),
                QString());
            // Backgrounds offer only Replace and Cancel, so the second button, 1001, means cancel
            // here, whereas for the other kinds it means Add New.
            if (answer != 1000)
                return;
            replace = true;
        } else if (kind == KindWatermark || kind == KindHeaderFooter || kind == KindBates) {
            static const char *const questions[][2] = {
                {"This file already contains a watermark. Would you like to replace the existing watermark with "
                 "the one you are adding?",
                 "If you choose to add another watermark, it might overlap the existing one."},
                {"This file already contains a header or footer. Would you like to replace the existing header or "
                 "footer with the one you are adding?",
                 "If you choose to add another header or footer, it might overlap the existing one."},
                {"This file already contains a Bates Numbering. Would you like to replace the existing Bates "
                 "Numbering with the one you are adding?",
                 "If you choose to add another Bates Numbering, it might overlap the existing one."}};
            // Picks the row of the question table: watermark 0, header and footer 1, Bates 2. The
            // table order and this line must change together.
            const int row = kind == KindWatermark ? 0 : kind == KindHeaderFooter ? 1 : 2;
            const int answer = MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
                getLocalizedString(QString::fromLatin1(questions[row][0])),
                getLocalizedString(QStringLiteral("Note:")) + QLatin1Char(' ') +
                    getLocalizedString(QString::fromLatin1(questions[row][1])),
                getLocalizedString(QStringLiteral("Replace Existing")), getLocalizedString(QStringLiteral("Add New")),
                getLocalizedString(QStringLiteral("Cancel")));
            if (answer != 1000 && answer != 1001)
                return;
            // For a header and footer with count 2, 1000 gives replace and the first existing item
            // is handed to the window; 1001 keeps replace false, so the mode is EditAdd and the
            // item null.
            replace = answer == 1000;
        }
    }
    const long mode = replace ? MVDecorationWindowController::EditReplace : MVDecorationWindowController::EditAdd;
    if (kind == KindWatermark) {
        auto window = MVWindowController::windowController<MVWatermarkWindowController>();
        // The cast relies on the kind: first came from the watermark manager because the same kind
        // chose both. The branches below follow the same rule.
        window->showEditWindowDocumentUpdateItem(mode, document.get(),
                                                replace ? std::static_pointer_cast<GXPDFWatermark>(first) : nullptr);
    } else if (kind == KindBackground) {
        auto window = MVWindowController::windowController<MVBackgroundWindowController>();
        window->showEditWindowDocumentUpdateItem(mode, document.get(),
                                                replace ? std::static_pointer_cast<GXPDFBackground>(first) : nullptr);
    } else if (kind == KindHeaderFooter) {
        auto window = MVWindowController::windowController<MVHeaderAndFooterWindowController>();
        window->showEditWindowDocumentUpdateItem(
            mode, document.get(), replace ? std::static_pointer_cast<GXPDFHeaderFooter>(first) : nullptr);
    } else if (kind == KindBates && gatherBatesFiles(document.get())) {
        auto window = MVWindowController::windowController<MVHeaderAndFooterWindowController>();
        // The count comes from the list just gathered, which gatherBatesFiles has already found to
        // be non-empty.
        window->initAsBatesNumberingWithItemCount(
            MVBatesController::sharedBatesController()->batesItems().size());
        // The document's own numbers go only once the window ends with OK.
        if (window->showEditWindowDocumentUpdateItem(mode, document.get(), nullptr) == 1 && replace)
            if (auto manager = document->batesNumberManager())
                manager->removeAll();
    }
    makePagesFirstResponder();
}

void MVDocumentViewController::clickTaggedUpdateMenuItem(QAction *sender)
{
    auto document = m_document.lock();
    const long kind = kindOf(sender);
    // Editing needs an existing item, so with a count of 0 the command ends without a window or a
    // log entry.
    if (!document || countWithTaggedType(kind) == 0)
        return;
    const auto first = firstTaggedItemWithTaggedKind(kind);
    logKind(kind, "Edit Watermark", "Edit Background", "Edit Header Footer", "Edit Bates Number",
            document->description());
    if (kind == KindWatermark) {
        auto window = MVWindowController::windowController<MVWatermarkWindowController>();
        window->showEditWindowDocumentUpdateItem(MVDecorationWindowController::EditUpdate, document.get(),
                                                std::static_pointer_cast<GXPDFWatermark>(first));
    } else if (kind == KindBackground) {
        auto window = MVWindowController::windowController<MVBackgroundWindowController>();
        window->showEditWindowDocumentUpdateItem(MVDecorationWindowController::EditUpdate, document.get(),
                                                std::static_pointer_cast<GXPDFBackground>(first));
    } else if (kind == KindHeaderFooter) {
        auto window = MVWindowController::windowController<MVHeaderAndFooterWindowController>();
        window->showEditWindowDocumentUpdateItem(MVHeaderAndFooterWindowController::EditUpdate, document.get(),
                                                std::static_pointer_cast<GXPDFHeaderFooter>(first));
    } else if (kind == KindBates) {
        auto *run = MVBatesController::sharedBatesController();
        // Items already gathered, or a run in progress, are left alone; the single-file setup
        // below applies only when the shared controller is idle and empty.
        if (run->batesItems().isEmpty() && !run->isRunning()) {
            // No gathered files: the open document's file, numbered into a
            // new file beside it.
            auto item = std::make_shared<MVBatesItem>();
            // The password is set before readInfoFromURL, so it is already in place when the item
            // reads the file.
            item->setPassword(document->password());
            item->setOutputFolder(QFileInfo(document->filePath()).absolutePath());
            item->readInfoFromURL(QUrl::fromLocalFile(document->filePath()));
            run->initWithBatesItemsOutputFolder({item}, QUrl::fromLocalFile(item->outputFolder()));
        }
        auto window = MVWindowController::windowController<MVHeaderAndFooterWindowController>();
        // The count is 1 here because this command edits the numbering of the open document.
        window->initAsBatesNumberingWithItemCount(1);
        window->showEditWindowDocumentUpdateItem(MVHeaderAndFooterWindowController::EditUpdate, document.get(),
                                                std::static_pointer_cast<GXPDFHeaderFooter>(first));
    }
    makePagesFirstResponder();
}

void MVDocumentViewController::clickTaggedRemoveMenuItem(QAction *sender)
{
    auto document = m_document.lock();
    if (!document)
        return;
    const long kind = kindOf(sender);
    // Logged before the question, so a removal that is then cancelled also leaves an entry.
    logKind(kind, "Remove Watermark", "Remove Background", "Remove Header Footer", "Remove Bates Number",
            document->description());
    const char *question = nullptr;
    switch (kind) {
    case KindWatermark: question = "Are you sure you want to permanently remove the watermark?"; break;
    case KindBackground: question = "Are you sure you want to permanently remove the background?"; break;
    case KindHeaderFooter:
        question = "Are you sure you want to permanently remove the header and footer information?";
        break;
    case KindBates: question = "Are you sure you want to permanently remove the bates numbering?"; break;
    default: return;
    }
    const int answer = MVMessageBox::showMessageBoxOkCancelMessage(getLocalizedString(QStringLiteral("Note:")),
                                                                   getLocalizedString(QString::fromLatin1(question)));
    // The count is tested after the answer. A nonzero count also implies that managerOfKind finds
    // a manager, which is why it is used below without a null test.
    if (answer != 1000 || countWithTaggedType(kind) == 0)
        return;
    auto manager = managerOfKind(document.get(), kind);
    MVProgressWidget *widget = nullptr;
    // Without a current document window there is no progress widget, and the removal runs without
    // one.
    if (auto *current = MVDocumentController::share()->currentDocumentWindowController())
        widget = current->progressWidget();
    if (widget) {
        widget->setLabel(getLocalizedString(QStringLiteral("Remove...")));
        updateUIWhileStart(widget);
    }
    manager->removeAll();
    if (widget) {
        QPointer<MVProgressWidget> held(widget);
        // Deferred to the event loop, so the sheet closes after this handler returns. The widget
        // is held by QPointer because it may be deleted in between.
        QTimer::singleShot(0, this, [this, held] {
            if (held)
                updateUIWhileCommitted(held);
        });
    }
    makePagesFirstResponder();
}

void MVDocumentViewController::updateUIWhileStart(MVProgressWidget *widget)
{
    widget->showAsModalSheet();
    widget->setIsRunning(true);
    // A fixed starting figure, not a measured one: the bar stands at 10 during the removal and
    // goes straight to 100 at the end.
    widget->setProgressValue(10);
}

void MVDocumentViewController::updateUIWhileCommitted(MVProgressWidget *widget)
{
    widget->setProgressValue(100);
    widget->setIsRunning(false);
    widget->hide();
}

void MVDocumentViewController::clickTaggedBatchAddMenuItem(QAction *sender)
{
    auto document = m_document.lock();
    // Only the watermark kind has a batch add from here; an action carrying 2, 3 or 4 is ignored.
    if (!document || kindOf(sender) != KindWatermark)
        return;
    std::shared_ptr<GXPDFWatermark> item;
    {
        // The inner scope destroys the edit window before the batch window opens. The item is a
        // shared pointer and outlives it.
        auto window = MVWindowController::windowController<MVWatermarkWindowController>();
        window->showEditWindowDocumentUpdateItem(MVDecorationWindowController::EditBatch, document.get(), nullptr);
        item = window->editItem();
    }
    // No item from the edit window means there is nothing to apply, so the batch window is
    // skipped.
    if (item)
        runWatermarkBatch(document.get(), item);
    makePagesFirstResponder();
}

void MVDocumentViewController::clickTaggedBatchRemoveMenuItem(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // The action is not examined: this command handles watermarks only, and the null item is what
    // sets it apart from a batch add.
    runWatermarkBatch(document.get(), nullptr);
    makePagesFirstResponder();
}
