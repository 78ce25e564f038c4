/*
 * Splits a document in three stages: the checked row yields lists of pages, each non-empty list
 * becomes a part with a file name in a newly made folder, and the page manager writes each part.
 * showSplitPagesWindowDocument drives this, running the sheet and starting the split on code 1.
 * performSplitPages checks the extraction permission before touching the disk, and deletes the new
 * folder if a part fails. The source document, the radio group and the path chooser are shared by
 * all stages, so they must be set before a split method is called directly.
 */
#include "MVSplitPagesWindowController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/DVExtensions.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVProduct.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "document/GXPDFDocSecurity.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "utils/MVUtils.h"

#include "controls/TextField.h"
#include "panels/FilePanel.h"
#include "workspace/Workspace.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <set>

MVSplitPagesWindowController::MVSplitPagesWindowController() = default;

// The controller, chooser and panel types are complete here, as the unique_ptr members need for
// deletion.
MVSplitPagesWindowController::~MVSplitPagesWindowController() = default;

void MVSplitPagesWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    m_labelNumOfPages = new QLabel(body);
    m_labelNumOfPages->setObjectName(QStringLiteral("labelNumOfPages"));
    layout->addWidget(m_labelNumOfPages);
    m_radioSplitType = new QButtonGroup(body);
    auto *everyRow = new QHBoxLayout;
    // The label comes back from addRadioRow, and the number field joins the same horizontal row
    // after it.
    m_labelMaxPages = addRadioRow(m_radioSplitType, RowEveryPages, getLocalizedString(QStringLiteral("Max pages:")),
                                  everyRow, body);
    m_edtMaxPages = new cocoa::TextField(body);
    m_edtMaxPages->setObjectName(QStringLiteral("edtMaxPages"));
    m_edtMaxPages->setFrame(true);
    m_edtMaxPages->setFixedWidth(60);
    m_edtMaxPages->setText(QStringLiteral("1"));
    everyRow->addWidget(m_edtMaxPages);
    everyRow->addStretch();
    layout->addLayout(everyRow);
    const struct {
        Row row;
        const char *text;
        QLabel **label;
    } rows[] = {{RowEvenAndOdd, "Even and odd pages", &m_labelEvenOddPages},
                {RowBookmarks, "Top-level bookmarks", &m_labelTopLevelBookmarks},
                {RowCustomPages, "Custom pages", &m_labelPageRange}};
    // Writes each new label through its member's address; updateUIStatus later recolours the
    // bookmark label. RowNone gets no button, so looking it up in the group would give null.
    for (const auto &r : rows) {
        auto *line = new QHBoxLayout;
        *r.label = addRadioRow(m_radioSplitType, r.row, getLocalizedString(QString::fromLatin1(r.text)), line, body);
        line->addStretch();
        layout->addLayout(line);
    }
    QWidget *customPageRangeView = new QWidget(body);
    customPageRangeView->setObjectName(QStringLiteral("customPageRangeView"));
    auto *rangeLayout = new QVBoxLayout(customPageRangeView);
    rangeLayout->setContentsMargins(22, 0, 0, 0);
    layout->addWidget(customPageRangeView);
    layout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Output folder:")), body));
    QWidget *pathChooserView = new QWidget(body);
    pathChooserView->setObjectName(QStringLiteral("pathChooserView"));
    auto *pathLayout = new QHBoxLayout(pathChooserView);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pathChooserView);
    body->setMinimumWidth(460);

    m_customPageRangeViewController = MVViewController::viewController<MVCustomPageRangeViewController>();
    rangeLayout->addWidget(m_customPageRangeViewController->view());
    m_pathChooser = MVPathChooser::allocWithDefaultPath(QString());
    // The chooser is limited to folders, because the split creates its own file names.
    m_pathChooser->setCanChooseFiles(false);
    m_pathChooser->setCanChooseDirectories(true);
    pathLayout->addWidget(m_pathChooser->view());
    // Only user clicks emit idClicked; windowDidLoad and updateUIStatus check buttons in code and
    // therefore set the range field's state themselves.
    connect(m_radioSplitType, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });
}

void MVSplitPagesWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Split Document")));
    m_radioSplitType->button(RowEveryPages)->setChecked(true);
    clickPageRangeRadio();
}

