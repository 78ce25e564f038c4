#pragma once
// The on-screen model of one annotation shape (or an edit-mode shadow, a
// text-selection quad, a crop rectangle) while it is drawn, shown selected,
// moved or resized. One class for every shape; per-shape operations live in
// the category files and are chosen by the graphic type. Coordinates are the
// page view's (display space, y down).
//
// `points` holds QPointF values, or for markups, ink and redaction marks
// QList<QPointF> values (quadrilaterals, strokes), like an annotation's
// annotPoints.

#include "graphics/BezierPath.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class GXPDFPageAnnot;
class MVPageView;
class QFont;
class QMouseEvent;
class QPainter;

class MVGraphicObject : public std::enable_shared_from_this<MVGraphicObject> {
public:
    // Capability bits of objprop.
    enum : unsigned { CanMove = 1, CanHandle = 2 };
    // Graphic types of the edit-mode shadows.
    enum : int { ParagraphShadow = 109, ElementShadow = 110, EditedElement = 112, EditedLineParagraph = 113 };

    MVGraphicObject();
    virtual ~MVGraphicObject();

    // ---- fields ----
    // The array itself is kept and changed in place from then on.
    const std::shared_ptr<QVariantList> &points() const { return m_points; }
    void setPoints(const std::shared_ptr<QVariantList> &points);
    // Empties the copy, then copies the given array.
    void setDragOriginPoints(const QVariantList &points);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c) { m_fillColor = c; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &c) { m_lineColor = c; }
    bool isDrawingStroke() const { return m_drawingStroke; }
    void setDrawingStroke(bool v) { m_drawingStroke = v; }
    bool isComplete() const { return m_complete; }
    void setComplete(bool v) { m_complete = v; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool v) { m_selected = v; }
    QString subject() const { return m_subject; }
    void setSubject(const QString &s) { m_subject = s; }
    int handlePointPosition() const { return m_handlePointPosition; }
    void setHandlePointPosition(int h) { m_handlePointPosition = h; }
    long lineStyle() const { return m_lineStyle; }
    void setLineStyle(long s) { m_lineStyle = s; }
    quint32 startCapStyle() const { return m_startCapStyle; }
    void setStartCapStyle(quint32 s) { m_startCapStyle = s; }
    quint32 endCapStyle() const { return m_endCapStyle; }
    void setEndCapStyle(quint32 s) { m_endCapStyle = s; }
    bool isClosePath() const { return m_closePath; }
    void setClosePath(bool v) { m_closePath = v; }
    const QList<QList<QPointF>> &multiPencilPoints() const { return m_multiPencilPoints; }
    void setMultiPencilPoints(const QList<QList<QPointF>> &strokes) { m_multiPencilPoints = strokes; }
    const std::shared_ptr<GXPDFPageAnnot> &annotItem() const { return m_annotItem; }
    void setAnnotItem(const std::shared_ptr<GXPDFPageAnnot> &annot) { m_annotItem = annot; }
    QPointF beginPoint() const { return m_beginPoint; }
    QPointF endPoint() const { return m_endPoint; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double w) { m_lineWidth = w; }
    int markupType() const { return m_markupType; }
    void setMarkupType(int t) { m_markupType = t; }
    int graphicTpye() const { return m_markupType; }
    void setGraphicType(int t) { m_markupType = t; }
    QRectF calloutTextRect() const { return m_calloutTextRect; }
    void setCalloutTextRect(const QRectF &r) { m_calloutTextRect = r; }
    double opacity() const { return m_opacity; }
    void setOpacity(double o) { m_opacity = o; }
    QRectF dragOriginBounds() const { return m_dragOriginBounds; }
    // Keeps the absolute values of width and height.
    void setDragOriginBounds(const QRectF &r);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &r) { m_bounds = r; }
    QString author() const { return m_author; }
    void setAuthor(const QString &a) { m_author = a; }
    double pageScaleStickyNote() const { return m_pageScaleStickyNote; }
    void setPageScaleStickyNote(double s) { m_pageScaleStickyNote = s; }
    double fontSizeText() const { return m_fontSizeText; }
    void setFontSizeText(double s) { m_fontSizeText = s; }
    QString contentText() const { return m_contentText; }
    void setContentText(const QString &t) { m_contentText = t; }
    double pageScaleText() const { return m_pageScaleText; }
    void setPageScaleText(double s) { m_pageScaleText = s; }
    // The text attributes of a free text: the font and the foreground colour.
    std::optional<QFont> attributeFont() const;
    std::optional<QColor> attributeForegroundColor() const;

    // ---- paths ----
    // Built anew by graphic type, with the line width and round joins; none
    // for a type without a path.
    std::optional<cocoa::BezierPath> getBezierPathGraphicObj();
    const std::optional<cocoa::BezierPath> &bezierPathGraphicObj() const { return m_bezierPathGraphicObj; }
    // A new empty path; a complete graphic refreshes its begin and end points.
    cocoa::BezierPath bezierPathForDrawing();

    // ---- drawing (on the page view's painter) ----
    void drawContents(QPainter &painter);
    void drawAnnotContent(QPainter &painter);
    void drawFocus(QPainter &painter);
    void drawHandles(QPainter &painter);
    void drawHandleAtPoint(QPainter &painter, const QPointF &point);
    void setLineDash(cocoa::BezierPath &path) const;
    void drawParagraphShadowContent(QPainter &painter);
    void drawElementShadowContent(QPainter &painter);
    void drawEditedParagraph(QPainter &painter, int rotation);

    // ---- hit testing ----
    int hitTestWithFocus(const QPointF &point, bool focus);
    int handleUnderPoint(const QPointF &point);
    // The crop rectangle's hit test (+PointInRect.cpp): 1 to 8 a handle, 0
    // inside, -1 outside; kept as the handle position.
    int pointInMVGraphicRectanglePos(const QPointF &point);
    // The same test after taking the bounds from the rectangle's path.
    int pointInMVGraphicRectanglePosWithImage(const QPointF &point);
    bool isHandleAtPointUnderPoint(const QPointF &handlePoint, const QPointF &point) const;
    static QRectF rectPointAtWidthWidth(const QPointF &point, double width);
    void updateBeginEndPoint();
    QPointF baselinePointAtHandle() const;

    // ---- moving and resizing ----
    void moveGraphicToPointToPoint(const QPointF &from, const QPointF &to);
    void moveGraphicDeltaY(double dx, double dy);
    // The handle number may change when the drag crosses the opposite side.
    void moveHandleToPoint(int *handle, const QPointF &point);
    void moveHandleObjectToPoint(int *handle, const QPointF &point);
    // Scale factors, base point and new handle number of a handle drag in rect.
    static void moveHandleTransformPtBaseToPointRect(int *handle, QPointF *scale, QPointF *base, const QPointF &point,
                                                     const QRectF &rect);
    static QPointF movePointDeltaXDeltaY(const QPointF &point, double dx, double dy);

    // ---- drawing with the mouse: answer whether the view must redisplay ----
    void mouseDownInView(QMouseEvent *event, MVPageView *view);
    bool mouseDraggedInView(QMouseEvent *event, MVPageView *view);
    bool mouseMovedInView(QMouseEvent *event, MVPageView *view);
    bool mouseUpInView(QMouseEvent *event, MVPageView *view);
    void calculatePointAtShiftKeyDownEndPoint(QPointF *begin, QPointF *end) const;

    // ---- shapes (MVGraphicObject+Shapes.cpp) ----
    std::optional<cocoa::BezierPath> drawLineContents();
    cocoa::BezierPath bezierPathForDrawingLine();
    void setBezierPathStartCapStyle(cocoa::BezierPath &path);
    void setBezierPathEndCapStyle(cocoa::BezierPath &path);
    std::optional<cocoa::BezierPath> drawRectangleContents();
    std::optional<cocoa::BezierPath> bezierPathForDrawingRectangle();
    std::optional<cocoa::BezierPath> drawCircleContents();
    cocoa::BezierPath bezierPathForDrawingCircle();
    std::optional<cocoa::BezierPath> drawStickyNoteContents();
    std::optional<cocoa::BezierPath> bezierPathForDrawingStickyNote();
    std::optional<cocoa::BezierPath> drawTextContents();
    std::optional<cocoa::BezierPath> drawTextCalloutContents();
    std::optional<cocoa::BezierPath> drawTextWriterContents();
    std::optional<cocoa::BezierPath> drawTextMarkupContents();
    cocoa::BezierPath bezierPathForDrawingTextMarkup();
    std::optional<cocoa::BezierPath> drawPencilContents();
    cocoa::BezierPath bezierPathForDrawingPencil();
    // One line of free text placed at its top-left corner.
    struct TextLine {
        QString text;
        QPointF topLeft;
    };
    // The lines drawText draws, where it draws them; stops as drawText does.
    // `emptied` tells that the fitted text came out empty.
    QList<TextLine> textLinesToDraw(bool *emptied = nullptr);
    void drawText(QPainter &painter);
    void textAttributes();
    void mouseDownStickyNoteInView(QMouseEvent *event, MVPageView *view);
    void mouseDownTextInView(QMouseEvent *event, MVPageView *view);
    int hitTestLineWithFocus(const QPointF &point, bool focus);
    void moveHandleLineToPoint(int *handle, const QPointF &point);
    void moveHandleTextToPoint(int *handle, const QPointF &point);
    void moveGraphicToPointPencilToPoint(const QPointF &from, const QPointF &to);
    void moveGraphicPencilDeltaY(double dx, double dy);
    void moveHandlePencilToPoint(int *handle, const QPointF &point);
    int hitTestStickyNoteWithFocusHandlePosition(const QPointF &point, bool focus, int handle) const;
    int hitTestTextCalloutWithFocus(const QPointF &point, bool focus) const;
    int hitTestTextWriterWithFocus(const QPointF &point, bool focus) const;

    // ---- polygons, polylines, clouds (MVGraphicObject+Polygon.cpp) ----
    cocoa::BezierPath drawPolygonContents();
    cocoa::BezierPath bezierPathForDrawingPolygon();
    cocoa::BezierPath drawPolygonUnclosedContents();
    cocoa::BezierPath bezierPathForDrawingPolygonUnclosed();
    cocoa::BezierPath drawCloudContents();
    cocoa::BezierPath bezierPathForDrawingCloud();
    void drawPolygonFocus(QPainter &painter);
    bool mouseMovedPolygonInView(QMouseEvent *event, MVPageView *view);
    bool mouseUpPolygonInView(QMouseEvent *event, MVPageView *view);
    bool mouseUpPolygonUnclosedInView(QMouseEvent *event, MVPageView *view);
    void uniqueNearPoints(QVariantList &points);
    int hitTestPolygonWithFocus(const QPointF &point, bool focus);
    void moveHandlePolygonToPoint(int *handle, const QPointF &point);
    QPointF nextPointAtPointsIndex(const QVariantList &points, qsizetype index) const;
    std::optional<QPointF> prePointAtPointsIndex(const QVariantList &points, qsizetype index) const;
    int appendFirstCloudBeginPointEndPointPreBeginPointIsCompleteIsReversed(
        cocoa::BezierPath &path, const QPointF &begin, const QPointF &end, const std::optional<QPointF> &preBegin,
        bool complete, bool reversed);
    int appendMiddleCloudLeavesBeginPointEndPointPreBeginPointIsReversed(cocoa::BezierPath &path,
                                                                          const QPointF &begin, const QPointF &end,
                                                                          const QPointF &preBegin, bool reversed);
    static QPointF centerPointRadianCircleNum(const QPointF &point, double radian, int circle);
    bool needReserved(const QVariantList &points) const;
    static double calculateTrianleAreaBy3PointsPointBPointC(const QPointF &a, const QPointF &b, const QPointF &c);

    // ---- write-back (MVGraphicObject+Annotation.cpp) ----
    void updateAnnotation();
    void offsetCalloutGraphic();

    // ---- redaction marks (MVGraphicObject+Redact.cpp) ----
    cocoa::BezierPath bezierPathForDrawingRedact();
    cocoa::BezierPath drawRedactContents();

    // Point i of the list as a point; (0, 0) when it is not one.
    static QPointF pointAt(const QVariantList &points, qsizetype index);
    // A list element as a point list (quadrilateral, stroke).
    static QList<QPointF> pointListOf(const QVariant &value);
    // Point lists (quadrilaterals, strokes) as a point list of lists.
    static QVariantList variantsOfPointLists(const QList<QList<QPointF>> &lists);

