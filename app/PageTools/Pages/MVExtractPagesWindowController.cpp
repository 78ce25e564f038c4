/*
 * Writes chosen pages of a document to a new PDF file and opens it. The show method fills the
 * sheet, runs it and passes the end code on; code 1 starts performExtractPages. checkParams makes
 * sure beforehand that the ranges are valid and that the output folder exists and can be written.
 * The right to extract is asked in both places: during the check to leave the disk untouched, and
 * afterwards to tell the user. The page choice and the folder are read from the controls again
 * after the sheet has ended.
 */
#include "MVExtractPagesWindowController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/DVExtensions.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "document/GXPDFDocSecurity.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "utils/MVUtils.h"

#include "panels/FilePanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MVExtractPagesWindowController::MVExtractPagesWindowController() = default;

MVExtractPagesWindowController::~MVExtractPagesWindowController() = default;

void MVExtractPagesWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    m_pageRangeTypeRadio = new QButtonGroup(body);
    // The row value is also the button id that caleExtractPages switches on. Each entry carries
    // the address of a label member, which the loop fills.
    const struct {
        Row row;
        const char *text;
        QLabel **label;
    } rows[] = {{RowCurrentPage, "Current page(%ld)", &m_labelCurrent},
                {RowEvenPages, "Even pages", &m_labelEvenPages},
                {RowOddPages, "Odd pages", &m_labelOddPages},
                {RowCustomPages, "Custom pages", &m_labelCustomPages}};
    for (const auto &r : rows) {
        auto *line = new QHBoxLayout;
        *r.label = addRadioRow(m_pageRangeTypeRadio, r.row, getLocalizedString(QString::fromLatin1(r.text)), line, body);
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
    // The chooser picks folders, not files; the file name is made by outPutFileName.
    m_pathChooser->setCanChooseFiles(false);
    m_pathChooser->setCanChooseDirectories(true);
    pathLayout->addWidget(m_pathChooser->view());
    connect(m_pageRangeTypeRadio, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });
}

void MVExtractPagesWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Extract Pages")));
    m_pageRangeTypeRadio->button(RowCurrentPage)->setChecked(true);
    // Checking a button in code does not raise idClicked, so the range editor is brought into line
    // by hand.
    clickPageRangeRadio();
}

void MVExtractPagesWindowController::showExtractPagesWindowDocument(QObject *, MVDocument *document)
{
    // Builds the window before the controls are used; until buildContent has run they are null.
    window();
    m_sourceDocument = document;
    if (!document)
        return;
    const long count = document->pageCount();
    m_customPageRangeViewController->setNumberOfPages(count);
    // With one page the even and odd rows are switched off. The labels are separate widgets that
    // don't turn grey with their buttons, so they are coloured here.
    for (Row row : {RowEvenPages, RowOddPages}) {
        m_pageRangeTypeRadio->button(row)->setEnabled(count > 1);
        setLabelColour(row == RowEvenPages ? m_labelEvenPages : m_labelOddPages,
                       count > 1 ? QColor(Qt::black) : DVExtensions::grayColor104());
    }
    const auto current = document->currentPage();
    m_labelCurrent->setText(getLocalizedString(QStringLiteral("Current page(%ld)"))
                                .replace(QStringLiteral("%ld"), QString::number(current ? current->pageNum() : 0)));
    // The store edition has the user choose a folder.
    m_pathChooser->setPath(defaultOutputFolder());
    // Two or more selected pages open the sheet on custom pages with the selection as ranges: 4, 5
    // and 9 become 4-5 and 9-9. With fewer the current page is offered and old ranges are removed.
    // The editor's state is set explicitly because setChecked does not call clickPageRangeRadio.
    if (m_selectPages.size() < 2) {
        m_pageRangeTypeRadio->button(RowCurrentPage)->setChecked(true);
        m_customPageRangeViewController->clean();
        m_customPageRangeViewController->setEnabled(false);
    } else {
        m_pageRangeTypeRadio->button(RowCustomPages)->setChecked(true);
        m_customPageRangeViewController->setEnabled(true);
        QList<qint64> numbers;
        for (const auto &page : m_selectPages)
            if (page)
                numbers << page->pageNum();
        m_customPageRangeViewController->addPageRangesWithItemCountClean(numbers, numbers.size(), true);
    }
    MVDocumentViewController *owner = document->documentViewController();
    // The extraction follows after the sheet has ended, with the code that runSheet returns.
    const int code = runSheet(owner ? owner->window() : nullptr);
    extractPagesDelegateReturnCodeContextInfo(this, code, nullptr);
}

void MVExtractPagesWindowController::clickSelectButton(QObject *)
{
    // The panel is kept in a member because the callback reads the path from it after this method
    // may have returned. A new click replaces the earlier panel.
    m_panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_panel->setCanChooseFiles(false);
    m_panel->setCanChooseDirectories(true);
    m_panel->setCanCreateDirectories(true);
    m_panel->setAllowsMultipleSelection(false);
    m_panel->setResolvesAliases(false);
    // The guarded pointer turns null if this controller is destroyed before the panel answers, and
    // the callback then does nothing.
    QPointer<MVExtractPagesWindowController> self(this);
    m_panel->beginSheetModalForWindow(sheet(), [self](int response) {
        if (self && response == cocoa::FilePanel::OK)
            self->m_pathChooser->setPath(self->m_panel->path());
    });
}

