#pragma once
// The application's named mouse cursors: Qt's standard shapes for the
// system cursors and our pictures for the rest, each with its hot spot.
// Setting a cursor sets it on the widget under the pointer (never as an
// override cursor). Main thread only.

#include <QCursor>
#include <QHash>
#include <QPointF>
#include <QString>

#include <optional>

inline const QString MVPDF_CURSOR_SYSTEM_ARROW = QStringLiteral("system_arrow");
inline const QString MVPDF_CURSOR_SYSTEM_HANDOPEN = QStringLiteral("system_openhand");
inline const QString MVPDF_CURSOR_SYSTEM_HANDCLOSED = QStringLiteral("system_closedhand");
inline const QString MVPDF_CURSPR_SYSTEM_HANDPOINTING = QStringLiteral("system_handpointing");
inline const QString MVPDF_CURSPR_SYSTEM_DISAPPEAR = QStringLiteral("system_disappear");
inline const QString MVPDF_CURSPR_SYSTEM_CROSSHAIR = QStringLiteral("system_crosshair");
inline const QString MVPDF_CURSPR_SYSTEM_IBeamCursor = QStringLiteral("system_IBeamCursor");
inline const QString MVPDF_CURSOR_IMAGE_ERASER = QStringLiteral("annotate_eraser_menu.png");
inline const QString MVPDF_CURSOR_IMAGE_LINK = QStringLiteral("annotate_link_menu.png");
inline const QString MVPDF_CURSOR_IMAGE_PENCIL = QStringLiteral("annotate_pencil_menu.png");
inline const QString MVPDF_CURSOR_IMAGE_STICKNOTE = QStringLiteral("annotate_stickynote_menu.png");
inline const QString MVPDF_CURSOR_IMAGE_MOVE = QStringLiteral("cursor_move.png");
inline const QString MVPDF_CURSOR_IMAGE_ARROW_TEXT = QStringLiteral("cursor_arrow_text.tif");
inline const QString MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL = QStringLiteral("cursor_resize_horizontal.png");
inline const QString MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL = QStringLiteral("cursor_resize_vertical.png");
inline const QString MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT = QStringLiteral("cursor_resize_left.png");
inline const QString MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT = QStringLiteral("cursor_resize_right.png");
inline const QString MVPDF_CURSOR_IMAGE_SELECT = QStringLiteral("annotation_select.png");
inline const QString MVPDF_CURSOR_IMAGE_MARQUEE = QStringLiteral("cursor_marquee.tif");
inline const QString MVPDF_CURSOR_IMAGE_INSERT_TEXT = QStringLiteral("text_inisert_cursor.tif");

class MVCursors {
public:
    MVCursors();
    // The shared set, loaded on first use.
    static MVCursors *share();

    void loadCursors();
    // The named picture with the hot spot, (0, 0) standing for its centre.
    // A missing picture gives a cursor without an image.
    static QCursor loadCursorByImageNameHotSpot(const QString &name, const QPointF &hotSpot);
    std::optional<QCursor> cursor(const QString &name) const;

    // Sets the named cursor on the widget under the pointer and remembers the
    // name, also when it is unknown (then nothing changes on screen).
    static void setCursorWithName(const QString &name);
    static QString currentCursorName();
    static void updateHandlePointCursorIsFlipped(qint64 handle, bool flipped);
    // The name updateHandlePointCursorIsFlipped sets for the handle.
    static QString handlePointCursorName(qint64 handle, bool flipped);

private:
    QHash<QString, QCursor> m_cursors;
    QStringList m_order;
};
