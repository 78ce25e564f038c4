// Cut, copy, paste, delete and the selections, dispatched by tool mode, with
// the rules that enable them; and the general commands of the context menus.
// The field variants come with their tools: until then that branch only
// writes the log line.

#include "MVDocumentViewController.h"

#include "document/GXPDFDocSecurity.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageView.h"
#include "EditMode/MVParagraphsManager.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "MVTextSelector.h"
#include "Shell/MVStatusCodes.h"
#include "Forms/MVFieldTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// A focused field editor takes the edit commands before the document.
MVFieldTextView *focusedFieldEditor() { return qobject_cast<MVFieldTextView *>(QApplication::focusWidget()); }

const QString kAnnotPBoard = QStringLiteral("MVAnnotPBoard");
const QString kFieldPBoard = QStringLiteral("MVFieldPBoard");

// Gives -1 until a current status exists. No tool mode has that value, so every enabling rule
// below answers false and the mode branches of the commands do nothing. Zero would not serve here,
// because it is a real mode, the view mode.
qint64 mainMode() { return MVStatusCenter::share()->currentStatus() ? MVStatusCenter::share()->mainMode() : -1; }

bool isCommentOrLinkMode(qint64 mode) { return mode == MVMainModeComment || mode == MVMainModeLink; }

// The annotation layer shows one view per annotation of the page.
bool pageHasAnnotViews(MVPageView *pageView)
{
    // Asks the page's annotation list, not the views, so it holds whether or not anything is
    // selected. Link annotations count as well.
    return pageView && pageView->pdfPage() && !pageView->pdfPage()->pageAnnots().isEmpty();
}

bool pageHasSelectedAnnotViews(MVPageView *pageView)
{
    return pageView && !pageView->selectedAnnotViews().isEmpty();
}

// Edit mode: the focus page's single object and its selected text.
MVParagraphsManager *managerOf(MVPageView *pageView)
{
    // The raw pointer is only borrowed. Callers use it within one function and store it nowhere.
    return pageView ? pageView->paragraphManager().get() : nullptr;
}

// A selection counts only inside a single object. Callers may dereference managerOf() for the same
// page view once this has returned true, since it has then checked both the page view and the
// manager.
bool hasSelectedText(MVPageView *pageView)
{
    MVParagraphsManager *m = managerOf(pageView);
    return m && m->singleObject() && m->editSelectedBounds();
}

} // namespace

MVPageView *MVDocumentViewController::focusPageView() const
{
    if (!m_pageViewController)
        return nullptr;
    // May still be null when the index has no page view, so callers test the result or hand it to
    // the helpers above, which accept null.
    return m_pageViewController->pageViewAtIndex(m_pageViewController->indexOfFocusPageView());
}

// Reports one type only, in a fixed order of preference: text, then annotations, then fields. A
// clipboard holding both text and annotations therefore answers "text/plain", and isPasteEnable()
// refuses it in comment mode. The null string means nothing usable is there.
QString MVDocumentViewController::firstAvailablePasteboardType()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return QString();
    if (data->hasText())
        return QStringLiteral("text/plain");
    if (data->hasFormat(kAnnotPBoard))
        return kAnnotPBoard;
    if (data->hasFormat(kFieldPBoard))
        return kFieldPBoard;
    return QString();
}

bool MVDocumentViewController::isCopyEnabled() const
{
    const qint64 mode = mainMode();
    if (isCommentOrLinkMode(mode)) {
        // Selected annotations enable the command at once, before the document's copy permission
        // is asked; that permission governs page text. A document without a security object counts
        // as one that permits copying.
        if (pageHasSelectedAnnotViews(focusPageView()))
            return true;
        // Text leaves only where the document allows copying.
        auto document = m_document.lock();
        auto security = document ? document->docSecurity() : nullptr;
        return !m_textSelector->selectedRects().isEmpty() && (!security || security->canCopy());
    }
    if (mode == MVMainModeEdit)
        return hasSelectedText(focusPageView()) && canCopyDoc();
    // Form mode's selected fields come with their tools.
    return false;
}

// Edit mode needs permission to change the document, a selection, and text in that selection. The
// order matters: hasSelectedText() must pass before managerOf() is dereferenced. isDeleteEnabled()
// leaves out the last condition, so a selection whose text is empty can be deleted but not cut.
bool MVDocumentViewController::isCutEnable() const
{
    // Mode 3 (selected fields) comes with its tools.
    if (mainMode() == MVMainModeEdit)
        return canChangeDoc() && hasSelectedText(focusPageView())
               && !managerOf(focusPageView())->selectedText().isEmpty();
    return isCommentOrLinkMode(mainMode()) && pageHasSelectedAnnotViews(focusPageView());
}

