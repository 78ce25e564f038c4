/*
 * Asks which pages to delete and removes them once the sheet has closed. selectPages may hand over
 * the pages selected in the view before showDeletePagesWindowDocument runs; that method fills the
 * sheet and runs it. The OK button checks the choice, asks for confirmation and ends the sheet
 * with code 1, and that code alone starts performDeletePages. The chosen pages are worked out from
 * the radio row at that point, so the controls must keep their state after the sheet ends.
 */
#include "MVDeletePagesWindowController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MVDeletePagesWindowController::MVDeletePagesWindowController() = default;

MVDeletePagesWindowController::~MVDeletePagesWindowController() = default;

void MVDeletePagesWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    m_pageRangeTypeRadio = new QButtonGroup(body);
    // The row value doubles as the button's id in the group, and the address of the label member
    // lets the loop store each label where it belongs. The %ld stays in the first text until a
    // document is shown.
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
    body->setMinimumWidth(440);
    m_customPageRangeViewController = MVViewController::viewController<MVCustomPageRangeViewController>();
    rangeLayout->addWidget(m_customPageRangeViewController->view());
    // idClicked reports clicks by the user, not setChecked from code. Where the row is set in
    // code, the range editor has to be enabled or disabled separately.
    connect(m_pageRangeTypeRadio, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });
}

void MVDeletePagesWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Delete Pages")));
    m_pageRangeTypeRadio->button(RowCurrentPage)->setChecked(true);
    clickPageRangeRadio();
}

void MVDeletePagesWindowController::showDeletePagesWindowDocument(QObject *, MVDocument *document)
{
    // The window must be built first: the labels, the buttons and the range editor are null until
    // buildContent has run.
    window();
    m_sourceDocument = document;
    if (!document)
        return;
    m_customPageRangeViewController->setNumberOfPages(document->pageCount());
    const auto current = document->currentPage();
    m_labelCurrent->setText(getLocalizedString(QStringLiteral("Current page(%ld)"))
                                .replace(QStringLiteral("%ld"), QString::number(current ? current->pageNum() : 0)));
    // A single selected page is not taken over; the sheet then offers the current page. From two
    // on the selection is turned into ranges, so pages 2, 3 and 7 show up as 2-3 and 7-7. Both
    // branches remove the tokens left from an earlier showing.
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
    // The sheet's end code comes back from this call, so the deletion starts when the sheet is
    // done and not inside its OK handler.
    const int code = runSheet(owner ? owner->window() : nullptr);
    deletePagesDelegateReturnCodeContextInfo(this, code, nullptr);
}

void MVDeletePagesWindowController::clickPageRangeRadio(QObject *)
{
    m_customPageRangeViewController->setEnabled(m_pageRangeTypeRadio->checkedId() == RowCustomPages);
}

bool MVDeletePagesWindowController::checkParams()
{
    // Rows other than custom pages need no input. For ranges isValidPages goes first, because
    // customPageArray does not compare numbers with the page count.
    if (m_pageRangeTypeRadio->checkedId() != RowCustomPages)
        return true;
    if (m_customPageRangeViewController->isValidPages() && !m_customPageRangeViewController->customPageArray().isEmpty())
        return true;
    showRangeMessage();
    return false;
}

void MVDeletePagesWindowController::clickOKButton(QObject *)
{
    if (!checkParams() || !m_sourceDocument)
        return;
    const long count = m_sourceDocument->pageCount();
    const bool custom = m_pageRangeTypeRadio->checkedId() == RowCustomPages;
    // A one-page document refuses every row. Custom pages are counted without repeats: in ten
    // pages, 1-6 with 5-10 covers all ten and is refused. Even or odd pages need no test, since
    // from two pages on each choice leaves at least one page of the other kind.
    if (count == 1 || (custom && m_customPageRangeViewController->customPageArray().size() >= count)) {
        showMessage(MVProduct::defaultProduct()->fullProductName(),
                    getLocalizedString(QStringLiteral("You cannot delete all pages, one page at least must remain.")));
        return;
    }
    const int answer = MVMessageBox::showMessageBoxOkCancelMessage(
        getLocalizedString(QStringLiteral("Note:")),
        getLocalizedString(QStringLiteral("Are you sure you want to delete the page(s) from the document?")));
    // Any other answer leaves the sheet open with its input unchanged.
    if (answer == 1000)
        endWithCode(1);
}

void MVDeletePagesWindowController::deletePagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    if (returnCode == 1)
        performDeletePages();
}

QList<std::shared_ptr<GXPDFPage>> MVDeletePagesWindowController::deleteByCurrentPage()
{
    // The four choices differ in the constant they pass; the shared pagesOfChoice turns it into
    // pages.
    return pagesOfChoice(m_sourceDocument, ChoiceCurrentPage, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVDeletePagesWindowController::deleteByEvenPages()
{
    return pagesOfChoice(m_sourceDocument, ChoiceEvenPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVDeletePagesWindowController::deleteByOddPages()
{
    return pagesOfChoice(m_sourceDocument, ChoiceOddPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVDeletePagesWindowController::deleteByCustomPages()
{
    return pagesOfChoice(m_sourceDocument, ChoiceCustomPages, m_customPageRangeViewController.get());
}

QList<std::shared_ptr<GXPDFPage>> MVDeletePagesWindowController::caleDeletePages()
{
    switch (m_pageRangeTypeRadio->checkedId()) {
    case RowCurrentPage: return deleteByCurrentPage();
    case RowEvenPages: return deleteByEvenPages();
    case RowOddPages: return deleteByOddPages();
    case RowCustomPages: return deleteByCustomPages();
    // Without a checked row the group's id is -1, which ends here with an empty list, and
    // performDeletePages then does nothing.
    default: return {};
    }
}

void MVDeletePagesWindowController::performDeletePages()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    if (!manager)
        return;
    const QList<std::shared_ptr<GXPDFPage>> pages = caleDeletePages();
    if (pages.isEmpty())
        return;
    // Even pages of all pages but one still leave a page: only a list that
    // would empty the document is stopped here.
    if (pages.size() >= manager->count())
        return;
    // A false result is reported as a refusal and skips the log entry, so the log names just
    // deletions that went through.
    if (!manager->deletePagesProgress(pages, nullptr)) {
        showMessage(QString(), getLocalizedString(QStringLiteral("This document does not permit changing its pages.")));
        return;
    }
    GXPDFHeapLog::info(1, QStringLiteral("Delete Page"), QVariantList{pagesLogValue(pages)});
}

#include "moc_MVDeletePagesWindowController.cpp"
