#pragma once
// The controller of one open document, shown as one tab of a document window:
// three panes (side panels, the pages or the password view, the tool box) and
// a message bar above them. It opens the document through Folium, reports the
// outcome to its window and carries the document's file commands.

#include "document/GXPDFDocumentDelegate.h"
#include "MVDocumentViewControllerDelegate.h"
#include "DocumentView/Panels/MVLeftSideBarControllerDelegate.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "Shell/MVMessageBoxDelegate.h"
#include "PageTools/MVRedactMessageBoxDelegate.h"
#include "MVPageEventHandler.h"
#include "Shell/MVStatusCenterDelegate.h"
#include "MVViewControllerDelegate.h"
#include "MVWindowControllerDelegate.h"
#include "controllers/ViewController.h"

#include <QColor>
#include <QMap>
#include <QTransform>
#include <QMouseEvent>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class GXPDFAction;
class GXPDFImage;
class GXPDFContentImage;
class GXPDFDocument;
class MVParagraphsManager;
struct GXPDFParagraphFont;
class GXPDFBookmarkItem;
class GXPDFPage;
class GXPDFPageAnnot;
class GXPDFPageField;
class MVAttachmentViewController;
class MVBookmarkViewController;
class MVCommentViewController;
class MVDocument;
class MVOptimizePDFWindowController;
class MVFullScreenWindow;
class MVGoToPageWindowController;
class MVInspectorViewController;
class MVLeftSideBarController;
class MVPageView;
class MVPageViewController;
class MVProgressWindowController;
class GXPDFProgress;
class GXPDFTagged;
class MVProgressWidget;
class MVRedactionViewController;
class MVSearchViewController;
class MVSplitView;
class MVTextSelector;
class MVThumbnailViewController;
class MVToolBox;
class MVFormHightLightDelegate;
class MVStatus;
// The annotation tool set.
class MVAnnotBaseView;
class MVAnnotCalloutController;
class MVAnnotItemController;
class MVAnnotRedactController;
class MVAnnotTextBoxController;
class MVAnnotTextMarkup;
class MVAnnotWriterController;
class MVGraphicDrawing;
class MVGraphicEraser;
class MVGraphicSelection;
class MVPageViewAnnotStamp;
class MVFormToolBarController;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QVariantAnimation;

namespace cocoa {
class Notification;
class WindowController;
}