bool MVDocumentViewController::isDeleteEnabled() const
{
    if (mainMode() == MVMainModeEdit)
        return canChangeDoc() && hasSelectedText(focusPageView());
    return isCommentOrLinkMode(mainMode()) && pageHasSelectedAnnotViews(focusPageView());
}

// Looks at the focus page alone. Edit mode needs only an object being edited, since selecting
// everything does not depend on an earlier selection.
bool MVDocumentViewController::isSelectAllEnabled() const
{
    const qint64 mode = mainMode();
    if (isCommentOrLinkMode(mode))
        return pageHasAnnotViews(focusPageView());
    if (mode == MVMainModeEdit) {
        MVParagraphsManager *m = managerOf(focusPageView());
        return m && m->singleObject();
    }
    return false;
}

bool MVDocumentViewController::isPasteEnable() const
{
    const qint64 mode = mainMode();
    // Read once, before the mode is looked at, so that each branch compares the same answer with
    // the one type it can take.
    const QString first = firstAvailablePasteboardType();
    if (isCommentOrLinkMode(mode))
        return first == kAnnotPBoard;
    if (mode == MVMainModeForm)
        return first == kFieldPBoard;
    if (mode == MVMainModeEdit) {
        // Plain text can go in only while a single object is being edited in its text sub-mode.
        // Being in edit mode is not enough, as there might be no text position to receive it.
        MVParagraphsManager *m = managerOf(focusPageView());
        return m && canChangeDoc() && m->contentEditMode() == MVContentEditModeSingle
               && m->singleEditSubMode() == MVSingleEditSubModeText && first == QStringLiteral("text/plain");
    }
    return false;
}

void MVDocumentViewController::cut(QAction *)
{
    GXPDFHeapLog::info(18, QStringLiteral("Cut"), QVariant());
    // Returns after the editor has acted, whatever the mode, so one command never changes both the
    // field's text and the document.
    if (MVFieldTextView *editor = focusedFieldEditor()) {
        editor->cutSelection();
        return;
    }
    if (isCommentOrLinkMode(mainMode()))
        cutForAnnot();
    else if (mainMode() == MVMainModeEdit)
        cutForText();
}

void MVDocumentViewController::copy(QAction *)
{
    GXPDFHeapLog::info(18, QStringLiteral("Copy"), QVariant());
    if (MVFieldTextView *editor = focusedFieldEditor()) {
        editor->copySelection();
        return;
    }
    // There is no return after this call. It falls through to the next test, which ends the method
    // because edit mode is neither comment nor link mode.
    if (mainMode() == MVMainModeEdit)
        copyForText();
    if (!isCommentOrLinkMode(mainMode()))
        return;
    // Selected page text takes precedence over selected annotations: copyForAnnot() runs only when
    // the text is empty.
    const QString text = m_textSelector->selectedString();
    if (text.isEmpty()) {
        copyForAnnot();
        return;
    }
    // The permission is checked here too, since this method does not consult isCopyEnabled(). A
    // refusal leaves the clipboard as it was.
    auto document = m_document.lock();
    auto security = document ? document->docSecurity() : nullptr;
    if (security && !security->canCopy())
        return;
    // The string type alone.
    QGuiApplication::clipboard()->setText(text);
}

void MVDocumentViewController::paste(QAction *)
{
    GXPDFHeapLog::info(18, QStringLiteral("Paste"), QVariant());
    if (MVFieldTextView *editor = focusedFieldEditor()) {
        editor->pasteFromClipboard();
        return;
    }
    if (isCommentOrLinkMode(mainMode()))
        pasteForAnnot();
    else if (mainMode() == MVMainModeEdit)
        pasteForText();
}

void MVDocumentViewController::delete_(QAction *)
{
    GXPDFHeapLog::info(18, QStringLiteral("Delete"), QVariant());
    if (isCommentOrLinkMode(mainMode()))
        deleteForAnnot();
    else if (mainMode() == MVMainModeEdit)
        deleteForText();
}

void MVDocumentViewController::selectAll(QAction *)
{
    GXPDFHeapLog::info(18, QStringLiteral("Select All"), QVariant());
    if (MVFieldTextView *editor = focusedFieldEditor()) {
        // The editor's own rule decides, but the command ends here either way. An editor that
        // refuses does not pass it on to the page behind it.
        if (editor->isSelectAllEnabled())
            editor->selectAll();
        return;
    }
    if (mainMode() == MVMainModeEdit)
        selectAllForText();
    if (!isCommentOrLinkMode(mainMode()))
        return;
    // Tests for a null string, not an empty one. Null selects the annotations; an empty string
    // that is not null still goes to the text selector, whereas copy() treats both alike.
    if (m_textSelector->selectedString().isNull()) {
        selectAllForAnnot();
        return;
    }
    if (MVPageView *pageView = focusPageView())
        m_textSelector->selectAll(pageView);
}

