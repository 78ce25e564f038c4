/*
 * Lets the user choose pages of one document by current page, even pages, odd pages or custom
 * ranges. showWindowTitleDocument builds the window, presets the rows from the given pages and
 * runs the sheet; selectedPages then turns the checked row into pages. The button ids link the
 * two, as they are handed unmapped to pagesOfChoice. checkParams guards the custom row, the one
 * choice that can be invalid.
 */
#include "MVPageSelectorController.h"

#include "MVCustomPageRangeViewController.h"
#include "PageTools/MVSheetTitleBar.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

MVPageSelectorController::MVPageSelectorController() = default;

MVPageSelectorController::~MVPageSelectorController() = default;

void MVPageSelectorController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    m_pageRangeTypeRadio = new QButtonGroup(body);
    // The position in this array becomes the button id, and pagesOfChoice reads 0 as current, 1 as
    // even, 2 as odd and 3 as custom. Reordering the titles alone would make a row yield the wrong
    // pages.
    const char *const titles[] = {"Current page(%ld)", "Even pages", "Odd pages", "Custom pages"};
    for (int row = 0; row < 4; ++row) {
        auto *button = new QRadioButton(getLocalizedString(QString::fromLatin1(titles[row])), body);
        button->setObjectName(QStringLiteral("pageRangeTypeRadio%1").arg(row));
        m_pageRangeTypeRadio->addButton(button, row);
        layout->addWidget(button);
    }
    m_customPageRangeView = new QWidget(body);
    m_customPageRangeView->setObjectName(QStringLiteral("customPageRangeView"));
    auto *host = new QVBoxLayout(m_customPageRangeView);
    host->setContentsMargins(22, 0, 0, 0);
    layout->addWidget(m_customPageRangeView);
    body->setMinimumWidth(420);
    // idClicked comes from clicks and not from setChecked, so code that checks a row must also
    // enable or disable the range editor itself.
    connect(m_pageRangeTypeRadio, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });

    // awakeFromNib
    m_customPageRangeViewController = MVViewController::viewController<MVCustomPageRangeViewController>();
    host->addWidget(m_customPageRangeViewController->view());
}

QRadioButton *MVPageSelectorController::rowButton(int row) const
{
    return qobject_cast<QRadioButton *>(m_pageRangeTypeRadio->button(row));
}

// Answers false without building a window when there is no document. The shared pointer is kept so
// that selectedPages can still reach the document after the run.
bool MVPageSelectorController::showWindowTitleDocument(const QList<std::shared_ptr<GXPDFPage>> &pages,
                                                       const QString &title,
                                                       const std::shared_ptr<MVDocument> &document)
{
    if (!document)
        return false;
    // Has to come first: buildContent creates the radio group and range editor used below.
    window();
    m_sourceDocument = document;
    setSheetTitle(title);
    auto manager = document->pageManager();
    m_customPageRangeViewController->setNumberOfPages(manager ? manager->count() : 0);
    const auto current = document->currentPage();
    // Starts again from the localized template each time, since the placeholder is gone once
    // replaced. On page 7 the English text reads "Current page(7)"; without a current page the
    // number is 0.
    rowButton(RowCurrentPage)
        ->setText(getLocalizedString(QStringLiteral("Current page(%ld)"))
                      .replace(QStringLiteral("%ld"), QString::number(current ? current->pageNum() : 0)));
    // Just the count matters here: a single given page is not looked at, and the current page is
    // preselected instead. With pages 2, 3 and 7 the custom row is checked and the editor receives
    // those three numbers.
    if (pages.size() < 2) {
        rowButton(RowCurrentPage)->setChecked(true);
        m_customPageRangeViewController->clean();
        m_customPageRangeViewController->setEnabled(false);
    } else {
        rowButton(RowCustomPages)->setChecked(true);
        m_customPageRangeViewController->setEnabled(true);
        QList<qint64> numbers;
        for (const auto &page : pages)
            if (page)
                numbers << page->pageNum();
        m_customPageRangeViewController->addPageRangesWithItemCountClean(numbers, numbers.size(), true);
    }
    // Without a view controller the host is null, and runSheet then runs the dialog
    // application-modal.
    MVDocumentViewController *controller = document->documentViewController();
    return runSheet(controller ? controller->window() : nullptr) == 1;
}

void MVPageSelectorController::clickPageRangeRadio(QObject *)
{
    m_customPageRangeViewController->setEnabled(m_pageRangeTypeRadio->checkedId() == RowCustomPages);
}

bool MVPageSelectorController::checkParams()
{
    if (m_pageRangeTypeRadio->checkedId() != RowCustomPages)
        return true;
    // Both tests are needed to refuse valid-looking input that names no page, since the sheet must
    // not end with an empty custom choice.
    if (m_customPageRangeViewController->isValidPages() && !m_customPageRangeViewController->customPageArray().isEmpty())
        return true;
    showMessage(QString(), getLocalizedString(QStringLiteral(
                               "Page range is invalid or out of range, please enter the valid page range.")));
    return false;
}

// Reads the controls at the time of the call, not a copy taken at OK, so the current-page row
// follows the document's current page at that moment. Call it after showWindowTitleDocument,
// because the radio group is null before the window is built.
QList<std::shared_ptr<GXPDFPage>> MVPageSelectorController::selectedPages() const
{
    return pagesOfChoice(m_sourceDocument.get(), m_pageRangeTypeRadio->checkedId(), m_customPageRangeViewController.get());
}

#include "moc_MVPageSelectorController.cpp"
