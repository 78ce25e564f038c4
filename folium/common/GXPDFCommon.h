#pragma once
// Class operations without state: conversions between the engine's value
// types and Qt's, free names for temporary and output files, PDF dates and
// dash styles. Each area lives in its own source file
// (GXPDFCommon.cpp, GXPDFCommon+Names.cpp, GXPDFCommon+Dates.cpp,
// GXPDFCommon+Geometry.cpp); add an area's declarations as a section here.

#include <vellum/Types.h>

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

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
};
