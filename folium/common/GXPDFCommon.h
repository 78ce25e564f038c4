#pragma once
// Class operations without state: conversions between the engine's value
// types and Qt's, free names for temporary and output files, PDF dates and
// dash styles. Each area lives in its own source file
// (GXPDFCommon.cpp, GXPDFCommon+Names.cpp, GXPDFCommon+Dates.cpp,
// GXPDFCommon+Geometry.cpp); add an area's declarations as a section here.

#include <vellum/Types.h>

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>

class GXPDFPage;
class GXPDFQuadrangle;

namespace cocoa {
class BezierPath;
}

class GXPDFCommon {
public:
    GXPDFCommon() = delete;

    // --- Engine value types <-> Qt types -----------------------------------
    static QPointF convertPDFPointToNSPoint(const nsVellum::TPDFPoint<float> &point);
    static nsVellum::TPDFPoint<float> convertNSPointToPDFPoint(const QPointF &point);
    static QSizeF convertPDFSizeToNSSize(const nsVellum::TPDFSize<float> &size);
    static nsVellum::TPDFSize<float> convertNSSizeToPDFSize(const QSizeF &size);
    // Not normalised: a reversed box gives a negative size.
    static QRectF convertPDFRectToNSRect(const nsVellum::PDFRectF &rect);
    static nsVellum::PDFRectF convertNSRectToPDFRect(const QRectF &rect);
    static QRectF convertPDFBoxToNSRect(const nsVellum::PDFBoxI &box);
    static nsVellum::PDFBoxI convertNSRectToPDFBox(const QRectF &rect);
    static QTransform convertPDFMatrixToNSTransform(const nsVellum::TPDFMatrix<float> &matrix);
    // No transform gives six zeros.
    static nsVellum::TPDFMatrix<float> convertNSTransformToPDFMatrix(const std::optional<QTransform> &transform);
    static QTransform imageSizeToNSTransform(const QSizeF &size);

    // --- Temporary and output file names -----------------------------------
    // Temporary files are made, empty and readable by their owner only, in a
    // folder of this user's own (mode 0700) under the system's temporary
    // folder, with an exclusive create: the answered name is reserved and no
    // two callers (threads or processes) get the same one. Null on failure.
    static QString tempFilePath(const QString &extension);
    // The same, the file left open for reading and writing: its descriptor
    // is the caller's (-1 with a null name).
    static QString tempFilePath(const QString &extension, int *descriptor);
    static QString tempPathByNameAndTypeWithToken(const QString &filePath, const QString &extension,
                                                  const QString &token);
    // This user's private temporary folder, made on demand; null when none
    // can be had.
    static QString privateTempFolder();
    // A free name in `folder` for an output file; nothing is created there.
    static QString pathFromFilenameToDirectoryWithTypeFillToken(const QString &filePath, const QString &folder,
                                                                const QString &extension, const QString &token);
    // The same; `hint` (may be null) receives the last counter used, 0 when
    // the first name was free.
    static QString pathFromFilenameToDirectoryWithTypeFillTokenHint(const QString &filePath, const QString &folder,
                                                                    const QString &extension, const QString &token,
                                                                    long *hint);

    // --- PDF dates -----------------------------------------------------------
    // "D:YYYYMMDDHHmmSS+HH'mm'"; null for an invalid date.
    static QString convertNSDateToPdfString(const QDateTime &date);
    // The date with a fixed offset from UTC; invalid for null or malformed text.
    static QDateTime convertPdfStringToNSDate(const QString &text);
    static bool isDigitalCharacter(QChar c);
    static QString fillZeroFitLengthLength(long value, long length);

    // --- Dash styles ----------------------------------------------------------
    static QList<float> dashArraysWithDashStyle(long style);
    static long dashStyleWithDashArrays(const QList<float> &dashArray);

