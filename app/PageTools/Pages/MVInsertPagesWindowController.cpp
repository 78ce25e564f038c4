/*
 * Copies all pages or chosen page ranges of a second PDF file into the open document. Two
 * documents are involved: m_sourceDocument is the open one that receives the pages, and
 * m_selectedDocument is the file they come from, opened without a window and closed by this class.
 * Both show methods end in run(), which fills the controls, runs the sheet and, on code 1, leads
 * to performInsertPages. A file picked in the chooser or the panel goes through
 * openSelectedDocument, which keeps the chosen path, the opened document and the range editor's
 * page count in step.
 */
#include "MVInsertPagesWindowController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/DVExtensions.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVProduct.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include "controls/TextField.h"
#include "panels/FilePanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MVInsertPagesWindowController::MVInsertPagesWindowController() = default;

MVInsertPagesWindowController::~MVInsertPagesWindowController()
{
    // The source was never shown: it goes with the sheet.
    closeSource(m_selectedDocument);
}

// Builds a From box for the file and its pages and a To box for the target position. Each box has
// its own button group, so a choice in one does not uncheck a button in the other. The range
// editor and path chooser are put into their placeholder widgets at the end, and windowDidLoad
// relies on the range editor being there.
void MVInsertPagesWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    auto *from = new QGroupBox(getLocalizedString(QStringLiteral("From")), body);
    auto *fromLayout = new QVBoxLayout(from);
    QWidget *pathChooserView = new QWidget(from);
    pathChooserView->setObjectName(QStringLiteral("pathChooserView"));
    auto *pathLayout = new QHBoxLayout(pathChooserView);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    fromLayout->addWidget(pathChooserView);
    m_pageRangeTypeRadio = new QButtonGroup(from);
    auto *allRow = new QHBoxLayout;
    m_labelAllPages = addRadioRow(m_pageRangeTypeRadio, RowAllPages, getLocalizedString(QStringLiteral("All pages")),
                                  allRow, from);
    allRow->addStretch();
    fromLayout->addLayout(allRow);
    auto *customRow = new QHBoxLayout;
    m_labelCustomPages = addRadioRow(m_pageRangeTypeRadio, RowCustomPages,
                                     getLocalizedString(QStringLiteral("Custom pages")), customRow, from);
    customRow->addStretch();
    fromLayout->addLayout(customRow);
    QWidget *customPageRangeView = new QWidget(from);
    customPageRangeView->setObjectName(QStringLiteral("customPageRangeView"));
    auto *rangeLayout = new QVBoxLayout(customPageRangeView);
    // The left margin indents the range editor beneath the Custom pages button.
    rangeLayout->setContentsMargins(22, 0, 0, 0);
    fromLayout->addWidget(customPageRangeView);
    layout->addWidget(from);

    auto *to = new QGroupBox(getLocalizedString(QStringLiteral("To")), body);
    auto *toLayout = new QVBoxLayout(to);
    m_pageTargetTypeRadio = new QButtonGroup(to);
    auto *firstRow = new QHBoxLayout;
    m_labelFirstPage = addRadioRow(m_pageTargetTypeRadio, TargetFirstPage,
                                   getLocalizedString(QStringLiteral("First page")), firstRow, to);
    firstRow->addStretch();
    toLayout->addLayout(firstRow);
    auto *lastRow = new QHBoxLayout;
    m_labelLastPage = addRadioRow(m_pageTargetTypeRadio, TargetLastPage,
                                  getLocalizedString(QStringLiteral("Last page")), lastRow, to);
    lastRow->addStretch();
    toLayout->addLayout(lastRow);
    auto *pageRow = new QHBoxLayout;
    m_labelCustomLocation =
        addRadioRow(m_pageTargetTypeRadio, TargetPageNumber, getLocalizedString(QStringLiteral("Page:")), pageRow, to);
    m_insertPageNumber = new cocoa::TextField(to);
    m_insertPageNumber->setObjectName(QStringLiteral("insertPageNumber"));
    m_insertPageNumber->setFrame(true);
    m_insertPageNumber->setFixedWidth(60);
    m_labelSlash = new QLabel(QStringLiteral("/"), to);
    m_totalPageNumber = new QLabel(to);
    m_totalPageNumber->setObjectName(QStringLiteral("totalPageNumber"));
    pageRow->addWidget(m_insertPageNumber);
    pageRow->addWidget(m_labelSlash);
    pageRow->addWidget(m_totalPageNumber);
    pageRow->addStretch();
    toLayout->addLayout(pageRow);
    auto *locationRow = new QHBoxLayout;
    m_insertPageLocationCombox = new QComboBox(to);
    m_insertPageLocationCombox->setObjectName(QStringLiteral("insertPageLocationCombox"));
    locationRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Location:")), to));
    locationRow->addWidget(m_insertPageLocationCombox);
    locationRow->addStretch();
    toLayout->addLayout(locationRow);
    layout->addWidget(to);
    body->setMinimumWidth(460);
    for (QLabel *label : {m_labelAllPages, m_labelCustomPages, m_labelFirstPage, m_labelLastPage,
                          m_labelCustomLocation, m_labelSlash})
        setLabelColour(label, DVExtensions::grayColor104());

    // awakeFromNib: the range editor and the path chooser.
    m_customPageRangeViewController = MVViewController::viewController<MVCustomPageRangeViewController>();
    rangeLayout->addWidget(m_customPageRangeViewController->view());
    m_pathChooser = MVPathChooser::allocWithDefaultPath(QString());
    m_pathChooser->setCanChooseFiles(true);
    m_pathChooser->setCanChooseDirectories(false);
    m_pathChooser->setAllowedFileTypes({QStringLiteral("pdf")});
    // The chooser reports a newly picked file through pathDidChangedByPathChooser.
    m_pathChooser->setPcDelegate(this);
    pathLayout->addWidget(m_pathChooser->view());
    connect(m_pageRangeTypeRadio, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });
    connect(m_pageTargetTypeRadio, &QButtonGroup::idClicked, this, [this] { selectPageRange(); });
}

void MVInsertPagesWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Insert Pages")));
    // insertPagesPosition compares the shown text with the localized "After", so this entry and
    // that comparison must keep using the same key.
    m_insertPageLocationCombox->addItem(getLocalizedString(QStringLiteral("After")));
    m_insertPageLocationCombox->addItem(getLocalizedString(QStringLiteral("Before")));
    m_insertPageLocationCombox->setCurrentIndex(0);
    m_pageRangeTypeRadio->button(RowAllPages)->setChecked(true);
    // setChecked does not emit idClicked, so clickPageRangeRadio has not run and the editor is
    // disabled by hand to match All pages.
    m_customPageRangeViewController->setEnabled(false);
}

// Shows the sheet with a file already chosen. An empty path becomes an empty QUrl, which is not a
// local file, so openSelectedDocument then leaves no file selected.
void MVInsertPagesWindowController::showInsertPagesWindowDocumentInsertFile(QObject *, MVDocument *document,
                                                                            const QString &path)
{
    window();
    m_pathChooser->setPath(path);
    openSelectedDocument(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    m_sourceDocument = document;
    run();
}

void MVInsertPagesWindowController::showInsertPagesWindowDocument(QObject *, MVDocument *document)
{
    window();
    m_pathChooser->setPath(QString());
    m_sourceDocument = document;
    m_customPageRangeViewController->setNumberOfPages(0);
    run();
}

// Shared end of both show methods. It resets the controls for the current pair of documents, so
// both pointers must be settled before the call.
void MVInsertPagesWindowController::run()
{
    if (!m_sourceDocument)
        return;
    // The page count of the file to insert from limits the ranges; the label below shows the count
    // of the receiving document instead.
    m_customPageRangeViewController->setNumberOfPages(
        m_selectedDocument ? m_selectedDocument->pageCount() : 0);
    m_customPageRangeViewController->clean();
    // insertToCustomPageNumber reads this label back as its upper limit.
    m_totalPageNumber->setText(QString::number(m_sourceDocument->pageCount()));
    if (m_initialPageNumber > 0) {
        m_pageTargetTypeRadio->button(TargetPageNumber)->setChecked(true);
        m_insertPageNumber->setText(QString::number(m_initialPageNumber));
    } else {
        m_pageTargetTypeRadio->button(TargetFirstPage)->setChecked(true);
        m_insertPageNumber->setText(QStringLiteral("1"));
    }
    // Checking a button from code emits no idClicked, so the number field's enabled state is
    // brought up to date here.
    selectPageRange();
    MVDocumentViewController *owner = m_sourceDocument->documentViewController();
    const int code = runSheet(owner ? owner->window() : nullptr);
    insertPagesDelegateReturnCodeContextInfo(this, code, nullptr);
}

void MVInsertPagesWindowController::insertPagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    // Any code other than 1 leaves the receiving document as it was.
    if (returnCode == 1)
        performInsertPages();
}

