/*
 * Builds a sheet with one radio group for the turn and one for the pages, runs it, and passes the
 * result to the document's page manager. showRotatePagesWindowDocument fills in the page counts,
 * runs the sheet and feeds its return code to the delegate method, which rotates only on code 1.
 * The pages and the angle are read from the radio groups at that moment, not stored when they are
 * clicked. Pages for the preset have to be given through selectPages before the sheet is shown.
 */
#include "MVRotatePagesWindowController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/DVExtensions.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MVRotatePagesWindowController::MVRotatePagesWindowController() = default;

// Defaulted here because MVCustomPageRangeViewController is a complete type in this file, which
// its unique_ptr needs for deletion.
MVRotatePagesWindowController::~MVRotatePagesWindowController() = default;

void MVRotatePagesWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    m_radioRotateDegree = new QButtonGroup(body);
    auto *turns = new QHBoxLayout;
    turns->addWidget(new QLabel(getLocalizedString(QStringLiteral("Direction:")), body));
    // The column values become the button ids that windowDidLoad and degressValue look up, so a
    // new turn needs an entry here and a case there.
    const struct {
        Column column;
        const char *text;
    } columns[] = {{Column90, "90° clockwise"}, {Column270, "90° counterclockwise"}, {Column180, "180°"}};
    // fromUtf8 is needed for the degree sign; a Latin-1 conversion would turn its two bytes into
    // two characters.
    for (const auto &c : columns)
        addRadioRow(m_radioRotateDegree, c.column, getLocalizedString(QString::fromUtf8(c.text)), turns, body);
    turns->addStretch();
    layout->addLayout(turns);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Range:")), body));
    m_pageRangeTypeRadio = new QButtonGroup(body);
    // Each row carries the address of a label member, which is how the members get their labels.
    // The first two titles hold a %ld that stays unfilled until a document is shown.
    m_customPageRangeViewController = addPageRows(m_pageRangeTypeRadio,
                                                  {{RowCurrentPage, "Current page(%ld)", &m_labelCurrentX},
                                                   {RowAllPages, "All pages(%ld)", &m_labelAllPagesX},
                                                   {RowEvenPages, "Even pages", &m_labelEvenPages},
                                                   {RowOddPages, "Odd pages", &m_labelOddPages},
                                                   {RowCustomPages, "Custom pages", &m_labelCustomPages}},
                                                  layout, body);
    // Has to follow addPageRows, since the braces copy the label pointers as they are at this
    // point.
    for (QLabel *label : {m_labelCurrentX, m_labelAllPagesX, m_labelEvenPages, m_labelOddPages, m_labelCustomPages})
        setLabelColour(label, DVExtensions::grayColor104());
    body->setMinimumWidth(440);
    // idClicked fires for user clicks but not for setChecked, so code that checks a row must
    // update the range field itself.
    connect(m_pageRangeTypeRadio, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });
}

void MVRotatePagesWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Rotate Pages")));
    m_radioRotateDegree->button(Column90)->setChecked(true);
    m_pageRangeTypeRadio->button(RowCurrentPage)->setChecked(true);
    // Called by hand because checking the button above emits no idClicked; it leaves the range
    // field disabled for the current page row.
    clickPageRangeRadio();
}

void MVRotatePagesWindowController::showRotatePagesWindowDocument(QObject *, MVDocument *document)
{
    // Comes before any use of the controls, which are null until buildContent has run.
    window();
    m_sourceDocument = document;
    // A null document shows no sheet, but it has already replaced the previous one, so a later
    // performRotatePages does nothing.
    if (!document)
        return;
    m_customPageRangeViewController->setNumberOfPages(document->pageCount());
    const auto current = document->currentPage();
    // Without a current page the title shows 0.
    m_labelCurrentX->setText(numberedTitle("Current page(%ld)", current ? current->pageNum() : 0));
    m_labelAllPagesX->setText(numberedTitle("All pages(%ld)", document->pageCount()));
    presetPageRows(m_pageRangeTypeRadio, RowCurrentPage, RowCustomPages, m_customPageRangeViewController.get(),
                   m_selectPages);
    MVDocumentViewController *owner = document->documentViewController();
    const int code = runSheet(owner ? owner->window() : nullptr);
    // runSheet returns the code directly, so the rotation is done before this method returns.
    rotatePagesDelegateReturnCodeContextInfo(this, code, nullptr);
}

void MVRotatePagesWindowController::clickPageRangeRadio(QObject *)
{
    m_customPageRangeViewController->setEnabled(m_pageRangeTypeRadio->checkedId() == RowCustomPages);
}

// Only the custom row depends on typed input. It must be both valid and non-empty; otherwise the
// range message appears and the answer is false.
bool MVRotatePagesWindowController::checkParams()
{
    if (m_pageRangeTypeRadio->checkedId() != RowCustomPages)
        return true;
    if (m_customPageRangeViewController->isValidPages() && !m_customPageRangeViewController->customPageArray().isEmpty())
        return true;
    showRangeMessage();
    return false;
}

// Angles count clockwise, so the counterclockwise quarter is 270. The default serves Column90 and
// also the case of no checked button, where checkedId is -1.
int MVRotatePagesWindowController::degressValue() const
{
    switch (m_radioRotateDegree->checkedId()) {
    case Column270: return 270;
    case Column180: return 180;
    default: return 90;
    }
}

QList<std::shared_ptr<GXPDFPage>> MVRotatePagesWindowController::caleRotatePages()
{
    // Indexed by the row id, so the order must match the Row enum: row 2 gives ChoiceEvenPages.
    // Reordering one without the other would rotate the wrong pages.
    static const PageChoice choices[] = {ChoiceCurrentPage, ChoiceAllPages, ChoiceEvenPages, ChoiceOddPages,
                                         ChoiceCustomPages};
    const int row = m_pageRangeTypeRadio->checkedId();
    // Keeps the index inside the table; -1, meaning no checked button, gives an empty list.
    if (row < RowCurrentPage || row > RowCustomPages)
        return {};
    return pagesOfChoice(m_sourceDocument, choices[row], m_customPageRangeViewController.get());
}

void MVRotatePagesWindowController::rotatePagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    if (returnCode == 1)
        performRotatePages();
}

void MVRotatePagesWindowController::performRotatePages()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager)
        return;
    const QList<std::shared_ptr<GXPDFPage>> pages = caleRotatePages();
    const int degrees = degressValue();
    // The whole list goes over in a single call rather than page by page, which is what keeps the
    // turn one undoable step.
    manager->rotatePagesDegreesProgress(pages, degrees, nullptr);
    // A row without pages (even pages of one) still leaves its entry.
    GXPDFHeapLog::info(1, QStringLiteral("Rotate Page"), QVariantList{pagesLogValue(pages), degrees});
}

#include "moc_MVRotatePagesWindowController.cpp"
