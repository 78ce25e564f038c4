#pragma once
// One print of a document: the print dialog with the "PDF" tab, the
// preview it offers, and the print view that draws the pages once the
// dialog is accepted.

#include <QObject>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include <memory>

class MVDocument;
class MVPDFPrintView;
class MVPrintAccessoryController;
class QPrinter;
class QWidget;

class MVPrintOperation : public QObject {
    Q_OBJECT
public:
    // The printer is the document's and keeps the settings chosen here.
    MVPrintOperation(MVDocument *document, QPrinter *printInfo, QWidget *parent);
    ~MVPrintOperation() override;

    static constexpr int kPreviewResolution = 150;

    QPrintDialog *printPanel() const { return m_printPanel; }
    MVPrintAccessoryController *accessoryController() const { return m_accessory; }
    MVPDFPrintView *printView() const { return m_printView.get(); }
    QPrinter *printInfo() const { return m_printInfo; }

    // Runs the dialog; prints when it is accepted. Answers whether pages
    // were printed.
    bool runOperation();
    // The pages as they would print now, at 150 dpi, in a modal preview.
    void showPreview();
    QPrintPreviewDialog *previewDialog() const { return m_preview; }

private:
    MVDocument *m_document = nullptr;
    QPrinter *m_printInfo = nullptr;
    QPointer<QPrintDialog> m_printPanel;
    MVPrintAccessoryController *m_accessory = nullptr;
    std::unique_ptr<MVPDFPrintView> m_printView;
    QPointer<QPrintPreviewDialog> m_preview;
};