int MVSplitPagesWindowController::showSplitPagesWindowDocument(QObject *, MVDocument *document)
{
    // Must precede the use of the controls, which buildContent creates.
    window();
    m_sourceDocument = document;
    if (!document)
        return 0;
    const long count = document->pageCount();
    m_customPageRangeViewController->setNumberOfPages(count);
    // The placeholder is replaced as text, so a translation may put the number anywhere; 12 pages
    // give "Number of pages(12)" in the untranslated text.
    m_labelNumOfPages->setText(getLocalizedString(QStringLiteral("Number of pages(%d)"))
                                   .replace(QStringLiteral("%d"), QString::number(count)));
    // The store edition keeps the folder chosen last.
    if (!MVProduct::isAppStore())
        m_pathChooser->setPath(defaultOutputFolder());
    // Reads the selected pages, so setSelectedPages has to be called before the sheet is shown.
    updateUIStatus();
    // An unshown copy has no window of its own: the focused window hosts it.
    MVDocumentViewController *owner = document->documentViewController();
    // m_hostWindow is a QPointer, so a host destroyed in the meantime reads as null instead of
    // dangling.
    QWidget *host = owner ? owner->window() : m_hostWindow.data();
    const int code = runSheet(host);
    splitPagesDelegateReturnCodeContextInfo(this, code, nullptr);
    // This tells how the sheet was closed. Whether all parts were written is the answer of
    // performSplitPages, which is not passed on here.
    return code;
}

void MVSplitPagesWindowController::updateUIStatus()
{
    auto bookmarks = m_sourceDocument ? m_sourceDocument->bookmarkManager() : nullptr;
    // At least two top-level items are required; with one or none the bookmark row is disabled and
    // grey.
    const bool byBookmarks = bookmarks && bookmarks->childItems(nullptr).size() > 1;
    m_radioSplitType->button(RowBookmarks)->setEnabled(byBookmarks);
    setLabelColour(m_labelTopLevelBookmarks, byBookmarks ? QColor(Qt::black) : DVExtensions::grayColor104());
    // A selection of one page counts as no selection: the sheet starts on the page-count row with
    // an empty range. Two or more pages preset the custom row with their numbers.
    if (m_selectedPages.size() < 2) {
        m_radioSplitType->button(RowEveryPages)->setChecked(true);
        m_customPageRangeViewController->clean();
        m_customPageRangeViewController->setEnabled(false);
    } else {
        m_radioSplitType->button(RowCustomPages)->setChecked(true);
        // Set by hand, since setChecked does not trigger clickPageRangeRadio.
        m_customPageRangeViewController->setEnabled(true);
        QList<qint64> numbers;
        for (const auto &page : m_selectedPages)
            if (page)
                numbers << page->pageNum();
        m_customPageRangeViewController->addPageRangesWithItemCountClean(numbers, numbers.size(), true);
    }
}

void MVSplitPagesWindowController::clickSelectButton(QObject *)
{
    // Held in a member because the panel must outlive this method: its answer arrives later
    // through the callback. A new panel destroys the one before it.
    m_panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_panel->setCanChooseFiles(false);
    m_panel->setCanChooseDirectories(true);
    m_panel->setAllowsMultipleSelection(false);
    m_panel->setResolvesAliases(false);
    // The callback may run after this controller is gone; the QPointer is then null and the answer
    // is ignored.
    QPointer<MVSplitPagesWindowController> self(this);
    m_panel->beginSheetModalForWindow(sheet(), [self](int response) {
        if (self && response == cocoa::FilePanel::OK)
            self->m_pathChooser->setPath(self->m_panel->path());
    });
}

void MVSplitPagesWindowController::clickPageRangeRadio(QObject *)
{
    m_customPageRangeViewController->setEnabled(m_radioSplitType->checkedId() == RowCustomPages);
}

bool MVSplitPagesWindowController::checkParams()
{
    // Without a document the count is 0, so no page limit can pass the range test below.
    const long count = m_sourceDocument ? m_sourceDocument->pageCount() : 0;
    const int row = m_radioSplitType->checkedId();
    const long maxPages = m_edtMaxPages->intValue();
    // For 10 pages the limit may be 1 to 10; 0 and 11 bring up the range message. The even/odd and
    // bookmark rows have no input to test.
    if ((row == RowEveryPages && (maxPages < 1 || maxPages > count)) ||
        (row == RowCustomPages && !m_customPageRangeViewController->isValidPages())) {
        showRangeMessage();
        return false;
    }
    const QString product = MVProduct::defaultProduct()->fullProductName();
    // Trimmed exactly as in setOutputFileName, so the folder tested here is the one used there.
    const QString folder = m_pathChooser->path().trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        showMessage(product, getLocalizedString(QStringLiteral("Output directory does not exist.")));
        return false;
    }
    if (MVUtils::isReadOnlyFile(folder)) {
        showMessage(product, getLocalizedString(QStringLiteral("Output folder is readonly.")));
        return false;
    }
    return true;
}

