#pragma once
// One callout: a text box and a leader of three points (S on the box, the
// knee K, the end E with its head). Keeps the geometry, the rules by which
// box and leader follow each other, the hit codes and the drawing. The
// annotation view also uses it off screen to lay out a callout anew.
//
// Public points and rectangles are in page-view coordinates (y down); inside,
// the points and the text rectangle F are relative to the frame's origin.
// The frame is the union region U grown by 6 (room for the handles).

#include "graphics/BezierPath.h"
#include "MVAnnotEditorView.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>

class MVAnnotCalloutViewDelegate;
class MVCalloutTextView;
class QMouseEvent;

class MVAnnotCalloutView : public MVAnnotEditorView {
    Q_OBJECT
public:
    // Side codes of a point against a rectangle.
    enum Side { Top = 0, Bottom = 1, Left = 2, Right = 3, Inside = 4 };

    // None unless exactly three points are given.
    static MVAnnotCalloutView *initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        const QRectF &textRegion, const QString &text, const QFont &font, const QList<QPointF> &arrowPoints,
        double borderWidth, int rotate, QWidget *parent = nullptr);
    // A new callout at P, for creation.
    static MVAnnotCalloutView *calloutViewFontBorderWidthRotate(const QPointF &point, const QFont &font,
                                                                double borderWidth, int rotate,
                                                                QWidget *parent = nullptr);
    ~MVAnnotCalloutView() override;

    QRectF textRegion() const;
    void setTextRegion(const QRectF &rect);
    QRectF calloutRegion() const;
    void setCalloutRegion(const QRectF &rect);
    QList<QPointF> arrowPoints() const;
    void setArrowPoints(const QList<QPointF> &points);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    int arrowStyle() const { return m_arrowStyle; }
    void setArrowStyle(int style);
    // Every colour takes the opacity as alpha; an absent (clear) fill stays absent.
    void setOpacity(double opacity);
    QString text() const;
    void setText(const QString &text);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    void updateDisplay();
    // Everything at a new display scale: frame, box, leader, border width and font, by the factor.
    void scaleBy(double factor);
    bool isCreating() const { return m_isCreating; }
    // Leaving the state lets the pointer go.
    void setIsCreating(bool creating);

    // ---- interaction ----
    MVAnnotCalloutViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVAnnotCalloutViewDelegate *delegate) { m_delegate = delegate; }
    // While creating: the view holds the pointer from now on (or from the
    // first move over it once no button is down) and the box follows it.
    void trackPointerWhileCreating();
    int handle() const { return m_handle; }
    // The text's turn, 0, 90, 180 or 270 (a negative remainder counts as its positive equivalent).
    int textRotation() const { return m_rotation; }
    MVCalloutTextView *textView() const { return m_textView; }

    // Hit code of a point in view coordinates, and the cursor of a code.
    int handleOfPoint(const QPointF &point) const;
    static QString cursorNameOfHandle(int handle);

    // ---- layout ----
    void adaptiveInput();
    void adaptiveInputWhenTextChanged();
    void adjustGraphic();
    // The box follows the pointer (view coordinates).
    void processMouseMovedEvent(QMouseEvent *event);
    void followPointer(const QPointF &point);
    QPointF mouseDownOffset() const { return m_mouseDownOffset; }
    void setMouseDownOffset(const QPointF &offset) { m_mouseDownOffset = offset; }
    void dragTextRegionHandle(const QPointF &point, int handle);
    // Knee and end drags (view coordinates), and the knee's release.
    void dragKneeToPoint(const QPointF &point);
    void dragEndToPoint(const QPointF &point);
    void releaseKnee();
    void resetArrowPathAndTextRegionKneeEndTextRegion(const QPointF &start, const QPointF &knee, const QPointF &end,
                                                      const QRectF &textRect);
    void resetFrame();
    double currentKneeLength(int side) const;
    double heightOfLines() const;
    // In view coordinates: S, K, E and F as stored.
    QPointF startPoint() const { return m_S; }
    QPointF kneePoint() const { return m_K; }
    QPointF endPoint() const { return m_E; }
    QRectF textFrame() const { return m_F; }
    QRectF boxRect() const;

    // ---- pure geometry ----
    static int edgeAreaOfPointRect(const QPointF &point, const QRectF &rect);
    // The segment from p to a against a rectangle; vertical and horizontal segments included.
    static bool detectIntersectionEndRect(const QPointF &p, const QPointF &a, const QRectF &rect);
    static QRectF rectWithPointsPointB(const QPointF &a, const QPointF &b);
    static QRectF stretchRectOffset(const QRectF &rect, double offset);
    static QRectF ovalRectAtCenterPoint(const QPointF &point);
    static QList<double> dashArraysWithDashStyle(int style);
    // Appends the head of `style` at the path's end, its size from the path's width.
    static void setBezierPathEndCapStyleStyle(cocoa::BezierPath &path, int style);
    // Union region U of the points and F at a border width and end style.
    static QRectF calculateUnionRegionRegion(const QList<QPointF> &points, const QRectF &textRect, double borderWidth,
                                             int arrowStyle);
    // S and K of a leader laid out on a side at a knee length.
    static void leaderOnSide(int side, double kneeLength, const QRectF &textRect, QPointF *start, QPointF *knee);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    MVEditorTextView *editorTextView() const override;
    bool showsHandleCursors() const override;

private:
    explicit MVAnnotCalloutView(QWidget *parent);
    void textDidChange();
    void moveFrameBy(const QPointF &delta);
    void endCreating(QMouseEvent *event);
    void applyTextFrame();
    void drawFrame(QPainter &painter);
    void drawGraphic(QPainter &painter);
    void drawDragHandle(QPainter &painter);
    QList<QPointF> boxHandlePoints() const;

    MVCalloutTextView *m_textView = nullptr;
    QPointF m_S, m_K, m_E;
    QRectF m_F;
    double m_borderWidth = 0;
    int m_borderStyle = 0;
    int m_arrowStyle = 0;
    QColor m_textColor = Qt::black;
    QColor m_borderColor = Qt::black;
    QColor m_fillColor = Qt::transparent;
    bool m_isCreating = false;
    int m_rotation = 0;
    int m_handle = 13;
    QPointF m_mouseDownOffset;
    bool m_grabbing = false;
    MVAnnotCalloutViewDelegate *m_delegate = nullptr;
};
