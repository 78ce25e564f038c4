#pragma once
// The batch window's progress panel: an animated picture, the current file's
// name and position, and Cancel. The frames run on a main-thread timer.

#include <QObject>
#include <QString>

class DVCustomButton;
class QLabel;
class QTimer;
class QWidget;
class MVLoadingController;

class MVLoadingControllerDelegate
{
public:
    virtual ~MVLoadingControllerDelegate() = default;
    virtual void loadingControllerCancelAction(MVLoadingController *controller, QObject *sender) = 0;
};

class MVLoadingController : public QObject
{
    Q_OBJECT
public:
    explicit MVLoadingController(QWidget *parent = nullptr);
    ~MVLoadingController() override;

    void startAnimate();
    void stopAnimate();
    void setFileName(const QString &text);
    void setProgress(const QString &text);
    void clickCancelButton(QObject *sender);
    void setDelegate(MVLoadingControllerDelegate *delegate) { m_delegate = delegate; }

    // One step of the animation: shows the next frame, 1 to 8 in turn.
    void tick();
    long count() const { return m_count; }
    // The frame shown last (0 before the first tick).
    long shownFrame() const { return m_shownFrame; }
    QTimer *timer() const { return m_timer; }

    QWidget *loadingView() const { return m_loadingView; }
    QLabel *loadingImageView() const { return m_loadingImageView; }
    QLabel *fileNameTextField() const { return m_fileNameTextField; }
    QLabel *progressTextField() const { return m_progressTextField; }
    DVCustomButton *cancelButton() const { return m_cancelButton; }

private:
    QWidget *m_loadingView;
    // Without a parent widget the view is the pane's own.
    bool m_ownsView = false;
    QLabel *m_loadingImageView;
    QLabel *m_fileNameTextField;
    QLabel *m_progressTextField;
    DVCustomButton *m_cancelButton;
    MVLoadingControllerDelegate *m_delegate = nullptr;
    QTimer *m_timer = nullptr;
    long m_count = 0;
    long m_shownFrame = 0;
};
