#pragma once
// The batch window's tile for one file: icon, name, size, its place in the
// list, a mark while selected, the outcome of the last run and, for a PDF
// that needs a password, a lock button that opens a password bar.

#include "MVFileItemView.h"

#include <QFont>

#include <optional>

class MVBatchFileItem;
class QFrame;
class QLabel;
class QLineEdit;
namespace cocoa {
class Button;
class ImageView;
} // namespace cocoa

// Posted, without object, when a tile's password has been accepted.
inline constexpr const char *MVBatchFileItemDecryptSuccessNotification = "MVBatchFileItemDecryptSuccessNotification";

enum MVBatchFileItemState : long {
    MVBatchFileItemStateFailed = -1,
    MVBatchFileItemStateLoaded = 0,
    MVBatchFileItemStateProcessed = 1,
};

class MVBatchFileItemView : public MVFileItemView, public MVTileSupport::PopUpMonitors
{
    Q_OBJECT
public:
    explicit MVBatchFileItemView(QWidget *parent = nullptr);
    ~MVBatchFileItemView() override;
    // A tile for the item at the standard size; the owner is the window the
    // tile is made for, kept for nothing but symmetry with other tiles.
    static MVBatchFileItemView *fileItemViewOwner(const std::shared_ptr<MVBatchFileItem> &fileItem, QObject *owner);

    void setFileItem(const std::shared_ptr<MVFileItem> &fileItem) override;
    std::shared_ptr<MVBatchFileItem> batchFileItem() const { return m_batchItem; }
    void setState(long state);
    long state() const { return m_state; }
    void select() override;
    void deselect() override;

    void setThumbnail(const QString &path);
    // The icon of a PDF or picture file, safe to make on any thread; null
    // for other files, which get the desktop's file icon on the main thread.
    static QImage thumbnailForPath(const QString &path);
    static QString stringWithFileSize(uint64_t size);

    void clickPasswordButton();
    void setShowPasswordBar(bool show);
    void shakeViewWithAnimation(QWidget *view);
    // Times the password box was shaken.
    int shakeCount() const { return m_shakeCount; }


    void textDidBeginEditing();
    void textDidEndEditing();

    void updateIndexImageView();
    static QFont fitToRectTextFont(const QRectF &rect, const QString &text, const QFont &font);
    // The number font all batch tiles share, and the count it was fitted to.
    static std::optional<QFont> stFont();
    static long stCount();

    QLabel *fileNameTextField() const { return m_fileNameTextField; }
    QLabel *fileSizeTextField() const { return m_fileSizeTextField; }
    QLineEdit *passwordTextField() const { return m_passwordTextField; }
    cocoa::ImageView *indexImageView() const { return m_indexImageView; }
    cocoa::ImageView *iconImageView() const { return m_iconImageView; }
    cocoa::ImageView *dragMarkImageView() const { return m_dragMarkImageView; }
    cocoa::ImageView *passwordImageView() const { return m_passwordImageView; }
    cocoa::ImageView *stateImageView() const { return m_stateImageView; }
    QFrame *passwordBox() const { return m_passwordBox; }
    cocoa::Button *passwordButton() const { return m_passwordButton; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void localMonitorEvent(QObject *watched, QEvent *event) override;
    void globalMonitorEvent(QObject *watched, QEvent *event) override;
    void correctDragMark();

    std::shared_ptr<MVBatchFileItem> m_batchItem;
    long m_state = -1;
    bool m_shouldDragMarkImageViewShow = false;
    bool m_iconIsDamagedMark = false;
    QString m_lastRefused;
    int m_shakeCount = 0;

    QLabel *m_fileNameTextField;
    QLabel *m_fileSizeTextField;
    QLineEdit *m_passwordTextField;
    cocoa::ImageView *m_indexImageView;
    cocoa::ImageView *m_iconImageView;
    cocoa::ImageView *m_dragMarkImageView;
    cocoa::ImageView *m_passwordImageView;
    cocoa::ImageView *m_stateImageView;
    QFrame *m_passwordBox;
    cocoa::Button *m_passwordButton;
};
