#pragma once
// The controller of one open document, shown as one tab of a document window:
// three panes (side panels, the pages or the password view, the tool box) and
// a message bar above them. It opens the document through Folium, reports the
// outcome to its window and carries the document's file commands.

#include "GXPDFDocumentDelegate.h"
#include "MVDocumentViewControllerDelegate.h"
#include "MVStatusCenterDelegate.h"
#include "MVViewControllerDelegate.h"
#include "MVWindowControllerDelegate.h"
#include "ViewController.h"

#include <QPointer>

#include <memory>

class MVDocument;
class MVPageViewController;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace cocoa {
class WindowController;
}

class MVDocumentViewController : public cocoa::ViewController,
                                 public MVStatusCenterDelegate,
                                 public MVViewControllerDelegate,
                                 public MVWindowControllerDelegate,
                                 public GXPDFDocumentDelegate {
    Q_OBJECT
public:
    // The document holds its controller; the controller does not hold the
    // document, which it reaches through a weak reference.
    explicit MVDocumentViewController(const std::shared_ptr<MVDocument> &document);
    ~MVDocumentViewController() override;

    std::shared_ptr<MVDocument> document() const { return m_document.lock(); }
    QWidget *window() const;
    long currentPageNumber() const { return m_focusPageIndex + 1; }

    void setDelegate(MVDocumentViewControllerDelegate *delegate) { m_delegate = delegate; }
    MVDocumentViewControllerDelegate *delegate() const { return m_delegate; }
    // The document window controller that shows this controller's view.
    cocoa::WindowController *delegateWindowController() const;

    long paragraphDetectMode() const { return m_paragraphDetectMode; }
    void setParagraphDetectMode(long mode);
    void exitFocusDocument() {}
    void updateToolBoxItems() {}
    void updateFormsStatus() {}
    void setFormToolBarButtonStatus() {}

    // Opening.
    void openDocument();
    long tryOpenDocument();
    long doingOpenDocument();
    void showDocument(long status);
    void closeDocument();
    // Once the document is open: the pages go into the middle pane and are
    // built anew.
    void loadDocumentViews();
    MVPageViewController *pageViewController() const { return m_pageViewController.get(); }
    void clickEncrytionInputBtn();
    long openStatusReported() const { return m_lastStatus; }

    // File commands. Each answers whether the document is now saved.
    bool saveDocument();
    bool saveDocumentAs();
    void revertDocument();

    // View functions.
    void updateDocumentToolBar();
    void gotoPageNumber(long number);

    // Layout: 0 the pages, 1 the password view.
    void switchMiddleSubview(int index);
    void setSubviewSubview(QWidget *container, QWidget *view);

    QSplitter *splitView() const { return m_splitView; }
    QWidget *middleContainerView() const { return m_middleContainerView; }
    QWidget *pagesView() const { return m_pagesView; }
    QWidget *encryptionView() const { return m_encryptionView; }
    QLineEdit *encryptionInputTxt() const { return m_encryptionInputTxt; }
    QPushButton *encryptionInputBtn() const { return m_encryptionInputBtn; }

    // MVStatusCenterDelegate
    QString indentifierOfStatus(MVStatusCenter *) override;
    void statusWillChangedNewStatus(MVStatusCenter *, const std::shared_ptr<MVStatus> &) override {}
    void statusDidChanged(MVStatusCenter *) override {}
    // MVViewControllerDelegate
    std::shared_ptr<MVDocument> document(MVViewController *) override { return document(); }
    void focusPageViewDidChangePageIndex(MVPageViewController *, qint64 index) override;
    // MVWindowControllerDelegate
    QWidget *sheetWindow(MVWindowController *) override { return window(); }
    // GXPDFDocumentDelegate
    void pdfDocumentDocumentWillSave(GXPDFDocument *, std::nullptr_t) override;
    void pdfDocumentDocumentDidSave(GXPDFDocument *, std::nullptr_t) override {}

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void documentEditedStateChange();
    void showMessageView();
    void hideMessageView();

    std::weak_ptr<MVDocument> m_document;
    std::unique_ptr<MVPageViewController> m_pageViewController;
    MVDocumentViewControllerDelegate *m_delegate = nullptr;
    long m_focusPageIndex = 0;
    long m_paragraphDetectMode = -1;
    long m_lastStatus = -1;
    QSplitter *m_splitView = nullptr;
    QWidget *m_leftContainerView = nullptr;
    QWidget *m_middleContainerView = nullptr;
    QWidget *m_rightContainerView = nullptr;
    QWidget *m_messaegView = nullptr;
    QPointer<QWidget> m_pagesView;
    QPointer<QWidget> m_encryptionView;
    QLineEdit *m_encryptionInputTxt = nullptr;
    QPushButton *m_encryptionInputBtn = nullptr;
};