void MVDocumentViewController::deselectAll(QAction *)
{
    GXPDFHeapLog::info(18, QStringLiteral("Deselect All"), QVariant());
    if (isCommentOrLinkMode(mainMode()))
        deselectAllForAnnot();
    else if (mainMode() == MVMainModeEdit)
        deselectAllForText();
}

// Edit mode goes to comment mode, and every other mode goes to edit mode. The handle type is reset
// only on the way into edit mode; on the way out it keeps its value. Both directions finish in
// clickEditTextImages(), which therefore runs with the new mode already set.
void MVDocumentViewController::toggleEditTextOrImage(QAction *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    // Separate changes, not one group.
    if (center->mainMode() == MVMainModeEdit) {
        center->setMainMode(MVMainModeComment);
        center->setHandleObject(MVHandleObjectNone);
    } else {
        center->setMainMode(MVMainModeEdit);
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
    }
    clickEditTextImages(nullptr);
}

namespace {
// Changes mode, handle type and handle object as one status group. An empty handleType leaves the
// current type in place, which is different from setting a default. The begin and end calls must
// stay paired, so an early return between them would leave the group open.
void setToolMode(qint64 mode, std::optional<qint64> handleType, qint64 handleObject)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    if (handleType)
        center->setHandleType(*handleType);
    center->setHandleObject(handleObject);
    center->endStatusGroup();
}
} // namespace

void MVDocumentViewController::editTextAndImages(QAction *) { setToolMode(2, std::nullopt, -1); }
void MVDocumentViewController::selectTool(QAction *) { setToolMode(1, std::nullopt, -1); }
void MVDocumentViewController::handTool(QAction *) { setToolMode(0, std::nullopt, -1); }
// These two commands share mode 2 and handle type 1 and differ only in the handle object, 100
// against 101. The three tools above pass no handle type, so the earlier one survives the switch.
void MVDocumentViewController::clickAddText(QAction *) { setToolMode(2, 1, 100); }
void MVDocumentViewController::clickAddImage(QAction *) { setToolMode(2, 1, 101); }

void MVDocumentViewController::previousPage(QAction *)
{
    // Indexes start at 0, so the first page stops here and there is no wrap to the last one.
    if (m_pageViewController && m_pageViewController->indexOfFocusPageView() > 0)
        m_pageViewController->jumpToPointedPageView(m_pageViewController->indexOfFocusPageView() - 1);
}

void MVDocumentViewController::nextPage(QAction *)
{
    if (!m_pageViewController)
        return;
    const qint64 next = m_pageViewController->indexOfFocusPageView() + 1;
    // With 5 page views and the focus on index 4, next is 5, the test 5 < 5 fails and the view
    // stays where it is.
    if (next < m_pageViewController->countOfPageViews())
        m_pageViewController->jumpToPointedPageView(next);
}

void MVDocumentViewController::documentProperties(QAction *)
{
    if (m_leftSideBarController)
        m_leftSideBarController->selectType(3);
}

void MVDocumentViewController::click_Properties_MenuItem(QAction *sender) { documentProperties(sender); }

namespace {
// Pop-ups of every annotation but links and the text-box kinds open or close.
void setInitialOpenStatusOfAll(MVDocument *document, bool open)
{
    if (!document)
        return;
    for (long index = 0; index < document->pageCount(); ++index) {
        auto page = document->pageAtIndex(index);
        if (!page)
            continue;
        for (const auto &annot : page->pageAnnots()) {
            // A null annotation gets kind 0 just to give the variable a value; the next line tests
            // the pointer again before using it. That line excludes both ends of the range, so it
            // relies on the link and text-box kinds having consecutive values from Link to
            // Typewriter.
            const quint32 kind = annot ? annot->kind() : 0;
            if (annot && (kind < GXPDFPageAnnotKindLink || kind > GXPDFPageAnnotKindTypewriter))
                annot->setIsInitialOpenStatus(open);
        }
    }
}
} // namespace

// The temporary from lock() lives until the end of the full expression, so the document cannot go
// away during the loop. If it is already gone, the pointer is null and the helper returns at once.
void MVDocumentViewController::expandAll(QAction *) { setInitialOpenStatusOfAll(m_document.lock().get(), true); }
void MVDocumentViewController::collapseAll(QAction *) { setInitialOpenStatusOfAll(m_document.lock().get(), false); }
