/*
 * Asks where one blank page should go and creates it in the open document.
 * showInsertPagesWindowDocument fills the controls, runs the sheet and passes on its return code,
 * and code 1 leads to performInsertPages. insertPagesPosition turns the radio button, number field
 * and combo box into a 1-based slot, where 0 means no valid place, and the page manager is given
 * slot - 1. The label with the total page count is also the upper bound for the typed number, so
 * it has to be filled before that number is checked.
 */
#include "MVInsertBlankPageWindowController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/DVExtensions.h"
#include "document/GXPDFDocSecurity.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include "controls/TextField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MVInsertBlankPageWindowController::MVInsertBlankPageWindowController() = default;

MVInsertBlankPageWindowController::~MVInsertBlankPageWindowController() = default;

void MVInsertBlankPageWindowController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    m_pageTargetTypeRadio = new QButtonGroup(body);
    auto *firstRow = new QHBoxLayout;
    m_labelFirstPage = addRadioRow(m_pageTargetTypeRadio, TargetFirstPage,
                                   getLocalizedString(QStringLiteral("First page")), firstRow, body);
    firstRow->addStretch();
    layout->addLayout(firstRow);
    auto *lastRow = new QHBoxLayout;
    m_labelLastPage = addRadioRow(m_pageTargetTypeRadio, TargetLastPage,
                                  getLocalizedString(QStringLiteral("Last page")), lastRow, body);
    lastRow->addStretch();
    layout->addLayout(lastRow);
    auto *pageRow = new QHBoxLayout;
    m_labelCustomPage = addRadioRow(m_pageTargetTypeRadio, TargetPageNumber,
                                    getLocalizedString(QStringLiteral("Page:")), pageRow, body);
    m_insertPageNumber = new cocoa::TextField(body);
    m_insertPageNumber->setObjectName(QStringLiteral("insertPageNumber"));
    m_insertPageNumber->setFrame(true);
    m_insertPageNumber->setFixedWidth(60);
    m_labelSlash = new QLabel(QStringLiteral("/"), body);
    m_totalPageNumber = new QLabel(body);
    m_totalPageNumber->setObjectName(QStringLiteral("totalPageNumber"));
    pageRow->addWidget(m_insertPageNumber);
    pageRow->addWidget(m_labelSlash);
    pageRow->addWidget(m_totalPageNumber);
    pageRow->addStretch();
    layout->addLayout(pageRow);
    auto *locationRow = new QHBoxLayout;
    m_insertPageLocationCombox = new QComboBox(body);
    m_insertPageLocationCombox->setObjectName(QStringLiteral("insertPageLocationCombox"));
    locationRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Location:")), body));
    locationRow->addWidget(m_insertPageLocationCombox);
    locationRow->addStretch();
    layout->addLayout(locationRow);
    body->setMinimumWidth(360);
    for (QLabel *label : {m_labelFirstPage, m_labelLastPage, m_labelCustomPage, m_labelSlash})
        setLabelColour(label, DVExtensions::grayColor104());
    // idClicked fires only for a user's click, not for setChecked, so code that sets a button
    // itself must call selectPageLocation afterwards.
    connect(m_pageTargetTypeRadio, &QButtonGroup::idClicked, this, [this] { selectPageLocation(); });
}

void MVInsertBlankPageWindowController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Insert Blank Page")));
    // insertPagesPosition tells the two entries apart by index, with 0 as After, so their order
    // here must not change.
    m_insertPageLocationCombox->addItem(getLocalizedString(QStringLiteral("After")));
    m_insertPageLocationCombox->addItem(getLocalizedString(QStringLiteral("Before")));
    m_insertPageLocationCombox->setCurrentIndex(1);
}