void MVSplitPagesWindowController::splitPagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    if (returnCode == 1)
        performSplitPages();
}

// Drops empty lists, so no file without pages is planned: a one-page document split into even and
// odd pages gives one part. The order of the lists is kept and decides the part numbers.
QList<MVSplitPart> MVSplitPagesWindowController::partsOf(const QList<QList<std::shared_ptr<GXPDFPage>>> &lists) const
{
    QList<MVSplitPart> parts;
    for (const auto &list : lists)
        if (!list.isEmpty())
            parts.append(MVSplitPart{list, QString()});
    return parts;
}

QList<MVSplitPart> MVSplitPagesWindowController::splitByMaxpage(long maxPages)
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    // A limit below 1 is refused because the loop would not advance with a step of 0.
    if (!manager || maxPages < 1)
        return {};
    const auto all = manager->pages();
    QList<QList<std::shared_ptr<GXPDFPage>>> lists;
    // Ten pages with a limit of 4 start at 0, 4 and 8 and give parts of 4, 4 and 2 pages, as mid
    // stops at the end of the list.
    for (qsizetype first = 0; first < all.size(); first += maxPages)
        lists.append(all.mid(first, maxPages));
    return partsOf(lists);
}

QList<MVSplitPart> MVSplitPagesWindowController::splitByEveryXPages()
{
    return splitByMaxpage(m_edtMaxPages->intValue());
}

QList<MVSplitPart> MVSplitPagesWindowController::splitByEvenAndOdd()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager)
        return {};
    // Even pages come first, so they become Part1 and the odd pages Part2 when both exist.
    return partsOf({manager->evenPages(), manager->oddPages()});
}

QList<MVSplitPart> MVSplitPagesWindowController::splitByBookmark()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    auto bookmarks = m_sourceDocument ? m_sourceDocument->bookmarkManager() : nullptr;
    if (!manager || !bookmarks)
        return {};
    const auto all = manager->pages();
    const long count = long(all.size());
    // The set sorts the start pages and merges duplicates, so bookmarks in any order, or several
    // on one page, give each start once. Numbers are clamped: negative ones become 0 and those
    // beyond the end become the last page.
    std::set<long> starts;
    for (const auto &item : bookmarks->childItems(nullptr))
        if (item)
            starts.insert(std::clamp<long>(long(item->pageNumber()), 0, count));
    // The first part always starts at page 1; a bookmark without a page only marks that.
    starts.erase(0);
    starts.insert(1);
    QList<long> bounds(starts.begin(), starts.end());
    QList<QList<std::shared_ptr<GXPDFPage>>> lists;
    // Each part runs up to the page before the next start, and the last one to the end. Ten pages
    // with bookmarks on 7, 4 and 4 have starts 1, 4 and 7, giving pages 1 to 3, 4 to 6 and 7 to
    // 10. Starts count from 1 and list positions from 0, hence from - 1.
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        const long from = bounds[i];
        const long to = i + 1 < bounds.size() ? bounds[i + 1] - 1 : count;
        lists.append(all.mid(from - 1, to - from + 1));
    }
    return partsOf(lists);
}

// Makes at most two parts, the chosen pages and all others. Choosing 2 and 3 of six pages leaves
// 1, 4, 5 and 6 for the second; choosing every page leaves it empty, and partsOf drops it.
QList<MVSplitPart> MVSplitPagesWindowController::splitByCustomizePage()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager)
        return {};
    QList<long> numbers;
    for (qint64 n : m_customPageRangeViewController->customPageArray())
        numbers << long(n);
    const auto chosen = manager->pageWithNumbers(numbers);
    QList<std::shared_ptr<GXPDFPage>> rest;
    const auto all = manager->pages();
    // Page numbers start at 1, so position i is compared as i + 1.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!numbers.contains(long(i + 1)))
            rest.append(all[i]);
    return partsOf({chosen, rest});
}