protected:
    void setBeginPoint(const QPointF &p) { m_beginPoint = p; }
    void setEndPoint(const QPointF &p) { m_endPoint = p; }
    // Shared by the object, text and ink resizes: the scale of a handle drag
    // applied to every point given.
    bool scaleByHandle(int *handle, const QPointF &point, const std::function<void(const QPointF &, const QPointF &)> &apply);
    // Rectangle handle, 0 or -1 in rect, testing handles in the given order.
    int rectHandleUnderPoint(const QRectF &rect, const QPointF &point, const int (&order)[8]) const;
    static QPointF handlePointOfRect(const QRectF &rect, int handle);
    // The click count of the press that a release ends.
    static int clickCountOf(QMouseEvent *event, MVPageView *view);

private:
    std::shared_ptr<QVariantList> m_points;
    QVariantList m_dragOriginPoints;
    QColor m_fillColor = Qt::transparent;
    QColor m_lineColor = Qt::red;
    bool m_drawingStroke = false;
    bool m_complete = false;
    bool m_selected = false;
    QString m_subject;
    int m_handlePointPosition = -1;
    long m_lineStyle = 0;
    unsigned m_objprop = 0xffff;
    quint32 m_startCapStyle = 9;
    quint32 m_endCapStyle = 9;
    bool m_closePath = true;
    QList<QList<QPointF>> m_multiPencilPoints;
    QVariantMap m_dicAttributes;
    std::shared_ptr<GXPDFPageAnnot> m_annotItem;
    QPointF m_beginPoint;
    QPointF m_endPoint;
    double m_lineWidth = 0;
    int m_markupType = 0;
    QRectF m_calloutTextRect;
    double m_opacity = 0;
    QRectF m_dragOriginBounds;
    QRectF m_bounds;
    QString m_author;
    double m_pageScaleStickyNote = 0;
    double m_fontSizeText = 0;
    QString m_contentText;
    double m_pageScaleText = 0;
    std::optional<cocoa::BezierPath> m_bezierPathGraphicObj;
};
