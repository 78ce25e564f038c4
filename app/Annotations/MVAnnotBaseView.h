#pragma once
// The overlay of one page annotation on its page view. It paints no
// annotation (the page image holds them): it keeps the annotation's graphic
// object for the tools, mirrors every change of the annotation into it, into
// the tool tip and into the pop-up note, opens and closes the note, and
// draws the shaded leader from the annotation to its open note.
//
// A child of the page view, transparent for the mouse, with no background.
// Its frame is empty until its note opens, then the page view's bounds.

#include "annotation/GXPDFPageAnnotDelegate.h"
#include "MVAnnotPopTextViewDelegate.h"
#include "controls/TrackingArea.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class GXPDFPageAnnot;
class MVAnnotationPopTextView;
class QPropertyAnimation;
class MVGraphicObject;
class MVPageView;

class MVAnnotBaseView : public QWidget, public GXPDFPageAnnotDelegate, public MVAnnotPopTextViewDelegate {
    Q_OBJECT
public:
    // None for no annotation.
    static MVAnnotBaseView *initWithPageAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    ~MVAnnotBaseView() override;

    const std::shared_ptr<GXPDFPageAnnot> &pdfPageAnnot() const { return m_pdfPageAnnot; }
    const std::shared_ptr<MVGraphicObject> &graphicObject() const { return m_graphicObject; }
    MVPageView *pageView() const;
    // The note view, once made.
    MVAnnotationPopTextView *annotPopTextView() const;

    bool isEditMode() const { return m_isEditMode; }
    void setIsEditMode(bool v) { m_isEditMode = v; }
    bool isDrawDirectingArea() const { return m_isDrawDirectingArea; }
    void setIsDrawDirectingArea(bool v) { m_isDrawDirectingArea = v; }
    bool isSelectable() const { return m_isSelectable; }
    void setIsSelectable(bool v) { m_isSelectable = v; }
    bool isEditable() const { return m_isEditable; }
    void setIsEditable(bool v) { m_isEditable = v; }
    void setSelectable(bool selectable);
    void setEditable(bool editable);

    void setAnnotToolTips();
    int toolTipTag() const { return m_toolTipTag; }
    // The text the tool tip shows now.
    QString tootTips() const;
    void addMosueTrackingArea();
    void removeMouseTrackingArea();
    const cocoa::TrackingArea &trackingArea() const { return m_trackingArea; }
    QRectF trackingRect() const { return m_trackingRect; }
    // The page view's pointer moves, tested against the tracking rectangle.
    void trackMouse(const QPointF &pointInPage, Qt::KeyboardModifiers modifiers);
    void mouseEntered(const QPointF &pointInPage, Qt::KeyboardModifiers modifiers);
    void mouseExited();

    void clearDirectingAreaDrawing();
    // Opens a closed note, closes an open one.
    void popTextView();
    void initPopTextView();
    void showPopTextView();
    void closePopTextView();
    QRectF popAnnotDefaultRect() const;
    QRectF correctPopRect() const;
    void resetGraphic();
    void correctAnnotRect();
    void adjustCalloutGraphic(const std::shared_ptr<GXPDFPageAnnot> &annot);
    // Takes the note view off the page first, then this view.
    void removeFromSuperview();
    // The page view placed this view among its subviews: tool tip, and an
    // open note restored without animation.
    void viewDidMoveToSuperview();
    bool isInSuperview() const { return m_isInSuperview; }

    // The areas the layer's hit tests use, kept in step with the annotation:
    // normalised for a point, as stored for a rectangle.
    const QList<QRectF> &pointHitRects() const { return m_pointHitRects; }
    const QList<QRectF> &rectHitRects() const { return m_rectHitRects; }
    void refreshHitAreas();

    // GXPDFPageAnnotDelegate.
    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;
    // MVAnnotPopTextViewDelegate.
    void popTextViewMouseEntered(MVAnnotationPopTextView *note, QEvent *event) override;
    void popTextViewMouseExited(MVAnnotationPopTextView *note, QEvent *event) override;
    void popTextViewMouseMoved(MVAnnotationPopTextView *note, QEvent *event) override;
    void popTextViewClickClose(MVAnnotationPopTextView *note, QObject *sender) override;
    void popTextViewContentChange(MVAnnotationPopTextView *note, const QString &text) override;
    std::shared_ptr<GXPDFDocSecurity> popTextViewDocSecurity(MVAnnotationPopTextView *note) override;
    void popTextViewFrameChangeNotification();

    // ---- geometry of the note and the leader ----
    // The default note place for an annotation rectangle in the visible rectangle.
    static QRectF popAnnotDefaultRectFor(const QRectF &annotRect, const QRectF &visible);
    // A note rectangle moved (never resized) into the visible rectangle.
    static QRectF correctPopRectFor(const QRectF &popRect, const QRectF &annotRect, const QRectF &visible);
    static QPointF centrePointInRect(const QRectF &rect);
    static double lengthFromTo(const QPointF &a, const QPointF &b);
    // Degrees in [0, 360) from the first vector to the second, turning from x towards y.
    static double rotateAnglePoint2(const QPointF &v1, const QPointF &v2);
    QPointF crossoverPoint() const;
    // Where the line between the centres of the annotation and of the note
    // crosses the annotation's edge facing the note; (0, 0) when nowhere.
    static QPointF crossoverPointOf(const QRectF &annotRect, const QPointF &noteCentre);
    // The three corners of the note rectangle the leader attaches to, by where a lies.
    static void popRectRelateToStartPositionPointBPointC(const QRectF &popRect, const QPointF &a, QPointF *p1,
                                                         QPointF *p2, QPointF *p3);
    // Every component c becomes c + (1 - c) * level; alpha kept.
    static QColor highlightWithLevel(const QColor &color, double level);
    // The note animations last this long (ms); 0 applies them at once.
    static int animationDuration();
    static void setAnimationDuration(int ms);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MVAnnotBaseView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);
    void refreshShape();
    void giveAnnotOutline();
    void coverPageView();
    bool mayTakeLeader(MVAnnotationPopTextView *note) const;
    void fillNoteFromAnnot();
    // Stops a note animation under way first, so the last toggle wins.
    void animateNote(const QRectF &target, bool opens, const std::function<void()> &done);
    // Whether the note is open or opening (not closed nor closing).
    bool noteHeadsOpen() const;

    std::shared_ptr<GXPDFPageAnnot> m_pdfPageAnnot;
    std::shared_ptr<MVGraphicObject> m_graphicObject;
    QPointer<MVAnnotationPopTextView> m_popTextView;
    QPointer<QPropertyAnimation> m_noteAnimation;
    bool m_noteAnimationOpens = false;
    QPointer<MVPageView> m_pageView;
    int m_toolTipTag = 0;
    cocoa::TrackingArea m_trackingArea;
    QRectF m_trackingRect;
    // The annotation's kind and rectangle as last read (the engine's reads cost).
    quint32 m_kind = 0;
    QRectF m_annotRect;
    QList<QRectF> m_pointHitRects;
    QList<QRectF> m_rectHitRects;
    bool m_mouseInside = false;
    bool m_isInSuperview = false;
    bool m_isEditMode = false;
    bool m_isDrawDirectingArea = false;
    bool m_isSelectable = true;
    bool m_isEditable = true;
    // Guards a callback that asks for a second view of the same move.
    bool m_inAnimation = false;
};
