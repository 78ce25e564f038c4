#pragma once
// Between the camera window and the camera: starts Qt Multimedia's capture
// of the default video input with a preview, takes 320 x 240 stills, and
// hands every still to the window through deliverStill on the main thread.

#include <QImage>
#include <QObject>

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;

class MVCaptureSource : public QObject {
    Q_OBJECT
public:
    explicit MVCaptureSource(QObject *parent = nullptr);
    ~MVCaptureSource() override;

    // Whether the machine has a video input at all.
    static bool hasVideoInput();
    // Starts the default camera into the preview; false without one.
    bool start(QVideoWidget *preview);
    void stop();
    bool isRunning() const { return m_camera != nullptr; }
    // Asks for one still; false when none can be taken now.
    bool requestStill();
    // A still, from the camera or handed in; reaches stillArrived on the
    // next turn of the main event loop.
    void deliverStill(const QImage &image);

signals:
    void stillArrived(const QImage &image);
    void failed(const QString &reason);

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
};