    // --- Page geometry ---------------------------------------------------------
    // Display space: the crop box scaled by the document's scale, turned
    // clockwise by the page rotation, origin top-left, y down. Storage space:
    // PDF points, y up. Every transform with a null page answers its input.
    static QPointF transformPoint_Storage_To_Display(const QPointF &point, GXPDFPage *page);
    static QPointF transformPoint_Display_To_Storage(const QPointF &point, GXPDFPage *page);
    // The display-to-storage transform itself, for many points of one page.
    static QTransform transform_Display_To_Storage(GXPDFPage *page);
    static QList<QPointF> transformPoints_Storage_To_Display(const QList<QPointF> &points, GXPDFPage *page);
    static QList<QPointF> transformPoints_Display_To_Storage(const QList<QPointF> &points, GXPDFPage *page);
    static QSizeF transformSize_Storage_To_Display(const QSizeF &size, GXPDFPage *page);
    static QSizeF transformSize_Display_To_Storage(const QSizeF &size, GXPDFPage *page);
    // The origin is the corner that is top-left in display space and lower-left in storage space.
    static QRectF transformRect_Storage_To_Display(const QRectF &rect, GXPDFPage *page);
    static QRectF transformRect_Display_To_Storage(const QRectF &rect, GXPDFPage *page);
    // A new quadrangle; null in, null out.
    static std::shared_ptr<GXPDFQuadrangle> transformQuadrangle_Storage_To_Display(
        const std::shared_ptr<GXPDFQuadrangle> &quadrangle, GXPDFPage *page);
    static std::shared_ptr<GXPDFQuadrangle> transformQuadrangle_Display_To_Storage(
        const std::shared_ptr<GXPDFQuadrangle> &quadrangle, GXPDFPage *page);
    // A transformed copy; the given path is not changed.
    static QPainterPath transformPath_Storage_To_Display(const QPainterPath &path, GXPDFPage *page);
    static QPainterPath transformPath_Display_To_Storage(const QPainterPath &path, GXPDFPage *page);
    // The same for paths with close elements and stroke attributes (kept as they are).
    static cocoa::BezierPath transformPath_Storage_To_Display(const cocoa::BezierPath &path, GXPDFPage *page);
    static cocoa::BezierPath transformPath_Display_To_Storage(const cocoa::BezierPath &path, GXPDFPage *page);
    // The crop box scaled, width and height swapped for 90 and 270 degrees;
    // the zero rectangle for a null page.
    static QRectF displayPageRect(GXPDFPage *page);
    static QRectF origionPageRect(GXPDFPage *page);
    // The corner of a rectangle that the rectangle transforms carry across.
    static QPointF transformOriginOfRect(const QRectF &rect, GXPDFPage *page);
    // The transform translated by the page's rotation offset (+ for sign, - otherwise).
    static QTransform transformOffset(const QTransform &transform, GXPDFPage *page, bool sign);

    static QRectF rectWithPoints(const QPointF &pointA, const QPointF &pointB);
    // The empty list gives the null rectangle.
    static QRectF rectFromPoints(const QList<QPointF> &points);
    static QList<QPointF> pointsFromRect(const QRectF &rect);
    // The rectangle of the transformed origin and opposite corner (not a
    // bounding box for a turning transform).
    static QRectF transformRect(const QRectF &rect, const QTransform &matrix);
    // Maps the source onto the destination, left and top edges coinciding.
    static QTransform matchRect(const QRectF &destination, const QRectF &source);
    // Lower-left, lower-right, upper-left, upper-right (y up) of the first four points.
    static QList<QPointF> rearrangeQuadPoints(const QList<QPointF> &points);

    // Text measuring; lines are separated by "\r".
    static double calculationStringDisplayLength(const QString &string, const QFont &font);
    static double calculationStringsDisplayMaxLength(const QString &text, const QFont &font);
    // Zero for a null font.
    static double calculationStringsDisplayMaxHeight(const QString &text, const QFont *font);
    static QString stringsFitToGivenRect(const QString &text, const QRectF &rect, const QFont &font, double lineWidth);
};