class MVDocumentViewController : public cocoa::ViewController,
                                 public MVStatusCenterDelegate,
                                 public MVViewControllerDelegate,
                                 public MVWindowControllerDelegate,
                                 public GXPDFDocumentDelegate,
                                 public MVLeftSideBarControllerDelegate,
                                 public MVMessageBoxDelegate,
                                 public MVRedactMessageBoxDelegate,
                                 public MVMainMenuProtocol {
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
    void exitFocusDocument();
    // Keyboard focus to the focus page (the page list when it has none), so
    // that the paging keys work without a click.
    void makePagesFirstResponder();
    // Resets the Tools panel of the tool box.
    void updateToolBoxItems();
    MVToolBox *toolBox() const { return m_toolBox.get(); }
    // Enables the field views and their editors from the fill permission.
    void updateFormsStatus();
    // Page and document tools.
    bool isRedactAnnotsExisted() const;
    // Page commands (app/PageTools/MVDocumentViewController+PageCommands.cpp):
    // the thumbnails' selected pages in the order of selection.
    QList<std::shared_ptr<GXPDFPage>> selectPages() const;
    void insertPagesFromFile(QAction *sender);
    void insertPagesFromClipboard(QAction *sender);
    void documentControllerCreatedDocumentAtPath(const QString &path);
    void insertBlankPage(QAction *sender);
    void extractPages(QAction *sender);
    void deletePages(QAction *sender);
    void replacePages(QAction *sender);
    void rotatePages(QAction *sender);
    void cropPages(QAction *sender);
    // The crop sheet for the document, with this view as its owner.
    void cropPage(QObject *sender);
    // The menu's "Save Pages As One Image...": the save prompt, then the sheet.
    void savePagesAsOneImage();
    void click_Save_Pages_As_One_Image(QAction *) { savePagesAsOneImage(); }
    // The Tools panel's page actions (+ToolViewforPages.cpp).
    void clickThumbnailButton(QAction *sender);
    void clickDeletePageButton(QAction *sender) { deletePages(sender); }
    void clickExtractPageButton(QAction *sender) { extractPages(sender); }
    void clickReplacePageButton(QAction *sender) { replacePages(sender); }
    void clickRotatePageButton(QAction *sender) { rotatePages(sender); }
    void clickCropPageButton(QAction *sender) { cropPages(sender); }
    void clickInsertFromPDFFileButton(QAction *sender) { insertPagesFromFile(sender); }
    void clickInsertBlankPageButton(QAction *sender) { insertBlankPage(sender); }
    void clickSplitDocumentButton(QAction *sender);
    void saveDocumentAndSplitDocument(QAction *sender);
    // The decoration commands; the sender's data is the kind (0 watermark,
    // 2 background, 3 header and footer, 4 Bates number).
    long countWithTaggedType(long kind) const;
    std::shared_ptr<GXPDFTagged> firstTaggedItemWithTaggedKind(long kind) const;
    void clickTaggedAddMenuItem(QAction *sender);
    void clickTaggedUpdateMenuItem(QAction *sender);
    void clickTaggedRemoveMenuItem(QAction *sender);
    void clickTaggedBatchAddMenuItem(QAction *sender);
    void clickTaggedBatchRemoveMenuItem(QAction *sender);
    void updateUIWhileStart(MVProgressWidget *widget);
    void updateUIWhileCommitted(MVProgressWidget *widget);
    static bool answersPageCommand(const QByteArray &action);
    bool performPageCommand(const QByteArray &action, QAction *sender);
    // The redaction commands (PageTools/MVDocumentViewController+Redaction.cpp).
    void markToRedact();
    void markPagesToRedact();
    void searchToRedact();
    // Asks, shows the progress sheet and applies every mark shortly after.
    void applyToRedact();
    void doApplyRedaction();
    void learnMoreToRedact();
    // A whole-rectangle mark (display space of the page), added as one step.
    std::shared_ptr<GXPDFPageAnnot> createRedactAnnotRect(const std::shared_ptr<GXPDFPage> &page,
                                                          const QRectF &rect);
    // The stored defaults of new marks.
    static void setRedactAnnotDefaultData(const std::shared_ptr<GXPDFPageAnnot> &annot);
    void redactMessageBoxShowAgain(MVRedactMessageBox *box, bool showAgain) override;
    // The notice bar's "Enter Password": the permissions password prompt.
    void clickRequireOwnerpassword(QObject *sender);
    // The Tools panel's Protection rows (MVDocumentViewController+Protection.cpp).
    void clickEncryptPassword(QAction *sender);
    void clickRemoveSecurity(QAction *sender);
    void clickPermissionDetails(QAction *sender);
    // A click on a signature field in view mode: the check window for a
    // signed one, the signing dialog for another (opened once the click is
    // over). False when no signature field lies there.
    bool openSignatureFieldAtPoint(MVPageView *pageView, const QPointF &point);
    MVFormToolBarController *formtoolbarController() const { return m_formtoolbarController.get(); }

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
    void printDocument(QObject *sender = nullptr);
    // Mail: the unsaved-changes prompt first, then the file to the mail client.
    void sendEmail();
    void userSendMail();
    // "Save" 1000, "Cancel" 1001, "Don't Save" 1002; asked only while the
    // document can undo (1002 otherwise).
    long runUnsavedChangesPrompt();
    // Whether a command that hands the file on may go on: no changes, "Don't
    // Save", or "Save" that left no unsaved changes.
    bool saveChangesBeforeCommand();
    // OCR of this file (OCR/MVDocumentViewController+ToolViewforOCR.cpp): the
    // save question, the language window, then one task in the task list.
    void clickOCR_InThisFile(QObject *sender = nullptr);
    void performOCRFunction();
    void clickOCR_InMultipleFiles(QObject *sender = nullptr);
    void clickOCR_Setting(QObject *sender = nullptr);
    // The save tool view's buttons.
    void clickSaveButton(QObject *) { saveDocument(); }
    void clickSaveAsButton(QObject *) { saveDocumentAs(); }
    void clickSaveToButton(QObject *) { saveToDropBox(); }
    // The unsaved-changes prompt, then the file goes to the cloud's upload window.
    void saveToDropBox();
    void uploadDropbox();
    // File-size reduction (Batch/Optimize/MVDocumentViewController+Optimize.cpp).
    void optimizeDocument();
    void showOptimizePDFFileWindow();
    void saveDocumentAndOptimizeDocument(QAction *sender);
    void clickOptimizePDFButton(QAction *) { optimizeDocument(); }
    void click_Optimized_PDF_MenuItem(QAction *) { optimizeDocument(); }
    MVOptimizePDFWindowController *optimizeController() const { return m_optimizeController.get(); }
    // The Create tool panel's actions.
    void clickCreateFile(QAction *sender);
    void clickBlankDocument(QAction *sender);

    // Creating a PDF from another kind of file, on a background thread.
    void createDocument();
    // On the main thread, with the created file's URL when there is one.
    void createDocumentFinish(bool created, const QUrl &url);
    // The PDF data made from the file; empty when none could be made.
    static QByteArray createdDocumentData(const QUrl &url);
    // ~/Documents/<company> <product>; made when a document is written there.
    static QString fileDirectoryPathForDocuments();
    // "<folder>/<name>.pdf", else the first free "<folder>/<name>(n).pdf".
    static QString targetPathForSourceInFolder(const QString &source, const QString &folder);
    // Extensions turned into PDF page by page, lower case.
    static const QStringList &imageExtensions();
    // One temporary TIFF file per frame of the image; the caller removes them.
    static QStringList imageEntityFiles(const QUrl &url);

    // View functions.
    void updateDocumentToolBar();
    void gotoPageNumber(long number);

    // Layout: 0 the pages, 1 the password view, 2 and 3 the thumbnails panel
    // in the navigation view.
    void switchMiddleSubview(int index);
    void setSubviewSubview(QWidget *container, QWidget *view);

    QSplitter *splitView() const { return m_splitView; }
    QWidget *middleContainerView() const { return m_middleContainerView; }
    QWidget *pagesView() const { return m_pagesView; }
    QWidget *encryptionView() const { return m_encryptionView; }
    QLineEdit *encryptionInputTxt() const { return m_encryptionInputTxt; }
    QPushButton *encryptionInputBtn() const { return m_encryptionInputBtn; }

    // dispatch, actions and menu
    // Page events go to the handler family of the tool mode; a family with
    // no handler installed drops them.
    void setPageEventHandler(MVPageEventFamily family, std::shared_ptr<MVPageEventHandler> handler);
    MVPageEventHandler *pageEventHandler(MVPageEventFamily family) const;
    // The first link annotation of the page containing the point (page-view
    // coordinates), in the page's annotation order; null when none.
    std::shared_ptr<GXPDFPageAnnot> detectLinkAnnotAtPositionPage(const QPointF &point,
                                                                  const std::shared_ptr<GXPDFPage> &page);
    // The last right-button press on any page, kept as a copy.
    void recordMouseEvent(QMouseEvent *event);
    // View mode's context menu of the page area, at the point (global).
    void popUpBlankAreaMenu(const QPoint &globalPoint);
    QMouseEvent *mouseEvent() const { return m_mouseEvent.get(); }

    void pageViewMouseDownPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewMouseUpPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewMouseMovedPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewMouseDraggedPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewMouseEnteredPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewMouseExitedPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewWillDrawRectPageIndexRect(MVPageViewController *, qint64, const QRectF &) override;
    void pageViewDidDrawRectPageIndexRect(MVPageViewController *, qint64, const QRectF &) override;
    void pageViewRightMouseDownPageIndexEvent(MVPageViewController *, qint64, QMouseEvent *) override;
    void pageViewKeyDownPageIndexEvent(MVPageViewController *, qint64, QKeyEvent *) override;
    void pageViewUndoPageIndex(MVPageViewController *, qint64) override { undo(nullptr); }
    void pageViewRedoPageIndex(MVPageViewController *, qint64) override { redo(nullptr); }
    bool pageViewValidateMenuItemPageIndexMenuItem(MVPageViewController *, qint64, QAction *item) override;

    // PDF actions: performed by the focused document's controller only.
    void actionTriggerNotification(const cocoa::Notification &notification);
    void triggerGotoAction(const std::shared_ptr<GXPDFAction> &action);
    void triggerLaunchAction(const std::shared_ptr<GXPDFAction> &action);
    void triggerURLAction(const std::shared_ptr<GXPDFAction> &action);
    void triggerHiddenAction(const std::shared_ptr<GXPDFAction> &action);
    void triggerResetFormAction(const std::shared_ptr<GXPDFAction> &action);
    void triggerImportDataAction(const std::shared_ptr<GXPDFAction> &action);
    // Every widget of the name, in page order, then list order.
    QList<std::shared_ptr<GXPDFPageField>> fieldsWithGivenName(const QString &name) const;
    // Refreshes the widgets, page by page.
    void commitFields(const QList<std::shared_ptr<GXPDFPageField>> &fields);
    // The first key whose value is the number; null when none.
    static std::optional<qint64> numberKeyNum(const QMap<qint64, QList<std::shared_ptr<GXPDFPageField>>> &groups,
                                              qint64 num);
    // Accepted and ignored.
    void triggerNamedAction(const std::shared_ptr<GXPDFAction> &) {}
    void triggerSubmitFormAction(const std::shared_ptr<GXPDFAction> &) {}
    void triggerJavaScriptAction(const std::shared_ptr<GXPDFAction> &) {}
    // YES when the action may go on; a null key asks every time.
    bool alertWithMessageTextInformativeTextSuppress(const QString &messageText, const QString &informativeText,
                                                     const QString &suppressKey);

    // Main menu (MVMainMenuProtocol).
    bool validateAction(const QByteArray &action) override;
    bool respondsToAction(const QByteArray &action) const override;
    void performAction(const QByteArray &action, QAction *sender) override;
    void undo(QAction *sender);
    void redo(QAction *sender);
    void click_Save_MenuItem(QAction *) { saveDocument(); }
    void click_Save_As_MenuItem(QAction *) { saveDocumentAs(); }
    void click_Revet_MenuItem(QAction *) { revertDocument(); }
    void click_First_Page_MenuItem(QAction *);
    void click_Previous_Page_MenuItem(QAction *);
    void click_Next_Page_MenuItem(QAction *);
    void click_Last_Page_MenuItem(QAction *);
    void click_Single_Page_View_MenuItem(QAction *);
    void click_Enable_Scrolling_MenuItem(QAction *);
    void click_Two_Page_View_MenuItem(QAction *);
    void click_Two_Page_Scrolling_MenuItem(QAction *);
    void click_Page_MenuItem(QAction *);
    void click_Actual_Size_MenuItem(QAction *);
    void click_Fit_Width_MenuItem(QAction *);
    void click_Fit_Height_MenuItem(QAction *);
    void click_Fit_Visible_MenuItem(QAction *);
    void click_Print_MenuItem(QAction *sender) { printDocument(sender); }
    void click_Send_File_MenuItem(QAction *) { sendEmail(); }
    void click_Dropbox_Upload_MenuItem(QAction *) { saveToDropBox(); }
    void click_Properties_MenuItem(QAction *);
    void click_Edit_Text_Image_MenuItem(QAction *item);
    // Shows the find bar, or hides it when it shows.
    void click_Find_MenuItem(QAction *);
    // Only while the find bar shows, expanded.
    void click_Find_Next_MenuItem(QAction *);
    void click_Find_Previous_MenuItem(QAction *);
    // Shows the search panel in the navigation view, or hides it.
    void click_ShowHide_Search_MenuItem(QAction *);

    // Clipboard and general commands, dispatched by tool mode.
    MVTextSelector *textSelector() const { return m_textSelector.get(); }
    MVPageView *focusPageView() const;
    bool isCopyEnabled() const;
    bool isPasteEnable() const;
    bool isCutEnable() const;
    bool isDeleteEnabled() const;
    bool isSelectAllEnabled() const;
    // The first of the string, "MVAnnotPBoard" and "MVFieldPBoard" formats
    // the clipboard holds; empty when none.
    static QString firstAvailablePasteboardType();
    void cut(QAction *);
    void copy(QAction *);
    void paste(QAction *);
    void delete_(QAction *);
    void selectAll(QAction *);
    void deselectAll(QAction *);
    void toggleEditTextOrImage(QAction *);
    void editTextAndImages(QAction *);
    void selectTool(QAction *);
    void handTool(QAction *);
    void previousPage(QAction *);
    void nextPage(QAction *);
    void print(QAction *) { printDocument(nullptr); }
    void printPages(QAction *sender) { printDocument(sender); }
    void documentProperties(QAction *);
    void clickAddText(QAction *);
    void clickAddImage(QAction *);
    void expandAll(QAction *);
    void collapseAll(QAction *);

    // ---- edit mode (EditMode/MVDocumentViewController+TextElementMouseAndKey.cpp) ----
    // The hook of edit mode: with the new status before it is current, with
    // none on focus, zoom and search changes.
    void updateElementMode(const std::shared_ptr<MVStatus> &newStatus);
    // Edit mode's part of the status notice: a changed control's style to
    // the selection, the add-image tool's panel.
    void statusDidChangedEditMode(MVStatusCenter *center);
    // The style a control should show, as the selection has it.
    void noticeRefreshTextProperty(const GXPDFParagraphFont &font);
    MVParagraphsManager *focusParagraphManager() const;
    // The document's permissions; YES without a security object.
    bool canChangeDoc() const;
    bool canCopyDoc() const;
    void pageFormatDidChangedFontName(const QString &name);
    void pageFormatDidChangedFontSize(float size);
    void pageFormatDidChangedFontStyle(qint64 style);
    void pageFormatDidChangedFontColor(const QColor &color);
    void pageFormatDidChangedFontAction(qint64 action);
    void pageFormatDidChangedParagraphSelectStyle(qint64 row);
    void cutForText();
    void copyForText();
    void pasteForText();
    void deleteForText();
    void selectAllForText();
    void deselectAllForText();
    void showInsertImageWindow();
    void insertImageFilesSheetDidEndReturnCode(const QStringList &paths, int returnCode);
    void addPDFImageMatrix(const std::shared_ptr<GXPDFImage> &image, const QTransform &matrix);
    // The image operations sheet for a page image (a double click on it) and
    // its end: replace, extract, crop, rotate or mirror through the focus page.
    void showImageOperationSheet(MVPageView *view, const std::shared_ptr<GXPDFContentImage> &object);
    void OnImageOperationDidEnd(int returnCode);
    // Save panels as sheets; files go through a temporary and are revealed
    // once written; a failure is shown with the file and its reason.
    void extractImage(const QImage &image);
    void extractDocumentImages();
    // One image by the path's extension; false with the reason otherwise.
    static bool writeImageToFile(const QImage &image, const QString &path, QString *reason);
    // Every page's images into folder/page_n/image_k.png, n counting pages
    // with images; answers how many were written, failures by file.
    static int writeDocumentImagesToFolder(GXPDFDocument *document, const QString &folder, QStringList *failures);
    // The encodings the save panel offers: what QImageWriter has of png,
    // tiff, bmp, jpg and gif.
    static QStringList extractImageTypes();
    // The crop sheet for the image, with this controller as its delegate.
    void cropImage(const QImage &image);
    void cropImageEndCropedImageCropRect(MVWindowController *sheet, const QImage &image, const QRectF &rect) override;
    // ---- edit tool actions (EditMode/MVDocumentViewController+ToolViewforEdit.cpp) ----
    void clickEditTextImages(QObject *sender);
    void clickFormatFont(QObject *sender);
    void clickFormatFontSize(QObject *sender);
    void clickAddOrEditLink(QObject *sender);
    void clickAddBookmark(QObject *sender);
    void clickFormatFontStyle(QObject *sender);
    void clickFormatFontColor(QObject *sender);
    void clickFormatFontScript(QObject *sender);
    void clickFormatFontLayout(QObject *sender);
    void clickFormatFontRotate(QObject *sender);
    void clickFormatFontFlip(QObject *sender);
    void clickFormatFontCropSeg(QObject *sender);
    void clickFormatFontCutSeg(QObject *sender);
    void clickFormatFontSelectRadio(QObject *sender);

    // ---- annotation tool set (MVDocumentViewController+AnnotationMouseAndKey.cpp) ----
    // Made once, when the view loads. Tools whose classes are not built
    // yet stay null and are skipped.
    void initAnnotTool();
    // Installs the form family's page-event handler (Forms/).
    void initFormTool();
    // Form design (Forms/MVDocumentViewController+FormMouseAndKey.cpp): field
    // views follow form mode in and out; leaving the tab-order tool stores the order.
    void updateFormMode(const std::shared_ptr<MVStatus> &newStatus);
    void exitSetTabNumber();
    // "Show Tab Numbers": the tab-order tool on or off, numbering from 1.
    void setTabOrderCommand(QAction *sender);
    bool needHighLightFormFields() const { return m_needHighLightFormFields; }
    void setNeedHighLightFormFields(bool on) { m_needHighLightFormFields = on; }
    MVGraphicDrawing *graphicDraw() const { return m_graphicDraw.get(); }
    MVGraphicSelection *graphicSeletion() const { return m_graphicSeletion.get(); }
    MVAnnotTextMarkup *textMarkup() const { return m_textMarkup.get(); }
    MVGraphicEraser *graphicEraser() const { return m_graphicEraser.get(); }
    MVPageViewAnnotStamp *annotStamp() const { return m_annotStamp.get(); }
    MVAnnotTextBoxController *textBoxCtrl() const { return m_textBoxCtrl.get(); }
    MVAnnotWriterController *annotWriterCtrl() const { return m_annotWriterCtrl.get(); }
    MVAnnotCalloutController *annotCalloutCtrl() const { return m_annotCalloutCtrl.get(); }
    MVAnnotRedactController *annotRedactCtrl() const { return m_annotRedactCtrl.get(); }
    // The tool box's properties panel; null before the tool box loads.
    MVAnnotItemController *annotItemController() const;
    // A new detached annotation of the kind with the panel's values, its
    // view added to the page view and selected alone; null when the page
    // cannot make one (the selections are cleared all the same).
    MVAnnotBaseView *createAnnotKind(MVPageView *pageView, qint64 kind);
    void setPageAnnotByToolBoxData(const std::shared_ptr<GXPDFPageAnnot> &annot);
    void resetCommentToolView(const QList<MVAnnotBaseView *> &views);
    void updateCommentListView();
    void removeAllPageViewSelectedAnnotViews();
    // Page by page, each page's in selection order.
    QList<MVAnnotBaseView *> allPageViewSelectedAnnotViews() const;
    void updateSelectedAnnotAppearance(MVPageView *pageView);
    void updatePencilAnnotAppearance(MVPageView *pageView);
    void clearDirectingAreaDrawing(MVPageView *pageView);
    // Finishes a polygon under way and ends what the tools hold.
    void resetAnnotMode();
    // Ends the in-place text editors (text box, typewriter, callout); each
    // commits what it holds.
    void endAnnotEditors();
    // Before a status change (the new status), and with none after focus
    // and zoom changes.
    void updateAnnotMode(const std::shared_ptr<MVStatus> &newStatus);
    // Says why annotations do not change here: the permissions notice.
    void showPermissionsNotice();

    // ---- comment tool buttons (MVDocumentViewController+ToolViewforComment.cpp) ----
    // One status group: comment mode, the create tool of the kind.
    void settingAnnotMode(qint64 kind);
    void clickAnnotateText(QObject *sender);
    void clickAnnotateTextCallout(QObject *sender);
    void clickAnnotateArrow(QObject *sender);
    void clickAnnotateLine(QObject *sender);
    void clickAnnotateOval(QObject *sender);
    void clickAnnotateRect(QObject *sender);
    void clickAnnotatePolygonUnclosed(QObject *sender);
    void clickAnnotatePolygon(QObject *sender);
    void clickAnnotateCloud(QObject *sender);
    void clickAnnotatePencil(QObject *sender);
    // The eraser keeps the tool object.
    void clickAnnotateEraser(QObject *sender);
    void clickAnnotateSticky(QObject *) {}
    void clickAnnotateHighlight(QObject *) {}
    void clickAnnotateStrikethrough(QObject *) {}
    void clickAnnotateUnderline(QObject *) {}
    void clickAnnotateStamp(QObject *) {}
    // Only a line in the system log.
    void clickAnnotateTextComment(QObject *sender);
    void clickAnnotateReplaceText(QObject *sender);
    void clickAnnotateInsertText(QObject *sender);
    void clickAnnotateNoteText(QObject *sender);
    void clickAppearanceIcon(QObject *sender);
    void clickAppearanceColor(QObject *sender);
    void clickAppearanceOpacity(QObject *sender);
    void clickAppearanceStyle(QObject *sender);
    void clickAppearanceStyleColor(QObject *sender);
    void clickAppearanceThickness(QObject *sender);
    void clickAppearanceFillColor(QObject *sender);
    void clickAppearanceStar(QObject *sender);
    void clickAppearanceEnd(QObject *sender);
    void clickAppearanceLineEnding(QObject *sender);
    void clickAppearanceFont(QObject *sender);
    void clickAppearanceFontStyle(QObject *sender);
    void clickAppearanceFontSize(QObject *sender);
    void clickAppearanceFontColor(QObject *sender);
    void clickGeneralEvan(QObject *sender);
    void clickGeneralLine(QObject *sender);

    // ---- annotation commands of the context menus (MVDocumentViewController+RightMenu.cpp) ----
    // All act on the focus page view.
    void openPopUp(QAction *sender);
    void openAllPopUps(QAction *sender);
    void minimizePopUps(QAction *sender);
    void makePropertiesDefault(QAction *sender);
    void applyRedactions(QAction *sender);
    void cancel(QAction *sender);
    void complete(QAction *sender);
    void hightlightText(QAction *sender);
    void strikethroughText(QAction *sender);
    void underlineText(QAction *sender);
    void createLink(QAction *sender);
    void addStickyNote(QAction *sender);
    void selectCurrent(QAction *sender);
    // A markup of the kind over the text selection, added unselected.
    void addTextMarkupAnnot(qint64 kind);
    // A markup tool picked: the panel takes the status's colour; over a text
    // selection the markup is made and the select tool comes back. YES then.
    bool statusDidChangedMarkupTool(MVStatusCenter *center);
    // The commands above and the tool buttons, by selector ("openPopUp:").
    static bool answersAnnotCommand(const QByteArray &action);
    bool performAnnotCommand(const QByteArray &action, QAction *sender);

    // ---- annotation clipboard (MVDocumentViewController+Function.cpp) ----
    // Copies go to the process-wide cache; the focus page's selection only.
    void copyForAnnot();
    void cutForAnnot();
    // Onto the focus page, each paste 5 display units further right and down.
    void pasteForAnnot();
    // The selections of every page view, as one step.
    void deleteForAnnot();
    void selectAllForAnnot();
    void deselectAllForAnnot();
    // Moves the annotation by the offset (display units); answers YES.
    bool offsetAnnotPointsOffsize(const std::shared_ptr<GXPDFPageAnnot> &annot, const QSizeF &offset);

    // MVStatusCenterDelegate
    QString indentifierOfStatus(MVStatusCenter *) override;
    void statusWillChangedNewStatus(MVStatusCenter *center, const std::shared_ptr<MVStatus> &status) override;
    void statusDidChanged(MVStatusCenter *center) override;
    // MVViewControllerDelegate
    std::shared_ptr<MVDocument> document(MVViewController *) override { return document(); }
    void focusPageViewDidChangePageIndex(MVPageViewController *, qint64 index) override;
    // MVWindowControllerDelegate
    QWidget *sheetWindow(MVWindowController *) override { return window(); }
    void cropPageEndCropedImageEdgeLBRTPageNums(MVWindowController *sheet, const QImage &image,
                                               const QList<double> &edges, const QList<long> &pageNums) override;
    // GXPDFDocumentDelegate
    void pdfDocumentDocumentWillSave(GXPDFDocument *, std::nullptr_t) override;
    // The properties panel shows the saved document (a queued reload).
    void pdfDocumentDocumentDidSave(GXPDFDocument *, std::nullptr_t) override;

    // view layout and panes
    static constexpr int kLeftCollapsedWidth = 52;
    static constexpr int kRightPaneWidth = 250;
    static constexpr double kMaxZoomFactor = 64;
    static constexpr double kMinZoomFactor = 0.01;
    // How long pane animations last; 0 sets the widths at once.
    static void setAnimationDuration(int milliseconds);
    static int animationDuration();

    // Zoom types: 0 actual size, 1 fit width, 2 fit height, 3 fit page.
    void zoom(qint64 type);
    double maxWidthOfPage() const;
    double maxHeightOfPage() const;
    // The largest width and the largest height among the pages.
    QSizeF maxSizeOfPages() const;
    void pdfDocumentModifyScale(GXPDFDocument *, float scale) override;
    void showGotoPageWindow();
    void goToPagePanelDidEndedReturnCode(MVGoToPageWindowController *sheet, int returnCode);
    MVGoToPageWindowController *gotoPageWnd() const { return m_gotoPageWnd.get(); }
    void messageBoxDonotShowAgainState(MVMessageBox *, bool state) override;

    // Shows a progress object on the progress sheet until it reaches the end
    // of its range; values that go backwards are ignored.
    void followProgress(const std::shared_ptr<GXPDFProgress> &progress);
    void progressValue(GXPDFProgress *progress);
    void progressRange(GXPDFProgress *progress);
    MVProgressWindowController *progressWnd();

    // The message bar above the panes: shown for a positive height.
    void reSetClipViewSize(double height);
    void closeFormMessage() { hideMessageView(); }
    bool isMessageViewShown() const;
    // Render content kind 5 (content and annotations) or 1 (content only).
    void setShowOrHideAnnotation(bool show);
    bool showOrHideAnnotation() const;

    void userPrefencesData();
    // The notice bar's flags and the type it shows (-1 hidden); kept here
    // until the notice bar exists.
    void setFormToolBarButtonStatus();
    bool formToolBarCanSecurity() const { return m_formCanSecurity; }
    bool formToolBarCanForm() const { return m_formCanForm; }
    bool formToolBarCanOCR() const { return m_formCanOCR; }
    int formToolBarShowType() const { return m_formShowType; }
    // A layout button, or any object whose "tag" property is 0 to 3.
    void clickPageDisplayModeBtn(QObject *sender);
    QAbstractButton *pageDisplayModeButton(int tag) const;

    // Panes and side panels.
    void selectLeftSideBarTypeIsExpand(qint64 type, bool isExpand) override;
    void showOrHideNavigation();
    void showOrHideToolView();
    // The right pane shows only while it holds something (the tool box).
    bool rightPaneHasContent() const;
    int rightPaneWidth() const;
    void updateRightPane();
    void clickMenuBtn(QWidget *button);
    // Divider limits, as the split view's delegate answers them.
    int splitViewConstrainMinCoordinateOfSubviewAt(int divider) const;
    int splitViewConstrainMaxCoordinateOfSubviewAt(int divider) const;
    void splitViewDidResizeSubviews();
    // The remembered left-pane widths of panel types 0 to 4.
    QList<double> leftContainerSizeBox() const { return m_leftContainerSizeBox; }
    static double minimumWidthOfType(qint64 type);

    // The page list in a frameless full-screen window; Escape, closing the
    // window or leaving the application puts it back.
    void enterFullScreen();
    void exitFullScreen();
    MVFullScreenWindow *fullScreenWindow() const { return m_fullScreenWindow.get(); }

    MVSplitView *splitViewControl() const { return m_splitViewControl; }
    QWidget *leftContainerView() const { return m_leftContainerView; }
    QWidget *rightContainerView() const { return m_rightContainerView; }
    QWidget *navigationView() const { return m_navigationView; }
    QLabel *leftViewTypeLabel() const { return m_leftViewTypeLabel; }
    QAbstractButton *leftViewMenuButton() const { return m_leftViewMenuButton; }
    MVLeftSideBarController *leftSideBarController() const { return m_leftSideBarController.get(); }
    MVThumbnailViewController *thumbnailViewController() const { return m_thumbnailViewController.get(); }
    MVBookmarkViewController *bookmarkViewController() const { return m_bookmarkViewController.get(); }
    MVCommentViewController *commentViewController() const { return m_commentViewController.get(); }
    MVInspectorViewController *inspectorViewController() const { return m_inspectorViewController.get(); }
    MVAttachmentViewController *attachmentViewController() const { return m_attachmentViewController.get(); }
    MVRedactionViewController *redactionViewController() const { return m_redactionViewController.get(); }
    MVSearchViewController *searchViewController() const { return m_searchViewController.get(); }
    // The search panel is in the navigation view (it has no side-bar button).
    bool isSearchPanelShown() const;

    // Panel callbacks.
    void thumbnailSelectedChangeSelectedIndex(MVThumbnailViewController *, qint64 index) override;
    void searchSelectedChangePageIndexHighlightRect(MVSearchViewController *, qint64 pageIndex,
                                                    const QRectF &rect) override;
    void searchUpdateDisplayPageIndex(MVSearchViewController *, qint64 pageIndex) override;
    void searchWillExecute(MVSearchViewController *) override;
    // The chosen search hit's marching ants on its page view; none after
    // another choice or when the hits change.
    QWidget *searchMarker() const { return m_searchMarker; }
    void markSearchHit(qint64 pageIndex, const QRectF &rect);
    qint64 commentFocusPageIndex(MVCommentViewController *) override { return m_focusPageIndex; }
    // Bookmark and comment duties (MVDocumentViewController+Panels.cpp).
    void bookmarkSelectedChangeBookmark(MVBookmarkViewController *,
                                        const std::shared_ptr<GXPDFBookmarkItem> &bookmark) override;
    // Add Bookmark: the bookmarks panel shows, then gets the text selected
    // on the page as the new bookmark's title.
    void addBookmark(QAction *sender = nullptr);
    void commentSelectedChangeComments(MVCommentViewController *,
                                       const QList<std::shared_ptr<GXPDFPageAnnot>> &annots) override;
    void commentRemovePageSelectedAnnots(MVCommentViewController *) override;
    MVPageView *redactionPageViewAt(MVRedactionViewController *, qint64 pageNumber) override;
    void redactionSelectedChangeAtPosition(MVRedactionViewController *, qint64 pageNumber,
                                           const QPointF &position) override;
    void redactionClose(MVRedactionViewController *, QObject *) override;
    void pageViewShowOrHideFinder(MVPageViewController *, bool flag) override;

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void documentEditedStateChange();
    // view layout and panes
    QWidget *makeLeftContainer();
    QWidget *makePagesView();
    void awakeFromNib();
    void makePanels();
    void fillLeftContainerSizeBox();
    void animateLeftPaneWidth(int width);
    void animateRightPaneWidth(int width);
    void animatePaneWidth(int pane, int width);
    void showMessageView();
    void hideMessageView();

    // dispatch, actions and menu
    void addActionObserver();
    // The link under the point when no form field view lies there.
    std::shared_ptr<GXPDFPageAnnot> linkAtPoint(MVPageView *pageView, const QPointF &point);
    void followLink(const std::shared_ptr<GXPDFPageAnnot> &link);
    bool handleToFamily(MVPageEventFamily family,
                        const std::function<void(MVPageEventHandler *)> &call) const;
    std::shared_ptr<MVPageEventHandler> m_pageEventHandlers[3];
    std::unique_ptr<QMouseEvent> m_mouseEvent;
    std::unique_ptr<MVTextSelector> m_textSelector;
    // The annotation tool set; the shared ones are null until built.
    std::unique_ptr<MVGraphicDrawing> m_graphicDraw;
    std::shared_ptr<MVGraphicSelection> m_graphicSeletion;
    std::shared_ptr<MVAnnotTextMarkup> m_textMarkup;
    std::shared_ptr<MVGraphicEraser> m_graphicEraser;
    std::shared_ptr<MVPageViewAnnotStamp> m_annotStamp;
    std::shared_ptr<MVAnnotTextBoxController> m_textBoxCtrl;
    std::shared_ptr<MVAnnotWriterController> m_annotWriterCtrl;
    std::shared_ptr<MVAnnotCalloutController> m_annotCalloutCtrl;
    std::shared_ptr<MVAnnotRedactController> m_annotRedactCtrl;

    std::weak_ptr<MVDocument> m_document;
    // The open size-reduction sheet, dropped when it ends.
    std::shared_ptr<MVOptimizePDFWindowController> m_optimizeController;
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

    // view layout and panes
    MVSplitView *m_splitViewControl = nullptr;
    QWidget *m_leftBarContainerView = nullptr;
    QWidget *m_navigationView = nullptr;
    QWidget *m_pageListContainer = nullptr;
    QLabel *m_leftViewTypeLabel = nullptr;
    QAbstractButton *m_leftViewMenuButton = nullptr;
    QList<QAbstractButton *> m_pageDisplayModeButtons;
    std::unique_ptr<MVInspectorViewController> m_inspectorViewController;
    std::unique_ptr<MVCommentViewController> m_commentViewController;
    std::unique_ptr<MVBookmarkViewController> m_bookmarkViewController;
    std::unique_ptr<MVThumbnailViewController> m_thumbnailViewController;
    std::unique_ptr<MVAttachmentViewController> m_attachmentViewController;
    std::unique_ptr<MVLeftSideBarController> m_leftSideBarController;
    std::unique_ptr<MVRedactionViewController> m_redactionViewController;
    std::unique_ptr<MVSearchViewController> m_searchViewController;
    QPointer<QWidget> m_searchMarker;
    std::unique_ptr<MVToolBox> m_toolBox;
    std::unique_ptr<MVFormToolBarController> m_formtoolbarController;
    std::unique_ptr<MVFormHightLightDelegate> m_formToolBarDelegate;
    void makeNoticeBar();
    void showNotices();
    std::unique_ptr<MVGoToPageWindowController> m_gotoPageWnd;
    std::unique_ptr<MVFullScreenWindow> m_fullScreenWindow;
    std::unique_ptr<MVProgressWindowController> m_progressWnd;
    QList<double> m_leftContainerSizeBox;
    QPointer<QVariantAnimation> m_leftAnimation;
    QPointer<QVariantAnimation> m_rightAnimation;
    bool m_formCanSecurity = false;
    bool m_formCanForm = false;
    bool m_formCanOCR = false;
    int m_formShowType = -1;
    bool m_needHighLightFormFields = true;
    // The default zoom waits for the page list's first showing: fitting
    // needs its real size.
    qint64 m_pendingZoomType = -1;
    // The last zoom command when it was a fit, with the factor it gave: while
    // the factor is still that one, the pages refit when the page area
    // changes size. A factor typed or stepped since ends it.
    qint64 m_fitZoomType = -1;
    double m_fitZoomFactor = 0;
    QSize m_fitZoomArea; // the page list's size at that fit
    bool m_refitQueued = false;
    void pageAreaResized();
    // zoom; without the notice, the status record is left as it is.
    void zoomNotice(qint64 type, bool notice);
};