QList<MVSplitPart> MVSplitPagesWindowController::caleSplitePages()
{
    switch (m_radioSplitType->checkedId()) {
    case RowEveryPages: return splitByEveryXPages();
    case RowEvenAndOdd: return splitByEvenAndOdd();
    case RowBookmarks: return splitByBookmark();
    case RowCustomPages: return splitByCustomizePage();
    // Covers RowNone and the -1 of a group with no checked button; performSplitPages stops on the
    // empty list.
    default: return {};
    }
}

bool MVSplitPagesWindowController::setOutputFileName(QList<MVSplitPart> &parts)
{
    const QString folder = m_pathChooser->path().trimmed();
    // completeBaseName removes only the last suffix, so "a.b.pdf" gives "a.b".
    const QString stem = QFileInfo(m_sourceDocument ? m_sourceDocument->filePath() : QString()).completeBaseName();
    QString output = QStringLiteral("%1/%2").arg(folder, stem);
    // Looks for a name that is not taken: if "a" exists in the folder, "a_Split(1)" is tried, then
    // "a_Split(2)". The failure path in performSplitPages relies on this, since it deletes the
    // whole output folder. All names go into one arg call, so a %1 inside a file name is not
    // replaced in turn.
    for (long n = 1; QFileInfo::exists(output); ++n)
        output = QStringLiteral("%1/%2_Split(%3)").arg(folder, stem, QString::number(n));
    if (!QDir().mkpath(output))
        return false;
    // Assigned only once the folder exists, so a failed attempt leaves the previous value.
    m_outputDir = output;
    // Numbering starts at 1 and follows the list order, for example "a_Part1.pdf".
    for (qsizetype i = 0; i < parts.size(); ++i)
        parts[i].outputFileName = QStringLiteral("%1/%2_Part%3.pdf").arg(output, stem, QString::number(i + 1));
    return true;
}

bool MVSplitPagesWindowController::createNewDocuemntPages(const QString &path,
                                                          const QList<std::shared_ptr<GXPDFPage>> &pages)
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    // Success takes both the manager's answer and a regular file at the path afterwards.
    return manager && manager->extractPagesFileNameProgress(pages, path, nullptr) && QFileInfo(path).isFile();
}

bool MVSplitPagesWindowController::performSplitPages()
{
    if (!m_sourceDocument)
        return false;
    // The original security decides when there is one, and docSecurity is only the fallback. If
    // neither exists, the split is refused.
    auto security = m_sourceDocument->originalDocSecurity();
    if (!security)
        security = m_sourceDocument->docSecurity();
    // A refusal makes no folder, reveals nothing and logs nothing.
    if (!security || !security->canExtractPage()) {
        showMessage(QString(), getLocalizedString(QStringLiteral("This document does not permit extracting pages.")));
        return false;
    }
    // Worked out before the folder is made, so a choice that yields no parts leaves nothing on
    // disk.
    QList<MVSplitPart> parts = caleSplitePages();
    if (parts.isEmpty())
        return false;
    if (!setOutputFileName(parts)) {
        showMessage(QString(), getLocalizedString(QStringLiteral("Failed to create directory")));
        return false;
    }
    // Stops at the first part that fails; later parts are not tried.
    for (const MVSplitPart &part : std::as_const(parts)) {
        if (!createNewDocuemntPages(part.outputFileName, part.pageRangeArray)) {
            // No half split: the folder made for it goes.
            QDir(m_outputDir).removeRecursively();
            // Cleared with the folder, so outputDir() does not name a directory that was just
            // removed.
            m_outputDir.clear();
            showMessage(QString(), getLocalizedString(QStringLiteral("The pages could not be written to the file.")));
            return false;
        }
    }
    // Reached only when all parts are written, so neither the opened folder nor the log entry
    // below can stand for a partial split.
    cocoa::Workspace::sharedWorkspace().openFile(m_outputDir);
    QVariantList logged;
    for (const MVSplitPart &part : std::as_const(parts))
        logged << QVariantList{pagesLogValue(part.pageRangeArray), part.outputFileName};
    GXPDFHeapLog::info(1, QStringLiteral("Split Page"), logged);
    return true;
}

#include "moc_MVSplitPagesWindowController.cpp"