void MVInsertBlankPageWindowController::showInsertPagesWindowDocument(QObject *, MVDocument *document)
{
    // Has to come first: the control pointers used below are null until buildContent has run.
    window();
    m_sourceDocument = document;
    if (!document)
        return;
    m_totalPageNumber->setText(QString::number(document->pageCount()));
    // A page number set beforehand selects the page row; zero or less falls back to the first
    // page.
    if (m_initialPageNumber > 0) {
        m_pageTargetTypeRadio->button(TargetPageNumber)->setChecked(true);
        m_insertPageNumber->setText(QString::number(m_initialPageNumber));
    } else {
        m_pageTargetTypeRadio->button(TargetFirstPage)->setChecked(true);
        m_insertPageNumber->setText(QStringLiteral("1"));
    }
    selectPageLocation();
    MVDocumentViewController *owner = document->documentViewController();
    // The code is used on the very next line, so the sheet has been answered by the time runSheet
    // returns.
    const int code = runSheet(owner ? owner->window() : nullptr);
    insertPagesDelegateReturnCodeContextInfo(this, code, nullptr);
}

void MVInsertBlankPageWindowController::selectPageLocation(QObject *)
{
    m_insertPageNumber->setEnabled(m_pageTargetTypeRadio->checkedId() == TargetPageNumber);
}

// Gives the typed page number, or 0 when it lies outside the range. With a total of 12, typing 12
// gives 12, while 0 and 13 both give 0.
long MVInsertBlankPageWindowController::insertToCustomPageNumber()
{
    const long number = m_insertPageNumber->intValue();
    const long count = m_totalPageNumber->text().toLong();
    return number >= 1 && number <= count ? number : 0;
}

// Only the page row can hold a bad value; the first and last page choices pass without looking at
// the number field.
bool MVInsertBlankPageWindowController::checkParams()
{
    if (m_pageTargetTypeRadio->checkedId() != TargetPageNumber || insertToCustomPageNumber() != 0)
        return true;
    showRangeMessage();
    return false;
}

void MVInsertBlankPageWindowController::insertPagesDelegateReturnCodeContextInfo(QObject *, int returnCode, void *)
{
    if (returnCode == 1)
        performInsertPages();
}

// Gives the 1-based number the new page will have. In a document of 10 pages, First page gives 1,
// Last page gives 11, page 4 with Before gives 4 and page 4 with After gives 5. The location combo
// box counts for the page row alone.
long MVInsertBlankPageWindowController::insertPagesPosition()
{
    switch (m_pageTargetTypeRadio->checkedId()) {
    case TargetFirstPage: return 1;
    case TargetLastPage: return m_sourceDocument ? m_sourceDocument->pageCount() + 1 : 0;
    case TargetPageNumber: {
        const long number = insertToCustomPageNumber();
        if (number == 0)
            return 0;
        const bool after = m_insertPageLocationCombox->currentIndex() == 0;
        return number + (after ? 1 : 0);
    }
    default: return 0;
    }
}

void MVInsertBlankPageWindowController::performInsertPages()
{
    auto manager = m_sourceDocument ? m_sourceDocument->pageManager() : nullptr;
    const long slot = insertPagesPosition();
    // Slot 0 must stop here, since slot - 1 would otherwise hand the manager index -1.
    if (!manager || slot == 0)
        return;
    // The original security settings take precedence; the current ones are a fallback. When
    // neither exists the insertion is refused, and both the change and the assemble permission are
    // required.
    auto security = m_sourceDocument->originalDocSecurity();
    if (!security)
        security = m_sourceDocument->docSecurity();
    if (!security || !security->canChangeDoc() || !security->canAssemble()) {
        showMessage(QString(), getLocalizedString(QStringLiteral("This document does not permit changing its pages.")));
        return;
    }
    // Slots count from 1 and manager indexes from 0, so slot 11 in a 10-page document becomes
    // index 10, just past the last page.
    auto page = manager->createPageAtIndex(slot - 1);
    if (!page)
        return;
    GXPDFHeapLog::info(1, QStringLiteral("Insert Page"), QVariantList{page->description(), qlonglong(slot - 1)});
}

#include "moc_MVInsertBlankPageWindowController.cpp"