void MVInsertPagesWindowController::clickSelectButton(QObject *)
{
    // Held in a member so that the panel is still alive when the callback asks it for the path.
    m_panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_panel->setCanChooseFiles(true);
    m_panel->setCanChooseDirectories(false);
    m_panel->setAllowsMultipleSelection(false);
    m_panel->setResolvesAliases(false);
    m_panel->setAllowedFileTypes({QStringLiteral("pdf")});
    // The callback may run after this controller is gone; the QPointer is null by then and the
    // answer is dropped.
    QPointer<MVInsertPagesWindowController> self(this);
    m_panel->beginSheetModalForWindow(sheet(), [self](int response) {
        if (self && response == cocoa::FilePanel::OK)
            self->chooseSourceFile(self->m_panel->path());
    });
}

void MVInsertPagesWindowController::pathDidChangedByPathChooser(MVPathChooser *chooser)
{
    // The chooser's own button picks the source as the sheet's button does.
    m_pageRangeTypeRadio->button(RowAllPages)->setEnabled(true);
    m_pageRangeTypeRadio->button(RowCustomPages)->setEnabled(true);
    const QString path = chooser->path();
    // Taken from the document that is still open, since the chooser already holds the new path at
    // this point.
    const QString kept = m_selectedDocument ? m_selectedDocument->filePath() : QString();
    if (isOpenDocumentFile(path, m_sourceDocument)) {
        showMessage(QString(), getLocalizedString(QStringLiteral(
                                   "A document cannot be inserted into itself. Please select a different document.")));
        // Puts the chooser back to the file that is still open, or to an empty path when there is
        // none, so the shown path and m_selectedDocument agree.
        m_pathChooser->setPath(kept);
        return;
    }
    openSelectedDocument(QUrl::fromLocalFile(path));
}

// Takes the panel's answer. The chooser has not been touched yet, so a refused file needs nothing
// put back, unlike in pathDidChangedByPathChooser.
void MVInsertPagesWindowController::chooseSourceFile(const QString &path)
{
    if (isOpenDocumentFile(path, m_sourceDocument)) {
        showMessage(QString(), getLocalizedString(QStringLiteral(
                                   "A document cannot be inserted into itself. Please select a different document.")));
        return;
    }
    openSelectedDocument(QUrl::fromLocalFile(path));
}

// Replaces the file to insert from. The previous one is closed before the new one is opened, so a
// file that fails to open leaves nothing selected: the path is emptied, the page count becomes 0
// and checkParams reports that no file is selected.
void MVInsertPagesWindowController::openSelectedDocument(const QUrl &url)
{
    closeSource(m_selectedDocument);
    m_selectedDocument = url.isLocalFile() ? openSourceFile(url.toLocalFile()) : nullptr;
    if (m_selectedDocument) {
        m_pathChooser->setPath(url.toLocalFile());
        m_customPageRangeViewController->setNumberOfPages(m_selectedDocument->pageCount());
    } else {
        m_pathChooser->setPath(QString());
        m_customPageRangeViewController->setNumberOfPages(0);
    }
}

// Saves the entered ranges when the user leaves Custom pages and puts them back on return. The
// editor's enabled state serves as the record of the previous choice, so it must be read before
// setEnabled changes it. A second click on Custom pages finds the editor enabled and therefore
// does not overwrite what has been typed since.
void MVInsertPagesWindowController::clickPageRangeRadio(QObject *)
{
    const bool custom = m_pageRangeTypeRadio->checkedId() == RowCustomPages;
    if (custom && !m_customPageRangeViewController->isEnabled())
        m_customPageRangeViewController->setCurrentObjectValue(m_keptTokens);
    else if (!custom && m_customPageRangeViewController->isEnabled())
        m_keptTokens = m_customPageRangeViewController->currentObjectValue();
    m_customPageRangeViewController->setEnabled(custom);
}

void MVInsertPagesWindowController::selectPageRange(QObject *)
{
    m_insertPageNumber->setEnabled(m_pageTargetTypeRadio->checkedId() == TargetPageNumber);
}

