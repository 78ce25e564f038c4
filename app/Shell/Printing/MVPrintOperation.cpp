#include "MVPrintOperation.h"

#include "Shell/Documents/MVDocument.h"
#include "MVPDFPrintView.h"
#include "MVPrintAccessoryController.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

MVPrintOperation::MVPrintOperation(MVDocument *document, QPrinter *printInfo, QWidget *parent)
    : m_document(document)
    , m_printInfo(printInfo)
{
    m_printPanel = new QPrintDialog(printInfo, parent);
    m_printPanel->setObjectName(QStringLiteral("printPanel"));
    // Copies, page range, paper and orientation; the preview is on the tab.
    m_printPanel->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                             QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    const int pages = document ? int(document->pageCount()) : 0;
    m_printPanel->setMinMax(1, std::max(1, pages));
    m_accessory = new MVPrintAccessoryController;
    m_printPanel->setOptionTabs({m_accessory});
    m_printView = std::make_unique<MVPDFPrintView>(document, m_accessory);
    connect(m_accessory, &MVPrintAccessoryController::previewRequested, this, &MVPrintOperation::showPreview);
}

MVPrintOperation::~MVPrintOperation()
{
    delete m_preview;
    delete m_printPanel;
}

bool MVPrintOperation::runOperation()
{
    if (!m_printPanel || m_printPanel->exec() != QDialog::Accepted)
        return false;
    return m_printView->printToPrinter(m_printInfo);
}

void MVPrintOperation::showPreview()
{
    // A printer of its own: the preview must not change the document's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPreviewResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_printInfo->pageLayout());
    printer.setPrintRange(m_printInfo->printRange());
    printer.setPageRanges(m_printInfo->pageRanges());
    QPrintPreviewDialog preview(&printer, m_printPanel);
    preview.setObjectName(QStringLiteral("printPreview"));
    m_preview = &preview;
    MVPDFPrintView view(m_document, m_accessory);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&view](QPrinter *target) { view.printToPrinter(target); });
    preview.exec();
}

#include "moc_MVPrintOperation.cpp"
