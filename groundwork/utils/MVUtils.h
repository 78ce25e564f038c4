#pragma once
// Stateless helpers shared by the windows and tools of the application.
// Image and geometry arguments are Qt-native (y down); where the original
// meaning of an argument was y-up, the conversion is noted at the function.

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QUrl>

#include <optional>

class MVUtils {
public:
    MVUtils() = delete;

    // Geometry.
    static QPointF pointScale(const QPointF &point, double factor);
    static QSizeF sizeScale(const QSizeF &size, double factor);
    static QRectF rectScale(const QRectF &rect, double factor);
    static QRectF rectWithPointsPointB(const QPointF &pointA, const QPointF &pointB);
    static QPointF centrePointInRect(const QRectF &rect);
    static QRectF rectWithCentrePointAndRadiusRadius(const QPointF &centre, double radius);
    // One square per point, in order; an empty list (nil) for no points.
    static QList<QRectF> rectsWithCentrePointsAndRadiusRadius(const QList<QPointF> &points, double radius);

    // Size texts: decimal units ("999 B", "1.00 KB") and binary units ("1023B", "1.00KB").
    static QString fileSizeToString(quint64 size);
    static QString fileSizeToString1024(qint64 size);

    // Images. `transform` is in Qt's y-down image space; nullptr (nil) answers
    // the source image itself, sharing its pixels.
    static QImage transformImageTransform(const QImage &image, const QTransform *transform);
    // Positive degrees turn the picture counter-clockwise as seen on screen.
    static QImage rotateImageRotate(const QImage &image, double degrees);
    // Mirrored top to bottom.
    static QImage flipImage(const QImage &image);
    static QImage scaleImageScale(const QImage &image, double factor);
    static QImage scaleImageXByYBy(const QImage &image, double xFactor, double yFactor);
    // The part of the image inside `cropRect` (pixels, y down), clipped to the image.
    static QImage cropImageCropRect(const QImage &image, const QRectF &cropRect);
    // Colours inverted, alpha kept.
    static QImage invertFormImageUseCIImage(const QImage &image);
    // Drawn with the difference blend over opaque white: an opaque result.
    static QImage invertFormImage(const QImage &image);
    // A thumbnail of the file of exactly `size` (aspect kept, centred on
    // transparent), from the desktop's thumbnail cache or, for pictures, the
    // file itself. A null image when none can be made.
    static QImage allocThumbnailByURLWithSize(const QUrl &url, const QSizeF &size);

    // Text. Lines of a text are separated by "\r". An absent font
    // (std::nullopt) measures with the default font, and heights are 0.
    static double calculationStringDisplayLengthFont(const QString &string, const std::optional<QFont> &font);
    static double calculationStringsDisplayMaxLengthFont(const QString &text, const std::optional<QFont> &font);
    static double calculationStringsDisplayMaxHeightFont(const QString &text, const std::optional<QFont> &font);
    static QString stringsFitToGivenRectRectFontLineWidth(const QString &text, const QRectF &rect,
                                                          const std::optional<QFont> &font, double lineWidth);
    // A null string for a null string.
    static QString shortenStringToLength(const QString &string, int length);
    static QString shortenStringToLengthWithHeader(const QString &string, int length, const QString &header);

    // Other.
    static QString uuid();
    static QList<int> pageNumArrInTotalPagesCount(int count);
    // 0 without a current OpenGL context.
    static int maxGLTextureSize();

    // Files and folders.
    static bool isReadOnlyFile(const QString &path);
    static bool isLockedFile(const QString &path);
    static QString fileSizeStringWithFile(const QString &path);
    static QString userDocumentDir();
    static QString homeUserName();
    // "/<volume name><path>"; a null string when the URL is absent.
    static QString volumeNameForPathUrlPath(const QString &path, const QUrl &urlPath);
    // Asks the desktop's file manager to show the file; opens its folder when
    // no file manager answers. False when nothing could be started.
    static bool showFileInFinder(const QString &path);

    // System. There is no other operating system to report here: always 0.
    static int getOSXVersionNumber();

    // Network. Both block the calling thread until the transfer ends.
    static bool downloadURLStringToFile(const QString &urlString, const QString &filePath);
    static bool testURLReachability(const QUrl &url);
    static bool validateEmailAddressFormat(const QString &string);

    // Mail. The desktop entry of the default "mailto" handler; a null string
    // when the desktop names none.
    static QString defaultMailClient();
};
