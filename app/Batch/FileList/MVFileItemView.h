#pragma once
// The plain tile of the batch file list: standard size, white background,
// the selection highlight, a progress bar and its own picture for drags.

#include "MVFileItemViewProtocol.h"
#include "MVTileSupport.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class MVFileItem;
class MVFileItemViewDelegate;

class MVFileItemView : public QWidget, public MVFileItemViewProtocol
{
    Q_OBJECT
public:
    static constexpr int standardWidth = 610;
    static constexpr int standardHeight = 80;

    explicit MVFileItemView(const std::shared_ptr<MVFileItem> &fileItem = nullptr, QWidget *parent = nullptr);
    ~MVFileItemView() override;
    static MVFileItemView *fileItemView(const std::shared_ptr<MVFileItem> &fileItem);

    void setDelegate(MVFileItemViewDelegate *delegate) { m_delegate = delegate; }
    MVFileItemViewDelegate *delegate() const { return m_delegate; }
    std::shared_ptr<MVFileItem> fileItem() const { return m_fileItem; }
    virtual void setFileItem(const std::shared_ptr<MVFileItem> &fileItem);
    // The frame's origin with the standard size, whatever the frame is now.
    QRect mainFrame() const { return QRect(pos(), QSize(standardWidth, standardHeight)); }

    void startProgress();
    void updateProgress(double value);
    void stopProgress();
    bool progressFlag() const { return m_progress.flag; }
    double progressValue() const { return m_progress.value; }

    // The tile as it is drawn, hidden parts left out.
    QImage viewImage();

    // Fades a view in or out (0.5 s, ease-in to show, ease-out to hide). A
    // view already in the asked state is left alone and `done` not run.
    static void setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done = {});
    // The fade running on a view, or MVFadeNone.
    using Fading = MVTileSupport::Fading;
    static constexpr Fading MVFadeNone = MVTileSupport::MVFadeNone;
    static constexpr Fading MVFadeEaseIn = MVTileSupport::MVFadeEaseIn;
    static constexpr Fading MVFadeEaseOut = MVTileSupport::MVFadeEaseOut;
    static Fading fadingOf(const QWidget *view) { return MVTileSupport::fadingOf(view); }

    // Tiles made on another thread than the application's, since start.
    static int tilesMadeOffMainThread();

protected:
    void paintEvent(QPaintEvent *event) override;

    MVFileItemViewDelegate *m_delegate = nullptr;

private:
    std::shared_ptr<MVFileItem> m_fileItem;
    MVTileSupport::Progress m_progress;
};
