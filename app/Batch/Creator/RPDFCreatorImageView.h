#pragma once
// An image input as pages of the paper size: one page per frame, the image
// centred and scaled down proportionally when larger than the page, never
// enlarged. JPEG files keep their own bytes.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class RPDFCreatorStopSource;

class RPDFCreatorImageView
{
public:
    RPDFCreatorImageView(const QRectF &frame, const QString &path, double deviceDPI, const RPDFCreatorStopSource *delegate);

    static bool loadsAsImage(const QString &path);
    QList<QByteArray> dataRepresentations() const;

    // The size an image is drawn at before it is fitted to the page: its pixel
    // size (one point per pixel) when both sides exceed 1.1 pixels, else the
    // size its file declares; then in display pixels.
    static QSizeF pointSize(const QSizeF &pixels, double dotsPerInchX, double dotsPerInchY, double deviceDPI);
    // Where an image of `size` goes on the page (y up).
    static QRectF placedRect(const QSizeF &size, const QSizeF &paper);

private:
    QRectF m_frame;
    QString m_path;
    double m_deviceDPI;
    const RPDFCreatorStopSource *m_delegate;
};
