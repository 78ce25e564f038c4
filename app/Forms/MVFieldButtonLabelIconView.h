/*
 * Holds a caption and an icon for each of three mouse states plus the pair on show, and turns them
 * and the layout settings into rectangles. The owner feeds it through setters: some repaint at
 * once, others just store their value, so a caller changing those on a visible button must cause
 * the repaint itself. layoutFor takes its caption and icon as arguments and is const, so the owner
 * can ask for the layout of a state that is not on show. The delegate interface is the way mouse
 * events reach the owner, and its handlers do nothing unless overridden.
 */
#pragma once
// The caption and icon of a push button, laid out in the widget's
// caption-and-icon layout (0 caption only, 1 icon only, 2 caption below the
// icon, 3 above, 4 right of it, 5 left of it, 6 over it). It swaps captions
// and icons for the pressed and rollover states, draws the pressed look and
// gives the rectangles the button puts into its appearance description.
// Mouse states: 1 pressed, 2 up, 8 inside, 9 exited.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

class MVFieldButtonLabelIconView;

// Every handler has an empty body, so an implementer overrides just those it needs;
// MVFieldButtonView takes the two presses and the release and leaves enter and exit alone.
class MVFieldButtonLabelIconViewDelegate {
public:
    virtual ~MVFieldButtonLabelIconViewDelegate() = default;
    virtual void labelIconViewMouseDown(QMouseEvent *) {}
    virtual void labelIconViewRightMouseDown(QMouseEvent *) {}
    virtual void labelIconViewMouseUp(QMouseEvent *) {}
    virtual void labelIconViewMouseEnter(QEvent *) {}
    virtual void labelIconViewMouseExit(QEvent *) {}
};

class MVFieldButtonLabelIconView : public QWidget {
public:
    explicit MVFieldButtonLabelIconView(const QRectF &frame, QWidget *parent = nullptr);

    // MVFieldButtonView shifts textRect and iconRect before it stores them but passes iconFromRect
    // on as it is, because that one lies in the image and not in the widget.
    struct Layout {
        QRectF textRect;
        QRectF iconRect;
        QRectF iconFromRect; // the part of the image drawn; empty for all of it
    };

    // The pointer is held raw and not owned, so the delegate must outlive this widget or be
    // replaced first.
    void setDelegate(MVFieldButtonLabelIconViewDelegate *delegate) { m_delegate = delegate; }
    qint64 labelIconLocation() const { return m_labelIconLocation; }
    void setLabelIconLocation(qint64 v) { m_labelIconLocation = v; update(); }
    qint64 scaleType() const { return m_scaleType; }
    void setScaleType(qint64 v) { m_scaleType = v; update(); }
    bool needProporitionally() const { return m_needProporitionally; }
    void setNeedProporitionally(bool v) { m_needProporitionally = v; update(); }
    bool needFitBounds() const { return m_needFitBounds; }
    void setNeedFitBounds(bool v) { m_needFitBounds = v; update(); }
    double iconScaleX() const { return m_iconScaleX; }
    double iconScaleY() const { return m_iconScaleY; }
    void setIconScaleXScaleY(double x, double y);
    qint64 buttonHighlightMode() const { return m_buttonHighlightMode; }
    // Mode 1 is push mode. The value is stored without a repaint, as are the automatic font size
    // flag, the mouse state, the border width and the fill colour.
    void setButtonHighlightMode(qint64 v) { m_buttonHighlightMode = v; }
    bool needAutoResizeFont() const { return m_needAutoResizeFont; }
    void setNeedAutoResizeFont(bool v) { m_needAutoResizeFont = v; }
    quint32 mouseEventType() const { return m_mouseEventType; }
    void setMouseEventType(quint32 v) { m_mouseEventType = v; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double v) { m_borderWidth = v; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c) { m_fillColor = c; }

    QString mouseUpString() const { return m_mouseUpString; }
    void setMouseUpString(const QString &s);
    QString mouseDownString() const { return m_mouseDownString; }
    void setMouseDownString(const QString &s) { m_mouseDownString = s; update(); }
    QString mouseOnString() const { return m_mouseOnString; }
    void setMouseOnString(const QString &s) { m_mouseOnString = s; update(); }
    QImage mouseUpIcon() const { return m_mouseUpIcon; }
    void setMouseUpIcon(const QImage &i);
    QImage mouseDownIcon() const { return m_mouseDownIcon; }
    void setMouseDownIcon(const QImage &i) { m_mouseDownIcon = i; update(); }
    QImage mouseOnIcon() const { return m_mouseOnIcon; }
    void setMouseOnIcon(const QImage &i) { m_mouseOnIcon = i; update(); }
    QString currentString() const { return m_currentString; }
    QImage currentIcon() const { return m_currentIcon; }

    // A null font is ignored.
    void setTextFont(const std::optional<QFont> &font);
    // Empty until a font is set, so test it before dereferencing.
    std::optional<QFont> textFont() const { return m_font; }
    void setTextColor(const QColor &c) { m_textColor = c; update(); }
    QColor textColor() const { return m_textColor; }

    QRectF availableRect() const;
    // The layout of a caption and an icon; pressed moves them in push mode.
    Layout layoutFor(const QString &caption, const QImage &icon, bool pressed) const;
    Layout layoutCurrent() const;
    // Static, so it reads no member of a widget: region, icon size and scaling all come in as
    // arguments. fromRect is a second output, for the part of the image to draw.
    static QRectF iconRectWithIconRegion(const QRectF &region, const QSizeF &icon, qint64 scaleType,
                                         bool proportional, double scaleX, double scaleY, QRectF *fromRect);
    void autoResizeFont();
    void updateCurrentStringAndIconWithMouseEventType(quint32 type);
    static QColor invertColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void getTextInRect(const QString &caption, bool hasIcon, QRectF *region, QRectF *rect) const;
    QRectF getIconInRect(const QRectF &textRegion) const;
    void drawButtonHighlightEffect(QPainter &p);

    // Starts with the caption below the icon, until the owner sets the field's own layout.
    qint64 m_labelIconLocation = 2;
    qint64 m_scaleType = 0;
    bool m_needProporitionally = true;
    bool m_needFitBounds = false;
    double m_iconScaleX = 0.5;
    double m_iconScaleY = 0.5;
    qint64 m_buttonHighlightMode = 1;
    bool m_needAutoResizeFont = false;
    // Starts as up, so a new button begins in its normal state.
    quint32 m_mouseEventType = 2;
    double m_borderWidth = 1;
    QColor m_fillColor = Qt::white;
    QString m_mouseUpString, m_mouseDownString, m_mouseOnString;
    QImage m_mouseUpIcon, m_mouseDownIcon, m_mouseOnIcon;
    QString m_currentString;
    QImage m_currentIcon;
    std::optional<QFont> m_font;
    QColor m_textColor = Qt::black;
    MVFieldButtonLabelIconViewDelegate *m_delegate = nullptr;
};
