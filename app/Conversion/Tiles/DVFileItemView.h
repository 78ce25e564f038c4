#pragma once
// The converter's tile for one PDF: name and size, a page-count link that
// opens the page-range pop-up, the output-format button that opens the
// format pop-up (or, for a locked file, the password bar), preview and Open,
// the OCR switch and an info button with its one-line info bar. Below its
// 80-point row the grid can give it a 30-point tool bar for the info bar or
// a pop-up. While its file converts it draws a progress bar.

#include "Batch/FileList/MVTileSupport.h"
#include "Controls/DVCustomButtonDelegate.h"
#include "DVOptionViewDelegate.h"

#include "collections/IndexSet.h"

#include <QImage>
#include <QWidget>

#include <memory>

class DVCustomBox;
class DVCustomButton;
class DVFileItem;
class DVFileItemViewDelegate;
class DVOptionView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
namespace cocoa {
class Button;
class ImageView;
} // namespace cocoa

class DVFileItemView : public QWidget,
                       public DVCustomButtonDelegate,
                       public DVOptionViewDelegate,
                       public MVTileSupport::PopUpMonitors {
    Q_OBJECT
public:
    static constexpr int standardWidth = 610;
    static constexpr int standardHeight = 80;
    static constexpr double toolBarHeight = 30.0;

    enum PaginationFormat : long { AllPages = 0, EvenPages = 1, OddPages = 2, CustomPages = 3 };
    enum DisplayState { Damaged, Locked, Normal };

    // A tile for the item at the standard size, filled in at once; made on
    // the main thread (null elsewhere: widgets belong to it).
    static DVFileItemView *fileItemViewOwner(const std::shared_ptr<DVFileItem> &fileItem, QObject *owner);
    ~DVFileItemView() override;

    void setDelegate(DVFileItemViewDelegate *delegate) { m_delegate = delegate; }
    DVFileItemViewDelegate *delegate() const { return m_delegate; }
    std::shared_ptr<DVFileItem> fileItem() const { return m_fileItem; }
    void setFileItem(const std::shared_ptr<DVFileItem> &fileItem);
    bool showToolBar() const { return m_showToolBar; }
    QRect mainFrame() const { return QRect(pos(), QSize(standardWidth, standardHeight)); }
    DisplayState displayState() const;
    long paginationFormat() const { return m_paginationFormat; }

    void refresh();
    void setOCRState(bool on);
    void startProgress();
    void updateProgress(double value);
    void stopProgress();
    bool progressFlag() const { return m_progress.flag; }
    double progressValue() const { return m_progress.value; }
    QImage viewImage();

    void setShowToolBar(bool show);
    void setShowInfoBar(bool show);
    void setShowPasswordBar(bool show);

    void clickPreviewButton();
    void clickOptionButton();
    void clickOpenButton();
    void clickInfoButton();
    void clickOCRButton();
    void clickPageCountButton();

    void setPageCountButtonTitle(long count);
    void setInfoButtonTitile(const QString &text);
    void initCustomButtonImages();
    static QImage imageWithFormat(int format);
    static void setButtonImageImage(DVCustomButton *button, const QImage &a);
    static void setButtonImageImageAlterImage(DVCustomButton *button, const QImage &a, const QImage &b);
    static void setButtonImageImageAlterImageSlipImage(DVCustomButton *button, const QImage &a, const QImage &b,
                                                       const QImage &c);

    // Hiding fades out in 0.1 s, showing in 0.5 s.
    static void setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done = {});
    void shakeViewWithAnimation(QWidget *view);
    int shakeCount() const { return m_shakeCount; }

    void textDidBeginEditing();
    void textDidEndEditing(QObject *field);
    void appMainMenuWillSendActionNotification();

    void customButtonMouseEntered(DVCustomButton *button, QEvent *event) override;
    void customButtonMouseExited(DVCustomButton *button, QEvent *event) override;
    void customButtonMouseDown(DVCustomButton *button, QMouseEvent *event) override;

    // The options: the two pop-ups, made on first use.
    DVOptionView *formatOptionView();
    DVOptionView *paginationOptionView();
    void setFormatWith(int format, int imageFormat);
    void setPaginationPageIndexes(long kind, const cocoa::IndexSet &pageIndexes);
    Q_INVOKABLE void menuItemAction(QAction *item);
    void optionViewApplyToAll(DVOptionView *view, bool applyToAll) override;
    static QString stringWithPageIndexes(const cocoa::IndexSet &pageIndexes);
    static cocoa::IndexSet pageIndexesWithString(const QString &text);

    static bool skipMouseEventFlag();

    QLabel *fileNameTextField() const { return m_fileNameTextField; }
    QLabel *fileSizeTextField() const { return m_fileSizeTextField; }
    QLabel *infoTextField() const { return m_infoTextField; }
    QLineEdit *passwordTextField() const { return m_passwordTextField; }
    cocoa::ImageView *passwordImageView() const { return m_passwordImageView; }
    cocoa::ImageView *optionImageView() const { return m_optionImageView; }
    cocoa::Button *pageCountButton() const { return m_pageCountButton; }
    QCheckBox *ocrButton() const { return m_ocrButton; }
    cocoa::Button *previewButton() const { return m_previewButton; }
    DVCustomButton *infoButton() const { return m_infoButton; }
    DVCustomButton *optionButton() const { return m_optionButton; }
    DVCustomButton *openButton() const { return m_openButton; }
    DVCustomBox *passwordBox() const { return m_passwordBox; }
    DVCustomBox *optionBox() const { return m_optionBox; }
    DVCustomBox *infoBox() const { return m_infoBox; }
    DVCustomBox *separateBox() const { return m_separateBox; }

protected:
    explicit DVFileItemView(QWidget *parent = nullptr);
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isLocked() const;
    bool isVisibled() const;
    void showAnimated(QWidget *view, bool show);
    void foldAndClickAgain(void (DVFileItemView::*click)());
    void globalMonitorEvent(QObject *watched, QEvent *event) override;
    void localMonitorEvent(QObject *watched, QEvent *event) override;
    void closePopUps();
    void statusReset();
    void openOptionView(DVOptionView *open, DVOptionView *other);
    void customRangeEnded();
    void retitleAllPages();

    DVFileItemViewDelegate *m_delegate = nullptr;
    std::shared_ptr<DVFileItem> m_fileItem;
    DVOptionView *m_formatOptionView = nullptr;
    DVOptionView *m_paginationOptionView = nullptr;
    long m_paginationFormat = AllPages;
    MVTileSupport::Progress m_progress;
    bool m_showToolBar = false;
    int m_shakeCount = 0;
    // The last refused password, so one attempt is not counted twice; gone
    // once the bar closes or a password is accepted.
    QString m_lastRefused;

    QLabel *m_fileNameTextField;
    QLabel *m_fileSizeTextField;
    QLabel *m_infoTextField;
    QLineEdit *m_passwordTextField;
    cocoa::ImageView *m_passwordImageView;
    cocoa::ImageView *m_optionImageView;
    cocoa::Button *m_pageCountButton;
    QCheckBox *m_ocrButton;
    cocoa::Button *m_previewButton;
    DVCustomButton *m_infoButton;
    DVCustomButton *m_optionButton;
    DVCustomButton *m_openButton;
    DVCustomBox *m_passwordBox;
    DVCustomBox *m_optionBox;
    DVCustomBox *m_infoBox;
    DVCustomBox *m_separateBox;
};