void MVExtractPagesWindowController::clickPageRangeRadio(QObject *)
{
    m_customPageRangeViewController->setEnabled(m_pageRangeTypeRadio->checkedId() == RowCustomPages);
}

bool MVExtractPagesWindowController::checkParams()
{
    // isValidPages has to run before customPageArray, which lists the pages without comparing them
    // with the page count.
    if (m_pageRangeTypeRadio->checkedId() == RowCustomPages &&
        (!m_customPageRangeViewController->isValidPages() || m_customPageRangeViewController->customPageArray().isEmpty())) {
        showRangeMessage();
        return false;
    }
    // A refused extraction makes no folder: the refusal is told after the sheet.
    if (!permitsExtracting())
        return true;
    const QString folder = m_pathChooser->path().trimmed();
    // mkpath also creates missing parent folders and succeeds when the folder is already there. An
    // empty path is refused before it gets that far.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        showMessage(QString(), getLocalizedString(QStringLiteral("Failed to create directory")));
        return false;
    }
    // Tested after mkpath, since a folder that has just been created could not be examined
    // earlier.
    if (MVUtils::isReadOnlyFile(folder)) {
        showMessage(QString(), getLocalizedString(QStringLiteral("Can not write to directory.")));
        return false;
    }
    return true;
}

void MVExtractPagesWindowController::extractPagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    if (returnCode == 1)
        performExtractPages();
}

QList<std::shared_ptr<GXPDFPage>> MVExtractPagesWindowController::extractByCurrentPage()
{
    // Like the three methods below, this passes its own constant to the shared pagesOfChoice,
    // which needs the range editor for custom pages.
    return pagesOfChoice(m_sourceDocument, ChoiceCurrentPage, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVExtractPagesWindowController::extractByEvenPages()
{
    return pagesOfChoice(m_sourceDocument, ChoiceEvenPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVExtractPagesWindowController::extractByOddPages()
{
    return pagesOfChoice(m_sourceDocument, ChoiceOddPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVExtractPagesWindowController::extractByCustomPages()
{
    return pagesOfChoice(m_sourceDocument, ChoiceCustomPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVExtractPagesWindowController::caleExtractPages()
{
    switch (m_pageRangeTypeRadio->checkedId()) {
    case RowCurrentPage: return extractByCurrentPage();
    case RowEvenPages: return extractByEvenPages();
    case RowOddPages: return extractByOddPages();
    case RowCustomPages: return extractByCustomPages();
    // No checked row means id -1 and an empty list, on which performExtractPages stops without
    // writing.
    default: return {};
    }
}

QString MVExtractPagesWindowController::outPutFileName()
{
    const QString folder = m_pathChooser->path().trimmed();
    // completeBaseName drops just the last suffix, so "a.b.pdf" gives "page from a.b".
    const QString stem = QStringLiteral("page from ") +
                         QFileInfo(m_sourceDocument ? m_sourceDocument->filePath() : QString()).completeBaseName();
    // The first free name wins: for report.pdf it is "page from report.pdf", then "page from
    // report_(1).pdf", then _(2). The arguments are passed in one arg call, so a %1 or %2 inside a
    // folder or file name is not taken for a placeholder.
    QString path = QStringLiteral("%1/%2.pdf").arg(folder, stem);
    for (long n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2_(%3).pdf").arg(folder, stem, QString::number(n));
    return path;
}

bool MVExtractPagesWindowController::permitsExtracting() const
{
    if (!m_sourceDocument)
        return false;
    // The original security decides where there is one, and the current one is asked otherwise. If
    // neither exists, or no document is set, the answer is no.
    auto security = m_sourceDocument->originalDocSecurity();
    if (!security)
        security = m_sourceDocument->docSecurity();
    return security && security->canExtractPage();
}

void MVExtractPagesWindowController::performExtractPages()
{
    // Cleared before anything can fail, so a path in m_writtenPath means that the latest
    // extraction succeeded.
    m_writtenPath.clear();
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager)
        return;
    // A refusal writes nothing: say so rather than open nothing in silence.
    if (!permitsExtracting()) {
        showMessage(QString(), getLocalizedString(QStringLiteral("This document does not permit extracting pages.")));
        return;
    }
    const QList<std::shared_ptr<GXPDFPage>> pages = caleExtractPages();
    if (pages.isEmpty())
        return;
    // The name is picked right before writing, so a file already in the folder is not chosen as
    // the target.
    const QString path = outPutFileName();
    // Success takes both a true result and a file that is really there. Otherwise a message is
    // shown, and nothing is opened or logged.
    if (!manager->extractPagesFileNameProgress(pages, path, nullptr) || !QFileInfo(path).isFile()) {
        showMessage(QString(), getLocalizedString(QStringLiteral("The pages could not be written to the file.")));
        return;
    }
    m_writtenPath = path;
    MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
    GXPDFHeapLog::info(1, QStringLiteral("Extract Page"), pagesLogValue(pages));
}

#include "moc_MVExtractPagesWindowController.cpp"
