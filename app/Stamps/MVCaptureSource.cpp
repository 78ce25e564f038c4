/*
 * Wraps one Qt Multimedia session around the default video input. start builds and wires the
 * session, camera and image capture, and requestStill triggers a shot. A taken picture and a
 * capture error both go through deliverStill, the error as a null image, while camera errors go
 * out through failed.
 */
#include "MVCaptureSource.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMetaObject>
#include <QVideoWidget>

MVCaptureSource::MVCaptureSource(QObject *parent) : QObject(parent) {}

MVCaptureSource::~MVCaptureSource() { stop(); }

bool MVCaptureSource::hasVideoInput() { return !QMediaDevices::videoInputs().isEmpty(); }

bool MVCaptureSource::start(QVideoWidget *preview)
{
    // Ends a running session first, so start can be called again.
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return false;
    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = std::make_unique<QCamera>(device);
    m_capture = std::make_unique<QImageCapture>();
    m_capture->setResolution(QSize(320, 240));
    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_capture.get());
    if (preview)
        m_session->setVideoOutput(preview);
    connect(m_capture.get(), &QImageCapture::imageCaptured, this,
            [this](int, const QImage &image) { deliverStill(image); });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString &) { deliverStill(QImage()); });
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &reason) { emit failed(reason); });
    m_camera->start();
    return true;
}

void MVCaptureSource::stop()
{
    if (m_camera)
        m_camera->stop();
    // The capture and the camera go before the session that refers to them.
    m_capture.reset();
    m_camera.reset();
    m_session.reset();
}

bool MVCaptureSource::requestStill()
{
    if (!m_capture || !m_capture->isReadyForCapture())
        return false;
    return m_capture->capture() >= 0;
}

void MVCaptureSource::deliverStill(const QImage &image)
{
    // Queued, so stillArrived is emitted after the caller has returned; the call is dropped if
    // this object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, image] { emit stillArrived(image); }, Qt::QueuedConnection);
}

#include "moc_MVCaptureSource.cpp"