// Tests the file first, then the receiving document, then the page choices, and stops at the first
// failure, so one message is shown at a time.
bool MVInsertPagesWindowController::checkParams()
{
    const QString path = m_pathChooser->path().trimmed();
    if (path.isEmpty() || !m_selectedDocument) {
        showMessage(QString(), getLocalizedString(QStringLiteral("No file is selected.")));
        return false;
    }
    // The file was opened earlier and may have been moved or deleted since, so the disk is asked
    // again.
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        showMessage(QString(), getLocalizedString(QStringLiteral("Read file failed.\n Make sure file is exist and readable.")));
        return false;
    }
    const QString product = MVProduct::defaultProduct()->fullProductName();
    if (!m_sourceDocument || m_sourceDocument->pageCount() < 1) {
        showMessage(product, getLocalizedString(QStringLiteral("This document contains no page.")));
        return false;
    }
    const bool custom = m_pageRangeTypeRadio->checkedId() == RowCustomPages;
    // Catches a target number outside the document, such as 13 of 12, and Custom pages with no
    // range entered.
    if ((m_pageTargetTypeRadio->checkedId() == TargetPageNumber && insertToCustomPageNumber() == 0) ||
        (custom && m_customPageRangeViewController->customPageArray().isEmpty())) {
        showMessage(product, getLocalizedString(QStringLiteral("No page selected or page number out of range.")));
        return false;
    }
    // Ranges entered over a source that has since been changed for a shorter one.
    if (custom && !m_customPageRangeViewController->isValidPages()) {
        showRangeMessage();
        return false;
    }
    return true;
}

// Gives the typed target page, or 0 when it is below 1 or above the total shown in the label.
long MVInsertPagesWindowController::insertToCustomPageNumber()
{
    const long number = m_insertPageNumber->intValue();
    const long count = m_totalPageNumber->text().toLong();
    return number >= 1 && number <= count ? number : 0;
}

// Gives the 1-based number the first inserted page will have, or 0 for no valid place. The
// location applies to all three targets. In a document of 10 pages, First page gives 1 with Before
// and 2 with After, Last page gives 10 or 11, and page 4 gives 4 or 5.
long MVInsertPagesWindowController::insertPagesPosition()
{
    long base = 0;
    switch (m_pageTargetTypeRadio->checkedId()) {
    case TargetFirstPage: base = 1; break;
    case TargetLastPage: base = m_sourceDocument ? m_sourceDocument->pageCount() : 0; break;
    case TargetPageNumber: base = insertToCustomPageNumber(); break;
    default: break;
    }
    // Must come before the After step, which would turn an invalid 0 into slot 1.
    if (base == 0)
        return 0;
    const bool after = m_insertPageLocationCombox->currentText() == getLocalizedString(QStringLiteral("After"));
    return base + (after ? 1 : 0);
}

// Returns an empty list when no file is open, which performInsertPages treats as nothing to do.
QList<std::shared_ptr<GXPDFPage>> MVInsertPagesWindowController::insertByAllPages()
{
    auto manager = m_selectedDocument ? m_selectedDocument->pageManager() : nullptr;
    return manager ? manager->pages() : QList<std::shared_ptr<GXPDFPage>>();
}

QList<std::shared_ptr<GXPDFPage>> MVInsertPagesWindowController::insertByCustomPages()
{
    return pagesOfChoice(m_selectedDocument.get(), ChoiceCustomPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVInsertPagesWindowController::caleInsertPages()
{
    // Whatever is checked other than Custom pages, even no button at all, counts as all pages.
    return m_pageRangeTypeRadio->checkedId() == RowCustomPages ? insertByCustomPages() : insertByAllPages();
}

// Collects the pages and inserts them in one call. The file they come from stays open throughout;
// it is closed only when another is chosen or the sheet is destroyed.
void MVInsertPagesWindowController::performInsertPages()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager)
        return;
    const QList<std::shared_ptr<GXPDFPage>> pages = caleInsertPages();
    const long slot = insertPagesPosition();
    if (slot == 0 || pages.isEmpty())
        return;
    // Turns the 1-based slot into a 0-based index, with -1 for a place after the last page. With
    // 10 pages, slot 4 becomes 3, slot 10 becomes 9 and slot 11 becomes -1.
    const long index = slot <= manager->count() ? slot - 1 : -1;
    // The manager's result decides the outcome: on false the user gets the message and nothing is
    // logged.
    if (!manager->insertPagesPosProgress(pages, index, nullptr)) {
        showMessage(QString(), getLocalizedString(QStringLiteral("This document does not permit changing its pages.")));
        return;
    }
    // The logged index is the one passed to the manager, so pages added at the end appear with -1.
    GXPDFHeapLog::info(1, QStringLiteral("Insert Page"), QVariantList{pagesLogValue(pages), qlonglong(index)});
}

#include "moc_MVInsertPagesWindowController.cpp"
